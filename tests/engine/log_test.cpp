// The log file's cap and older generation, the home folder written as "~", and a lasting
// failure written once and counted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/io/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::LogLine;

// Gives each test a new folder and a Logger whose lines are also collected in lines_, so a test
// can compare what went to the file with what the sinks heard.
class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; the finished
        // name is then read back from the same string.
        std::string pattern = (fs::temp_directory_path() / "grove-log-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        log_.SetStderr(false);
        // An empty home turns shortening off, so paths appear in full unless a test sets a home
        // itself.
        log_.SetHome("");
        log_.AddSink([this](const LogLine& l) { lines_.push_back(l); });
    }
    // Tests may leave the log open here; POSIX lets a file be removed while it is still open.
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison in the caller.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const LogLine& l : lines_)
            if (l.level == LogLevel::Error)
                out.push_back(l.text);
        return out;
    }

    std::string folder_;
    engine::Logger log_;
    std::vector<LogLine> lines_;
};

// The folder must match as a whole path prefix. It may follow a space, quote or bracket but not
// another path part, as in /srv/home/al. It must end at a slash, at the end of the text or at
// closing punctuation: the dot in "/home/al." ends a sentence, while in "/home/al.bak" it
// continues a longer name.
TEST(ShortenHome, OnlyTheWholeHomeFolderBecomesATilde) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"saved in /home/al/.local/share/grove-isles/game-save.json",
         "saved in ~/.local/share/grove-isles/game-save.json"},
        {"/home/al", "~"},
        {"kept in /home/al.", "kept in ~."},
        {"\"/home/al/a\" and (/home/al/b)", "\"~/a\" and (~/b)"},
        {"/home/alice/x", "/home/alice/x"},
        {"/home/al.bak/x", "/home/al.bak/x"},
        {"/srv/home/al/x", "/srv/home/al/x"},
        {"/x/y/home/al", "/x/y/home/al"},
        {"no path at all", "no path at all"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::ShortenHome(c.text, "/home/al"), c.shown) << c.text;
    EXPECT_EQ(engine::ShortenHome("/home/al/x", ""), "/home/al/x");
}

TEST(ShortenHome, TheHomeFolderComesFromHome) {
    const char* was = std::getenv("HOME");
    // The value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid afterwards. From then on the pointer is only tested for null.
    const std::string saved = was ? was : "";
    struct Case {
        const char* home;
        const char* folder;
    };
    // A trailing slash is dropped. The root folder and a relative path both give an empty home,
    // which leaves texts unshortened.
    for (const Case& c : {Case{"/home/al/", "/home/al"}, Case{"/", ""}, Case{"rel/home", ""}}) {
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(engine::HomeFolder(), c.folder) << c.home;
    }
    ::unsetenv("HOME");
    EXPECT_EQ(engine::HomeFolder(), "");
    // HOME belongs to the whole process, so later tests must find it as it was; if it was unset,
    // it stays unset.
    if (was)
        ::setenv("HOME", saved.c_str(), 1);
}

TEST(WithThousands, GroupsDigitsByThree) {
    EXPECT_EQ(engine::WithThousands(0), "0");
    EXPECT_EQ(engine::WithThousands(999), "999");
    EXPECT_EQ(engine::WithThousands(1109), "1,109");
    EXPECT_EQ(engine::WithThousands(1234567), "1,234,567");
}

// Shortening happens before the line is handed out, so the sink gets the tilde as well. The level
// prefix is added for the file only. The file is read while the log is still open, so the line
// must have been written out by then.
TEST_F(LogFileTest, TheFileShowsTheHomeFolderAsATilde) {
    log_.SetHome(folder_);
    ASSERT_TRUE(log_.OpenFile(Path("log.txt")));
    log_.Write(LogLevel::Error, "cannot replace " + Path("game-save.json"));
    EXPECT_EQ(Read(Path("log.txt")), "ERROR: cannot replace ~/game-save.json\n");
    EXPECT_EQ(lines_.back().text, "cannot replace ~/game-save.json");
}

TEST_F(LogFileTest, AFullFileBecomesTheOlderGenerationDuringARun) {
    log_.SetFileCap(200);
    ASSERT_TRUE(log_.OpenFile(Path("log.txt")));
    // The hundred lines take 10 * 13 + 90 * 14 = 1390 bytes against a cap of 200, so the file
    // rotates several times and only the last two generations are left to check.
    for (int i = 0; i < 100; ++i)
        log_.Write(LogLevel::Info, "line " + std::to_string(i));
    const std::string now = Read(Path("log.txt")), older = Read(Path("log.txt.1"));
    EXPECT_LE(now.size(), 200u);
    EXPECT_LE(older.size(), 200u);
    EXPECT_NE(now.find("INFO: line 99\n"), std::string::npos);
    // rfind with position 0 can match only at the start, so this asks whether the new file begins
    // with the line pointing to the older one.
    EXPECT_EQ(now.rfind("INFO: LOG: the lines before these are in " + Path("log.txt.1") + "\n", 0),
              0u);
    // The older file ends where the new one starts: no line lost between them.
    const size_t last = older.rfind("INFO: line ");
    // "INFO: line " is 11 characters long, so the number starts there, and stoi stops at the line
    // break.
    const int lastOlder = std::stoi(older.substr(last + 11));
    EXPECT_NE(now.find("INFO: line " + std::to_string(lastOlder + 1) + "\n"), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LogFileTest, AFileAtTheCapStartsTheRunAsTheOlderGeneration) {
    log_.SetFileCap(100);
    struct Case {
        size_t size;
        bool rotated;
    };
    // A file of exactly the cap counts as full: 100 bytes rotate on opening, while 50 bytes are
    // kept and appended to. Unlike a rotation during a run, the new file gets no line pointing to
    // the older one.
    for (const Case& c : {Case{50, false}, Case{100, true}}) {
        fs::remove(Path("log.txt.1"));
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before OpenFile looks at the size.
        std::ofstream(Path("log.txt"), std::ios::trunc) << std::string(c.size, 'x');
        ASSERT_TRUE(log_.OpenFile(Path("log.txt")));
        log_.Write(LogLevel::Info, "new run");
        log_.CloseFile();
        const std::string old(c.size, 'x');
        if (c.rotated) {
            EXPECT_EQ(Read(Path("log.txt.1")), old);
            EXPECT_EQ(Read(Path("log.txt")), "INFO: new run\n");
        } else {
            EXPECT_FALSE(fs::exists(Path("log.txt.1")));
            EXPECT_EQ(Read(Path("log.txt")), old + "INFO: new run\n");
        }
    }
}

TEST_F(LogFileTest, AFileThatCannotRotateStopsAtTheCap) {
    log_.SetFileCap(100);
    // A directory under the older file's name makes the rename fail, since a file cannot replace a
    // directory.
    fs::create_directory(Path("log.txt.1"));
    ASSERT_TRUE(log_.OpenFile(Path("log.txt")));
    for (int i = 0; i < 50; ++i)
        log_.Write(LogLevel::Info, "line " + std::to_string(i));
    EXPECT_LE(fs::file_size(Path("log.txt")), 100u);
    // Many lines meet the full file, yet the problem is reported once.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("LOG: " + Path("log.txt") + " is full and cannot become " +
                               Path("log.txt.1")),
              std::string::npos);
    EXPECT_EQ(lines_.back().text, "line 49");  // still heard elsewhere
}

// The first argument is the key under which failures are counted. Ending it reports the count and
// forgets the texts seen, so the same error is written again when the failure comes back.
TEST_F(LogFileTest, ALastingFailureIsWrittenOnceThenCounted) {
    ASSERT_TRUE(log_.OpenFile(Path("log.txt")));
    for (int i = 0; i < 1109; ++i)
        log_.WriteFailure("save", "Saving the game", "Failed to save: disk full");
    log_.EndFailure("save");
    log_.EndFailure("save");  // nothing more to end
    log_.WriteFailure("save", "Saving the game", "Failed to save: disk full");
    log_.EndFailure("save");
    EXPECT_EQ(Read(Path("log.txt")),
              "ERROR: Failed to save: disk full\n"
              "INFO: Saving the game works again (it failed 1,109 times in a row)\n"
              "ERROR: Failed to save: disk full\n"
              "INFO: Saving the game works again (it failed once)\n");
}

TEST_F(LogFileTest, EachTextOfAFailureIsWrittenOnceUpToABound) {
    const size_t bound = engine::Logger::kMaxTextsPerFailure;
    // All rounds use one key. Repeated texts are not written again, and the two texts past the
    // bound are never written, so the last error is the one numbered bound - 1.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < bound + 2; ++i)
            log_.WriteFailure("save", "Saving the game", "error " + std::to_string(i));
    ASSERT_EQ(Errors().size(), bound);
    EXPECT_EQ(Errors().back(), "error " + std::to_string(bound - 1));
}

TEST_F(LogFileTest, TheRunsEndCountsWhatStillFails) {
    for (int i = 0; i < 3; ++i)
        log_.WriteFailure("backup", "Keeping the backup", "cannot replace the backup");
    log_.WriteFailure("save", "Saving the game", "full");
    log_.WriteFailure("save", "Saving the game", "too large");
    log_.WriteFailure("once", "Reading", "failed once");
    // Dropping the failures' own lines leaves only the closing summaries for Errors() to find.
    lines_.clear();
    log_.EndAllFailures();
    log_.EndAllFailures();  // each is said once
    // "Reading" failed a single time and its error was already written, so it gets no summary.
    // "Saving the game" had differing texts, so its summary also quotes the latest.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Keeping the backup failed 3 times in a row, up to the end of the run",
                            "Saving the game failed 2 times in a row, up to the end of the run "
                            "(the last: too large)"}));
}

}  // namespace
