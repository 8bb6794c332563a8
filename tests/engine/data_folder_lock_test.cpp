// One game per data folder: the lock refuses a second holder until the first lets go, and a
// runtime refused its folder writes nothing there; a folder deleted under a running game is
// made again with its log and lock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stdlib.h>

#include "engine/io/DataFolderLock.h"
#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/AnalyticsSdk.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolderLock;
using State = engine::DataFolderLock::State;

// mkdtemp writes the letters it chose over the X's in place, so the string must be writable and
// afterwards holds the name of the new folder. A fresh folder for each test keeps one test's lock
// from refusing another's.
std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "grove-lock-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

engine::RuntimeOptions LockingOptions(const std::string& folder) {
    engine::RuntimeOptions o;
    o.dataFolder = folder;
    o.logToStderr = false;
    o.lockDataFolder = true;
    return o;
}

class DataFolderLockTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = MakeTempFolder(); }
    // Runs after the test body's locals are gone, so the locks and runtimes in it have let go
    // before the folder is removed.
    void TearDown() override { fs::remove_all(folder_); }
    std::string folder_;
};

TEST_F(DataFolderLockTest, OneHolderAtATime) {
    DataFolderLock first(folder_);
    ASSERT_EQ(first.state(), State::Held) << first.error();
    EXPECT_TRUE(fs::is_regular_file(folder_ + "/" + DataFolderLock::kFileName));
    {
        DataFolderLock second(folder_);
        // The refusal holds within one process too, not only between two games.
        EXPECT_EQ(second.state(), State::InUse);
        // Moved, it is still held, and released once.
        DataFolderLock moved(std::move(first));
        EXPECT_EQ(moved.state(), State::Held);
        // Reading `first` after the move is deliberate: it must have given the lock up, or its
        // destructor could release what `moved` now holds.
        EXPECT_EQ(first.state(), State::None);
        EXPECT_EQ(DataFolderLock(folder_).state(), State::InUse);
    }
    // `moved` ended with the block and let go. `first` is still alive here but holds nothing, so
    // the folder is free.
    EXPECT_EQ(DataFolderLock(folder_).state(), State::Held);
}

TEST_F(DataFolderLockTest, ALockFileThatCannotBeLockedIsAFailureThatSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* error;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "cannot open"},
        {"a link", [](const std::string& p) { fs::create_symlink("elsewhere", p); }, "cannot open"},
    };
    for (const Case& c : cases) {
        const std::string path = folder_ + "/" + DataFolderLock::kFileName;
        // Clears what the case before left at the path; for a link this removes the link itself.
        fs::remove_all(path);
        c.make(path);
        DataFolderLock lock(folder_);
        EXPECT_EQ(lock.state(), State::Failed) << c.what;
        EXPECT_NE(lock.error().find(c.error), std::string::npos) << c.what << ": " << lock.error();
        EXPECT_NE(lock.error().find(path), std::string::npos) << c.what;
    }
    // A missing folder is a failure and not InUse, so it cannot be mistaken for another game
    // running. The lock does not make the folder either.
    EXPECT_EQ(DataFolderLock(folder_ + "/missing").state(), State::Failed);
}

TEST_F(DataFolderLockTest, ARuntimeRefusedItsFolderWritesNothingThere) {
    engine::Runtime first(LockingOptions(folder_));
    ASSERT_FALSE(first.dataFolderInUse());
    engine::Log::Info("the first game");
    // Taken after the first game's line and before the second runtime exists, so whatever the
    // second one adds would show as a difference.
    const std::string log = Read(folder_ + "/log.txt");
    {
        engine::Runtime second(LockingOptions(folder_));
        EXPECT_TRUE(second.dataFolderInUse());
        EXPECT_EQ(second.dataFolder(), "");
        engine::Log::Info("the second game");
        EXPECT_FALSE(second.RemakeDataFolder());
    }
    EXPECT_EQ(Read(folder_ + "/log.txt"), log);
    // Without the option, as in tests and the browser, nothing is locked.
    engine::RuntimeOptions plain = LockingOptions(folder_);
    // The first runtime still holds the lock, so this one would be refused if it tried to take it.
    plain.lockDataFolder = false;
    plain.logToFile = false;
    engine::Runtime unlocked(plain);
    EXPECT_FALSE(unlocked.dataFolderInUse());
}

TEST_F(DataFolderLockTest, AFolderDeletedUnderTheRuntimeIsMadeAgainWithItsLogAndLock) {
    // A folder inside the temporary one, which the runtime has to make itself and which can be
    // deleted while its parent stays.
    const std::string data = folder_ + "/data";
    engine::Runtime runtime(LockingOptions(data));
    EXPECT_FALSE(runtime.RemakeDataFolder());  // it is there
    engine::LogCapture capture;
    fs::remove_all(data);
    ASSERT_TRUE(runtime.RemakeDataFolder());
    const std::string line = "The data folder was gone: made it again at " +
                             engine::ShortenHome(data, engine::HomeFolder());
    EXPECT_TRUE(capture.Contains(line, engine::LogLevel::Info));
    engine::Log::Info("after");
    // The whole text is compared: the new log opens with the notice, and lines from before the
    // deletion are not brought back.
    EXPECT_EQ(Read(data + "/log.txt"), "INFO: " + line + "\nINFO: after\n");
    // A lock kept only on the deleted file would no longer stop anyone, so the remade folder must
    // have a lock of its own.
    EXPECT_EQ(DataFolderLock(data).state(), State::InUse);
}

TEST_F(DataFolderLockTest, AnalyticsGoOnInTheFolderMadeAgain) {
    const std::string data = folder_ + "/data";
    engine::Runtime runtime(LockingOptions(data));
    auto& analytics = runtime.GetService<engine::AnalyticsSdk>();
    analytics.LogEvent("before");
    fs::remove_all(data);
    ASSERT_TRUE(runtime.RemakeDataFolder());
    analytics.LogEvent("after");
    const std::string lines = Read(data + "/analytics.jsonl");
    // The first event went with the deleted folder. The second must reach a new file, since
    // writing on through a handle to the deleted one would lose it.
    EXPECT_EQ(lines.find("before"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"after\""), std::string::npos) << lines;
}

}  // namespace
