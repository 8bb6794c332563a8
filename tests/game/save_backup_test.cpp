// The backup generation, the bounded read of the save path, the repairs of a loaded record and
// the saves at the app's life-cycle edges.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "GameFixture.h"
#include "engine/io/Resources.h"
#include "engine/json/Record.h"
#include "game/core/SaveManager.h"
#include "game/core/SaveRestore.h"
#include "game/data/UserLevel.h"
#include "game/progression/LevelManager.h"
#include "game/util/Timer.h"

namespace {

namespace fs = std::filesystem;
using game::testing::GameTest;

// The fixture adds helpers that work on the files beside the save and on the captured log. Most
// tests here lay out files first, start a game over them, and then compare the state, the log
// lines and the bytes on disk.
class BackupTest : public GameTest {
  protected:
    // A returning player's save with a given amount of money, so files tell apart.
    static std::string SaveWithMoney(int money) {
        // The 12 is the length of the searched text: 8 characters for the quoted name with its
        // colon and 4 for 1000. The result has no space after the colon, while the game writes
        // one. A search for "Money": with a space therefore matches text the game wrote, not text
        // made here. If the returning save lost that exact text, find would give npos and replace
        // would throw.
        std::string save = ReturningSave();
        save.replace(save.find("\"Money\":1000"), 12, "\"Money\":" + std::to_string(money));
        return save;
    }
    std::string BackupPath() const { return SavePath() + ".bak"; }
    // A missing file reads as a marker that no save contains, so a failed comparison shows plainly
    // that the file was absent.
    std::string Read(const std::string& path) const {
        return engine::ReadTextFile(path).value_or("<missing>");
    }
    void WriteBackup(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before a game is started over it.
        std::ofstream(BackupPath(), std::ios::binary) << text;
    }
    bool Logged(const std::string& text, engine::LogLevel level) {
        return capture->Contains(text, level);
    }
    size_t Lines(engine::LogLevel level, const std::string& text) const {
        size_t n = 0;
        // The comparison yields a bool that is added as 0 or 1. The tests use this count where a
        // line must appear an exact number of times, and Logged where its presence is enough.
        for (const engine::LogLine& line : capture->lines())
            n += line.level == level && line.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(BackupTest, EachSaveKeepsTheFileBeforeItAsTheBackup) {
    StartReturningPlayer(SaveWithMoney(111));
    Frames(1);
    // The bytes are taken from disk rather than from the state, so the check below proves that the
    // backup is the old file itself and not a newly written record.
    const std::string loaded = Read(SavePath());
    state().Money = 222;
    ASSERT_TRUE(hub().SaveManager()->SaveGame());
    EXPECT_EQ(Read(BackupPath()), loaded);
    // This text is kept because the next save must turn it into the backup. After money 333 is
    // saved, the files hold 333 and 222, and the first text is gone from both.
    const std::string second = Read(SavePath());
    EXPECT_NE(second.find("\"Money\": 222"), std::string::npos);

    state().Money = 333;
    ASSERT_TRUE(hub().SaveManager()->SaveGame());
    EXPECT_EQ(Read(BackupPath()), second);
    EXPECT_NE(Read(SavePath()).find("\"Money\": 333"), std::string::npos);
    EXPECT_FALSE(fs::exists(SavePath() + ".tmp"));
    EXPECT_FALSE(fs::exists(BackupPath() + ".tmp"));
}

// A kill between the backup's rename and the save's leaves both names on one file; the next
// save still keeps a backup and leaves no temporary behind.
TEST_F(BackupTest, ASaveAndABackupThatAreOneFileRotateCleanly) {
    WriteSave(SaveWithMoney(5));
    // A hard link gives both names one file. Writing in place through either name would change the
    // other too, so the checks below want money 5 under the backup name and money 6 under the save
    // name.
    ASSERT_EQ(::link(SavePath().c_str(), BackupPath().c_str()), 0);
    StartGame();
    Frames(1);
    state().Money = 6;
    ASSERT_TRUE(hub().SaveManager()->SaveGame());
    EXPECT_EQ(Read(BackupPath()), SaveWithMoney(5));
    EXPECT_NE(Read(SavePath()).find("\"Money\": 6"), std::string::npos);
    EXPECT_FALSE(fs::exists(BackupPath() + ".tmp"));
}

TEST_F(BackupTest, AFirstLaunchKeepsNoBackupOfNothing) {
    StartGame();
    Frames(1);
    // No file lies at the save path when this save runs, so there is nothing to rotate. An empty
    // backup made here would later look like a file worth reading.
    ASSERT_TRUE(hub().SaveManager()->SaveGame());
    EXPECT_TRUE(fs::exists(SavePath()));
    EXPECT_FALSE(fs::exists(BackupPath()));
}

// Whatever sits at the save path, a readable backup brings the game back with a line saying
// why; the bad file is kept aside, unreadable or merely empty, so the first save cannot write
// over it.
TEST_F(BackupTest, AnyBadSaveIsRestoredFromTheBackup) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* why;  // in the load failure line; empty: no failure line
        const char* restored = ": the save cannot be read";  // ends the restored line
    };
    auto text = [](std::string content) {
        return [content](const std::string& path) {
            std::ofstream(path, std::ios::binary) << content;
        };
    };
    const Case cases[] = {
        {"truncated", text(SaveWithMoney(5).substr(0, 40)), "[json.exception"},
        {"mistyped", text(R"({"Money": "a lot"})"), "member \"Money\""},
        {"empty", text(""), "", ": the save is empty"},
        {"zeros after a crash", text(std::string(64, '\0')), "[json.exception"},
        {"null", text("null"), "", ": the save holds only null"},
        {"blank", text(" \n\t"), "", ": the save is blank"},
        {"directory", [](const std::string& p) { fs::create_directory(p); }, "is a directory"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is a FIFO"},
        {"endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is a device"},
        {"too large",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "{";
             fs::resize_file(p, game::MaxSaveBytes + 1);
         },
         "is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        c.make(SavePath());
        WriteBackup(SaveWithMoney(4321));
        MakeRuntime();
        StartGame();
        EXPECT_EQ(state().Money, 4321);
        EXPECT_EQ(Lines(engine::LogLevel::Info,
                        "Restored the game from the backup " + BackupPath() + c.restored),
                  1u);
        EXPECT_FALSE(Logged("Loaded the game", engine::LogLevel::Info));
        const bool failure = *c.why != '\0';
        EXPECT_EQ(Logged(std::string("Faled to load saved game due to: "), engine::LogLevel::Error),
                  failure);
        if (failure) {
            EXPECT_TRUE(Logged(c.why, engine::LogLevel::Error));
        }
        EXPECT_EQ(Lines(engine::LogLevel::Info, "was kept as " + SavePath() + ".bad-1"), 1u);
        EXPECT_TRUE(fs::exists(fs::symlink_status(SavePath() + ".bad-1")));
        // The restored game reaches the save path at the first save; the backup stays as it was.
        Seconds(3.1);
        EXPECT_NE(Read(SavePath()).find("\"Money\": 4321"), std::string::npos);
        EXPECT_EQ(Read(BackupPath()), SaveWithMoney(4321));
    }
}

// The backup is the save before the last one: with both good, the newer save is the game, and
// the backup is left as it was until the first save makes the loaded save the backup.
TEST_F(BackupTest, WithBothFilesGoodTheSaveIsLoaded) {
    WriteSave(SaveWithMoney(111));
    WriteBackup(SaveWithMoney(222));
    StartGame();
    EXPECT_EQ(state().Money, 111);
    EXPECT_EQ(Lines(engine::LogLevel::Info, "Loaded the game from " + SavePath()), 1u);
    EXPECT_FALSE(Logged("Restored the game", engine::LogLevel::Info));
    EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(Read(BackupPath()), SaveWithMoney(222));
    Seconds(3.1);
    EXPECT_EQ(Read(BackupPath()), SaveWithMoney(111));
    EXPECT_NE(Read(SavePath()).find("\"Money\": 111"), std::string::npos);
}

// The save is one JSON value: whitespace may follow it, anything else makes the file no save
// (a second write run into the first, a tail of a torn write), which is kept aside while the
// backup brings the game back.
TEST_F(BackupTest, BytesAfterTheSavesJsonMakeItUnreadable) {
    struct Case {
        const char* what;
        std::string tail;
        bool loads;
    };
    const Case cases[] = {
        {"whitespace", "\n \t\r\n", true},
        {"a letter", "x", false},
        {"a second save", SaveWithMoney(333), false},
        {"a stray brace", "}", false},
        {"zeros", std::string(16, '\0'), false},
        {"a zero, then text", std::string("\0tail", 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        const std::string text = SaveWithMoney(111) + c.tail;
        WriteSave(text);
        WriteBackup(SaveWithMoney(222));
        MakeRuntime();
        StartGame();
        EXPECT_EQ(state().Money, c.loads ? 111 : 222);
        EXPECT_EQ(Logged("Restored the game from the backup", engine::LogLevel::Info), !c.loads);
        if (c.loads) {
            EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u);
            continue;
        }
        EXPECT_TRUE(Logged("Faled to load saved game due to: ", engine::LogLevel::Error));
        EXPECT_EQ(Read(SavePath() + ".bad-1"), text);
    }
}

TEST_F(BackupTest, AMissingSaveIsRestoredFromTheBackup) {
    WriteBackup(SaveWithMoney(77));
    StartGame();
    EXPECT_EQ(state().Money, 77);
    EXPECT_FALSE(Logged("Game save not found", engine::LogLevel::Info));
    EXPECT_TRUE(
        Logged("Restored the game from the backup " + BackupPath() + ": the save is missing",
               engine::LogLevel::Info));
    EXPECT_FALSE(Logged("kept as", engine::LogLevel::Info));  // a missing file is not bad
}

// A new game over files that hold none says so and keeps each of them aside, so that no save
// writes over them; with neither file there, nothing is bad.
TEST_F(BackupTest, ANewGameStartsOnlyWhenNeitherFileHoldsAGame) {
    struct Case {
        const char* save;    // nullptr: no file
        const char* backup;  // nullptr: no file
        bool failureLine;
        const char* line;  // the start-up's line
    };
    const std::string neither = "Neither the save nor its backup holds a game: a new game starts";
    const Case cases[] = {
        {"", nullptr, false, " (the save is empty, the backup is missing)"},
        {nullptr, " ", false, " (the save is missing, the backup is blank)"},
        {"null", "null", false, " (the save holds only null, the backup holds only null)"},
        {"", "", false, " (the save is empty, the backup is empty)"},
        {"{broken", nullptr, true, " (the save cannot be read, the backup is missing)"},
        {"{broken", "", true, " (the save cannot be read, the backup is empty)"},
        {"{broken", "{also broken", true, " (the save cannot be read, the backup cannot be read)"},
        {nullptr, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save ? c.save : "none") + " / " +
                     (c.backup ? c.backup : "none"));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        if (c.save != nullptr)
            WriteSave(c.save);
        if (c.backup != nullptr)
            WriteBackup(c.backup);
        MakeRuntime();
        StartGame();
        EXPECT_EQ(state(), game::GameState());
        EXPECT_EQ(Logged("Faled to load saved game due to: ", engine::LogLevel::Error),
                  c.failureLine);
        EXPECT_FALSE(Logged("Restored the game", engine::LogLevel::Info));
        EXPECT_FALSE(Logged("Loaded the game", engine::LogLevel::Info));
        EXPECT_EQ(Logged("The backup save cannot be read either", engine::LogLevel::Error),
                  c.backup != nullptr && *c.backup == '{');
        if (c.line == nullptr) {
            EXPECT_TRUE(
                Logged("Game save not found, starting a new game!", engine::LogLevel::Info));
            EXPECT_FALSE(Logged("kept as", engine::LogLevel::Info));
            continue;
        }
        EXPECT_EQ(Lines(engine::LogLevel::Error, neither + c.line), 1u);
        EXPECT_FALSE(Logged("Game save not found", engine::LogLevel::Info));
        // Each file that was there is kept aside as it was, and the next saves leave it so.
        Seconds(6.1);
        if (c.save != nullptr) {
            EXPECT_EQ(Read(SavePath() + ".bad-1"), c.save);
        }
        if (c.backup != nullptr) {
            EXPECT_EQ(Read(BackupPath() + ".bad-1"), c.backup);
        }
        EXPECT_FALSE(fs::exists(SavePath() + ".bad-2"));
        EXPECT_FALSE(fs::exists(BackupPath() + ".bad-2"));
    }
}

TEST_F(BackupTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
    WriteSave(SaveWithMoney(10));
    // The leftover holds money 9 and the save 10, so the loaded amount tells which file was read.
    // Two log lines are expected, one for each temporary.
    std::ofstream(SavePath() + ".tmp") << "{\"Money\": 9";
    std::ofstream(BackupPath() + ".tmp") << "half";
    StartGame();
    EXPECT_EQ(state().Money, 10);
    EXPECT_FALSE(fs::exists(SavePath() + ".tmp"));
    EXPECT_FALSE(fs::exists(BackupPath() + ".tmp"));
    EXPECT_EQ(Lines(engine::LogLevel::Info, "left by an interrupted save"), 2u);
}

TEST_F(BackupTest, QuittingAndPausingSaveAtOnce) {
    StartReturningPlayer(SaveWithMoney(1));
    Frames(1);
    struct Step {
        const char* name;
        std::function<void()> edge;
        int money;
        bool saves;
    };
    // A save belongs to the change from running to paused and to the first shutdown. Repeating
    // either, or resuming, writes nothing. The file thus holds 20 through the first three steps,
    // then 50 through the last two.
    const Step steps[] = {
        {"pause", [&] { runtime->SetPaused(true); }, 20, true},
        {"pause again", [&] { runtime->SetPaused(true); }, 30, false},
        {"resume", [&] { runtime->SetPaused(false); }, 40, false},
        {"quit", [&] { runtime->Shutdown(); }, 50, true},
        {"quit twice", [&] { runtime->Shutdown(); }, 60, false},
    };
    int onDisk = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The money changes before the edge, so an unwanted save would put the new amount on disk
        // and fail the check.
        state().Money = s.money;
        s.edge();
        if (s.saves)
            onDisk = s.money;
        EXPECT_NE(Read(SavePath()).find("\"Money\": " + std::to_string(onDisk)), std::string::npos);
    }
    // The 3-second timer is left as it was.
    EXPECT_LT(hub().SaveManager()->TimeSinceSave(), 0.1f);
}

TEST_F(BackupTest, AHaltedGameWritesNothingWhenItQuits) {
    StartReturningPlayer(SaveWithMoney(8));
    Frames(1);
    const std::string before = Read(SavePath());
    state().Money = 9;
    // The halt comes before the shutdown, which would otherwise save money 9 as the quit step
    // above does. The file must stay the same to the byte.
    runtime->world().Halt();
    runtime->Shutdown();
    EXPECT_EQ(Read(SavePath()), before);
}

TEST_F(BackupTest, TheQuittingNoticeStopsNewTimerDrivers) {
    // The quitting flag is static and outlives a runtime, so it is reset first in case an earlier
    // test in this process shut a game down.
    game::Timer::OnLoad();
    EXPECT_FALSE(game::Timer::IsQuitting());
    StartGame();
    Frames(1);
    runtime->Shutdown();
    EXPECT_TRUE(game::Timer::IsQuitting());
    game::Timer::OnLoad();  // the next game starts afresh
    EXPECT_FALSE(game::Timer::IsQuitting());
}

TEST_F(BackupTest, OutOfRangeValuesAreClampedAtLoadWithALineEach) {
    struct Case {
        const char* member;
        const char* saved;
        int32_t game::GameState::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"UnlockMap", "2147483647", &game::GameState::UnlockMap, -1},  // -1: the last island
        {"UnlockMap", "-3", &game::GameState::UnlockMap, 0},
        {"Level", "-2147483648", &game::GameState::Level, 1},
        {"Level", "99999", &game::GameState::Level, -2},  // -2: the top of the level table
        {"Exp", "-50", &game::GameState::Exp, 0},
        {"Money", "-1", &game::GameState::Money, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.saved);
        std::string save = ReturningSave();
        const std::string key = std::string("\"") + c.member + "\":";
        const size_t at = save.find(key) + key.size();
        save.replace(at, save.find(',', at) - at, c.saved);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        WriteSave(save);
        MakeRuntime();
        StartGame();
        Frames(2);  // the battle readiness runs on the clamped value
        int32_t expected = c.expected;
        if (expected == -1)
            expected = static_cast<int32_t>(hub().LevelManager()->GetIslandBlocks().size()) - 1;
        if (expected == -2)
            expected = game::UserLevelDatabase::MaxLevel();
        EXPECT_EQ(state().*c.field, expected);
        EXPECT_EQ(Lines(engine::LogLevel::Error, std::string("Saved ") + c.member + " " + c.saved +
                                                     " is out of range, " +
                                                     std::to_string(expected) + " is used"),
                  1u);
    }
}

TEST(SaveRestore, TheSaveWinsThenTheBackupThenANewGame) {
    using S = game::SaveRead::Status;
    using game::SaveSource;
    struct Case {
        S main, backup;
        SaveSource source;
    };
    const Case cases[] = {
        {S::Loaded, S::Loaded, SaveSource::Main},  // the backup is the older of the two
        {S::Loaded, S::Unreadable, SaveSource::Main},
        {S::Loaded, S::Missing, SaveSource::Main},
        {S::Unreadable, S::Loaded, SaveSource::Backup},
        {S::NoRecord, S::Loaded, SaveSource::Backup},
        {S::Missing, S::Loaded, SaveSource::Backup},
        {S::Unreadable, S::Unreadable, SaveSource::NewGame},
        {S::NoRecord, S::NoRecord, SaveSource::NewGame},
        {S::Missing, S::Missing, SaveSource::NewGame},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::ChooseSaveSource(c.main, c.backup), c.source)
            << static_cast<int>(c.main) << " " << static_cast<int>(c.backup);
}

TEST(SaveRestore, ListsOfUnequalLengthKeepOnlyCompleteRecordsAndNeverGrow) {
    // The lists hold 3, 3, 3, 8, 3, 2 and 3 entries. The shortest, plantsLevel, decides how many
    // plants are complete, so 2 remain. The 6 dropped in the line is the longest list less the
    // shortest, 8 - 2.
    game::SaveRead read = game::ParseSave(R"({"plantsPosition": [{"x":1}, {"x":2}, {"x":3}],
        "plantsRotation": [{"w":1}, {"w":1}, {"w":1}], "plantsMap": [0, 0, 0],
        "plantsID": [1, 2, 3, 4, 5, 6, 7, 8], "plantsInstanceID": [0, 0, 0],
        "plantsLevel": [0, 0], "plantsLevelRange": [0, 0, 0]})");
    ASSERT_EQ(read.status, game::SaveRead::Status::Loaded);
    const std::string line = game::RepairLoadedState(read.state, {});
    EXPECT_EQ(line, "Saved plants: 6 incomplete record(s) dropped, plantsLevel holds only 2");
    EXPECT_EQ(read.state.plantsID, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(read.state.plantsPosition.size(), 2u);
    EXPECT_EQ(read.state.plantsLevelRange.size(), 2u);
    // A second repair finds equal lengths and returns an empty line, so repairing a sound state
    // changes nothing and reports nothing.
    EXPECT_EQ(game::RepairLoadedState(read.state, {}), "");  // sound now
}

// A save that would pass the read limit is not written: the last good file stays, one line
// says why until a save fits again.
TEST_F(BackupTest, ASaveTooLargeToReadBackKeepsTheLastSave) {
    StartReturningPlayer(SaveWithMoney(10));
    Frames(1);
    game::SaveManager& saves = *hub().SaveManager();
    ASSERT_TRUE(saves.SaveGame());
    const std::string kept = Read(SavePath());
    const std::string backup = Read(BackupPath());
    const size_t limit = kept.size() + 2;  // room for two more digits of Money, not four
    const std::string line = "The game is too large to save (" + std::to_string(kept.size() + 4) +
                             " bytes, the limit is " + std::to_string(limit) +
                             "): the last save is kept";
    state().Money = 100000;
    EXPECT_FALSE(saves.SaveGame(limit));
    EXPECT_FALSE(saves.SaveGame(limit));
    EXPECT_EQ(Read(SavePath()), kept);
    EXPECT_EQ(Read(BackupPath()), backup);
    EXPECT_EQ(Lines(engine::LogLevel::Error, line), 1u);

    state().Money = 20;  // fits again
    EXPECT_TRUE(saves.SaveGame(limit));
    EXPECT_NE(Read(SavePath()).find("\"Money\": 20,"), std::string::npos);
    state().Money = 100000;
    EXPECT_FALSE(saves.SaveGame(limit));
    EXPECT_EQ(Lines(engine::LogLevel::Error, line), 2u);  // a new episode, a new line
}

// Past the cap, the newest records are dropped with one line; lists of unequal length are
// first cut to their complete records.
TEST(SaveRestore, PlantRecordsPastTheCapAreDroppedWithOneLine) {
    struct Case {
        size_t records;
        size_t extraIDs;  // plantsID longer than the other lists by this much
        size_t cap;
        size_t kept;
        const char* line;
    };
    const Case cases[] = {
        {3, 0, 3, 3, ""},
        {5, 0, 3, 3, "Saved plants: 2 record(s) past the 3 a save can hold dropped"},
        {4, 2, 3, 3,
         "Saved plants: 2 incomplete record(s) dropped, plantsPosition holds only 4\n"
         "Saved plants: 1 record(s) past the 3 a save can hold dropped"},
        {0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, cap " + std::to_string(c.cap));
        game::GameState state;
        for (size_t i = 0; i < c.records; ++i) {
            state.plantsPosition.push_back({static_cast<float>(i), 0, 0});
            state.plantsRotation.push_back({1, 0, 0, 0});
            state.plantsMap.push_back(0);
            state.plantsInstanceID.push_back(0);
            state.plantsLevel.push_back(0);
            state.plantsLevelRange.push_back(0);
        }
        for (size_t i = 0; i < c.records + c.extraIDs; ++i)
            state.plantsID.push_back(static_cast<int32_t>(i));
        game::StateBounds bounds;
        bounds.maxPlantRecords = c.cap;
        EXPECT_EQ(game::RepairLoadedState(state, bounds), c.line);
        EXPECT_EQ(state.plantsID.size(), c.kept);
        EXPECT_EQ(state.plantsRotation.size(), c.kept);
        EXPECT_EQ(state.plantsLevelRange.size(), c.kept);
        if (c.kept > 0) {  // the oldest records are the ones kept
            EXPECT_EQ(state.plantsPosition.back().x, static_cast<float>(c.kept - 1));
        }
        EXPECT_EQ(game::RepairLoadedState(state, bounds), "");
    }
}

// The cap holds at the worst: every int at its longest text, every float at the most the
// writer can give one, this many records and the rest of the state still read back.
TEST(SaveRestore, TheMostPlantRecordsAtTheirLongestFitTheReadLimit) {
    static_assert(game::MaxPlantRecords >= 100000, "the benchmarks and big games load 100,000");
    game::GameState state;
    state.Money = state.Level = state.Exp = state.UnlockMap = state.UnlockTheme = INT32_MIN;
    state.SetMusicSetting(false);  // "false" is the longer
    state.SetSoundSetting(false);
    state.SetVibrationSetting(false);
    auto add = [&state] {
        // A float written "0" (one character), so each can be raised to the writer's bound.
        state.plantsPosition.push_back({0, 0, 0});
        state.plantsRotation.push_back({0, 0, 0, 0});
        for (std::vector<int32_t>* list :
             {&state.plantsMap, &state.plantsID, &state.plantsInstanceID, &state.plantsLevel,
              &state.plantsLevelRange})
            list->push_back(INT32_MIN);
    };
    add();
    const size_t one = engine::WriteRecord(state).size();
    add();
    const size_t two = engine::WriteRecord(state).size();
    constexpr size_t FloatsPerRecord = 7;
    const size_t worstRecord = (two - one) + FloatsPerRecord * (engine::kFormatFloatMax - 1);
    const size_t rest = one - (two - one);
    EXPECT_LE(game::MaxPlantRecords * worstRecord + rest, game::MaxSaveBytes)
        << "worst record " << worstRecord << " bytes, the rest " << rest;
}

// Numbers beyond int32 saturate on reading and then meet the same repairs as any value out of
// range: no wrap, one line per value changed from what the reader gave.
TEST(SaveRestore, Int32MembersOutOfRangeAreRepairedNotWrapped) {
    struct Case {
        const char* save;
        int32_t game::GameState::*field;
        int32_t expected;
        const char* line;
    };
    const Case cases[] = {
        {R"({"Money": -2147483649})", &game::GameState::Money, 0,
         "Saved Money -2147483648 is out of range, 0 is used"},
        {R"({"Money": -1e300})", &game::GameState::Money, 0,
         "Saved Money -2147483648 is out of range, 0 is used"},
        {R"({"Money": -7})", &game::GameState::Money, 0,
         "Saved Money -7 is out of range, 0 is used"},
        {R"({"Money": 2147483648})", &game::GameState::Money, INT32_MAX, ""},
        {R"({"Money": 0})", &game::GameState::Money, 0, ""},
        {R"({"Exp": -99999999999})", &game::GameState::Exp, 0,
         "Saved Exp -2147483648 is out of range, 0 is used"},
        {R"({"Level": 99999999999})", &game::GameState::Level, 40,
         "Saved Level 2147483647 is out of range, 40 is used"},
        {R"({"UnlockMap": -99999999999})", &game::GameState::UnlockMap, 0,
         "Saved UnlockMap -2147483648 is out of range, 0 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        game::SaveRead read = game::ParseSave(c.save);
        ASSERT_EQ(read.status, game::SaveRead::Status::Loaded);
        EXPECT_EQ(game::RepairLoadedState(read.state, {3, 40}), c.line);
        EXPECT_EQ(read.state.*c.field, c.expected);
    }
}

TEST(SaveRestore, AFileNotLoadedIsDescribedForTheStartUpLine) {
    struct Case {
        const char* text;  // nullptr: a missing file
        const char* why;
    };
    const Case cases[] = {
        {nullptr, "is missing"},        {"", "is empty"},
        {" \r\n\t", "is blank"},        {"null", "holds only null"},
        {" null\n", "holds only null"}, {"{", "cannot be read"},
        {"{}", "holds a game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "missing");
        const game::SaveRead read = c.text ? game::ParseSave(c.text) : game::SaveRead{};
        EXPECT_EQ(game::WhyNotLoaded(read), c.why);
    }
}

}  // namespace
