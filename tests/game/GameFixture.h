#pragma once
// Runs the real game level in a quiet headless runtime with its own data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/levels/GameLevel.h"
#include "engine/core/Errors.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/Log.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"

namespace game::testing {

inline std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "grove-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A runtime on the shipped content with no data folder and no log output.
inline engine::RuntimeOptions QuietOptions() {
    engine::RuntimeOptions o;
    o.contentRoot = GROVE_CONTENT_DIR;
    o.logToStderr = false;
    o.logToFile = false;
    return o;
}

// The first object named `name` at or below `root`, inactive ones included.
inline engine::GameObject* FindBelow(engine::GameObject& root, const std::string& name) {
    return root.FindInHierarchy(name);
}

// What a tap on the button named `name` at or below `root` does.
inline void ClickBelow(engine::GameObject& root, const std::string& name) {
    engine::GameObject* go = root.FindInHierarchy(name);
    ASSERT_NE(go, nullptr) << name;
    go->GetComponent<engine::Button>()->onClick.Invoke();
}

// The island camera rig's pan-and-zoom, added when the world content does not carry one.
inline void EnsurePanZoom(GameManager& hub) {
    engine::GameObject* rig = hub.ScrollCamera();
    if (rig->GetComponent<engine::PanZoom>() == nullptr)
        rig->AddComponent<engine::PanZoom>();
}

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir = MakeTempFolder();
        MakeRuntime();
    }

    void TearDown() override {
        capture.reset();
        host.reset();
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A fresh runtime on the same data folder: the next launch of the game.
    void MakeRuntime(int fps = 60) {
        capture.reset();
        host.reset();
        runtime.reset();
        engine::RuntimeOptions o;
        o.contentRoot = GROVE_CONTENT_DIR;
        o.dataFolder = dataDir;
        o.logToStderr = false;
        o.logToFile = false;
        runtime = std::make_unique<engine::Runtime>(o);
        host = std::make_unique<engine::HeadlessHost>(*runtime, fps);
        capture = std::make_unique<engine::LogCapture>();
    }

    // Loads the game level; first-enable steps run with the first frame.
    void StartGame() { runtime->LoadLevel(content::BuildGameLevel); }

    // Starts the game with the tutorial already done, so it leaves the state alone.
    void StartReturningPlayer(const std::string& save = {}) {
        WriteSave(save.empty() ? ReturningSave() : save);
        StartGame();
    }

    static std::string ReturningSave() {
        return R"({"Money":1000,"Level":1,"Exp":0,"UnlockMap":0,"UnlockTheme":0,
            "TutorialViewed":true,"BattleTutorialViewed":true,
            "BattleTutorialInterstitialSkiped":false,"_musicSetting":true,
            "_soundSetting":true,"_vibrationSetting":true,"plantsPosition":[],
            "plantsRotation":[],"plantsMap":[],"plantsID":[],"plantsInstanceID":[],
            "plantsLevel":[],"plantsLevelRange":[]})";
    }

    void WriteSave(const std::string& text) { std::ofstream(SavePath(), std::ios::binary) << text; }

    std::string SavePath() const { return dataDir + "/game-save.json"; }

    void Frames(long long n) { host->RunFrames(n); }
    void Seconds(double s) { host->RunFor(s); }

    GameManager& hub() { return *GameManager::Instance(); }
    GameState& state() { return hub().GameState(); }

    std::string dataDir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<engine::LogCapture> capture;
};

}  // namespace game::testing
