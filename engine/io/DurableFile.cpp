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

// Writes all of `text` to a new file at `target`, flushed to disk.
std::string WriteFlushed(const std::string& target, std::string_view text) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return Errno("cannot create " + target);
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::string why = Errno("cannot write " + target);
            ::close(fd);
            ::unlink(target.c_str());
            return why;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string why = Errno("cannot flush " + target);
        ::close(fd);
        ::unlink(target.c_str());
        return why;
    }
    if (::close(fd) != 0) {
        std::string why = Errno("cannot close " + target);
        ::unlink(target.c_str());
        return why;
    }
    return {};
}

// Makes the current `path` the backup: a hard link (or a copy of its known content) under a
// temporary name, renamed over the backup so the old backup stays until the new one is whole.
std::string SwapInBackup(const std::string& path, const BackupStep& backup) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};  // nothing worth keeping yet
    const std::string temp = TemporaryPathFor(backup.path);
    ::unlink(temp.c_str());
    if (::link(path.c_str(), temp.c_str()) != 0) {
        if (backup.previousText == nullptr)
            return Errno("cannot link " + path + " to " + temp);
        if (std::string why = WriteFlushed(temp, *backup.previousText); !why.empty())
            return why;
    }
    if (std::rename(temp.c_str(), backup.path.c_str()) != 0) {
        std::string why = Errno("cannot replace " + backup.path);
        ::unlink(temp.c_str());
        return why;
    }
    // When the backup already was a link to the same file (a kill between this step and the
    // save's own rename), rename leaves both names in place; the extra one goes.
    ::unlink(temp.c_str());
    return {};
}

void FlushFolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    int dirfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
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

std::string WriteFileAtomically(const std::string& path, std::string_view text,
                                const BackupStep& backup, std::string* backupError) {
    const std::string temp = TemporaryPathFor(path);
    if (std::string why = WriteFlushed(temp, text); !why.empty())
        return why;
    if (!backup.path.empty()) {
        std::string why = SwapInBackup(path, backup);
        if (backupError != nullptr)
            *backupError = std::move(why);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = Errno("cannot replace " + path);
        ::unlink(temp.c_str());
        return why;
    }
    // The renames themselves reach the disk with the folder.
    FlushFolderOf(path);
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
