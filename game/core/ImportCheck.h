#pragma once
// The check of a save file a player brings in (the browser's import): it must hold a whole
// game this content can rebuild exactly, not merely something the start-up can repair. The
// start-up stays forgiving (SaveRestore.h); an import is refused whole, with the first problem
// in the player's words. Plain functions over what the content offers; ImportContentOfGame
// gathers that from the running game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace game {

class GameManager;

// A plant kind the game can build.
struct ImportKind {
    int32_t id = 0;
    std::string name;        // for messages
    int32_t levels = 0;      // levels 0 to levels - 1
    int32_t rangeLevel = 1;  // levels per range: a plant's range is its level / rangeLevel
    int32_t ranges = 0;      // ranges 0 to ranges - 1 have a model
};

// What the content offers an imported game.
struct ImportContent {
    std::vector<ImportKind> kinds;
    // Per island, in island order: the build cells, as (x, z) in its ground's frame.
    std::vector<std::vector<glm::vec2>> cells;
    int32_t maxLevel = 0;  // the highest player level
};

// The largest save of this content: a plant on every cell, each value written at its longest,
// and a little room for an editor's whitespace (at most MaxSaveBytes, what a start-up reads).
// A real game's save is never larger.
size_t MaxImportBytes(const ImportContent& content);

// Why `text` is not a whole game of `content`, in words for the player; empty when it is.
// Refused before any parsing: text above MaxImportBytes, and bytes that are not UTF-8.
std::string CheckImport(std::string_view text, const ImportContent& content);

// What the running game offers (its plant assets and table, its islands' grounds and build
// cell size, the player level table). Empty when the game has not started.
ImportContent ImportContentOfGame(const GameManager& hub);

}  // namespace game
