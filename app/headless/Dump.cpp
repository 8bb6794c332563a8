/*
 * Builds a JSON snapshot of the running game and writes it to a file. MakeStateDump reads the
 * engine clock first, then the managers reached through the GameManager instance, and adds its
 * keys in a fixed order that ordered_json keeps. Before there is a game state it stops early, with
 * only the time, the frame and a null state. WriteStateDump puts that text in a file and reports a
 * failure as text, the form Driver::Execute returns for a script line.
 */
#include "app/headless/Dump.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/headless/Locator.h"
#include "engine/camera/Camera.h"
#include "engine/json/Record.h"
#include "engine/rig/CameraBrain.h"
#include "engine/runtime/Time.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"

namespace app {

using Json = nlohmann::ordered_json;

namespace {

Json Vector(const glm::vec3& v) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

Json Plants(const game::PlantManager& manager) {
    Json list = Json::array();
    for (const auto& p : manager.GetPlants()) {
        // A plant without a game object is listed at the origin rather than skipped, so a plant's
        // place in this list is the index PlantScreenPoint takes.
        glm::vec3 pos = p->GO() ? p->GO()->transform().position() : glm::vec3(0.0f);
        list.push_back(Json{{"id", p->ID()},
                            {"level", p->Level()},
                            {"map", p->Map()},
                            {"instanceId", p->GetInstanceId()},
                            {"position", Vector(pos)}});
    }
    return list;
}

// The battle on screen (under way, or its banner still up): its index, its outcome, the banner
// that says it (null until the view shows it) and the shot the camera is on. Absent otherwise,
// so that the dumps of everything else read as they always have.
Json Battle(const game::LevelManager& levels) {
    const engine::GameObject* banner = levels.ShownBanner();
    const engine::Camera* camera = engine::Camera::main();
    const auto* brain = camera ? camera->gameObject().GetComponent<engine::CameraBrain>() : nullptr;
    const engine::VirtualCamera* shot = brain ? brain->activeVirtualCamera() : nullptr;
    return Json{{"index", levels.CurrentBattle()},
                {"outcome", levels.CurrentBattleWon() ? "won" : "lost"},
                {"banner", banner ? Json(banner->name()) : Json(nullptr)},
                {"camera", shot ? Json(shot->gameObject().name()) : Json(nullptr)}};
}

}  // namespace

std::string MakeStateDump() {
    Json dump;
    dump["time"] = engine::Time::time();
    dump["frame"] = engine::Time::frameCount();
    game::GameManager* hub = game::GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState()) {
        dump["state"] = nullptr;
        return dump.dump(2);
    }
    // WriteRecord gives text; parsing it back nests the state as an object instead of one long
    // quoted string.
    dump["state"] = Json::parse(engine::WriteRecord(hub->GameState()));
    const game::SaveManager& save = *hub->SaveManager();
    dump["save"] = Json{{"written", save.SavesWritten()}, {"timeSinceSave", save.TimeSinceSave()}};
    const std::string menu = hub->MenuManager()->VisibleMenuName();
    dump["menu"] = menu.empty() ? Json(nullptr) : Json(menu);
    dump["popups"] = hub->MenuManager()->OpenPopupNames();
    // The state's enum value is the index into StatesString, so the two must keep the same order.
    dump["tutorial"] = game::GameTutorialManager::StatesString[static_cast<int>(
        hub->GameTutorialManager()->State())];
    if (const game::LevelManager* levels = hub->LevelManager();
        levels && levels->CurrentBattle() >= 0)
        dump["battle"] = Battle(*levels);
    dump["plants"] = Plants(*hub->PlantManager());
    const game::GameAdsManager& ads = *hub->GameAdsManager();
    dump["boosts"] = Json{{"autoTapRemaining", ads.AutoTapRemaining()},
                          {"happyTime", ads.HappyTimeRemaining()},
                          {"balloonShown", ads.BalloonShown()}};
    dump["visible"] = VisibleNames();
    return dump.dump(2);
}

std::string WriteStateDump(const std::string& path) {
    // Binary mode keeps the line end a single byte on every platform, and trunc replaces an
    // earlier dump.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot write " + path;
    out << MakeStateDump() << '\n';
    // Closing flushes what is still buffered, so a late write error, such as a full disk, shows in
    // the stream before the test below.
    out.close();
    return out ? std::string() : "cannot write " + path;
}

}  // namespace app
