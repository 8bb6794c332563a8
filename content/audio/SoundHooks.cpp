/*
 * Attaches sounds to objects and buttons that already exist, so it runs as the last content part,
 * after the sounds, menus and tutorial are built. Popups, battle views and the lost battle's
 * conversation get a SoundHandler directly, the upgrade screen's particle templates are wrapped in
 * new ones, and buttons get a click listener.
 */
#include "content/audio/SoundHooks.h"

#include <memory>
#include <string>
#include <vector>

#include "content/audio/SoundContent.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/feedback/SoundHandler.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"

namespace content {

namespace {

using Clip = std::shared_ptr<engine::AudioClip>;

// Accepts a null object or clip and then adds nothing, so callers pass lookups straight in. Each
// call adds another handler.
void AddSound(engine::GameObject* go, const Clip& clip) {
    if (go != nullptr && clip)
        go->AddComponent<game::SoundHandler>()._audio = clip;
}

// The same template under a root that plays `clip` each time it is made active. The root
// starts inactive: a pool makes its copies inactive and activates them when handing them
// out, and activating is when the sound belongs.
engine::TemplateRef WithSound(engine::TemplateRef inner, const Clip& clip) {
    if (!inner || !clip)
        return inner;
    // The lambda holds its own references to the inner template and the clip, since it runs
    // whenever a copy is made, long after this call.
    return engine::MakeTemplate(inner->name(), [inner, clip](engine::GameObject& root) {
        root.SetActive(false);
        inner->Instantiate(root.world(), &root.transform());
        AddSound(&root, clip);
    });
}

void PlayOnClick(engine::Button& button, const Clip& clip) {
    button.onClick.AddListener([clip] {
        // The hub is looked up at click time, so a click without a hub or sound manager is simply
        // silent.
        game::GameManager* hub = game::GameManager::Instance();
        if (hub != nullptr && hub->GameSoundManager() != nullptr)
            hub->GameSoundManager()->PlayUISoundByAudioClip(clip);
    });
}

}  // namespace

void BuildSoundHooks(GameLevelContext& ctx) {
    const game::GameSoundManager& sound = ctx.sound;
    engine::GameObject& canvas = ctx.canvas.gameObject();

    if (game::PopupMenu* popup = ctx.menus.levelUpPopup.get())
        AddSound(&popup->gameObject(), SoundClip(sound, clips::kLevelUp));
    if (game::PopupMenu* popup = ctx.menus.mapUnlockPopup.get())
        AddSound(&popup->gameObject(), SoundClip(sound, clips::kWin));
    AddSound(ctx.tutorial.loseConversation.get(), SoundClip(sound, clips::kLose));
    for (const auto* views : {&ctx.levels.FightWinIsland, &ctx.levels.FightLoseIsland})
        for (const auto& view : *views)
            AddSound(view.get(), SoundClip(sound, clips::kBattle));

    // The upgrade button is heard through its upgrade, not as a click.
    game::PlantUpgrading* screen = ctx.menus.plantUpgrading.get();
    if (screen != nullptr) {
        // Replaces the screen's template with the wrapped one; a second run would wrap it again
        // and double the sound.
        screen->upgradeParticle =
            WithSound(screen->upgradeParticle, SoundClip(sound, clips::kUpgrade));
        screen->levelUpParticle =
            WithSound(screen->levelUpParticle, SoundClip(sound, clips::kRangeLevelUp));
    }
    const engine::Button* upgrade = screen != nullptr ? screen->btnUpgrade.get() : nullptr;
    // Only buttons found under the canvas during this call get the listener.
    if (Clip click = SoundClip(sound, clips::kButton)) {
        std::vector<engine::Button*> buttons;
        canvas.GetComponentsInChildren(buttons, true);
        for (engine::Button* button : buttons)
            if (button != upgrade)
                PlayOnClick(*button, click);
    }
}

}  // namespace content
