/*
 * Looks a name up among the texts held in memory, then as a .json file under the content root, the
 * static call going through the current runtime's store.
 */
#include "engine/io/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/runtime/Runtime.h"

namespace engine {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // An empty file sets the failbit of `text`, not the badbit of `in`, so it gives an empty
    // string, not nullopt.
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::optional<std::string> ResourceStore::LoadText(const std::string& name) const {
    if (auto it = overrides_.find(name); it != overrides_.end())
        return it->second;
    // Names are plain identifiers, never paths.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
        return std::nullopt;
    for (const char* dir : {"tables", ""}) {
        std::filesystem::path p = root_ / dir / (name + ".json");
        std::error_code ec;
        // With the error_code a failed check counts as no file here instead of throwing.
        if (std::filesystem::is_regular_file(p, ec))
            return ReadTextFile(p);
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    return Runtime::Current().resources().LoadText(name);
}

}  // namespace engine
