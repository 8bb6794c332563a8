// The order in which an atomic replacement reaches the disk, seen through its file calls: a
// crash at any moment must find the old file or the whole new one, so the new text is flushed
// before it is renamed over the old, and the folder is flushed after the renames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/DurableFile.h"

namespace {

namespace fs = std::filesystem;

std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "grove-durable-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real calls, each written down as "call name [name]" with names relative to the folder
// ("." for the folder itself; a descriptor goes by the name it was opened with). A call whose
// text starts with `failing` fails with EIO instead of running.
class RecordingCalls : public engine::FileCalls {
  public:
    explicit RecordingCalls(std::string folder) : folder_(std::move(folder)) {}

    std::vector<std::string> log;
    std::string failing = "<nothing>";

    int Open(const char* path, int flags, mode_t mode) override {
        if (Fails("open " + Name(path)))
            return -1;
        const int fd = FileCalls::Open(path, flags, mode);
        if (fd >= 0)
            names_[fd] = Name(path);
        return fd;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        return Fails("write " + names_[fd]) ? -1 : FileCalls::Write(fd, data, size);
    }
    int Ftruncate(int fd, off_t size) override {
        return Fails("ftruncate " + names_[fd]) ? -1 : FileCalls::Ftruncate(fd, size);
    }
    int Fsync(int fd) override { return Fails("fsync " + names_[fd]) ? -1 : FileCalls::Fsync(fd); }
    int Close(int fd) override {
        const std::string name = names_[fd];
        names_.erase(fd);
        // A close always lets go of the descriptor, even when it reports a failure.
        const int result = FileCalls::Close(fd);
        return Fails("close " + name) ? -1 : result;
    }
    int Link(const char* from, const char* to) override {
        return Fails("link " + Name(from) + " " + Name(to)) ? -1 : FileCalls::Link(from, to);
    }
    int Rename(const char* from, const char* to) override {
        return Fails("rename " + Name(from) + " " + Name(to)) ? -1 : FileCalls::Rename(from, to);
    }
    int Unlink(const char* path) override {
        return Fails("unlink " + Name(path)) ? -1 : FileCalls::Unlink(path);
    }

  private:
    std::string Name(const std::string& path) const {
        if (path == folder_)
            return ".";
        return path.rfind(folder_ + "/", 0) == 0 ? path.substr(folder_.size() + 1) : path;
    }
    bool Fails(const std::string& step) {
        log.push_back(step);
        if (step.rfind(failing, 0) != 0)
            return false;
        errno = EIO;
        return true;
    }

    std::string folder_;
    std::map<int, std::string> names_;
};

// Where `steps` first goes missing from `log` in its order, or empty when all are there.
std::string MissingInOrder(const std::vector<std::string>& log,
                           const std::vector<std::string>& steps) {
    size_t at = 0;
    for (const std::string& step : steps) {
        while (at < log.size() && log[at] != step)
            ++at;
        if (at == log.size())
            return step;
        ++at;
    }
    return {};
}

std::string Joined(const std::vector<std::string>& log) {
    std::string text;
    for (const std::string& step : log)
        text += "\n  " + step;
    return text;
}

class DurableFileTest : public ::testing::Test {
  protected:
    void SetUp() override { folder = MakeTempFolder(); }
    void TearDown() override { fs::remove_all(folder); }
    std::string At(const std::string& name) const { return folder + "/" + name; }
    void Put(const std::string& name, const std::string& text) const {
        std::ofstream(At(name), std::ios::binary) << text;
    }
    std::string folder;
};

TEST_F(DurableFileTest, TheNewTextIsFlushedBeforeItsRenameAndTheFolderAfterTheRenames) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // files present: save, then backup, then spare
        bool backup;
        std::string failing;             // calls that fail: none, or links (a platform without)
        std::vector<std::string> steps;  // in this order, other calls between them
        std::string backupText;          // the backup afterwards
    };
    const std::vector<Case> cases = {
        {"no backup",
         {"old"},
         false,
         "",
         {"write s.tmp", "fsync s.tmp", "close s.tmp", "rename s.tmp s", "open .", "fsync ."},
         "<none>"},
        {"the first backup",
         {"old"},
         true,
         "",
         {"write s.tmp", "fsync s.tmp", "close s.tmp", "link s s.bak.tmp", "rename s.bak.tmp s.bak",
          "rename s.tmp s", "open .", "fsync ."},
         "old"},
        {"written over the spare",
         {"old", "older", "oldest"},
         true,
         "",
         {"write s.spare", "ftruncate s.spare", "fsync s.spare", "close s.spare",
          "link s.bak s.spare.tmp", "link s s.bak.tmp", "rename s.bak.tmp s.bak",
          "rename s.spare s", "rename s.spare.tmp s.spare", "open .", "fsync ."},
         "old"},
        {"the backup copied where files cannot be linked",
         {"old"},
         true,
         "link",
         {"write s.tmp", "fsync s.tmp", "close s.tmp", "write s.bak.tmp", "fsync s.bak.tmp",
          "close s.bak.tmp", "rename s.bak.tmp s.bak", "rename s.tmp s", "open .", "fsync ."},
         "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const char* names[] = {"s", "s.bak", "s.spare"};
        for (size_t i = 0; i < c.before.size(); ++i)
            Put(names[i], c.before[i]);
        RecordingCalls calls(folder);
        if (!c.failing.empty())
            calls.failing = c.failing;
        const std::string previous = c.before.front();
        engine::BackupStep backup;
        if (c.backup)
            backup = {At("s.bak"), &previous, At("s.spare")};
        std::string backupError = "unset";
        ASSERT_EQ(engine::WriteFileAtomically(calls, At("s"), "new", backup, &backupError), "");
        EXPECT_EQ(backupError, c.backup ? "" : "unset");
        EXPECT_EQ(MissingInOrder(calls.log, c.steps), "") << "calls:" << Joined(calls.log);
        // Nothing is renamed after the folder's flush, which would leave that rename unflushed.
        const auto lastRename = std::find_if(calls.log.rbegin(), calls.log.rend(),
                                             [](auto& s) { return s.rfind("rename ", 0) == 0; });
        const auto folderFlush = std::find(calls.log.rbegin(), calls.log.rend(), "fsync .");
        EXPECT_LT(folderFlush - calls.log.rbegin(), lastRename - calls.log.rbegin())
            << "calls:" << Joined(calls.log);
        EXPECT_EQ(Read(At("s")), "new");
        EXPECT_EQ(Read(At("s.bak")), c.backupText);
    }
}

// A step that fails on the way fails the whole replacement: the old file stays as it was and
// no temporary is left.
TEST_F(DurableFileTest, AFailedWriteFlushOrRenameLeavesTheOldFile) {
    struct Case {
        std::string failing;
        const char* why;
    };
    for (const Case& c : {Case{"open s.tmp", "cannot create"}, Case{"write s.tmp", "cannot write"},
                          Case{"fsync s.tmp", "cannot flush"}, Case{"close s.tmp", "cannot close"},
                          Case{"rename s.tmp s", "cannot replace"}}) {
        SCOPED_TRACE(c.failing);
        Put("s", "old");
        RecordingCalls calls(folder);
        calls.failing = c.failing;
        const std::string error = engine::WriteFileAtomically(calls, At("s"), "new");
        EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
        EXPECT_EQ(Read(At("s")), "old");
        EXPECT_FALSE(fs::exists(At("s.tmp")));
    }
}

}  // namespace
