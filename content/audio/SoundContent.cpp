/*
 * Turns the JSON recipes under the content root into audio clips and shares them out in the sound
 * manager. BuildSounds runs first of the content parts: LoadSoundClips lists, parses and
 * synthesizes the recipes, then the music and the effects go to their separate controls. SoundClip
 * searches both controls by name, for the final check here and for the sound hooks added at the
 * end of the build. Broken or incomplete content ends in a FatalError.
 */
#include "content/audio/SoundContent.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "engine/audio/RecipeParser.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/Errors.h"
#include "engine/io/Resources.h"
#include "engine/runtime/Runtime.h"
#include "game/feedback/GameSoundManager.h"

namespace content {

namespace {

constexpr const char* kFolder = "sounds";

// For faults of the folder as a whole; a fault in one recipe is thrown with that file's name
// instead.
[[noreturn]] void Fail(const std::string& what) {
    throw engine::FatalError("Sound recipes: " + what);
}

std::vector<std::filesystem::path> RecipeFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        Fail("cannot read the folder \"" + folder.string() + "\": " + ec.message());
    std::vector<std::filesystem::path> files;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            Fail("cannot read the folder \"" + folder.string() + "\": " + ec.message());
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting fixes the order of the clips and which of
    // two files is blamed for a shared name.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<std::shared_ptr<engine::AudioClip>> LoadSoundClips(
    const std::filesystem::path& folder) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::map<std::string, std::string> fileOf;  // clip name -> the recipe that made it
    for (const std::filesystem::path& file : RecipeFiles(folder)) {
        const std::string source = folder.filename().string() + "/" + file.filename().string();
        std::optional<std::string> text = engine::ReadTextFile(file);
        if (!text)
            throw engine::FatalError("Sound recipe \"" + source + "\": cannot be read");
        engine::audio::ClipRecipe recipe;
        try {
            recipe = engine::audio::ParseSoundRecipe(*text, source);
        } catch (const engine::audio::RecipeError& e) {
            throw engine::FatalError(e.what());
        }
        // emplace keeps the earlier entry when the name is taken. If a.json and b.json both make
        // "Coin", the error blames b.json and it->second names a.json as the first owner.
        if (auto [it, fresh] = fileOf.emplace(recipe.name, source); !fresh)
            throw engine::FatalError("Sound recipe \"" + source + "\": member \"name\": \"" +
                                     recipe.name + "\" is already the name of " + it->second);
        clips.push_back(engine::audio::Synthesize(recipe));
    }
    if (clips.empty())
        Fail("no recipe (*.json) in \"" + folder.string() + "\"");
    return clips;
}

void BuildSounds(GameLevelContext& ctx) {
    const std::filesystem::path folder =
        engine::Runtime::Current().resources().contentRoot() / kFolder;
    game::GameSoundManager& sound = ctx.sound;
    for (auto& clip : LoadSoundClips(folder)) {
        if (clip->name() == clips::kMusic)
            sound.musicControl.audioclip = std::move(clip);
        else
            sound.sfxControl.push_back({std::move(clip), 0});
    }
    // Runs after the clips are handed over, because SoundClip looks in the sound manager. Without
    // it a missing clip would go unnoticed, as the hooks skip a null one.
    for (const char* name : {clips::kMusic, clips::kCoin, clips::kUpgrade, clips::kRangeLevelUp,
                             clips::kLevelUp, clips::kButton, clips::kPlantBuild, clips::kPlantPick,
                             clips::kBattle, clips::kWin, clips::kLose})
        if (!SoundClip(sound, name))
            Fail("no recipe in \"" + folder.string() + "\" makes the clip \"" + name + "\"");
}

std::shared_ptr<engine::AudioClip> SoundClip(const game::GameSoundManager& sound,
                                             std::string_view name) {
    // Both controls may hold empty clip pointers, so each is tested before its name is read.
    if (sound.musicControl.audioclip && sound.musicControl.audioclip->name() == name)
        return sound.musicControl.audioclip;
    for (const auto& entry : sound.sfxControl)
        if (entry.audioclip && entry.audioclip->name() == name)
            return entry.audioclip;
    return nullptr;
}

}  // namespace content
