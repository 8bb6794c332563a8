/*
 * Tests the check that a save goes through before import. game::CheckImport takes the save's text
 * and an ImportContent, which lists the plant kinds, each island's build cells and the top player
 * level, and returns an empty string for a good save or a sentence saying what is wrong. Two tests
 * use a small world made by hand: a good save is written as a record, parsed to JSON, spoiled by
 * an edit and given back as text. The last test takes the content from a running game instead, and
 * checks it against the shop's building grid, a save written to disk and a save with every cell
 * planted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/io/Resources.h"
#include "engine/json/Record.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/ImportCheck.h"
#include "game/core/SaveManager.h"
#include "game/data/PlantDatabase.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"

namespace {

using Json = nlohmann::ordered_json;

// Two kinds and two islands of 3 x 3 cells, 3 apart.
game::ImportContent SmallContent() {
    // A kind gives its id, name, number of levels, levels per range and number of ranges. Oak's
    // levels thus run from 0 to 29 and level 12 is in range 12 / 10 = 1; Pine's run from 0 to 11
    // and its ranges from 0 to 2. The messages expected below depend on these numbers.
    game::ImportContent c;
    c.kinds = {{1, "Oak", 30, 10, 5}, {2, "Pine", 12, 4, 3}};
    // Both islands get the same nine cells, with x and z each -3, 0 or 3. A cell is a vec2, so its
    // y holds the world's z.
    for (int island = 0; island < 2; ++island) {
        auto& cells = c.cells.emplace_back();
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z)
                cells.emplace_back(3.0f * static_cast<float>(x), 3.0f * static_cast<float>(z));
    }
    c.maxLevel = 40;
    return c;
}

// A whole game of SmallContent: an Oak at level 12 on island 0 and a Pine on island 1.
Json GoodSave() {
    // Island 1 has to be open (UnlockMap 1) for the Pine, and level 10 is within the content's 1
    // to 40.
    game::GameState s;
    s.Money = 5000;
    s.Level = 10;
    s.Exp = 20;
    s.UnlockMap = 1;
    s.TutorialViewed = true;
    // The plant lists are parallel: entry i of each belongs to plant i, so one call must append to
    // all seven. The id goes in before the instance id is worked out, so the size already counts
    // the new plant and the two get 101 and 102.
    auto add = [&s](int id, int level, int range, int map, float x, float z) {
        s.plantsPosition.emplace_back(x, 0.0f, z);
        s.plantsRotation.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
        s.plantsMap.push_back(map);
        s.plantsID.push_back(id);
        s.plantsInstanceID.push_back(100 + static_cast<int>(s.plantsID.size()));
        s.plantsLevel.push_back(level);
        s.plantsLevelRange.push_back(range);
    };
    add(1, 12, 1, 0, 0.0f, 0.0f);
    add(2, 0, 0, 1, -3.0f, 3.0f);
    // Going through the game's own writer gives the JSON every member a save needs under its
    // written name; the cases can then change or erase one by that name.
    return Json::parse(engine::WriteRecord(s));
}

// Indented by four spaces; the compact form is tried separately at the start of the first test.
std::string Text(const Json& j) {
    return j.dump(4);
}

// The good save is asserted first, in both layouts. Without that, a case could fail for something
// already wrong in the base save and not for its own edit.
TEST(ImportCheckTest, AWholeGameIsTakenAndAnythingElseRefusedWithWhatIsWrong) {
    const game::ImportContent content = SmallContent();
    ASSERT_EQ(game::CheckImport(Text(GoodSave()), content), "");
    ASSERT_EQ(game::CheckImport(GoodSave().dump(), content), "") << "compact text";

    // The text is a function, so each input is built only when the loop reaches its case.
    struct Case {
        const char* what;
        std::function<std::string()> text;
        std::string problem;  // the whole message, or its start when it ends with "..."
    };
    // Every call starts from a fresh GoodSave, so no edit carries over to another case. The edit
    // is captured by value because the returned function outlives this parameter.
    auto edited = [](std::function<void(Json&)> edit) {
        return [edit] {
            Json j = GoodSave();
            edit(j);
            return Text(j);
        };
    };
    auto raw = [](std::string text) { return [text] { return text; }; };
    // Positions in messages count from 1: in {"Money": 1\xff} the bad byte is the 12th, the
    // broken-off text is 23 characters long and fails at column 24, and index 1 of a list is item
    // 2 or plant 2. A number counts as whole by its value, not its spelling: -1e9 passes as whole
    // and is refused only for being below 0, while 1e10 is too big for a 32-bit integer.
    const Case cases[] = {
        {"an unrelated object", raw(R"({"name":"my-project","version":"1.0.0"})"),
         "the file is not a Grove Isles save: it has none of a save's values (such as \"Money\" "
         "or \"plantsID\")"},
        {"empty", raw(" \n"), "the file is empty"},
        {"null", raw("null"), "the file holds no game"},
        {"a list", raw("[1, 2]"), "the file is not a save: it holds array, not a game"},
        {"broken off", raw(R"({"Money": 12, "Level": )"),
         "the file is not a save: its text breaks off or goes wrong at line 1, column 24"},
        {"not UTF-8", [] { return "{\"Money\": 1\xff}"; },
         "the file is not text in UTF-8 (byte 12 is not)"},
        {"a surrogate in UTF-8", [] { return "\"\xed\xa0\x80\""; },
         "the file is not text in UTF-8 (byte 2 is not)"},
        {"a member twice", raw(R"({"Money": 1, "Money": 2})"), "the file names \"Money\" twice"},
        {"a member missing", edited([](Json& j) { j.erase("Level"); }), "the save lacks \"Level\""},
        {"an unknown member", edited([](Json& j) { j["note"] = "hi"; }),
         "the file has \"note\", which a Grove Isles save does not have"},
        {"money as text", edited([](Json& j) { j["Money"] = "a lot"; }),
         "the save's \"Money\" is not a whole number"},
        {"money with a fraction", edited([](Json& j) { j["Money"] = 1.5; }),
         "the save's \"Money\" is not a whole number"},
        {"money beyond counting", edited([](Json& j) { j["Money"] = 1e10; }),
         "the save's \"Money\" is not a whole number"},
        {"a setting as a number", edited([](Json& j) { j["_soundSetting"] = 1; }),
         "the save's \"_soundSetting\" is not true or false"},
        {"a list as a number", edited([](Json& j) { j["plantsMap"] = 0; }),
         "the save's \"plantsMap\" is not a list"},
        {"a position without z", edited([](Json& j) { j["plantsPosition"][1].erase("z"); }),
         "item 2 of \"plantsPosition\" is not a place (x, y and z)"},
        {"a rotation with text", edited([](Json& j) { j["plantsRotation"][0]["w"] = "1"; }),
         "item 1 of \"plantsRotation\" is not a rotation (x, y, z and w)"},
        {"negative money", edited([](Json& j) { j["Money"] = -1e9; }),
         "the money is -1000000000, below 0"},
        {"level 0", edited([](Json& j) { j["Level"] = 0; }),
         "the player level is 0, but levels run from 1 to 40"},
        {"a level past the table", edited([](Json& j) { j["Level"] = 41; }),
         "the player level is 41, but levels run from 1 to 40"},
        {"negative experience", edited([](Json& j) { j["Exp"] = -1; }),
         "the experience is -1, below 0"},
        {"an island past the world", edited([](Json& j) { j["UnlockMap"] = 2; }),
         "the islands open end at island 2 (\"UnlockMap\"), but the game has islands 0 to 1"},
        {"unequal lists", edited([](Json& j) { j["plantsLevel"] = Json::array({1}); }),
         "the file lists 2 plants but 1 level (\"plantsLevel\")"},
        {"an unknown kind", edited([](Json& j) { j["plantsID"][1] = 999; }),
         "plant 2 is of kind 999, which the game does not have"},
        {"a level past the kind's", edited([](Json& j) { j["plantsLevel"][1] = 12; }),
         "plant 2 (Pine) is at level 12, but the levels of Pine run from 0 to 11"},
        {"a negative level", edited([](Json& j) { j["plantsLevel"][0] = -1; }),
         "plant 1 (Oak) is at level -1, but the levels of Oak run from 0 to 29"},
        {"a range the kind lacks", edited([](Json& j) { j["plantsLevelRange"][1] = 3; }),
         "plant 2 (Pine) has level range 3, but the ranges of Pine run from 0 to 2"},
        {"a range not the level's", edited([](Json& j) { j["plantsLevelRange"][0] = 0; }),
         "plant 1 (Oak) has level range 0, but its level 12 is in range 1"},
        {"an island past the world's", edited([](Json& j) { j["plantsMap"][1] = 5; }),
         "plant 2 (Pine) is on island 5, but the game has islands 0 to 1"},
        {"an island not open", edited([](Json& j) {
             // Closing island 1 is what spoils this save; the Pine already stands there, and the
             // next line only spells that out.
             j["UnlockMap"] = 0;
             j["plantsMap"][1] = 1;
         }),
         "plant 2 (Pine) is on island 1, which is not open yet (\"UnlockMap\" is 0)"},
        {"a rotation of length 0", edited([](Json& j) {
             // Four whole zeros are still valid numbers, so the entry has the right shape and is
             // refused for its length.
             j["plantsRotation"][0] = {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}};
         }),
         "plant 1 (Oak) has a rotation of length 0, which is no rotation (its length must be 1)"},
        {"off a cell", edited([](Json& j) { j["plantsPosition"][0]["x"] = 1.5; }),
         "plant 1 (Oak) is not on a build cell of island 0 (it is at x 1.5, y 0, z 0)"},
        {"off the island", edited([](Json& j) { j["plantsPosition"][1]["z"] = 6; }),
         "plant 2 (Pine) is not on a build cell of island 1 (it is at x -3, y 0, z 6)"},
        {"above the ground", edited([](Json& j) { j["plantsPosition"][0]["y"] = 1; }),
         "plant 1 (Oak) is not on a build cell of island 0 (it is at x 0, y 1, z 0)"},
        {"two on one cell", edited([](Json& j) {
             // The Pine must change island as well as position: cells belong to an island, and the
             // Oak stands at 0, 0 on island 0.
             j["plantsMap"][1] = 0;
             j["plantsPosition"][1] = {{"x", 0}, {"y", 0}, {"z", 0}};
         }),
         "plants 1 and 2 are on the same build cell of island 0"},
        {"too large", [&content] { return std::string(game::MaxImportBytes(content) + 1, ' '); },
         "the file is ..."},
    };
    for (const Case& c : cases) {
        const std::string problem = game::CheckImport(c.text(), content);
        // Dropping the three dots leaves the start to compare, here "the file is ".
        if (c.problem.ends_with("..."))
            EXPECT_TRUE(problem.starts_with(c.problem.substr(0, c.problem.size() - 3)))
                << c.what << ": " << problem;
        else
            EXPECT_EQ(problem, c.problem) << c.what;
    }
}

// The limit is worked out from the content alone. It must leave room for the longest save that
// world can produce, or a player with a full world could not import their own game.
TEST(ImportCheckTest, TheSizeLimitComesBeforeAnyReadingAndFitsTheLargestGame) {
    const game::ImportContent content = SmallContent();
    const size_t limit = game::MaxImportBytes(content);
    // Every cell planted, every value at its longest written form.
    game::GameState s;
    // The largest 32-bit integer, ten digits long. Level and UnlockMap have upper bounds in the
    // content, so they stop at 40 and 1.
    s.Money = s.Exp = s.UnlockTheme = 2147483647;
    s.Level = 40;
    s.UnlockMap = 1;
    for (int island = 0; island < 2; ++island)
        for (const glm::vec2 cell : content.cells[static_cast<size_t>(island)]) {
            s.plantsPosition.emplace_back(cell.x, 0.0f, cell.y);
            // These floats need many characters, yet the rotation stays valid: the two tiny parts
            // add nothing and 0.70710677 squared, twice, gives a length of 1.
            s.plantsRotation.emplace_back(0.70710677f, -1.17549435e-38f, 0.70710677f,
                                          -7.038531e-26f);
            s.plantsMap.push_back(island);
            s.plantsID.push_back(1);
            // The lowest 32-bit integer, eleven characters with its sign, written as a subtraction
            // because 2147483648 does not fit an int. All 18 plants share it, and the save is
            // still expected to be taken.
            s.plantsInstanceID.push_back(-2147483647 - 1);
            // Oak's last level, whose range is 29 / 10 = 2; a different range would be refused.
            s.plantsLevel.push_back(29);
            s.plantsLevelRange.push_back(2);
        }
    const std::string full = engine::WriteRecord(s);
    EXPECT_LT(full.size(), limit);
    EXPECT_EQ(game::CheckImport(full, content), "");
    // A million plants in compact text is refused by its size alone.
    std::string huge = R"({"plantsID":[)";
    // Grows by two bytes a turn until just past the limit, so the length follows the limit if that
    // changes. The line after the loop closes the list, which keeps the text well-formed JSON.
    while (huge.size() <= limit)
        huge += "1,";
    huge += "1]}";
    EXPECT_TRUE(game::CheckImport(huge, content).starts_with("the file is "))
        << game::CheckImport(huge, content);
}

class ImportOfGameTest : public game::testing::GameTest {};

// The running game's content: its kinds, the 5 x 5 cells of each island, and a save it wrote
// itself, with a plant bought in the shop on a tapped cell, is taken whole.
TEST_F(ImportOfGameTest, TheGamesOwnSaveIsTakenAndItsWorldDescribed) {
    StartReturningPlayer();
    Frames(2);
    const game::ImportContent content = game::ImportContentOfGame(hub());
    ASSERT_EQ(content.cells.size(), hub().LevelManager()->GetIslandBlocks().size());
    for (const auto& cells : content.cells) {
        // Five steps of 3 each way, from -6 to 6, make 25 cells; the first and last pin down both
        // the extent and the order.
        ASSERT_EQ(cells.size(), 25u);
        EXPECT_EQ(cells.front(), glm::vec2(-6.0f, -6.0f));
        EXPECT_EQ(cells.back(), glm::vec2(6.0f, 6.0f));
    }
    EXPECT_EQ(content.kinds.size(), game::PlantDatabase::Count());
    for (const game::ImportKind& k : content.kinds) {
        EXPECT_GT(k.levels, 0) << k.name;
        EXPECT_EQ(k.ranges, 5) << k.name;
    }
    EXPECT_GT(content.maxLevel, 1);

    // Every point of a ground a tap can choose snaps to one of its cells, and every cell is
    // chosen by some point (PlantManager::ChooseBuildCell).
    game::PlantManager& plants = *hub().PlantManager();
    engine::GameObject& ground = hub().LevelManager()->GetIslandBlock(0);
    const auto* box = ground.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    std::set<std::pair<float, float>> chosen;
    for (float fx = 0.0f; fx <= 1.0f; fx += 0.05f)
        for (float fz = 0.0f; fz <= 1.0f; fz += 0.05f) {
            // Sweeps the collider's box from one edge to the other in x and z: a fraction of 0
            // gives center - size / 2 and 1 gives center + size / 2. The fixed 0.5 keeps y at the
            // center.
            const glm::vec3 p = box->center + (glm::vec3(fx, 0.5f, fz) - 0.5f) * box->size;
            const glm::vec3 cell = game::PlantManager::SnapToGrid(p, plants.realTileSize);
            chosen.insert({cell.x, cell.z});
        }
    std::set<std::pair<float, float>> cells;
    for (const glm::vec2 c : content.cells[0])
        cells.insert({c.x, c.y});
    // Equality works both ways: an extra chosen cell would be a place where the shop builds but an
    // import is refused, and a missing one a cell no tap reaches. The sets drop the many points
    // that snap to the same cell.
    EXPECT_EQ(chosen, cells);

    // Built as the shop builds a bought plant on the pending cell.
    for (const glm::vec3 at : {glm::vec3(3.0f, 0.0f, -6.0f), glm::vec3(-6.0f, 0.0f, 6.0f)}) {
        plants.SetPendingBuild(game::PlantBuilding{&ground, at});
        const game::PlantSORef oak = plants.GetPlantSOByID(1);
        hub().PlantSpawnManager()->SpawnPlant(oak, ground.transform(), at, true);
        plants.PlantBuildFinished();
    }
    Frames(2);
    ASSERT_TRUE(hub().SaveManager()->SaveGame());
    // Read back from disk, so the check gets the very text that SaveGame wrote.
    const std::string saved = engine::ReadTextFile(SavePath()).value_or("");
    ASSERT_EQ(state().plantsID.size(), 2u);
    EXPECT_EQ(game::CheckImport(saved, content), "");
    EXPECT_LT(saved.size(), game::MaxImportBytes(content));

    // The fullest game of this world: every island open, a plant on every cell.
    game::GameState full = state();
    full.UnlockMap = static_cast<int32_t>(content.cells.size()) - 1;
    full.Level = content.maxLevel;
    full.Money = full.Exp = 2147483647;
    // All seven lists are emptied together, since lists of unequal length are refused.
    full.plantsPosition.clear();
    full.plantsRotation.clear();
    full.plantsMap.clear();
    full.plantsID.clear();
    full.plantsInstanceID.clear();
    full.plantsLevel.clear();
    full.plantsLevelRange.clear();
    const game::ImportKind& kind = content.kinds.back();
    for (size_t island = 0; island < content.cells.size(); ++island)
        for (const glm::vec2 cell : content.cells[island]) {
            full.plantsPosition.emplace_back(cell.x, 0.0f, cell.y);
            full.plantsRotation.emplace_back(0.70710677f, 0.0f, -0.70710677f, 0.0f);
            full.plantsMap.push_back(static_cast<int32_t>(island));
            full.plantsID.push_back(kind.id);
            full.plantsInstanceID.push_back(-2147483647 - 1);
            full.plantsLevel.push_back(kind.levels - 1);
            // Whole-number division gives the range that belongs to the top level, as the check
            // demands; for 12 levels with 4 to a range it would be 11 / 4 = 2.
            full.plantsLevelRange.push_back((kind.levels - 1) / kind.rangeLevel);
        }
    const std::string fullText = engine::WriteRecord(full);
    EXPECT_EQ(game::CheckImport(fullText, content), "");
    EXPECT_LT(fullText.size(), game::MaxImportBytes(content));
    // As an editor re-indents it: every value on a line of its own.
    const std::string reindented = nlohmann::json::parse(fullText).dump(8);
    EXPECT_EQ(game::CheckImport(reindented, content), "") << reindented.size() << " bytes";
}

}  // namespace
