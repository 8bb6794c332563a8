/*
 * Flies pooled objects across the canvas to the money and exp counters and takes them back when
 * they arrive. An effect method takes an object from its kind's pool, lists it in _inFlight and
 * starts a routine on the screen; the landing callback returns the object through Land and then
 * does what waits for the arrival. The reward is the exception: its copy is made for one flight
 * and destroyed after it. Tap, reward and exp amounts are already in the game state when their
 * flights start, while auto-tap money is added at landing. The pools must exist before an object
 * is taken, so the pooled effects call EnsurePools first.
 */
#include "game/upgrading/UpgradeEffects.h"

#include <algorithm>
#include <utility>

#include "engine/core/World.h"
#include "engine/runtime/Random.h"
#include "engine/ui/UI.h"
#include "game/economy/Income.h"
#include "game/feedback/SoundHandler.h"
#include "game/plants/PlantManager.h"
#include "game/ui/CounterFlight.h"
#include "game/upgrading/PlantUpgrading.h"
#include "game/upgrading/UpgradeScreenKit.h"
#include "game/util/Timer.h"

namespace game {

using namespace upgrade_screen;

namespace {

// An effect anchor at the selected plant; the plant itself while the tree view has none.
engine::Transform* Anchor(engine::Transform* anchor, Plant* plant) {
    if (anchor)
        return anchor;
    // Null when there is neither an anchor nor a plant with a model; the callers then start the
    // flight at canvas point (0, 0).
    return plant && plant->GO() ? &plant->GO()->transform() : nullptr;
}

}  // namespace

void UpgradeEffects::EnsurePools() {
    // The first pool stands for the whole set, because the loop below fills every slot in one
    // pass.
    if (_pools[0])
        return;
    engine::Transform* canvas = _screen.mainUICanvas ? &_screen.mainUICanvas->transform() : nullptr;
    // Indexed by the kind. Interface effects live on the canvas, particles in the world.
    const engine::TemplateRef templates[PoolEffectCount] = {
        _screen.createMoney,       _screen.createMoneyBar,  _screen.createExp,
        _screen.createMoneyAmount, _screen.upgradeParticle, _screen.levelUpParticle};
    for (size_t i = 0; i < PoolEffectCount; ++i) {
        const auto kind = static_cast<PoolEffect>(i);
        const bool particle =
            kind == PoolEffect::UpgradeParticle || kind == PoolEffect::LevelUpParticle;
        _pools[i] = std::make_unique<ObjectPool>(templates[i], 0, particle ? nullptr : canvas);
    }
}

std::vector<engine::GameObject*> UpgradeEffects::Effects(PoolEffect kind) const {
    std::vector<engine::GameObject*> out;
    // Uses find, not operator[], since this method is const and a kind that never flew has no
    // entry. References whose object is gone are skipped.
    if (auto it = _inFlight.find(kind); it != _inFlight.end())
        for (const auto& go : it->second)
            if (go)
                out.push_back(go.get());
    return out;
}

ObjectPool* UpgradeEffects::Pool(PoolEffect kind) const {
    const size_t i = static_cast<size_t>(kind);
    // Null until EnsurePools has run, and for a value outside the enum.
    return i < _pools.size() ? _pools[i].get() : nullptr;
}

void UpgradeEffects::AddToDict(PoolEffect key, engine::GameObject* go) {
    _inFlight[key].emplace_back(go);
}

bool UpgradeEffects::Unlist(PoolEffect kind, engine::GameObject* go) {
    auto it = _inFlight.find(kind);
    if (it == _inFlight.end())
        return false;
    auto& list = it->second;
    auto found =
        std::find_if(list.begin(), list.end(), [go](const auto& r) { return r.get() == go; });
    if (found == list.end())
        return false;
    // Erasing keeps the order of the rest, so Effects still reports objects in the order they
    // started. The kind's key stays in the map even when its list is empty; ClearEffects removes
    // the keys.
    list.erase(found);
    return true;
}

void UpgradeEffects::Land(PoolEffect kind, engine::GameObject* go) {
    // Only a listed object goes back, so one taken back early is never pooled twice.
    if (Unlist(kind, go))
        Pool(kind)->ReturnInstance(go);
}

// A stopped flight never reaches its landing callback, so an auto-tap coin still in the air pays
// nothing and a tutorial step waiting on a landing is not taken.
void UpgradeEffects::ClearEffects() {
    // Flights stop here, so none lands on an object already back in its pool.
    _screen.StopAllRoutines();
    for (auto& [kind, list] : _inFlight)
        for (auto& go : list)
            if (go)
                Pool(kind)->ReturnInstance(go.get());
    _inFlight.clear();
}

glm::vec2 UpgradeEffects::CanvasPointOf(const engine::Transform& t) const {
    if (!_screen.mainUICanvas)
        return {0.0f, 0.0f};
    // The game:: prefix is needed: unqualified, the name would find this member instead of the
    // free function.
    return game::CanvasPointOf(*_screen.mainUICanvas, t);
}

glm::vec2 UpgradeEffects::CanvasPointOfWorld(const glm::vec3& world) const {
    if (!_screen.mainUICanvas)
        return {0.0f, 0.0f};
    return glm::vec2(
        engine::ui::WorldToCanvasPosition(*_screen.mainUICanvas, world, Hub().MainCamera()));
}

void UpgradeEffects::AddMoneyPerTapEffect(glm::vec3 tapPosition, bool isTutorial, int amount) {
    EnsurePools();
    engine::GameObject* coin = Pool(PoolEffect::CreateMoney)->GetInstance();
    if (coin == nullptr || !_screen.mainUICanvas)
        return;
    // Listed before the flight starts, because Land gives back only what it finds in the list.
    AddToDict(PoolEffect::CreateMoney, coin);
    const glm::vec2 start(engine::ui::ScreenToCanvasPosition(*_screen.mainUICanvas, tapPosition));
    _screen.StartRoutine(LerpRectTransform(
        coin, start, _screen.moneyAnchor, PlantUpgrading::FlightTime, 0.0f,
        [this, coin = engine::Ref<engine::GameObject>(coin), isTutorial] {
            Land(PoolEffect::CreateMoney, coin.get());
            engine::Animation* pulse = _screen.uiMoneyAnimation.get();
            if (isTutorial) {
                if (pulse) {
                    pulse->Rewind();
                    pulse->Play();
                }
                // Several coins can be in the air at once. The first to land in PlantUpgrading03
                // switches to PlantUpgrading05; the next finds another stage and leaves the
                // tutorial alone.
                if (Tutorial().IsStage(States::PlantUpgrading03))
                    Tutorial().SwitchState(States::PlantUpgrading05);
            } else if (pulse) {
                pulse->Play();
            }
        },
        true));

    // The amount does not fly. It stands at its anchor for FlightTime, as long as the coin's
    // flight, which has no start delay.
    engine::GameObject* label = Pool(PoolEffect::CreateMoneyAmount)->GetInstance();
    if (label == nullptr)
        return;
    AddToDict(PoolEffect::CreateMoneyAmount, label);
    if (auto* text = label->GetComponentInChildren<engine::Text>(true))
        text->text = Money(amount);
    if (auto* rect = label->GetComponent<engine::RectTransform>();
        rect && _screen.moneyAmountAnchor)
        rect->SetAnchoredPosition(CanvasPointOf(_screen.moneyAmountAnchor->transform()));
    // Unforced: while the screen is hidden the label waits for ClearEffects.
    Timer::DelayedCall(
        PlantUpgrading::FlightTime,
        [this, ref = engine::Ref<engine::GameObject>(label)] {
            Land(PoolEffect::CreateMoneyAmount, ref.get());
        },
        &_screen, false);
}

void UpgradeEffects::AddAutoTapEffect() {
    EnsurePools();
    engine::GameObject* coin = Pool(PoolEffect::CreateMoney)->GetInstance();
    if (coin == nullptr || !_screen.mainUICanvas)
        return;
    AddToDict(PoolEffect::CreateMoney, coin);
    // A random start in viewport fractions: on a view 1000 units wide, x falls between 200 and
    // 700.
    const float x = engine::Random::Range(0.2f, 0.7f);
    const float y = engine::Random::Range(0.35f, 0.75f);
    const glm::vec2 start(
        engine::ui::ViewportToCanvasPosition(*_screen.mainUICanvas, {x, y, 0.0f}));
    _screen.StartRoutine(LerpRectTransform(
        coin, start, _screen.moneyAnchor, PlantUpgrading::FlightTime, 0.0f,
        [this, coin = engine::Ref<engine::GameObject>(coin)] {
            Land(PoolEffect::CreateMoney, coin.get());
            // The money per tap of the level at landing time.
            if (Plant* plant = _screen.CurrentPlant())
                State().Money = economy::AfterTap(State().Money, plant->GetMoneyPerTap());
        },
        false));
}

void UpgradeEffects::AddMoneyPerSecondEffect(bool isTutorial) {
    EnsurePools();
    engine::GameObject* bar = Pool(PoolEffect::CreateMoneyBar)->GetInstance();
    if (bar == nullptr)
        return;
    AddToDict(PoolEffect::CreateMoneyBar, bar);
    const glm::vec2 start =
        _screen.moneyTime ? CanvasPointOf(_screen.moneyTime->transform()) : glm::vec2(0.0f);
    // The bar waits half a second at its start, so it lands FlightTime plus 0.5 seconds after this
    // call. It only shows income; no money is added here.
    _screen.StartRoutine(LerpRectTransform(
        bar, start, _screen.moneyAnchor, PlantUpgrading::FlightTime, 0.5f,
        [this, bar = engine::Ref<engine::GameObject>(bar), isTutorial] {
            if (_screen.uiMoneyParticle)
                _screen.uiMoneyParticle->Play();
            Land(PoolEffect::CreateMoneyBar, bar.get());
            // The stage is checked at landing, not at the start, so a bar that arrives after the
            // tutorial has moved on does not set it back.
            if (isTutorial && Tutorial().IsStage(States::PlantUpgrading02))
                Tutorial().SwitchState(States::PlantUpgrading03);
        },
        false));
}

void UpgradeEffects::AddMoneyRewardEffect(bool isTutorial) {
    engine::Transform* anchor =
        Anchor(Hub().PlantManager()->GetTreeViewMiniPopup(), _screen.CurrentPlant());
    const glm::vec2 start = anchor ? CanvasPointOfWorld(anchor->position()) : glm::vec2(0.0f);
    engine::Transform* parent = _screen.mainUICanvas ? &_screen.mainUICanvas->transform() : nullptr;
    // The copy comes from a template, not a pool, so neither EnsurePools nor the in-flight list is
    // involved.
    _screen.StartRoutine(CreateThenLerpRectTransform(
        _screen.createReward, parent, start, _screen.moneyAnchor, PlantUpgrading::FlightTime, 0.5f,
        [isTutorial] {
            if (isTutorial)
                Tutorial().IncreaseState();
        },
        true));
}

void UpgradeEffects::AddExpEffect() {
    EnsurePools();
    engine::GameObject* orb = Pool(PoolEffect::CreateExp)->GetInstance();
    if (orb == nullptr)
        return;
    AddToDict(PoolEffect::CreateExp, orb);
    engine::Transform* anchor =
        Anchor(Hub().PlantManager()->GetTreeViewMini(), _screen.CurrentPlant());
    const glm::vec2 start = anchor ? CanvasPointOfWorld(anchor->position()) : glm::vec2(0.0f);
    _screen.StartRoutine(LerpRectTransform(
        orb, start, _screen.expAnchor, PlantUpgrading::FlightTime, 0.5f,
        [this, orb = engine::Ref<engine::GameObject>(orb)] {
            if (engine::GameObject* burst = _screen.uiExpParticle.get()) {
                // Switched off first because the burst may still be active from an earlier orb,
                // and activating an active object would not start it again.
                burst->SetActive(false);
                burst->SetActive(true);
            }
            Land(PoolEffect::CreateExp, orb.get());
            if (engine::Animation* pulse = _screen.uiExpAnimation.get()) {
                pulse->Rewind();
                pulse->Play();
            }
        },
        true));
}

// The arguments are taken by value because the routine outlives the call that starts it;
// references to the caller's temporaries would dangle after the first wait. `money` is whichever
// counter the object flies to, the exp one included.
engine::Routine UpgradeEffects::LerpRectTransform(engine::Ref<engine::GameObject> go,
                                                  glm::vec2 start,
                                                  engine::Ref<engine::RectTransform> money,
                                                  float duration, float delay,
                                                  Action finishCallback, bool audio) {
    // Read once, before the delay, so a counter that moves later is not followed. Without a
    // counter the target equals the start and the object stays in place.
    const glm::vec2 target = money ? CanvasPointOf(money->transform()) : start;
    if (!go)
        co_return;
    // Set both ways on each flight, since pooled coins are shared: one that flew silently for an
    // auto-tap may serve a tap with sound next.
    if (auto* sound = go->GetComponent<SoundHandler>())
        sound->SetEnabled(audio);
    // Placed before the wait, or a reused object would spend the delay where its last flight
    // ended.
    if (auto* rect = go->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(start);
    co_await engine::WaitSeconds{delay};
    co_await FlyToCounter(go, start, target, duration, FlightPath::Straight,
                          std::move(finishCallback));
}

engine::Routine UpgradeEffects::CreateThenLerpRectTransform(
    engine::TemplateRef go, engine::Transform* parent, glm::vec2 start,
    engine::Ref<engine::RectTransform> money, float duration, float delay, Action finishCallback,
    bool audio) {
    if (!go)
        co_return;
    engine::GameObject& copy = go->Instantiate(parent);
    copy.SetActive(true);
    engine::Ref<engine::GameObject> ref(&copy);
    // The inner flight gets an empty callback, because the finish here must come after the copy is
    // destroyed. The copy is then reached through the reference again, as it may have gone during
    // the flight; the particle and the callback run either way.
    co_await LerpRectTransform(ref, start, std::move(money), duration, delay, {}, audio);
    if (engine::GameObject* c = ref.get())
        c->world().Destroy(*c);
    if (_screen.uiMoneyParticle)
        _screen.uiMoneyParticle->Play();
    if (finishCallback)
        finishCallback();
}

}  // namespace game
