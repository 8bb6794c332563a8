#pragma once
// The keys of a content table that loaded, read through the same table reader.

#include <string>
#include <vector>

#include "game/data/ContentTable.h"

namespace grove::fuzz {

inline std::vector<int> TableKeys(const std::string& name) {
    std::vector<int> keys;
    game::ReadContentTable(name, [&](int key, const engine::JsonNode&) { keys.push_back(key); });
    return keys;
}

}  // namespace grove::fuzz
