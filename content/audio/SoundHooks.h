#pragma once
// Puts the sound clips where the game level's objects play them, once the rest of the level
// is built: a SoundHandler on whatever the game shows at a moment worth hearing (the level-up
// and new-island popups, the battle views, the lost battle's conversation, the upgrade and
// range level-up particles), and a click sound on the interface's buttons.

#include "content/levels/GameLevelContext.h"

namespace content {

// Needs BuildSounds to have filled ctx.sound; an object or clip that is missing is left silent.
void BuildSoundHooks(GameLevelContext& ctx);

}  // namespace content
