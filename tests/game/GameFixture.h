#pragma once
// Runs the real game level in a quiet headless runtime with its own data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/levels/GameLevel.h"
#include "engine/core/Errors.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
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
    ASSERT_NE(go, nullptr) << "authored object " << name << " missing";
    auto* button = go->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << "authored object " << name << " is no button";
    button->onClick.Invoke();
}

// The island camera rig carries its pan-and-zoom; tests that pan rely on the authored one.
inline void EnsurePanZoom(GameManager& hub) {
    engine::GameObject* rig = hub.ScrollCamera();
    ASSERT_NE(rig, nullptr) << "authored scroll camera rig missing";
    ASSERT_NE(rig->GetComponent<engine::PanZoom>(), nullptr)
        << "authored pan-and-zoom on the scroll camera rig missing";
}

// The centre of an interface element on the screen.
inline glm::vec2 ScreenCentre(engine::GameObject& go) {
    auto* rect = go.GetComponent<engine::RectTransform>();
    if (rect == nullptr)
        throw std::runtime_error(go.name() + " is no interface element");
    return rect->ScreenRect().center();
}

// An offers table with a different value in every cell, so that tests can write the reward
// they expect by hand: the row of level n offers a balloon of 100n + 1, a random gift of
// 100n + 2, 10 + n seconds of auto-tap and 60 + n of happy time.
inline std::string DistinctOffers(int levels = 10) {
    std::string text = "{";
    for (int n = 1; n <= levels; ++n) {
        text += (n > 1 ? ",\"" : "\"") + std::to_string(n) +
                "\": {\"balloon\": " + std::to_string(100 * n + 1) +
                ", \"random\": " + std::to_string(100 * n + 2) +
                ", \"autotap\": " + std::to_string(10 + n) +
                ", \"happytime\": " + std::to_string(60 + n) + "}";
    }
    return text + "}";
}

// A plant of a returning player's save: kind `kind` at level `level` of range `range`, on
// the island-0 cell at (x, z).
struct SavedPlant {
    int x, z, kind, level, range;
};

// A returning player's save with `plants`, `money` and user level `level`, the battle
// tutorial's interstitial already skipped.
inline std::string SaveWithPlants(const std::vector<SavedPlant>& plants, long long money,
                                  int level) {
    std::string pos, rot, map, id, inst, lv, range;
    for (const SavedPlant& p : plants) {
        const char* sep = pos.empty() ? "" : ",";
        pos +=
            sep + ("{\"x\":" + std::to_string(p.x) + ",\"y\":0,\"z\":" + std::to_string(p.z) + "}");
        rot += sep + std::string("{\"w\":1}");
        map += sep + std::string("0");
        id += sep + std::to_string(p.kind);
        inst += sep + std::string("0");
        lv += sep + std::to_string(p.level);
        range += sep + std::to_string(p.range);
    }
    return "{\"Money\":" + std::to_string(money) + ",\"Level\":" + std::to_string(level) +
           R"(,"Exp":0,"UnlockMap":0,"UnlockTheme":0,"TutorialViewed":true,
        "BattleTutorialViewed":true,"BattleTutorialInterstitialSkiped":true,
        "_musicSetting":true,"_soundSetting":true,"_vibrationSetting":true,)"
           "\"plantsPosition\":[" +
           pos + "],\"plantsRotation\":[" + rot + "],\"plantsMap\":[" + map + "],\"plantsID\":[" +
           id + "],\"plantsInstanceID\":[" + inst + "],\"plantsLevel\":[" + lv +
           "],\"plantsLevelRange\":[" + range + "]}";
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
        for (const auto& [name, text] : tables)
            runtime->resources().SetText(name, text);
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

    // Runs frames until `done()` holds, at most `limit` of them, so that a game that never gets
    // there fails the test instead of hanging it.
    template <class Done>
    ::testing::AssertionResult FramesUntil(Done done, long long limit, const std::string& what) {
        for (long long n = 0; n < limit; ++n) {
            if (done())
                return ::testing::AssertionSuccess();
            Frames(1);
        }
        if (done())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << ": not within " << limit << " frames";
    }

    // A press and a release of the primary button at screen point `at`, a frame each: through
    // the pointer events, so a control that is not interactable ignores it.
    void ClickAt(glm::vec2 at) {
        auto& input = runtime->GetService<engine::InputSystem>();
        input.SetTouchSupported(false);
        engine::DeviceState d;
        d.mousePosition = at;
        d.mouseHeld = true;
        input.SetDeviceState(d);
        Frames(1);
        d.mouseHeld = false;
        input.SetDeviceState(d);
        Frames(1);
    }

    GameManager& hub() { return *GameManager::Instance(); }
    GameState& state() { return hub().GameState(); }

    std::string dataDir;
    // Content tables that every runtime of the test reads instead of the shipped ones.
    std::map<std::string, std::string> tables;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<engine::LogCapture> capture;
};

}  // namespace game::testing
