// The sound recipe parser on any text. Parsing either gives a recipe or throws RecipeError; a
// recipe that parsed renders (when short enough to render per input) to finite samples
// within -1..1.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/RecipeParser.h"
#include "engine/audio/Synthesizer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The lowest rate the synthesizer takes, and a budget of note samples per input: a recipe
// may ask for up to 1500 s of notes, far too slow to render for every input.
constexpr int kRate = 8000;
constexpr double kRenderBudgetSeconds = 4.0;

double NoteSeconds(const engine::audio::ClipRecipe& recipe) {
    double seconds = 0.0;
    for (const engine::audio::Note& n : recipe.notes)
        seconds += n.duration + std::max(n.tone.envelope.release, 0.002f);
    return seconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using grove::fuzz::Check;
    engine::audio::ClipRecipe recipe;
    try {
        recipe = engine::audio::ParseSoundRecipe(grove::fuzz::AsText(data, size), "fuzz.json");
    } catch (const engine::audio::RecipeError&) {
        return 0;
    }
    Check(!recipe.name.empty(), "a recipe has a name");
    Check(recipe.loopSeconds > 0.0 || !recipe.notes.empty(), "an effect has notes");
    const size_t length = engine::audio::RenderedLength(recipe, kRate);
    Check(length <= static_cast<size_t>(engine::audio::kMaxClipSeconds * kRate) + 1,
          "a clip lasts at most the longest clip");
    if (length > kRenderBudgetSeconds * kRate || NoteSeconds(recipe) > kRenderBudgetSeconds)
        return 0;
    const std::vector<float> samples = engine::audio::RenderSamples(recipe, kRate);
    Check(samples.size() == length, "the samples are as many as the length says");
    for (float v : samples)
        Check(std::isfinite(v) && v >= -1.0f && v <= 1.0f, "samples are finite and in -1..1");
    return 0;
}
