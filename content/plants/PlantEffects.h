#pragma once
// The effects felt on a plant itself: the particles of an upgrade and of a range level-up
// (pooled by the upgrade screen and put at the plant's foot), and the puff of a plant bought
// or sold.

#include "engine/anim/Animation.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace content {

// Green sparkles and a few leaves thrown off the crown.
engine::TemplateRef UpgradeParticleTemplate();
// A flash, a gold burst with leaves, and a dust ring where the new model lands from its hop.
engine::TemplateRef LevelUpParticleTemplate();

// The plant puff: an object of `world` whose animation, each time it is played from its start,
// throws up a cloud of dust and leaves where the object stands. The caller moves it to the
// plant first.
engine::Animation& BuildPlantPuff(engine::World& world);

}  // namespace content
