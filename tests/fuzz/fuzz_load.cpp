// A start-up's whole load and the write-back on any save file, in the real game level. The input
// is the save file, up to its first NUL byte; what follows a NUL, if anything, is the backup.
// SaveManager::LoadGame reads them, the plants are rebuilt on the islands, a frame runs, and the
// state is saved. Then the next launch: the saved file loads again and is saved again.
//
// The load gives values inside the content's bounds and equal plant lists, and keeps an
// unreadable file aside byte for byte; every record the content can build gets one live plant
// of its kind, level and island, every other record none. The file the game saved loads with no
// repair or error to the very state saved and rebuilds the same plants, and saving that again
// writes the same file but for the plants' new object ids.
//
// The runtime and the level are built once per process. Each input gets an empty data folder, a
// SaveManager of its own (a start-up's, with nothing remembered from the last input), the state
// it loads and the plants of that state; the rest of the level carries on from input to input,
// as in a long session of a returning player. The level's own SaveManager is kept from saving on
// its timer.

#include <memory>
#include <string>

#include "content/levels/GameLevel.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/Log.h"
#include "engine/json/Record.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"
#include "game/core/SaveRestore.h"
#include "game/data/UserLevel.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using grove::fuzz::Check;

struct Game {
    std::string folder;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<engine::LogCapture> log;
    int32_t islandCount = 0;
    int32_t maxLevel = 0;
};

Game& TheGame() {
    static Game game = [] {
        Game g;
        g.folder = grove::fuzz::ScratchFolder();
        engine::RuntimeOptions o;
        o.contentRoot = GROVE_CONTENT_DIR;
        o.dataFolder = g.folder;
        o.logToStderr = false;
        o.logToFile = false;
        g.runtime = std::make_unique<engine::Runtime>(o);
        // A known clock, so that the last-seen time is read and written as on a phone.
        g.runtime->GetService<engine::WallClock>().Set(1767225600.0);
        g.host = std::make_unique<engine::HeadlessHost>(*g.runtime, 60);
        // A returning player's level: the tutorial, which takes the screen from its start on,
        // stays out of every later frame.
        grove::fuzz::WriteWhole(g.folder + game::SaveManager::GameSaveFilename,
                                R"({"TutorialViewed": true, "BattleTutorialViewed": true})");
        g.runtime->LoadLevel(content::BuildGameLevel);
        g.host->Frame();
        game::GameManager* hub = game::GameManager::Instance();
        if (hub == nullptr || !hub->HasGameState())
            grove::fuzz::Broken("the game level starts");
        hub->SaveManager()->SetEnabled(false);
        g.islandCount = static_cast<int32_t>(hub->LevelManager()->GetIslandBlocks().size());
        g.maxLevel = game::UserLevelDatabase::MaxLevel();
        g.log = std::make_unique<engine::LogCapture>();
        return g;
    }();
    return game;
}

void CheckBounds(const Game& g, const game::GameState& s) {
    const size_t n = s.plantsPosition.size();
    for (size_t m : {s.plantsRotation.size(), s.plantsMap.size(), s.plantsID.size(),
                     s.plantsInstanceID.size(), s.plantsLevel.size(), s.plantsLevelRange.size()})
        Check(m == n, "a loaded state has equal plant lists");
    Check(s.UnlockMap >= 0 && s.UnlockMap < g.islandCount, "a loaded UnlockMap is an island");
    Check(s.Level >= 1 && s.Level <= g.maxLevel, "a loaded Level is in the level table");
    Check(s.Exp >= 0, "a loaded Exp is not negative");
}

// A file the load found is either still there as it was or kept aside as it was.
void CheckKept(const std::string& path, std::string_view text) {
    std::string found;
    if (!grove::fuzz::ReadWhole(path, found))
        Check(grove::fuzz::ReadWhole(path + ".bad-1", found) && found == text,
              "a save the load moved is kept aside byte for byte");
    else
        Check(found == text, "the load leaves a save it keeps as it was");
}

// Every record with an object id has a live plant of its kind, level and island; there is no
// other plant.
void CheckPlants(game::GameManager& hub) {
    const game::GameState& s = hub.GameState();
    const game::PlantManager& plants = *hub.PlantManager();
    size_t live = 0;
    for (size_t i = 0; i < s.plantsInstanceID.size(); ++i) {
        if (s.plantsInstanceID[i] == 0)
            continue;
        ++live;
        const game::Plant* plant = plants.GetPlantByInstanceID(s.plantsInstanceID[i]);
        Check(plant != nullptr, "a record with an object id has its plant");
        Check(plant->ID() == s.plantsID[i] && plant->Level() == s.plantsLevel[i] &&
                  plant->Map() == s.plantsMap[i],
              "a rebuilt plant is its record's kind, level and island");
    }
    Check(plants.GetPlants().size() == live, "one live plant per record with an object id");
}

// One start-up: a new SaveManager loads the data folder into the hub and rebuilds the plants.
game::GameState Load(Game& g, game::SaveManager& saves) {
    game::GameState loaded = saves.LoadGame();
    game::GameManager& hub = *game::GameManager::Instance();
    hub.PlantManager()->Reset();
    g.runtime->world().FlushDestroyed();
    hub.GameState() = loaded;
    saves.UpdateComponentDependence();
    saves.LoadPlants();
    CheckPlants(hub);
    return loaded;
}

// The state with only whether each record has a live plant, not which object it is.
std::string WithoutObjectIds(game::GameState s) {
    for (int32_t& id : s.plantsInstanceID)
        id = id != 0 ? 1 : 0;
    return engine::WriteRecord(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& g = TheGame();
    game::GameManager& hub = *game::GameManager::Instance();
    const std::string_view input = grove::fuzz::AsText(data, size);
    const size_t nul = input.find('\0');
    const std::string_view saveText = input.substr(0, nul);
    grove::fuzz::EmptyFolder(g.folder);
    const std::string savePath = g.folder + game::SaveManager::GameSaveFilename;
    const std::string backupPath = savePath + game::SaveManager::BackupSuffix;
    grove::fuzz::WriteWhole(savePath, saveText);
    const bool hasBackup = nul != std::string_view::npos;
    if (hasBackup)
        grove::fuzz::WriteWhole(backupPath, input.substr(nul + 1));

    // This launch: load, a frame, save.
    std::string written;
    {
        game::SaveManager saves;
        const game::GameState loaded = Load(g, saves);
        CheckBounds(g, loaded);
        CheckKept(savePath, saveText);
        if (hasBackup)
            CheckKept(backupPath, input.substr(nul + 1));
        g.host->Frame();
        Check(saves.SaveGame(), "the state is saved");
        Check(grove::fuzz::ReadWhole(savePath, written) &&
                  written == engine::WriteRecord(hub.GameState()),
              "the save file holds the state");
    }
    const std::string savedWithoutIds = WithoutObjectIds(hub.GameState());

    // The next launch: the saved file loads as it was saved, and saves the same again.
    g.log->Clear();
    game::SaveManager saves;
    const game::GameState again = Load(g, saves);
    // Records the content cannot build stay in the save, and are skipped again with a line.
    const size_t errors = g.log->Count(engine::LogLevel::Error);
    Check(errors == 0 ||
              (errors == 1 && g.log->lines().back().text.rfind("Saved plants skipped: ", 0) == 0),
          "a saved file loads with no repair or error");
    Check(engine::WriteRecord(again) == written, "a saved file loads to the state saved");
    Check(WithoutObjectIds(hub.GameState()) == savedWithoutIds,
          "a saved file rebuilds the same plants");
    Check(saves.SaveGame(), "the state is saved again");
    std::string rewritten;
    Check(grove::fuzz::ReadWhole(savePath, rewritten) &&
              WithoutObjectIds(game::ParseSave(rewritten).state) == savedWithoutIds,
          "saving a loaded save writes the same file");
    return 0;
}
