#include "engine/io/DurableFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Writes all of `text` to the open file `fd` (named `target`), sized to it and flushed to disk;
// closes `fd`. On failure `target` is removed.
std::string WriteFlushedTo(FileCalls& calls, int fd, const std::string& target,
                           std::string_view text, bool truncate) {
    const char* data = text.data();
    size_t left = text.size();
    std::string why;
    while (left > 0 && why.empty()) {
        ssize_t n = calls.Write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = Errno("cannot write " + target);
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (why.empty() && truncate && calls.Ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        why = Errno("cannot size " + target);
    if (why.empty() && calls.Fsync(fd) != 0)
        why = Errno("cannot flush " + target);
    if (calls.Close(fd) != 0 && why.empty())
        why = Errno("cannot close " + target);
    if (!why.empty())
        calls.Unlink(target.c_str());
    return why;
}

// Writes all of `text` to a new file at `target`, flushed to disk.
std::string WriteFlushed(FileCalls& calls, const std::string& target, std::string_view text) {
    int fd = calls.Open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return Errno("cannot create " + target);
    return WriteFlushedTo(calls, fd, target, text, false);
}

// The spare file opened for writing over, or -1 when there is none fit for it: only a regular
// file with no other name is written over, so no other file's content can change.
int OpenSpare(FileCalls& calls, const std::string& spare) {
    // Non-blocking, so that a FIFO put there cannot hold the save.
    int fd = calls.Open(spare.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        calls.Close(fd);
        return -1;
    }
    return fd;
}

// Makes the current `path` the backup: a hard link (or a copy of its known content) under a
// temporary name, renamed over the backup so the old backup stays until the new one is whole.
std::string SwapInBackup(FileCalls& calls, const std::string& path, const BackupStep& backup) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};  // nothing worth keeping yet
    const std::string temp = TemporaryPathFor(backup.path);
    calls.Unlink(temp.c_str());
    if (calls.Link(path.c_str(), temp.c_str()) != 0) {
        if (backup.previousText == nullptr)
            return Errno("cannot link " + path + " to " + temp);
        if (std::string why = WriteFlushed(calls, temp, *backup.previousText); !why.empty())
            return why;
    }
    if (calls.Rename(temp.c_str(), backup.path.c_str()) != 0) {
        std::string why = Errno("cannot replace " + backup.path);
        calls.Unlink(temp.c_str());
        return why;
    }
    // When the backup already was a link to the same file (a kill between this step and the
    // save's own rename), rename leaves both names in place; the extra one goes.
    calls.Unlink(temp.c_str());
    return {};
}

void FlushFolderOf(FileCalls& calls, const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    int dirfd =
        calls.Open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirfd >= 0) {
        calls.Fsync(dirfd);
        calls.Close(dirfd);
    }
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    FileRead result;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return result;
        result.status = FileRead::Status::Failed;
        result.error = Errno("cannot inspect " + path);
        return result;
    }
    result.status = FileRead::Status::Failed;
    // Non-blocking, so that a FIFO cannot hold the start-up; the type check follows on the
    // opened file itself, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = Errno("cannot open " + path);
        return result;
    }
    if (::fstat(fd, &st) != 0) {
        result.error = Errno("cannot inspect " + path);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = path + " is " + KindOf(st.st_mode) + ", not a save file";
        ::close(fd);
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        result.error = path + " is too large (" + std::to_string(st.st_size) + " bytes, at most " +
                       std::to_string(maxBytes) + ")";
        ::close(fd);
        return result;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // One byte past the size notices a file that grew meanwhile.
    char extra = 0;
    while (true) {
        char* into = got < text.size() ? text.data() + got : &extra;
        size_t want = got < text.size() ? text.size() - got : 1;
        ssize_t n = ::read(fd, into, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = Errno("cannot read " + path);
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        if (got >= text.size()) {
            result.error = path + " changed while it was read";
            ::close(fd);
            return result;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    result.status = FileRead::Status::Read;
    result.text = std::move(text);
    return result;
}

std::string TemporaryPathFor(const std::string& path) {
    return path + ".tmp";
}

namespace {
std::function<void(const std::string&)>& AfterWriteHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
}  // namespace

void SetAfterWriteHook(std::function<void(const std::string& path)> hook) {
    AfterWriteHook() = std::move(hook);
}

int FileCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileCalls::Ftruncate(int fd, off_t size) {
    return ::ftruncate(fd, size);
}
int FileCalls::Fsync(int fd) {
    return ::fsync(fd);
}
int FileCalls::Close(int fd) {
    return ::close(fd);
}
int FileCalls::Link(const char* from, const char* to) {
    return ::link(from, to);
}
int FileCalls::Rename(const char* from, const char* to) {
    return std::rename(from, to);
}
int FileCalls::Unlink(const char* path) {
    return ::unlink(path);
}

std::string WriteFileAtomically(const std::string& path, std::string_view text,
                                const BackupStep& backup, std::string* backupError) {
    FileCalls real;
    return WriteFileAtomically(real, path, text, backup, backupError);
}

std::string WriteFileAtomically(FileCalls& calls, const std::string& path, std::string_view text,
                                const BackupStep& backup, std::string* backupError) {
    // The new content goes into the spare file where one is fit for it, else into a new
    // temporary file.
    const bool keepsBackup = !backup.path.empty();
#ifdef __EMSCRIPTEN__
    // The browser's files live in memory and are copied whole to lasting storage: nothing to
    // spare there, and a spare would be one more file to copy.
    const bool spares = false;
#else
    const bool spares = keepsBackup && !backup.sparePath.empty();
#endif
    int spareFd = spares ? OpenSpare(calls, backup.sparePath) : -1;
    const std::string temp = spareFd >= 0 ? backup.sparePath : TemporaryPathFor(path);
    if (std::string why = spareFd >= 0 ? WriteFlushedTo(calls, spareFd, temp, text, true)
                                       : WriteFlushed(calls, temp, text);
        !why.empty())
        return why;
    // The backup about to be replaced stays as the next spare, under a temporary name until
    // the new content has left the spare's name.
    std::string keptSpare;
    struct stat oldBackup {};
    if (spares) {
        keptSpare = TemporaryPathFor(backup.sparePath);
        calls.Unlink(keptSpare.c_str());
        if (::lstat(backup.path.c_str(), &oldBackup) != 0 || !S_ISREG(oldBackup.st_mode) ||
            calls.Link(backup.path.c_str(), keptSpare.c_str()) != 0)
            keptSpare.clear();
    }
    if (keepsBackup) {
        std::string why = SwapInBackup(calls, path, backup);
        if (backupError != nullptr)
            *backupError = std::move(why);
    }
    // Where the backup is still that file (no swap, or the current file was the backup too),
    // it is no spare.
    if (struct stat now{}; !keptSpare.empty() && ::lstat(backup.path.c_str(), &now) == 0 &&
                           now.st_ino == oldBackup.st_ino && now.st_dev == oldBackup.st_dev) {
        calls.Unlink(keptSpare.c_str());
        keptSpare.clear();
    }
    if (calls.Rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = Errno("cannot replace " + path);
        calls.Unlink(temp.c_str());
        if (!keptSpare.empty())
            calls.Unlink(keptSpare.c_str());
        return why;
    }
    if (!keptSpare.empty() && calls.Rename(keptSpare.c_str(), backup.sparePath.c_str()) != 0)
        calls.Unlink(keptSpare.c_str());
    // The renames themselves reach the disk with the folder.
    FlushFolderOf(calls, path);
    if (const auto& hook = AfterWriteHook())
        hook(path);
    return {};
}

std::string MoveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".bad-" + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT)
            continue;
        return std::rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
    }
    return {};
}

std::string RemoveStaleTemporary(const std::string& path) {
    const std::string temp = TemporaryPathFor(path);
    struct stat st {};
    if (::lstat(temp.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    return ::unlink(temp.c_str()) == 0 ? temp : std::string();
}

}  // namespace engine
