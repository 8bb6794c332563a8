#pragma once
// How a plant's model moves when it is upgraded: the animator states the upgrade screen plays
// by name. "Upgrade" squashes and stretches the model on its foot; "LevelUp" (played on the
// new model of a range level-up) pops it out of the ground with a hop, a turn and a landing
// squash. Both settle back on the model's rest pose and then hold still at no cost.

#include "engine/core/GameObject.h"

namespace content {

// Lengths of the two moves, seconds.
inline constexpr float kUpgradeMoveTime = 0.55f;
inline constexpr float kLevelUpMoveTime = 1.0f;

// Adds the plant animator to `model`, the child that carries the plant's meshes; the model's
// rest pose is its local origin, unrotated and unscaled.
void AddPlantMotion(engine::GameObject& model);

}  // namespace content
