#pragma once
// The component of the loading level (build index 0): loads the game level in the background,
// shows the progress on a bar, pauses with a full bar and then switches to the loaded level.

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Slider.h"

namespace game {

class LoadingScreenManager : public engine::Component {
  public:
    engine::Ref<engine::Slider> progressBar;
    engine::Ref<engine::Animation> fadeOverlay;  // reserved for fades
    float waitOnLoadEnd = 0.25f;                 // seconds with a full bar after loading
    float fadeDuration = 0.25f;                  // second pause before the switch
    engine::LoadLevelMode loadSceneMode = engine::LoadLevelMode::Single;
    engine::ThreadPriority loadThreadPriority = engine::ThreadPriority::Normal;
    // The loading level's listener: switched off when an additive load completes.
    engine::Ref<engine::Component> audioListener;
    std::shared_ptr<engine::AsyncLevelLoad> operation;
    std::string currentScene;  // name of the level active when the component started

    static inline int sceneToLoad = 1;
    static inline int loadingSceneIndex = 0;

    // Opens the loading level, whose component then loads `levelNum`.
    static void LoadScene(int levelNum);
    void StartOperation(int levelNum);
    // Additive: the load is complete; Single: it reached 0.9 (where a held-back load stops).
    bool DoneLoading() const;
    void ShowLoadingVisuals();
    void ShowCompletionVisuals();
    void FadeIn() {}
    void FadeOut() {}

    void OnFirstEnable() override;

  private:
    engine::Routine LoadAsync(int levelNum);
    void SetBar(float value);
};

}  // namespace game
