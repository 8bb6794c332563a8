/*
 * Checks when the running game writes its save, what a load makes of a damaged one, and how the
 * file writer beneath replaces a file. The game tests drive a runtime by frames and compare the
 * live state with the text on disk. The AtomicWrite tests need no game: they call the writer
 * directly in a temporary folder of their own. The writer returns an error text, and an empty one
 * means success. Where a backup step is given, the save, the backup and the spare trade places
 * from one write to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "GameFixture.h"
#include "engine/io/DurableFile.h"
#include "engine/io/Resources.h"
#include "engine/json/Record.h"
#include "game/core/SaveManager.h"

namespace {

namespace fs = std::filesystem;
using game::testing::GameTest;

class SaveTest : public GameTest {
  protected:
    bool SaveExists() const { return fs::exists(SavePath()); }
    std::string BackupPath() const { return SavePath() + ".bak"; }
    // A missing file reads as empty text here, so comparing texts cannot tell an absent save from
    // an empty one. SaveExists answers that.
    std::string SaveText() const { return engine::ReadTextFile(SavePath()).value_or(""); }
};

TEST_F(SaveTest, FirstLaunchWritesTheNewGameAfterThreeSeconds) {
    StartGame();
    EXPECT_TRUE(
        capture->Contains("Game save not found, starting a new game!", engine::LogLevel::Info));
    // The two waits bracket the interval: nothing at 2.9 seconds, a file at 3.1. The text check
    // then also needs the state to have stayed unchanged since the save, a moment earlier.
    Seconds(2.9);
    EXPECT_FALSE(SaveExists());
    Seconds(0.2);
    ASSERT_TRUE(SaveExists());
    EXPECT_EQ(SaveText(), engine::WriteRecord(state()));
}

TEST_F(SaveTest, SavesComeEveryThreeSecondsAndDropTheExtraTime) {
    struct Case {
        double frameTime;
        std::vector<int> saveFrames;
    };
    // 1 s frames: 3rd, 6th, 9th. 2 s frames: 4 s gather by the 2nd, the extra second is dropped.
    for (const Case& c : {Case{1.0, {3, 6, 9}}, Case{2.0, {2, 4, 6, 8}}}) {
        // Each frame time gets a new runtime, so the time gathered by the first case does not
        // carry into the second.
        MakeRuntime();
        StartReturningPlayer();
        const double step = c.frameTime;
        std::vector<int> saves;
        for (int frame = 1; frame <= 9; ++frame) {
            // With the file removed before each frame, its presence afterwards means that this
            // very frame saved. If the extra second were carried over, 2 s frames would save at 2,
            // 3, 5, 6, 8 and 9 instead.
            fs::remove(SavePath());
            runtime->RunFrame(step);
            if (SaveExists())
                saves.push_back(frame);
        }
        EXPECT_EQ(saves, c.saveFrames) << "frame time " << step;
    }
}

TEST_F(SaveTest, UnreadableSaveWithoutBackupIsKeptAsideAndANewGameStarts) {
    StartReturningPlayer();
    Frames(1);
    state().Money = 5000;
    // This save leaves a good text with money 5000 to cut in half. It also leaves a backup, which
    // has to be removed below, or the game would be restored from it instead of starting anew.
    hub().SaveManager()->SaveGame();
    const std::string good = SaveText();

    // The second run shows that the number in the aside name goes up, so a later bad save does not
    // replace an earlier one.
    for (int run = 1; run <= 2; ++run) {
        const std::string broken = good.substr(0, good.size() / 2);
        WriteSave(broken);
        fs::remove(BackupPath());
        MakeRuntime();
        StartGame();
        EXPECT_TRUE(capture->Contains("Faled to load saved game due to: [json.exception",
                                      engine::LogLevel::Error));
        EXPECT_FALSE(capture->Contains("Game save not found", engine::LogLevel::Info));
        // The new game's 1000 differs from the 5000 in the broken text, so nothing was taken from
        // its readable half.
        EXPECT_EQ(state().Money, 1000);
        const std::string aside = SavePath() + ".bad-" + std::to_string(run);
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(engine::ReadTextFile(aside).value_or(""), broken);
        // The bad file is moved, not copied, and too little time has passed for a new save to take
        // its place.
        EXPECT_FALSE(SaveExists());
    }
    EXPECT_TRUE(fs::exists(SavePath() + ".bad-1"));
}

TEST_F(SaveTest, WrongTypedMemberIsAReadFailureNamingTheMember) {
    WriteSave(R"({"Money": "a lot"})");
    StartGame();
    EXPECT_TRUE(capture->Contains("Faled to load saved game due to: member \"Money\"",
                                  engine::LogLevel::Error));
}

TEST_F(SaveTest, SaveAndLoadRoundTrip) {
    StartReturningPlayer();
    Frames(1);
    state().Money = 123456;
    state().Exp = 9;
    state().SetVibrationSetting(false);
    hub().SaveManager()->SaveGame();
    // This is a copy made before the load, so the comparison would still hold the written values
    // if loading touched the live state.
    game::GameState written = state();
    game::GameState read = hub().SaveManager()->LoadGame();
    EXPECT_EQ(read, written);
}

TEST_F(SaveTest, FailedWriteIsLoggedAndKeepsTheOldFile) {
    StartReturningPlayer();
    Frames(1);
    hub().SaveManager()->SaveGame();
    const std::string before = SaveText();
    // A folder where the temporary file goes makes the write fail, even for root.
    fs::create_directory(SavePath() + ".tmp");
    state().Money = 1;
    EXPECT_FALSE(hub().SaveManager()->SaveGame());
    // The obstacle goes away before the last frames, so that later saves can succeed.
    fs::remove(SavePath() + ".tmp");
    EXPECT_TRUE(capture->Contains("Failed to save the game", engine::LogLevel::Error));
    // This check has to come before the 200 frames, since a timed save during them may write the
    // new amount.
    EXPECT_EQ(SaveText(), before);
    Frames(200);  // the game goes on
}

TEST(AtomicWrite, ReplacesTheWholeFileAndLeavesNoTemporary) {
    std::string dir = game::testing::MakeTempFolder();
    const std::string path = dir + "/file.json";
    // The old text is longer than the new one, so writing in place without cutting the file would
    // leave a tail behind.
    std::ofstream(path) << "old content that is longer";
    EXPECT_EQ(engine::WriteFileAtomically(path, "new"), "");
    EXPECT_EQ(engine::ReadTextFile(path).value_or(""), "new");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // The missing folder is not created for the caller; the write reports an error.
    EXPECT_NE(engine::WriteFileAtomically(dir + "/missing/file.json", "x"), "");
    fs::remove_all(dir);
}

namespace {
// lstat reports on the name itself and not on a link's target. Zero stands for no file, which the
// rotation test uses to skip its check while there is no spare yet.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
}  // namespace

// Each replacement keeps the backup it replaces as the spare, and the next one writes over
// that file instead of making one: the save is always the newest text, the backup the one
// before, and no temporary is left.
TEST(AtomicWrite, TheReplacedBackupIsTheFileTheNextReplacementWritesOver) {
    const std::string dir = game::testing::MakeTempFolder();
    const std::string path = dir + "/save.json", backup = path + ".bak", spare = path + ".spare";
    const engine::BackupStep step{backup, nullptr, spare};
    // The lengths differ on purpose. The last write puts the 6 characters of "fifth!" over a spare
    // that holds the 14 of "second, longer", so an uncut file would show.
    const std::vector<std::string> texts = {"first", "second, longer", "3", "fourth", "fifth!"};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const ino_t spareBefore = InodeOf(spare);
        // The starting text proves that the call sets the error itself, even when the backup
        // succeeds.
        std::string backupError = "unset";
        ASSERT_EQ(engine::WriteFileAtomically(path, texts[i], step, &backupError), "");
        EXPECT_EQ(backupError, "");
        EXPECT_EQ(engine::ReadTextFile(path).value_or("<none>"), texts[i]);
        EXPECT_EQ(engine::ReadTextFile(backup).value_or("<none>"),
                  i >= 1 ? texts[i - 1] : "<none>");
        EXPECT_EQ(engine::ReadTextFile(spare).value_or("<none>"), i >= 2 ? texts[i - 2] : "<none>");
        if (spareBefore != 0) {
            // The first spare appears with the third write, so this runs for the fourth and fifth.
            // The save then has the inode the spare had before, and the same three files keep
            // taking turns.
            EXPECT_EQ(InodeOf(path), spareBefore);
        }
        for (const std::string& temp : {path + ".tmp", backup + ".tmp", spare + ".tmp"})
            EXPECT_FALSE(fs::exists(temp)) << temp;
    }
    fs::remove_all(dir);
}

// A spare that is another name of the save, a link to it or no file is never written over:
// the replacement goes through a new temporary file and the backup is the old save.
TEST(AtomicWrite, ASpareThatIsNoFileOfItsOwnIsNotWrittenOver) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const std::string& spare)> make;
    };
    // Writing over the spare in the first two cases would write into the save itself, and its old
    // text would be lost before it could become the backup. A folder cannot be written over at
    // all.
    const Case cases[] = {
        {"a second name of the save",
         [](const std::string& path, const std::string& spare) {
             ASSERT_EQ(::link(path.c_str(), spare.c_str()), 0);
         }},
        {"a symbolic link to the save",
         [](const std::string& path, const std::string& spare) {
             ASSERT_EQ(::symlink(path.c_str(), spare.c_str()), 0);
         }},
        {"a folder",
         [](const std::string&, const std::string& spare) { fs::create_directory(spare); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = game::testing::MakeTempFolder();
        const std::string path = dir + "/save.json", backup = path + ".bak";
        const std::string spare = path + ".spare";
        std::ofstream(path) << "old";
        c.make(path, spare);
        ASSERT_EQ(engine::WriteFileAtomically(path, "new", {backup, nullptr, spare}), "");
        EXPECT_EQ(engine::ReadTextFile(path).value_or("<none>"), "new");
        EXPECT_EQ(engine::ReadTextFile(backup).value_or("<none>"), "old");
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        fs::remove_all(dir);
    }
}

// The browser copies a save to lasting storage from this hook: it hears of each finished write,
// never of a failed one.
TEST(AtomicWrite, AfterWriteHookHearsOnlyFinishedWrites) {
    std::string dir = game::testing::MakeTempFolder();
    std::vector<std::string> heard;
    engine::SetAfterWriteHook([&](const std::string& path) {
        // Reading the file inside the hook shows that the new text is already under its final name
        // when the hook runs.
        heard.push_back(path + "=" + engine::ReadTextFile(path).value_or("?"));
    });
    EXPECT_EQ(engine::WriteFileAtomically(dir + "/a.json", "one"), "");
    EXPECT_NE(engine::WriteFileAtomically(dir + "/missing/b.json", "two"), "");
    // The hook outlives this function unless it is cleared, and it refers to the local list. The
    // third write also proves that clearing works, as it adds no entry.
    engine::SetAfterWriteHook(nullptr);
    EXPECT_EQ(engine::WriteFileAtomically(dir + "/a.json", "three"), "");
    EXPECT_THAT(heard, testing::ElementsAre(dir + "/a.json=one"));
    fs::remove_all(dir);
}

}  // namespace
