#include "engine/io/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/io/Log.h"

namespace engine {

std::string DataFolderInUseMessage(const std::string& folder) {
    // Absolute, so that it names the folder wherever the other game was started.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    std::string shown = ec ? folder : absolute.lexically_normal().string();
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    return "Grove Isles is already running with this data folder: " +
           ShortenHome(shown, HomeFolder()) +
           " (close that game first, or give another folder with --data-dir)";
}

DataFolderLock::DataFolderLock(const std::string& folder) {
#ifdef __EMSCRIPTEN__
    // One tab per game is the page's own lock; the browser's files have no other process.
    (void)folder;
#else
    const std::string path = folder + "/" + kFileName;
    // Non-blocking, so that a FIFO put there cannot hold the start-up. Only the open changes
    // the folder, and only for the first game: a game refused leaves the file as it is.
    const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | flags, 0644);  // a lock needs no writing
    if (fd < 0) {
        state_ = State::Failed;
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        state_ = State::Failed;
        error_ = path + " is not a regular file";
        return;
    }
    // flock, not fcntl: its lock belongs to the open file, so a second take in the same
    // process is refused too, and closing some other descriptor of the file keeps it.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) {
            state_ = State::InUse;
        } else {
            state_ = State::Failed;
            error_ = "cannot lock " + path + ": " + std::strerror(why);
        }
        return;
    }
    fd_ = fd;
    state_ = State::Held;
#endif
}

DataFolderLock::~DataFolderLock() {
    Release();
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::None)),
      error_(std::move(other.error_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::None);
        error_ = std::move(other.error_);
    }
    return *this;
}

void DataFolderLock::Release() {
    if (fd_ >= 0)
        ::close(fd_);  // closing the last descriptor of the open file drops the lock
    fd_ = -1;
    state_ = State::None;
    error_.clear();
}

}  // namespace engine
