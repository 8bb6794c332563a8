/*
 * Walks a JSON object keyed by integers and hands each member to the caller's row callback,
 * turning failures into a FatalError that names the table. Callbacks can throw plain errors, such
 * as those of RequireNotNegative and RequireAtMost, and ReadContentTable adds the table name and
 * key. Rows are delivered one by one, so a callback may have run for earlier keys before a later
 * one fails.
 */
#include "game/data/ContentTable.h"

#include <charconv>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/core/Errors.h"
#include "engine/io/Resources.h"

namespace game {

namespace {

// Accepts an optional minus and digits only, so "-3" gives -3 while "", "-", "+5" and "1.5" give
// nothing. Leading zeros pass: "07" gives 7.
std::optional<int> ParseDecimalKey(const std::string& key) {
    size_t start = (!key.empty() && key[0] == '-') ? 1 : 0;
    if (key.size() == start)
        return std::nullopt;
    for (size_t i = start; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9')
            return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    // Digits alone do not prove the value fits: "2147483648" is one above the int32 maximum, and
    // from_chars reports it as out of range.
    if (ec != std::errc() || ptr != key.data() + key.size())
        return std::nullopt;
    return value;
}

}  // namespace

void FailContentTable(const std::string& name, const std::string& what) {
    throw engine::FatalError("Content table \"" + name + "\": " + what);
}

void RequireNotNegative(int32_t value, const std::string& member, const std::string& where) {
    if (value < 0)
        throw engine::JsonError(where + "\"" + member + "\" is " + std::to_string(value) +
                                ", must not be negative");
}

void RequireAtMost(int32_t value, int32_t most, const std::string& member,
                   const std::string& where) {
    if (value > most)
        throw engine::JsonError(where + "\"" + member + "\" is " + std::to_string(value) +
                                ", must be at most " + std::to_string(most));
}

void ReadContentTable(const std::string& name,
                      const std::function<void(int, const engine::JsonNode&)>& row) {
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text)
        FailContentTable(name, "resource not found");
    engine::JsonNode root;
    try {
        root = engine::ParseJson(*text);
    } catch (const engine::JsonError& e) {
        FailContentTable(name, std::string("cannot be read: ") + e.what());
    }
    if (!root.IsObject())
        FailContentTable(name, "expected a JSON object, found " + root.Describe());

    // Holds numbers, not key texts, so "7" and "07" count as the same key.
    std::set<int> seen;
    root.ForEachMember([&](const std::string& key, const engine::JsonNode& value) {
        std::optional<int> id = ParseDecimalKey(key);
        if (!id)
            FailContentTable(name, "key \"" + key + "\" is not a decimal integer");
        if (!seen.insert(*id).second)
            FailContentTable(name, "key \"" + key + "\" repeats the key " + std::to_string(*id));
        try {
            // The callback runs only after the key has passed both checks, so it can use the id as
            // unique within this read.
            row(*id, value);
        } catch (const engine::FatalError&) {
            // A FatalError passes unchanged; the handler below would wrap its message in a second
            // table prefix.
            throw;
        } catch (const std::exception& e) {
            FailContentTable(name, "key \"" + key + "\": " + e.what());
        }
    });
}

}  // namespace game
