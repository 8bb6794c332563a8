#pragma once
// Files that must survive a crash at any moment: bounded reads that accept only regular files,
// atomic replacement with a backup generation, and moving a bad file aside.
//
// Kill-safety of WriteFileAtomically with a backup: at every instant the folder holds `path`
// (the old or the new content, once it was first written) and `backup` (the generation before
// `path`, or the same one while they swap).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace engine {

struct FileRead {
    enum class Status {
        Missing,  // nothing at the path
        Failed,   // something is there but it is no readable regular file of bounded size
        Read,
    };
    Status status = Status::Missing;
    std::string text;
    std::string error;  // why it failed
};

// Reads the whole file at `path` if it is a regular file of at most `maxBytes` (links are
// followed). Never blocks on a FIFO or a device and never reads more than `maxBytes` + 1 bytes.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes);

struct BackupStep {
    std::string path;  // empty: no backup
    // The current content of the file being replaced, written to `path` when the platform cannot
    // hard-link it there. Null: the file is linked or, where that fails, not backed up.
    const std::string* previousText = nullptr;
    // Where the backup being replaced is kept, to be written over by the next replacement in
    // place of a new temporary file: no file is then made or freed on the way, which costs the
    // disk more than the writing itself. Empty: none kept.
    std::string sparePath;
};

// The calls by which WriteFileAtomically changes files and folders, each as the POSIX call of
// its name (errno set on failure). This base makes the real calls; a test derives from it to
// see their order or to fail one of them.
class FileCalls {
  public:
    virtual ~FileCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Ftruncate(int fd, off_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Link(const char* from, const char* to);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

// Replaces `path` with `text`: a temporary file in the same folder (the spare, when it is a
// regular file of one name) is written and flushed; the current `path`, if it is a regular
// file, then becomes `backup.path` (hard link, or a copy of `previousText`, swapped in by
// rename), the backup it replaces becoming the spare; last the temporary file is renamed over
// `path` and the folder is flushed. Returns an empty string on success, else what failed (the old
// `path` is then untouched). A failed backup step is no failure: it is reported in `backupError`.
std::string WriteFileAtomically(const std::string& path, std::string_view text,
                                const BackupStep& backup = {}, std::string* backupError = nullptr);
// The same through `calls`.
std::string WriteFileAtomically(FileCalls& calls, const std::string& path, std::string_view text,
                                const BackupStep& backup = {}, std::string* backupError = nullptr);

// Runs `hook` with the path after every successful WriteFileAtomically, in the writing thread,
// for the whole process (the browser copies its in-memory files to lasting storage then).
// An empty function removes it.
void SetAfterWriteHook(std::function<void(const std::string& path)> hook);

// Moves a bad file (or whatever is at `path`) aside as "<path>.bad-N" with the first unused N.
// Returns the new path, or empty when it could not be moved.
std::string MoveAside(const std::string& path);

// The temporary name WriteFileAtomically uses for `path`.
std::string TemporaryPathFor(const std::string& path);

// Removes what an interrupted write may leave beside `path` (its temporary file). Returns the
// path removed, or empty when there was none.
std::string RemoveStaleTemporary(const std::string& path);

}  // namespace engine
