#include "content/world/Balloon.h"

#include <cmath>
#include <string>

#include "content/models/LowPoly.h"
#include "content/world/Islands.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"

namespace content {

namespace {

constexpr glm::vec4 kEnvelopeRed{0.90f, 0.28f, 0.24f, 1.0f};
constexpr glm::vec4 kEnvelopeCream{0.98f, 0.92f, 0.76f, 1.0f};
constexpr glm::vec4 kBasket{0.58f, 0.40f, 0.22f, 1.0f};
constexpr glm::vec4 kRope{0.35f, 0.28f, 0.20f, 1.0f};
constexpr glm::vec4 kCoin{0.98f, 0.80f, 0.22f, 1.0f};
constexpr float kPi = 3.14159265f;
constexpr float kFloatPeriod = 3.0f;  // seconds of one bob up and down

engine::MeshRef BuildBalloonMesh() {
    LowPolyBuilder b;
    // Envelope: a round top over a cone that narrows to the mouth, with a cream band.
    b.Blob(Place({0.0f, 2.6f, 0.0f}, {1.25f, 1.2f, 1.25f}), 8, 4, kEnvelopeRed);
    b.Frustum(Place({0.0f, 1.35f, 0.0f}), 8, 0.35f, 1.15f, 1.1f, kEnvelopeRed);
    b.Frustum(Place({0.0f, 2.35f, 0.0f}), 8, 1.27f, 1.27f, 0.35f, kEnvelopeCream);
    // Ropes from the mouth to the basket's corners.
    for (int k = 0; k < 4; ++k) {
        const float x = k & 1 ? 0.3f : -0.3f;
        const float z = k & 2 ? 0.3f : -0.3f;
        b.Box(Place({x, 0.95f, z}, {0.04f, 0.8f, 0.04f}), kRope);
    }
    // Basket with a coin on its side: the balloon brings money.
    b.Box(Place({0.0f, 0.3f, 0.0f}, {0.75f, 0.6f, 0.75f}), kBasket);
    b.Frustum(Place({0.0f, 0.3f, -0.38f}, glm::vec3(1.0f), {90.0f, 0.0f, 0.0f}), 8, 0.22f, 0.22f,
              0.04f, kCoin);
    return b.Build("Balloon");
}

}  // namespace

void BalloonOffer::OnPointerClick(const engine::PointerEventData&) {
    if (game::GameManager* hub = game::GameManager::Instance())
        hub->MenuManager()->DisplayBalloonPopup();
}

void BuildBalloon(GameLevelContext& ctx) {
    game::GameAdsManager& ads = ctx.ads;
    // A root object: the spots' world positions are used as its local positions.
    engine::GameObject& balloon = ctx.world.CreateObject("balloonOffer");
    if (engine::GameObject* hidden =
            ads.balloons.empty() ? nullptr : ads.balloons.front().invisibleBalloon.get())
        balloon.transform().SetLocalPosition(hidden->transform().position());
    auto& collider = balloon.AddComponent<engine::BoxCollider>();
    collider.size = {2.6f, 4.0f, 2.6f};
    collider.center = {0.0f, 2.0f, 0.0f};
    balloon.AddComponent<BalloonOffer>();

    // The model bobs and sways under the collider; rebinding starts the float from the top.
    engine::GameObject& model = AddModel(balloon, "BalloonModel", BuildBalloonMesh());
    auto& animator = model.AddComponent<engine::Animator>();
    animator.AddState({"Float", kFloatPeriod, true, "", [](engine::GameObject& go, float t) {
                           const float phase = 2.0f * kPi * t / kFloatPeriod;
                           go.transform().SetLocalPosition({0.0f, 0.35f * std::sin(phase), 0.0f});
                           go.transform().SetLocalEulerAngles({0.0f, 0.0f, 4.0f * std::cos(phase)});
                       }});
    balloon.SetActive(false);
    ads.balloonOffer = &balloon;
    ctx.tutorial.balloonOffer = &balloon;
}

}  // namespace content
