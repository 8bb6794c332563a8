/*
 * Turns the last-seen time into a one-member JSON text and back, and reads and writes the file
 * that holds it. Reading sorts the outcome into a status, so callers need to catch no parse error;
 * writing hands the text to the atomic file writer and passes its error string on.
 */
#include "game/core/LastSeenFile.h"

#include <cmath>
#include <cstdio>

#include "engine/io/DurableFile.h"
#include "engine/json/Json.h"

namespace game {

namespace {
// The file holds one small object; anything much larger is not ours.
constexpr size_t MaxBytes = 4096;
constexpr const char* Member = "lastSeen";
}  // namespace

LastSeenRead ReadLastSeen(const std::string& path) {
    engine::FileRead file = engine::ReadRegularFile(path, MaxBytes);
    if (file.status == engine::FileRead::Status::Missing)
        return {};
    if (file.status == engine::FileRead::Status::Read)
        return ParseLastSeen(file.text);
    LastSeenRead result;
    result.status = LastSeenRead::Status::Bad;
    result.error = file.error;
    return result;
}

LastSeenRead ParseLastSeen(std::string_view text) {
    LastSeenRead result;
    // Assumed bad until a time is found, so the early returns and the catch need to set only the
    // error.
    result.status = LastSeenRead::Status::Bad;
    try {
        const engine::JsonNode root = engine::ParseJson(text);
        const engine::JsonNode time = root[Member];
        if (!root.IsObject() || !time.IsNumber()) {
            result.error = std::string("expected {\"") + Member + "\": seconds}";
            return result;
        }
        const double seconds = time.AsDouble();
        if (!std::isfinite(seconds)) {
            result.error = "the time " + std::to_string(seconds) + " is no calendar time";
            return result;
        }
        // A time such as -5 gives Unknown with no error text; 0 itself still counts as a time.
        if (seconds < 0.0) {
            result.status = LastSeenRead::Status::Unknown;
            return result;
        }
        result.time = seconds;
        result.status = LastSeenRead::Status::Read;
    } catch (const engine::JsonError& e) {
        result.error = e.what();
    }
    return result;
}

std::string LastSeenText(double time) {
    // Seventeen significant digits read back as the same number.
    char number[64];
    // The longest result has 24 characters, so the buffer does not cut it.
    std::snprintf(number, sizeof number, "%.17g", time);
    return std::string("{\"") + Member + "\": " + number + "}\n";
}

std::string WriteLastSeen(const std::string& path, double time) {
    return engine::WriteFileAtomically(path, LastSeenText(time));
}

}  // namespace game
