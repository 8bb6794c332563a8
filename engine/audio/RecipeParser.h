#pragma once
// Reads sound recipes from JSON. Two kinds of document, told apart by their members:
//   an effect: {"name", "volume"?, "notes": [note...]}
//   a loop:    {"name", "volume"?, "tempo", "beats", "tracks": [track...]}
// A track is a tone with a pattern of steps ("C5 - E5 . | x X"); it repeats to fill the loop.
// content/sounds/README.md describes every member. Unknown members are refused, so a typo is
// an error rather than a silent default.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/audio/SoundRecipe.h"

namespace engine::audio {

// What is wrong with a recipe: where (the file as the caller named it, and the member's path,
// like "notes[2].envelope.attack"; empty for the document as a whole) and what.
class RecipeError : public std::runtime_error {
  public:
    RecipeError(std::string source, std::string member, std::string problem);

    const std::string& source() const { return source_; }
    const std::string& member() const { return member_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string source_, member_, problem_;
};

// The recipe in `text`; `source` names it in errors. Throws RecipeError.
ClipRecipe ParseSoundRecipe(std::string_view text, const std::string& source);

// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3", octaves 0 to 8;
// nullopt when `name` is not one.
std::optional<double> NoteFrequency(std::string_view name);

}  // namespace engine::audio
