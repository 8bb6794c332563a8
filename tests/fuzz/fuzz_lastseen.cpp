// The last-seen reader on any file. A file reads as a time, as none, or as bad with a reason; a
// time read is a calendar time that its own text reads back to; the file reader agrees with the
// text reader up to its size bound and refuses anything larger. Any time's text (the input's
// first eight bytes as a double) reads back to that time when it is a calendar time, else to no
// time.

#include <cmath>
#include <cstring>
#include <string>

#include "game/core/LastSeenFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using grove::fuzz::Check;
using Status = game::LastSeenRead::Status;

// The reader's bound on the file (LastSeenFile.cpp): a larger file is not ours.
constexpr size_t kMaxFileBytes = 4096;

void CheckRead(const game::LastSeenRead& read) {
    if (read.status != Status::Read) {
        Check(read.status != Status::Bad || !read.error.empty(), "a bad file says why");
        return;
    }
    Check(read.error.empty(), "a time read carries no error");
    Check(std::isfinite(read.time) && read.time >= 0.0, "a time read is a calendar time");
    const game::LastSeenRead again = game::ParseLastSeen(game::LastSeenText(read.time));
    Check(again.status == Status::Read && again.time == read.time,
          "the text written for a time read reads back to it");
}

void CheckFileReader(std::string_view text, const game::LastSeenRead& parsed) {
    static const std::string path = grove::fuzz::ScratchFolder() + "/last-seen.json";
    grove::fuzz::WriteWhole(path, text);
    const game::LastSeenRead read = game::ReadLastSeen(path);
    if (text.size() > kMaxFileBytes) {
        Check(read.status == Status::Bad && !read.error.empty(), "a file past the bound is bad");
        return;
    }
    Check(read.status == parsed.status && read.error == parsed.error &&
              std::memcmp(&read.time, &parsed.time, sizeof read.time) == 0,
          "the file reads as its text does");
}

void CheckAnyTime(double time) {
    const game::LastSeenRead read = game::ParseLastSeen(game::LastSeenText(time));
    if (std::isfinite(time) && time >= 0.0)
        Check(read.status == Status::Read && read.time == time,
              "a calendar time's text reads back to it");
    else
        Check(read.status != Status::Read, "the text of no calendar time reads as no time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = grove::fuzz::AsText(data, size);
    const game::LastSeenRead parsed = game::ParseLastSeen(text);
    CheckRead(parsed);
    CheckFileReader(text, parsed);
    if (size >= sizeof(double)) {
        double time;
        std::memcpy(&time, data, sizeof time);
        CheckAnyTime(time);
    }
    return 0;
}
