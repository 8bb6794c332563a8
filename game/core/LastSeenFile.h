#pragma once
// When the game was last seen running, kept beside the save in "last-seen.json" so that the
// save keeps its shape: {"lastSeen": seconds since the Unix epoch}. Written with every save;
// read once at start-up to tell how long the player was away.

#include <string>
#include <string_view>

namespace game {

struct LastSeenRead {
    enum class Status {
        Missing,  // no file: a first launch, or a data folder from before the file
        Bad,      // something is there but it holds no time
        Unknown,  // a time before 1970, from a clock that was wrong: as good as none
        Read,
    };
    Status status = Status::Missing;
    double time = 0.0;
    std::string error;  // why it is bad
};

LastSeenRead ReadLastSeen(const std::string& path);
// What ReadLastSeen makes of a file holding `text`, when it is not too large.
LastSeenRead ParseLastSeen(std::string_view text);
// The file's whole text for `time`.
std::string LastSeenText(double time);
// Replaces the file atomically; returns an empty string, or what failed.
std::string WriteLastSeen(const std::string& path, double time);

}  // namespace game
