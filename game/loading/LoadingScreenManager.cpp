/*
 * Changes level in two stages linked by the static sceneToLoad. LoadScene stores the wanted level
 * and opens the loading level, where OnFirstEnable reads the number back and starts LoadAsync.
 * That routine starts the operation, polls it once per frame while moving the bar, holds the full
 * bar for two waits, and then unloads the loading level (additive) or lets the new one activate.
 */
#include "game/loading/LoadingScreenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the larger value but has a floor of about 9.5e-7, so tiny
    // differences near 0 still count as equal.
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

}  // namespace

void LoadingScreenManager::LoadScene(int levelNum) {
    engine::Runtime& runtime = engine::Runtime::Current();
    runtime.backgroundLoadingPriority = engine::ThreadPriority::High;
    sceneToLoad = levelNum;
    runtime.LoadLevel(loadingSceneIndex);
}

void LoadingScreenManager::StartOperation(int levelNum) {
    engine::Runtime& runtime = engine::Runtime::Current();
    runtime.backgroundLoadingPriority = loadThreadPriority;
    operation = runtime.LoadLevelAsync(levelNum, loadSceneMode,
                                       loadSceneMode != engine::LoadLevelMode::Single);
}

// Valid only after StartOperation, which sets the operation read here.
bool LoadingScreenManager::DoneLoading() const {
    if (loadSceneMode == engine::LoadLevelMode::Additive)
        return operation->isDone();
    return operation->progress() >= 0.9f;
}

void LoadingScreenManager::SetBar(float value) {
    if (progressBar)
        progressBar->SetValue(value);
}

void LoadingScreenManager::ShowLoadingVisuals() {
    SetBar(0.0f);
}

void LoadingScreenManager::ShowCompletionVisuals() {
    SetBar(1.0f);
}

void LoadingScreenManager::OnFirstEnable() {
    if (sceneToLoad < 0)
        return;
    // Remembered before the load begins, because an additive load later unloads this level by
    // name.
    currentScene = engine::Runtime::Current().activeLevelName();
    StartRoutine(LoadAsync(sceneToLoad));
}

engine::Routine LoadingScreenManager::LoadAsync(int levelNum) {
    ShowLoadingVisuals();
    // Gives the empty bar a frame to show before loading starts.
    co_await engine::NextFrame{};

    StartOperation(levelNum);
    float lastProgress = 0.0f;
    while (!DoneLoading()) {
        co_await engine::NextFrame{};
        if (!Approximately(lastProgress, operation->progress())) {
            SetBar(operation->progress());
            lastProgress = operation->progress();
        }
    }

    if (loadSceneMode == engine::LoadLevelMode::Additive && audioListener)
        audioListener->SetEnabled(false);
    ShowCompletionVisuals();
    co_await engine::WaitSeconds{waitOnLoadEnd};
    co_await engine::WaitSeconds{fadeDuration};

    if (loadSceneMode == engine::LoadLevelMode::Additive) {
        engine::Runtime::Current().UnloadLevel(currentScene);
    } else {
        // A Single load has been held back until now, so this line makes the switch happen.
        operation->allowSceneActivation = true;
    }
}

}  // namespace game
