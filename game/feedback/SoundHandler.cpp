/*
 * Hands its clip to the hub's sound manager, and stays silent while the hub or that manager is
 * missing.
 */
#include "game/feedback/SoundHandler.h"

#include "game/core/GameManager.h"
#include "game/feedback/GameSoundManager.h"

namespace game {

void SoundHandler::OnEnable() {
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || hub->GameSoundManager() == nullptr)
        return;
    hub->GameSoundManager()->PlayUISoundByAudioClip(_audio);
}

}  // namespace game
