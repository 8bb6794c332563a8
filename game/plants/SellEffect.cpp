#include "game/plants/SellEffect.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/plants/PlantManager.h"
#include "game/ui/CounterFlight.h"
#include "game/util/Timer.h"

namespace game {

namespace {

GameManager& Hub() {
    return *GameManager::Instance();
}

}  // namespace

void SellEffect::AddSellPlantEffect(glm::vec3, Plant& plant) {
    engine::GameObject* go = plant.GO();
    if (go == nullptr)
        return;
    if (_manager.mainUICanvas && _manager.sellPlantMoney) {
        // Over the middle of the plant, a little above its foot.
        const glm::vec3 anchor = go->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
        const int count = plant.Level() / 5 * 5 + 5;
        for (int i = 0; i < count; ++i) {
            // A heap over the plant on a golden-angle spiral, so no two coins cover each other,
            // thrown up clear of the plant, so its going shows below them.
            const float angle = 2.3999632f * static_cast<float>(i);
            const float radius = 25.0f + 125.0f * std::sqrt((static_cast<float>(i) + 0.5f) /
                                                            static_cast<float>(count));
            const glm::vec2 burst(radius * std::cos(angle),
                                  0.6f * radius * std::sin(angle) + 190.0f);
            _manager.StartRoutine(CreateThenLerpRectTransform(
                _manager.sellPlantMoney, anchor, burst, _manager.moneyAnchor, SellCoinFlight,
                SellCoinWait + SellCoinSpacing * static_cast<float>(i)));
        }
    }
    _manager.StartRoutine(LerpRectTransform(go, SellShrinkSeconds, SellShrinkDelay));
    if (engine::Animation* mps = _manager.vfxPlantMPS.get()) {
        mps->transform().SetPosition(go->transform().position());
        mps->Rewind();
        mps->Play();
    }
}

engine::Routine SellEffect::CreateThenLerpRectTransform(engine::TemplateRef go,
                                                        glm::vec3 worldAnchor, glm::vec2 burst,
                                                        engine::Ref<engine::RectTransform> money,
                                                        float duration, float delay) {
    engine::Ref<engine::Canvas> canvas = _manager.mainUICanvas;
    if (!canvas || !go)
        co_return;
    engine::Ref<engine::GameObject> coin = &go->Instantiate(&canvas->transform());
    coin->SetActive(true);
    engine::Ref<engine::RectTransform> rect = coin->GetComponent<engine::RectTransform>();
    if (!rect)
        co_return;
    // Where the plant stood, on screen now: the camera is on its way back to the islands.
    auto origin = [&]() -> glm::vec2 {
        return glm::vec2(
            engine::ui::WorldToCanvasPosition(*canvas, worldAnchor, Hub().MainCamera()));
    };
    auto place = [&](glm::vec2 at, float scale) {
        rect->SetAnchoredPosition(at);
        rect->transform().SetLocalScale({scale, scale, 1.0f});
    };
    constexpr float Burst = 0.3f;
    place(origin(), 0.0f);
    // Out of the plant with a small overshoot, then hovering over its place.
    for (float t = 0.0f; t < delay; t += engine::Time::deltaTime()) {
        if (!coin || !canvas)
            co_return;
        const float p = std::fmin(t / Burst, 1.0f);
        const float out = 1.0f - (1.0f - p) * (1.0f - p);
        const float bob = 6.0f * std::sin(6.0f * t + burst.x);
        place(origin() + burst * out + glm::vec2(0.0f, bob * p), out * (1.0f + 0.2f * (1.0f - p)));
        co_await engine::NextFrame{};
    }
    if (!coin || !canvas)
        co_return;
    const glm::vec2 from = rect->anchoredPosition();
    const glm::vec2 target = money ? CanvasPointOf(*canvas, money->transform()) : from;
    // Made before the co_await: GCC 12 destroys a capturing lambda built inside a co_await
    // expression twice, and with it the coin's reference.
    engine::Routine flight = FlyToCounter(coin, from, target, duration, FlightPath::Swoop, [coin] {
        if (engine::GameObject* c = coin.get())
            c->world().Destroy(*c);
    });
    co_await flight;
}

engine::Routine SellEffect::LerpRectTransform(engine::Ref<engine::GameObject> go, float duration,
                                              float delay) {
    engine::GameObject* g = go.get();
    if (g == nullptr)
        co_return;
    const glm::vec3 size = g->transform().localScale();
    co_await engine::WaitSeconds{delay};
    g = go.get();
    if (g == nullptr)
        co_return;
    // The puff stands on the island, where the plant was, and outlives the plant.
    if (_manager.sellPlantEffect) {
        engine::GameObject& puff = _manager.sellPlantEffect->Instantiate(g->transform().parent());
        puff.transform().SetPosition(g->transform().position() + glm::vec3(0.0f, 0.6f, 0.0f));
        engine::Ref<engine::GameObject> puffRef(&puff);
        Timer::DelayedCall(
            duration + 1.0f,
            [puffRef] {
                if (engine::GameObject* p = puffRef.get())
                    p->world().Destroy(*p);
            },
            &_manager, true);
    }
    // A quick swell, then down to nothing, its tile with it.
    for (float t = 0.0f; t < duration; t += engine::Time::deltaTime()) {
        g = go.get();
        if (g == nullptr)
            co_return;
        const float p = t / duration;
        const float k = p < 0.25f
                            ? 1.0f + 0.15f * (p / 0.25f)
                            : 1.15f * (1.0f - (p - 0.25f) / 0.75f) * (1.0f - (p - 0.25f) / 0.75f);
        g->transform().SetLocalScale(size * k);
        co_await engine::NextFrame{};
    }
    if (engine::GameObject* last = go.get())
        last->world().Destroy(*last);
    _manager.ClearGrid();
}

}  // namespace game
