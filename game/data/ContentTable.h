#pragma once
// Reads one content table: a JSON object whose members are keyed by decimal integers.
// Anything that keeps the table from being read whole is fatal: the game cannot run on half
// of its content.

#include <functional>
#include <string>

#include "engine/json/Json.h"

namespace game {

// Calls `row` for each member in text order with its key as an integer. Throws
// engine::FatalError naming the table (and the key) when the resource is missing, is not a
// JSON object, has a key that is not a decimal int32, repeats a key's value, or when `row`
// throws for a member.
void ReadContentTable(const std::string& name,
                      const std::function<void(int key, const engine::JsonNode& value)>& row);

}  // namespace game
