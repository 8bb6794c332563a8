#pragma once
// The game's sound clips, synthesized from the recipes in <content>/sounds/*.json when the game
// level is built, and handed to the sound manager: the music to musicControl, every other clip
// to sfxControl. The rest of the level's content finds its clips there by name.

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "content/levels/GameLevelContext.h"
#include "engine/services/AudioClip.h"

namespace game {
class GameSoundManager;
}

namespace content {

// Clip names the content wires; the recipes must provide each of them. The two placement
// effects are looked up by the game under these names.
namespace clips {
inline constexpr const char* kMusic = "Island Breeze";
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kUpgrade = "Upgrade";
inline constexpr const char* kRangeLevelUp = "RangeLevelUp";
inline constexpr const char* kLevelUp = "LevelUp";
inline constexpr const char* kButton = "Button";
inline constexpr const char* kPlantBuild = "Special (6)";
inline constexpr const char* kPlantPick = "Map Open";
inline constexpr const char* kBattle = "Battle";
inline constexpr const char* kWin = "Win";
inline constexpr const char* kLose = "Lose";
}  // namespace clips

// Every *.json recipe in `folder`, in file-name order, synthesized. Throws engine::FatalError
// naming the file (and the member) when the folder cannot be read, a recipe is broken, or two
// recipes share a clip name.
std::vector<std::shared_ptr<engine::AudioClip>> LoadSoundClips(const std::filesystem::path& folder);

// Loads the content folder's recipes into ctx.sound. Throws engine::FatalError as
// LoadSoundClips does, and when a clip named in `clips` is missing.
void BuildSounds(GameLevelContext& ctx);

// The clip of that name among the sound manager's authored clips, or nullptr.
std::shared_ptr<engine::AudioClip> SoundClip(const game::GameSoundManager& sound,
                                             std::string_view name);

}  // namespace content
