/*
 * Checks the saved game record, first as plain data and then inside a running game. The record
 * tests turn a GameState into JSON text and back with no runtime at all, comparing whole texts so
 * that order and layout count too. The StateTest fixture starts the real level, spawns plants that
 * are not yet recorded, and then calls UpdatePlant, RemovePlant and Reset on the live state.
 * Plants are stored as parallel lists, where one index describes one plant, so every change must
 * touch all the lists together.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/json/Record.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"

namespace {

using game::GameState;
using game::testing::GameTest;

// Compares the text character for character, so a changed default, key, member order or indent
// fails here. It also fixes the starting values: 1000 money, level 1, all three settings on and
// empty lists written as [].
TEST(GameStateRecord, NewGameSerialisesEveryMemberInOrder) {
    const std::string expected = R"({
    "Money": 1000,
    "Level": 1,
    "Exp": 0,
    "UnlockMap": 0,
    "UnlockTheme": 0,
    "TutorialViewed": false,
    "BattleTutorialViewed": false,
    "BattleTutorialInterstitialSkiped": false,
    "_musicSetting": true,
    "_soundSetting": true,
    "_vibrationSetting": true,
    "plantsPosition": [],
    "plantsRotation": [],
    "plantsMap": [],
    "plantsID": [],
    "plantsInstanceID": [],
    "plantsLevel": [],
    "plantsLevelRange": []
})";
    EXPECT_EQ(engine::WriteRecord(GameState()), expected);
}

TEST(GameStateRecord, SettingsAreStoredAloneWithoutAHub) {
    // The record applies nothing itself, so a plain record (no game running) takes a setting,
    // and only that one changes.
    struct Case {
        const char* key;
        void (GameState::*set)(bool);
        bool (GameState::*get)() const;
    };
    const Case cases[] = {
        {"_musicSetting", &GameState::SetMusicSetting, &GameState::MusicSetting},
        {"_soundSetting", &GameState::SetSoundSetting, &GameState::SoundSetting},
        {"_vibrationSetting", &GameState::SetVibrationSetting, &GameState::VibrationSetting},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so the settings not under test still hold their default,
        // true.
        GameState s;
        (s.*c.set)(false);
        // Both references point into the same array, so comparing addresses tells whether `other`
        // is the setting just changed. With `_soundSetting` set, the expected reads are true,
        // false, true.
        for (const Case& other : cases)
            EXPECT_EQ((s.*other.get)(), &other != &c) << c.key << " set, " << other.key << " read";
        const std::string text = engine::WriteRecord(s);
        EXPECT_NE(text.find(std::string("\"") + c.key + "\": false"), std::string::npos) << text;
    }
}

TEST(GameStateRecord, PlayedGameSerialisesItsPlantListsAsWritten) {
    GameState s;
    s.Money = 2500;
    s.Level = 3;
    s.Exp = 40;
    s.UnlockMap = 1;
    s.TutorialViewed = true;
    s.plantsPosition = {{3.0f, 0.0f, -1.5f}, {-6.0f, 0.0f, 0.0f}};
    // The constructor takes w first, but the text puts w last: {0.5, 0.5, -0.5, 0.5} is written as
    // x 0.5, y -0.5, z 0.5, w 0.5.
    s.plantsRotation = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, -0.5f, 0.5f}};  // w, x, y, z
    s.plantsMap = {0, 1};
    s.plantsID = {1, 2};
    s.plantsInstanceID = {4242, 4250};
    s.plantsLevel = {3, 12};
    s.plantsLevelRange = {0, 1};
    EXPECT_EQ(engine::WriteRecord(s), R"({
    "Money": 2500,
    "Level": 3,
    "Exp": 40,
    "UnlockMap": 1,
    "UnlockTheme": 0,
    "TutorialViewed": true,
    "BattleTutorialViewed": false,
    "BattleTutorialInterstitialSkiped": false,
    "_musicSetting": true,
    "_soundSetting": true,
    "_vibrationSetting": true,
    "plantsPosition": [
        {
            "x": 3,
            "y": 0,
            "z": -1.5
        },
        {
            "x": -6,
            "y": 0,
            "z": 0
        }
    ],
    "plantsRotation": [
        {
            "x": 0,
            "y": 0,
            "z": 0,
            "w": 1
        },
        {
            "x": 0.5,
            "y": -0.5,
            "z": 0.5,
            "w": 0.5
        }
    ],
    "plantsMap": [
        0,
        1
    ],
    "plantsID": [
        1,
        2
    ],
    "plantsInstanceID": [
        4242,
        4250
    ],
    "plantsLevel": [
        3,
        12
    ],
    "plantsLevelRange": [
        0,
        1
    ]
})");
}

TEST(GameStateRecord, RoundTripKeepsEveryMemberExactly) {
    GameState s;
    s.Money = -5;
    s.Level = 7;
    s.Exp = 123;
    s.UnlockMap = 2;
    s.BattleTutorialInterstitialSkiped = true;
    // Values that lose precision when too few digits are written: 0.1f has no exact binary form,
    // 1e-7f is very small, and 16777217.0f is already rounded to 16777216 as a float. Reading the
    // text must give back the same floats.
    s.plantsPosition = {{0.1f, -3.0f, 1e-7f}, {16777217.0f, 0.0f, -0.0f}};
    s.plantsRotation = {{0.70710677f, 0.0f, 0.70710677f, 0.0f}, {1, 0, 0, 0}};
    s.plantsMap = {0, 1};
    s.plantsID = {3, 8};
    s.plantsInstanceID = {11, 12};
    s.plantsLevel = {0, 29};
    s.plantsLevelRange = {0, 2};
    GameState back;
    ASSERT_TRUE(engine::ReadRecord(engine::WriteRecord(s), back));
    EXPECT_EQ(back, s);
}

// Two kinds of refusal: a member or list element of the wrong type throws, while "null" and blank
// text hold no record and just return false.
TEST(GameStateRecord, ReadingRefusesMistypedMembers) {
    GameState s;
    EXPECT_THROW(engine::ReadRecord(R"({"Money": "lots"})", s), engine::JsonError);
    EXPECT_THROW(engine::ReadRecord(R"({"plantsMap": [1, true]})", s), engine::JsonError);
    EXPECT_FALSE(engine::ReadRecord("null", s));
    EXPECT_FALSE(engine::ReadRecord("  ", s));
}

class StateTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
    }
    // Spawns without recording, the way the restore does.
    game::Plant& Bare(glm::vec3 at) {
        // Always the first plant kind on island block 0, so the plants of one test differ only in
        // position and identity.
        auto asset = hub().PlantManager()->PlantSODatabase()[0];
        return hub().PlantSpawnManager()->SpawnPlant(
            asset, hub().LevelManager()->GetIslandBlock(0).transform(), at, 0, 0, false);
    }
    // One index must mean the same plant in all seven lists. The position list is the yardstick; a
    // list that was missed by an append, a removal or a reset shows up as a different length.
    void ExpectEqualLengths() {
        const size_t n = state().plantsPosition.size();
        EXPECT_EQ(state().plantsRotation.size(), n);
        EXPECT_EQ(state().plantsMap.size(), n);
        EXPECT_EQ(state().plantsID.size(), n);
        EXPECT_EQ(state().plantsInstanceID.size(), n);
        EXPECT_EQ(state().plantsLevel.size(), n);
        EXPECT_EQ(state().plantsLevelRange.size(), n);
    }
};

TEST_F(StateTest, UpdatePlantAppendsOnceThenOverwrites) {
    game::Plant& p = Bare({3, 0, 6});
    state().UpdatePlant(p);
    ASSERT_EQ(state().plantsPosition.size(), 1u);
    // The second update must read the moved object and overwrite record 0 instead of appending
    // another.
    p.GO()->transform().SetLocalPosition({-3, 0, 0});
    state().UpdatePlant(p);
    ASSERT_EQ(state().plantsPosition.size(), 1u);
    EXPECT_EQ(state().plantsPosition[0], glm::vec3(-3, 0, 0));
    EXPECT_EQ(state().plantsInstanceID[0], p.GetInstanceId());
    ExpectEqualLengths();
}

TEST_F(StateTest, UpdateByFormerInstanceIdTakesTheNewObject) {
    game::Plant& p = Bare({0, 0, 0});
    state().UpdatePlant(p);
    // Taken before SetGO, because the plant's instance id follows its game object. The record is
    // still filed under the old id; UpdatePlant finds it by that id and then stores the new one,
    // so the plant keeps a single record.
    const int oldId = p.GetInstanceId();
    engine::GameObject& replacement = runtime->world().CreateObject("next range");
    p.SetGO(&replacement);
    p.SetLevel(10);
    state().UpdatePlant(p, oldId);
    ASSERT_EQ(state().plantsInstanceID.size(), 1u);
    EXPECT_EQ(state().plantsInstanceID[0], replacement.GetInstanceID());
    EXPECT_EQ(state().plantsLevel[0], 10);
    // Level 10 of this kind falls in range 1, so the range is brought up to date along with the
    // level.
    EXPECT_EQ(state().plantsLevelRange[0], 1);
}

TEST_F(StateTest, RemovePlantShiftsLaterRecordsDown) {
    game::Plant& a = Bare({0, 0, 0});
    game::Plant& b = Bare({3, 0, 0});
    game::Plant& c = Bare({6, 0, 0});
    for (game::Plant* p : {&a, &b, &c})
        state().UpdatePlant(*p);
    // Removal goes by instance id, not by index. With a, b, c at 0, 1, 2, taking out b moves c
    // from 2 to 1 in every list, so an index held across a removal may point at another plant.
    state().RemovePlant(b.GetInstanceId());
    ASSERT_EQ(state().plantsInstanceID.size(), 2u);
    EXPECT_EQ(state().plantsInstanceID[1], c.GetInstanceId());
    EXPECT_EQ(state().plantsPosition[1], glm::vec3(6, 0, 0));
    ExpectEqualLengths();
    state().RemovePlant(987654);  // no record: nothing changes
    EXPECT_EQ(state().plantsInstanceID.size(), 2u);
    EXPECT_EQ(state().GetIndexByInstanceID(a.GetInstanceId()), 0);
    EXPECT_EQ(state().GetIndexByInstanceID(987654), -1);
}

TEST_F(StateTest, ResetKeepsSettingsAndClearsFlagsAndLists) {
    // Turned away from its default, so that finding it still off after Reset proves it was kept
    // and not set afresh.
    state().SetMusicSetting(false);
    state().BattleTutorialInterstitialSkiped = true;
    state().UnlockMap = 3;
    state().UpdatePlant(Bare({0, 0, 0}));
    state().Reset();
    EXPECT_FALSE(state().MusicSetting());
    EXPECT_TRUE(state().SoundSetting());
    EXPECT_FALSE(state().BattleTutorialInterstitialSkiped);
    EXPECT_EQ(state().UnlockMap, 0);
    EXPECT_TRUE(state().plantsInstanceID.empty());
    ExpectEqualLengths();
}

}  // namespace
