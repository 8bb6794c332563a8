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
#include "game/core/SaveManager.h"
#include "game/core/SaveRestore.h"
#include "game/data/UserLevel.h"
#include "game/progression/LevelManager.h"
#include "game/util/Timer.h"

namespace {

namespace fs = std::filesystem;
using game::testing::GameTest;

class BackupTest : public GameTest {
  protected:
    // A returning player's save with a given amount of money, so files tell apart.
    static std::string SaveWithMoney(int money) {
        std::string save = ReturningSave();
        save.replace(save.find("\"Money\":1000"), 12, "\"Money\":" + std::to_string(money));
        return save;
    }
    std::string BackupPath() const { return SavePath() + ".bak"; }
    std::string Read(const std::string& path) const {
        return engine::ReadTextFile(path).value_or("<missing>");
    }
    void WriteBackup(const std::string& text) {
        std::ofstream(BackupPath(), std::ios::binary) << text;
    }
    bool Logged(const std::string& text, engine::LogLevel level) {
        return capture->Contains(text, level);
    }
    size_t Lines(engine::LogLevel level, const std::string& text) const {
        size_t n = 0;
        for (const engine::LogLine& line : capture->lines())
            n += line.level == level && line.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(BackupTest, EachSaveKeepsTheFileBeforeItAsTheBackup) {
    StartReturningPlayer(SaveWithMoney(111));
    Frames(1);
    const std::string loaded = Read(SavePath());
    state().Money = 222;
    ASSERT_TRUE(hub().SaveManager()->SaveGame());
    EXPECT_EQ(Read(BackupPath()), loaded);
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
    ASSERT_TRUE(hub().SaveManager()->SaveGame());
    EXPECT_TRUE(fs::exists(SavePath()));
    EXPECT_FALSE(fs::exists(BackupPath()));
}

// Whatever sits at the save path, a readable backup brings the game back; the bad file is kept
// aside where it is unreadable and left for the next save where it is merely empty.
TEST_F(BackupTest, AnyBadSaveIsRestoredFromTheBackup) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* why;  // in the load failure line; empty: no failure line, nothing aside
    };
    auto text = [](std::string content) {
        return [content](const std::string& path) {
            std::ofstream(path, std::ios::binary) << content;
        };
    };
    const Case cases[] = {
        {"truncated", text(SaveWithMoney(5).substr(0, 40)), "[json.exception"},
        {"mistyped", text(R"({"Money": "a lot"})"), "member \"Money\""},
        {"empty", text(""), ""},
        {"zeros after a crash", text(std::string(64, '\0')), "[json.exception"},
        {"null", text("null"), ""},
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
        EXPECT_EQ(Lines(engine::LogLevel::Info, "Restored the game from the backup"), 1u);
        const bool failure = *c.why != '\0';
        EXPECT_EQ(Logged(std::string("Faled to load saved game due to: "), engine::LogLevel::Error),
                  failure);
        if (failure) {
            EXPECT_TRUE(Logged(c.why, engine::LogLevel::Error));
            EXPECT_TRUE(fs::exists(fs::symlink_status(SavePath() + ".bad-1")));
        }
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
    EXPECT_TRUE(Logged("Restored the game from the backup", engine::LogLevel::Info));
}

TEST_F(BackupTest, ANewGameStartsOnlyWhenNeitherFileHoldsAGame) {
    struct Case {
        const char* save;
        const char* backup;  // nullptr: no backup file
        bool failureLine;
        bool keptAside;
    };
    const Case cases[] = {
        {"", nullptr, false, false},  // an empty save alone is no record, as ever
        {"null", "null", false, false},
        {"{broken", nullptr, true, true},
        {"{broken", "{also broken", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save) + " / " + (c.backup ? c.backup : "none"));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        WriteSave(c.save);
        if (c.backup != nullptr)
            WriteBackup(c.backup);
        MakeRuntime();
        StartGame();
        EXPECT_EQ(state(), game::GameState());
        EXPECT_EQ(Logged("Faled to load saved game due to: ", engine::LogLevel::Error),
                  c.failureLine);
        EXPECT_EQ(Logged("kept as", engine::LogLevel::Info), c.keptAside);
        EXPECT_FALSE(Logged("Restored the game", engine::LogLevel::Info));
    }
    // The broken backup of the last case was kept aside, not overwritten later.
    EXPECT_EQ(Read(BackupPath() + ".bad-1"), "{also broken");
    EXPECT_TRUE(Logged("The backup save cannot be read either", engine::LogLevel::Error));
}

TEST_F(BackupTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
    WriteSave(SaveWithMoney(10));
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
    runtime->world().Halt();
    runtime->Shutdown();
    EXPECT_EQ(Read(SavePath()), before);
}

TEST_F(BackupTest, TheQuittingNoticeStopsNewTimerDrivers) {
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
    EXPECT_EQ(game::RepairLoadedState(read.state, {}), "");  // sound now
}

}  // namespace
