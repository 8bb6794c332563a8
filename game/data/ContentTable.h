#pragma once
// Reads one content table: a JSON object whose members are keyed by decimal integers.
// Anything that keeps the table from being read whole is fatal: the game cannot run on half
// of its content.

#include <cstdint>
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

// The error ReadContentTable throws, for a fault found once the table's rows are read.
[[noreturn]] void FailContentTable(const std::string& name, const std::string& what);

// For a `row` callback: throws engine::JsonError when `member` (a JSON member name, shown after
// `where`) holds a negative value, so the table's error names the key and the member.
void RequireNotNegative(int32_t value, const std::string& member, const std::string& where = {});
// The same for a value above `most`.
void RequireAtMost(int32_t value, int32_t most, const std::string& member,
                   const std::string& where = {});

}  // namespace game
