/*
 * Checks how the plant, level and offer tables are loaded from JSON and what they refuse. Each
 * test puts text into the runtime's resources under a table's name, calls that table's load, and
 * then looks rows up through static calls. Faulty content fails at load with a FatalError that
 * names the table and the place in it, while looking up a missing row later throws an EngineError.
 * The large case lists swap one bad table into an otherwise good set, so the error can come only
 * from that table.
 */
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/json/Json.h"
#include "engine/runtime/Runtime.h"
#include "game/data/PlantDatabase.h"
#include "game/data/UserLevel.h"

namespace {

using game::PlantDatabase;
using game::UserLevelDatabase;

class TablesTest : public ::testing::Test {
  protected:
    TablesTest() : runtime(Options()) {}
    // Static, because the constructor calls it to build `runtime`, before the fixture's members
    // exist.
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        // With no content on disk, a table is found only if the test has set its text.
        o.contentRoot = "/nonexistent";
        o.logToStderr = false;
        o.logToFile = false;
        return o;
    }
    // Setting a name again replaces its earlier text, but a database sees the new text only after
    // its next load.
    void Set(const char* name, const char* text) { runtime.resources().SetText(name, text); }
    engine::Runtime runtime;
};

// A valid table that also serves as the good baseline for the failure tests. It leaves gaps on
// purpose: keys 1 and 12 do not follow on, the second Oak row has no Sell_value, and Fir has no
// Price and a row without a Level.
constexpr const char* kTwoKinds = R"({
  "1": {"name": "Oak", "Theme": 2, "Price": 12.9, "Exp": 3, "Max_lv": 3, "Range_lv": 2,
        "data": [{"Level": 0, "M_s": 5, "M_Tap": 2, "UpgradeCost": 10, "Sell_value": 4},
                 {"Level": 1, "M_s": 6, "M_Tap": 3, "UpgradeCost": 20},
                 {"Level": 2, "M_s": 7.9, "M_Tap": 4, "UpgradeCost": 30, "Sell_value": 8}]},
  "12": {"name": "Fir", "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]}
})";

// Fractions are cut off, not rounded: 12.9 becomes 12 and 7.9 becomes 7. A number that is absent
// reads as 0, as with the sale value of Oak's second row and the price of Fir.
TEST_F(TablesTest, PlantRowsGoByPositionWithTruncatedAndAbsentNumbers) {
    Set("Plants", kTwoKinds);
    PlantDatabase::LoadPlantDatabase();
    EXPECT_EQ(PlantDatabase::Count(), 2u);
    game::PlantInfo oak = PlantDatabase::GetPlantDataset(1).GetPlantInfo();
    EXPECT_EQ(oak.Name(), "Oak");
    EXPECT_EQ(oak.Price(), 12);
    EXPECT_EQ(oak.Theme(), 2);
    EXPECT_EQ(oak.MaxLevel(), 3);
    EXPECT_EQ(oak.RangeLevel(), 2);
    EXPECT_EQ(PlantDatabase::GetPlantLevelInfo(1, 1).SellValue, 0);
    EXPECT_EQ(PlantDatabase::GetPlantLevelInfo(1, 2).M_s, 7);
    EXPECT_EQ(PlantDatabase::GetPlantLevelInfo(12, 0).M_s, 1);
    EXPECT_EQ(PlantDatabase::GetPlantDataset(12).GetPlantInfo().Price(), 0);
}

TEST_F(TablesTest, DatasetRowsGoByPositionWhateverTheirLevelSays) {
    // The load refuses such rows; the dataset itself reads them as written.
    game::PlantDataset kind = game::PlantDataset::FromJSON(
        4, engine::ParseJson(R"({"data": [{"Level": 1, "M_s": -7.9}, {"Level": 2}]})"));
    EXPECT_EQ(kind.GetPlantLevel(0).Level, 1);
    // Truncation goes towards zero: -7.9 gives -7, where rounding down would give -8.
    EXPECT_EQ(kind.GetPlantLevel(0).M_s, -7);
    EXPECT_EQ(kind.GetPlantLevel(1).Level, 2);
}

// Key 2 lies between the existing 1 and 12, so a kind is found by its key and not by its position.
// Oak has rows 0 to 2, which makes 3 the first index past the end.
TEST_F(TablesTest, LookupsOutsideTheTableThrow) {
    Set("Plants", kTwoKinds);
    PlantDatabase::LoadPlantDatabase();
    EXPECT_THROW(PlantDatabase::GetPlantDataset(2), engine::EngineError);
    EXPECT_THROW(PlantDatabase::GetPlantLevelInfo(1, 3), engine::EngineError);
    EXPECT_THROW(PlantDatabase::GetPlantLevelInfo(1, -1), engine::EngineError);
}

// One faulty table: which one to replace, with what text, and a fragment the error message must
// contain.
struct BrokenTable {
    const char* name;
    const char* text;  // nullptr: the resource is missing
    const char* mustMention;
};

TEST_F(TablesTest, UnreadableTablesAreFatalAndNameTableAndKey) {
    // Keys are compared as numbers, so "07" repeats 7, while two members both spelled "1" are
    // refused as duplicate text. A key must be digits only and fit its integer type, hence the
    // cases with a letter, a leading space and 99999999999. A Max_lv of 2 with a single data row
    // is refused too.
    const BrokenTable cases[] = {
        {"Plants", nullptr, "Plants\": resource not found"},
        {"Plants", "[1, 2]", "expected a JSON object"},
        {"Plants", "{\"1\": {", "cannot be read"},
        {"Plants", R"({"x1": {}})", "key \"x1\" is not a decimal integer"},
        {"Plants", R"({" 1": {}})", "key \" 1\""},
        {"Plants", R"({"99999999999": {}})", "not a decimal integer"},
        {"Plants", R"({"7": {"Max_lv":1,"Range_lv":1,"data":[{}]}, "07": {}})",
         "key \"07\" repeats the key 7"},
        {"Plants", R"({"3": {"Max_lv": 2, "Range_lv": 1, "data": [{}]}})", "key \"3\""},
        {"Plants", R"({"3": {"Max_lv": 1, "Range_lv": 0, "data": [{}]}})", "Range_lv"},
        {"Plants", R"({"3": {"Price": "cheap", "Max_lv": 1, "Range_lv": 1, "data": [{}]}})",
         "key \"3\": expected a number"},
        {"Levels", R"({"1": {"Exp": 1}, "1": {"Exp": 2}})", "duplicate member \"1\""},
        {"Ads", "\"just text\"", "Ads\": expected a JSON object"},
    };
    for (const auto& c : cases) {
        runtime.resources().ClearTexts();
        Set("Plants", kTwoKinds);
        Set("Levels", "{}");
        Set("Ads", "{}");
        if (c.text) {
            Set(c.name, c.text);
        } else {
            // Removes all the texts, the good ones set above included, so the table cannot be
            // found.
            runtime.resources().ClearTexts();
        }
        try {
            // Only the table under test is loaded, so an error cannot come from one of the others.
            if (std::string(c.name) == "Plants")
                PlantDatabase::LoadPlantDatabase();
            if (std::string(c.name) == "Levels")
                UserLevelDatabase::LoadUserLevelDatabase();
            if (std::string(c.name) == "Ads")
                game::OffersDatabase::LoadOffersDatabase();
            // Reached only when the load did not throw. It records a failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for " << (c.text ? c.text : "(missing)");
        } catch (const engine::FatalError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
}

// Three islands, each opened by some level; zeros and values that truncate to 0 are fine.
constexpr const char* kLevelsForThreeIslands = R"({
  "1": {"Exp": 0, "Map_ID_open": 0, "Reward": -0.9}, "2": {"Exp": 10, "Map_ID_open": 1},
  "3": {"Exp": 20, "Map_ID_open": 2, "Reward": 5}, "4": {"Exp": 30, "Map_ID_open": 2}
})";
// One offer row for each of the four levels in the table above. Zeros, an empty row and rows with
// a single member must all load.
constexpr const char* kAdsForFourLevels = R"({
  "1": {"balloon": 0, "random": 0, "autotap": 0, "happytime": 0},
  "2": {}, "3": {"balloon": 1}, "4": {"happytime": 9}
})";

struct BadContent {
    const char* table;
    const char* text;
    // How many islands the world has; Map_ID_open may run from 0 to this number minus 1.
    int islands;
    const char* mustMention;
};

TEST_F(TablesTest, ContentThatCannotBePlayedIsFatalAndNamesTableKeyAndMember) {
    // A kind of one level; `row` is its only row, `more` a second one.
    auto kind = [](const char* members, const char* row = "{}") {
        // `members` goes in front of "data", so it must end with a comma. `"Price": -1, ` gives
        // {"3": {"Max_lv": 1, "Range_lv": 1, "Price": -1, "data": [{}]}}. `row` may hold several
        // rows although Max_lv stays 1.
        return std::string(R"({"3": {"Max_lv": 1, "Range_lv": 1, )") + members + R"("data": [)" +
               row + "]}}";
    };
    // These strings need names because the cases below keep only their c_str() pointers; a
    // temporary would be gone before the loop reads it.
    const std::string negativePrice = kind(R"("Price": -1, )");
    const std::string negativeExp = kind(R"("Exp": -5, )");
    const std::string negativeIncome = kind("", R"({"M_s": -2})");
    // The sign is checked after truncation: -1.5 is reported as -1, while the -0.9 in the good
    // level table becomes 0 and passes.
    const std::string negativeTap = kind("", R"({"M_Tap": -1.5})");
    // The second row is given Level 1 so that it passes the order check and the negative cost is
    // what gets reported.
    const std::string negativeCost = kind("", R"({}, {"Level": 1, "UpgradeCost": -10})");
    const std::string negativeSale = kind("", R"({"Sell_value": -4})");
    const std::string levelsRepeated = kind("", R"({"Level": 0}, {"Level": 0})");
    // Levels must go up one at a time, so the error already falls on the jump from 0 to 2 at row
    // 1, before the step back to 1.
    const std::string levelsSwapped = kind("", R"({"Level": 0}, {"Level": 2}, {"Level": 1})");
    const BadContent cases[] = {
        {"Plants", negativePrice.c_str(), 3, R"(key "3": "Price" is -1, must not be negative)"},
        {"Plants", negativeExp.c_str(), 3, R"(key "3": "Exp" is -5)"},
        {"Plants", negativeIncome.c_str(), 3, R"(key "3": "data"[0] "M_s" is -2)"},
        {"Plants", negativeTap.c_str(), 3, R"("data"[0] "M_Tap" is -1,)"},
        {"Plants", negativeCost.c_str(), 3, R"(key "3": "data"[1] "UpgradeCost" is -10)"},
        {"Plants", negativeSale.c_str(), 3, R"("data"[0] "Sell_value" is -4)"},
        {"Plants", levelsSwapped.c_str(), 3,
         R"(key "3": "data"[1] has "Level" 2 after 0: rows go in level order, one level each)"},
        {"Plants", levelsRepeated.c_str(), 3, R"("data"[1] has "Level" 0 after 0)"},
        {"Levels", R"({"1": {"Exp": -100, "Map_ID_open": 0}})", 1,
         R"(key "1": "Exp" is -100, must not be negative)"},
        {"Levels", R"({"1": {"Exp": 10}, "2": {"Reward": -1}})", 1, R"(key "2": "Reward" is -1)"},
        {"Ads", R"({"1": {"balloon": -1}})", 3, R"(key "1": "balloon" is -1)"},
        {"Ads", R"({"1": {}, "2": {"random": -200}})", 3, R"(key "2": "random" is -200)"},
        {"Ads", R"({"1": {"autotap": -30}})", 3, R"("autotap" is -30)"},
        {"Ads", R"({"1": {"happytime": -60}})", 3, R"("happytime" is -60)"},
        // Earnings while away: a share of the income beyond all of it, or an absence never capped.
        {"Ads", R"({"1": {"away_percent": 101}})", 3,
         R"("away_percent" is 101, must be at most 100)"},
        {"Ads", R"({"1": {"away_percent": -25}})", 3, R"("away_percent" is -25)"},
        {"Ads", R"({"1": {"away_hours": 721}})", 3, R"("away_hours" is 721, must be at most 720)"},
        {"Ads", R"({"1": {"away_hours": -8}})", 3, R"("away_hours" is -8)"},
        // A row opening an island the world lacks: the battle would open nothing to stand on.
        {"Levels", R"({"1": {"Map_ID_open": 0}, "2": {"Map_ID_open": 1}, "3": {"Map_ID_open": 3}})",
         3, R"(key "3": "Map_ID_open" is 3, but the islands run from 0 to 2)"},
        {"Levels",
         R"({"1": {"Map_ID_open": -1}, "2": {"Map_ID_open": 1}, "3": {"Map_ID_open": 2}})", 3,
         R"(key "1": "Map_ID_open" is -1)"},
        // A gap a player could never climb past.
        {"Levels", R"({"1": {"Map_ID_open": 0}, "2": {}, "4": {"Map_ID_open": 1}})", 3,
         R"(no row for level 3, though the table goes up to 4)"},
        {"Levels", R"({"1": {"Map_ID_open": 1}})", 1,
         R"("Map_ID_open" is 1, but the islands run from 0 to 0)"},
    };
    // What the hub's start-up does with the tables and the world's islands.
    auto startUp = [](int islands) {
        // The island check comes after the loads because it reads the level table. Each call may
        // throw, and the first error ends the start-up.
        PlantDatabase::LoadPlantDatabase();
        UserLevelDatabase::LoadUserLevelDatabase();
        game::OffersDatabase::LoadOffersDatabase();
        UserLevelDatabase::CheckOpensIslands(islands);
    };
    auto setGoodTables = [this] {
        runtime.resources().ClearTexts();
        Set("Plants", kTwoKinds);
        Set("Levels", kLevelsForThreeIslands);
        Set("Ads", kAdsForFourLevels);
    };
    setGoodTables();
    // Shows that the baseline loads. Otherwise a case could seem to pass because of a fault in the
    // good tables.
    EXPECT_NO_THROW(startUp(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts the good tables back, so the bad text of the previous case does not carry over.
        setGoodTables();
        Set(c.table, c.text);
        try {
            startUp(c.islands);
            ADD_FAILURE() << "no error";
        } catch (const engine::FatalError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string("Content table \"") + c.table + "\": "),
                      std::string::npos)
                << what;
            EXPECT_NE(what.find(c.mustMention), std::string::npos) << what;
        }
    }
}

// Levels 2 and 3 both open island 1, and the row written first wins. The first table gives 2; the
// second lists "3" before "2" and gives 3, so the order of the text counts and not the size of the
// key. An island that no level opens gives -1.
TEST_F(TablesTest, LevelToUnlockMapTakesTheFirstMatchInTextOrder) {
    Set("Levels", R"({"1": {"Map_ID_open": 0}, "2": {"Map_ID_open": 1},
                      "3": {"Map_ID_open": 1}, "4": {"Map_ID_open": 2}})");
    UserLevelDatabase::LoadUserLevelDatabase();
    EXPECT_EQ(UserLevelDatabase::GetLevelToUnlockMap(1), 2);
    EXPECT_EQ(UserLevelDatabase::GetLevelToUnlockMap(2), 4);
    EXPECT_EQ(UserLevelDatabase::GetLevelToUnlockMap(3), -1);

    Set("Levels", R"({"3": {"Map_ID_open": 1}, "2": {"Map_ID_open": 1},
                      "1": {"Map_ID_open": 0}, "4": {"Map_ID_open": 2}})");
    UserLevelDatabase::LoadUserLevelDatabase();
    EXPECT_EQ(UserLevelDatabase::GetLevelToUnlockMap(1), 3);
    EXPECT_EQ(UserLevelDatabase::MaxLevel(), 4);
    EXPECT_THROW(UserLevelDatabase::GetUserLevel(5), engine::EngineError);
}

// An absent column reads as 0, as autotap does in row 1, and 3.7 is cut to 3. A row that is
// missing altogether throws instead.
TEST_F(TablesTest, OfferRowsReadTheirFourColumns) {
    Set("Ads", R"({"1": {"balloon": 100, "random": 200, "happytime": 60},
                   "2": {"balloon": 1, "random": 2, "autotap": 3.7, "happytime": 4}})");
    game::OffersDatabase::LoadOffersDatabase();
    EXPECT_EQ(game::OffersDatabase::GetOffer(1), game::Offer(100, 200, 0, 60));
    EXPECT_EQ(game::OffersDatabase::GetOffer(2), game::Offer(1, 2, 3, 4));
    EXPECT_THROW(game::OffersDatabase::GetOffer(3), engine::EngineError);
}

// 100 percent and 720 hours are the highest values allowed; the cases above show 101 and 721 being
// refused. Row 3 is present but empty, so it gives zeros and does not throw.
TEST_F(TablesTest, OfferRowsReadTheAwayFiguresAndLackingThemEarnNothingAway) {
    Set("Ads", R"({"1": {"balloon": 1, "away_percent": 25, "away_hours": 8},
                   "2": {"balloon": 1, "away_percent": 100, "away_hours": 720}, "3": {}})");
    game::OffersDatabase::LoadOffersDatabase();
    struct Case {
        int level, percent, hours;
    };
    for (const Case& c : {Case{1, 25, 8}, Case{2, 100, 720}, Case{3, 0, 0}}) {
        const game::Offer offer = game::OffersDatabase::GetOffer(c.level);
        EXPECT_EQ(offer.AwayPercent, c.percent) << c.level;
        EXPECT_EQ(offer.AwayHours, c.hours) << c.level;
    }
}

}  // namespace
