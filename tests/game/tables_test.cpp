#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/runtime/Runtime.h"
#include "game/data/PlantDatabase.h"
#include "game/data/UserLevel.h"

namespace {

using game::PlantDatabase;
using game::UserLevelDatabase;

class TablesTest : public ::testing::Test {
  protected:
    TablesTest() : runtime(Options()) {}
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.contentRoot = "/nonexistent";
        o.logToStderr = false;
        o.logToFile = false;
        return o;
    }
    void Set(const char* name, const char* text) { runtime.resources().SetText(name, text); }
    engine::Runtime runtime;
};

constexpr const char* kTwoKinds = R"({
  "1": {"name": "Oak", "Theme": 2, "Price": 12.9, "Exp": 3, "Max_lv": 3, "Range_lv": 2,
        "data": [{"Level": 1, "M_s": 5, "M_Tap": 2, "UpgradeCost": 10, "Sell_value": 4},
                 {"Level": 2, "M_s": 6, "M_Tap": 3, "UpgradeCost": 20},
                 {"Level": 3, "M_s": -7.9, "M_Tap": 4, "UpgradeCost": 30, "Sell_value": 8}]},
  "12": {"name": "Fir", "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]}
})";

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
    EXPECT_EQ(PlantDatabase::GetPlantLevelInfo(1, 0).Level,
              1);  // the first row, whatever its number
    EXPECT_EQ(PlantDatabase::GetPlantLevelInfo(1, 1).SellValue, 0);
    EXPECT_EQ(PlantDatabase::GetPlantLevelInfo(1, 2).M_s, -7);
    EXPECT_EQ(PlantDatabase::GetPlantLevelInfo(12, 0).M_s, 1);
    EXPECT_EQ(PlantDatabase::GetPlantDataset(12).GetPlantInfo().Price(), 0);
}

TEST_F(TablesTest, LookupsOutsideTheTableThrow) {
    Set("Plants", kTwoKinds);
    PlantDatabase::LoadPlantDatabase();
    EXPECT_THROW(PlantDatabase::GetPlantDataset(2), engine::EngineError);
    EXPECT_THROW(PlantDatabase::GetPlantLevelInfo(1, 3), engine::EngineError);
    EXPECT_THROW(PlantDatabase::GetPlantLevelInfo(1, -1), engine::EngineError);
}

struct BrokenTable {
    const char* name;
    const char* text;  // nullptr: the resource is missing
    const char* mustMention;
};

TEST_F(TablesTest, UnreadableTablesAreFatalAndNameTableAndKey) {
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
            runtime.resources().ClearTexts();
        }
        try {
            if (std::string(c.name) == "Plants")
                PlantDatabase::LoadPlantDatabase();
            if (std::string(c.name) == "Levels")
                UserLevelDatabase::LoadUserLevelDatabase();
            if (std::string(c.name) == "Ads")
                game::OffersDatabase::LoadOffersDatabase();
            ADD_FAILURE() << "no error for " << (c.text ? c.text : "(missing)");
        } catch (const engine::FatalError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
}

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

TEST_F(TablesTest, OfferRowsReadTheirFourColumns) {
    Set("Ads", R"({"1": {"balloon": 100, "random": 200, "happytime": 60},
                   "2": {"balloon": 1, "random": 2, "autotap": 3.7, "happytime": 4}})");
    game::OffersDatabase::LoadOffersDatabase();
    EXPECT_EQ(game::OffersDatabase::GetOffer(1), game::Offer(100, 200, 0, 60));
    EXPECT_EQ(game::OffersDatabase::GetOffer(2), game::Offer(1, 2, 3, 4));
    EXPECT_THROW(game::OffersDatabase::GetOffer(3), engine::EngineError);
}

}  // namespace
