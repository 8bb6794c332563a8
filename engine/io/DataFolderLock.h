#pragma once
// One game per data folder: an exclusive lock on a file in the folder, held while the object
// lives. The operating system drops it when the process ends, however it ends, so a killed
// game leaves no stale lock. The file itself stays: removing it would let two games lock two
// files of one name.

#include <string>

namespace engine {

// The exit status of a game that found its data folder held by another.
inline constexpr int kDataFolderInUseStatus = 3;
// What such a game tells the player, naming `folder` (absolute, the home folder as "~").
std::string DataFolderInUseMessage(const std::string& folder);

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "game.lock";

    enum class State {
        None,  // not tried, released, or not to be had on this platform
        Held,
        InUse,   // another process holds it
        Failed,  // no lock could be taken (error() says why); nothing else is known
    };

    DataFolderLock() = default;
    // Tries once, without waiting, to lock the lock file of `folder` (made when missing; the
    // folder must exist).
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    const std::string& error() const { return error_; }
    void Release();

  private:
    int fd_ = -1;
    State state_ = State::None;
    std::string error_;
};

}  // namespace engine
