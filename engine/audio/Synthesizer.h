#pragma once
// Turns a clip recipe into mono samples. Deterministic: the same recipe at the same rate gives
// the same samples, noise included (each note seeds its own generator). Every note starts and
// ends at silence; a loop is exactly its length long, with notes still sounding at its end
// faded out by then; the mix is soft-limited into -1..1.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/services/AudioClip.h"

namespace engine::audio {

// Samples the recipe renders to: a loop's length, or up to the end of the last release.
// Notes with negative or non-finite times are skipped; clips stop at kMaxClipSeconds.
size_t RenderedLength(const ClipRecipe& recipe, int sampleRate = kDefaultSampleRate);

std::vector<float> RenderSamples(const ClipRecipe& recipe, int sampleRate = kDefaultSampleRate);

// A new clip named after the recipe.
std::shared_ptr<AudioClip> Synthesize(const ClipRecipe& recipe,
                                      int sampleRate = kDefaultSampleRate);

}  // namespace engine::audio
