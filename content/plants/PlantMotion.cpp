#include "content/plants/PlantMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"

namespace content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void Pose(engine::GameObject& model, float height, float width, float lift, float turnDegrees) {
    engine::Transform& t = model.transform();
    t.SetLocalScale({width, height, width});
    t.SetLocalPosition({0.0f, lift, 0.0f});
    t.SetLocalRotation(glm::angleAxis(glm::radians(turnDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// Squash, stretch, and two smaller swings that die out, ending exactly at rest. The width
// follows the height so the tree keeps its volume.
void UpgradePose(engine::GameObject& model, float time) {
    const float u = std::clamp(time / kUpgradeMoveTime, 0.0f, 1.0f);
    const float height = 1.0f - 0.24f * (1.0f - u) * std::sin(4.0f * kPi * u);
    Pose(model, height, 1.0f / std::sqrt(height), 0.0f, 0.0f);
}

// Out of the ground small, overshooting and settling; a hop with a whole turn in the first
// third, then a squash where it lands.
void LevelUpPose(engine::GameObject& model, float time) {
    const float u = std::clamp(time / kLevelUpMoveTime, 0.0f, 1.0f);
    const float size = 1.0f - 0.8f * (1.0f - u) * (1.0f - u) * std::cos(2.5f * kPi * u);
    constexpr float kHop = 0.35f;
    const float lift = u < kHop ? 0.9f * std::sin(kPi * u / kHop) : 0.0f;
    const float landing = u >= kHop && u < kHop + 0.25f ? std::sin(kPi * (u - kHop) / 0.25f) : 0.0f;
    const float height = 1.0f - 0.2f * landing;
    const float spin = std::min(u / kHop, 1.0f);
    const float turn = 360.0f * (1.0f - (1.0f - spin) * (1.0f - spin) * (1.0f - spin));
    Pose(model, size * height, size / std::sqrt(height), lift, turn);
}

void RestPose(engine::GameObject& model, float) {
    Pose(model, 1.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

void AddPlantMotion(engine::GameObject& model) {
    auto& animator = model.AddComponent<engine::Animator>();
    // Idle has no pose of its own: a still plant costs nothing per frame.
    animator.AddState({"Idle", 1.0f});
    animator.AddState({"Upgrade", kUpgradeMoveTime, false, "Rest", UpgradePose});
    animator.AddState({"LevelUp", kLevelUpMoveTime, false, "Rest", LevelUpPose});
    // Puts the model back at rest once, on the way to Idle.
    animator.AddState({"Rest", 0.0f, false, "Idle", RestPose});
    animator.defaultState = "Idle";
}

}  // namespace content
