#pragma once
// How loud a voice may play so that the sum of every voice stays under the ceiling. Every
// clip is known ahead, sample for sample, and so is where each voice is in its clip: the
// bound is worked out over the whole time the voice will sound, when it starts (or comes back),
// and the device plays it on its own from then on, whatever the frame rate.
//
// Two answers: one gain for the whole voice (AllowedGain), or a gain curve over the voice's
// clip (PlanGainCurve) that dips only where the voice would meet the others' loud moments,
// gliding down and back so that the dip is heard as the voice giving way, not as a click.

#include <span>
#include <vector>

#include "engine/audio/PeakEnvelope.h"

namespace engine::audio {

// The peak the summed voices never pass: room below full scale for the device's resampling.
constexpr float kMixCeiling = 0.9f;
// The fastest a planned curve moves: from full gain to silence, or back, in this time.
constexpr double kCurveGlideSeconds = 0.02;

// A voice that sounds: its clip's outline, where it is (seconds into the clip, within a loop)
// and the highest gain it may play at.
struct SoundingVoice {
    const PeakEnvelope* envelope = nullptr;
    double position = 0.0;
    bool loop = false;
    float gain = 0.0f;
};

// The highest gain, at most `wanted`, for a voice `position` seconds into its clip, such that
// from now on it and `others` together never pass `ceiling`, with every position known only
// to within the envelopes' slack. 0 when there is no room at all.
float AllowedGain(const PeakEnvelope& envelope, double position, bool loop,
                  std::span<const SoundingVoice> others, float wanted, float ceiling = kMixCeiling);

// For a voice that starts now and does not loop: its gain over each block of its clip
// (PeakEnvelope::kBlock samples), each at most `wanted` and at most what that block allows
// against `others`, moving at most `wanted` per kCurveGlideSeconds.
std::vector<float> PlanGainCurve(const PeakEnvelope& envelope,
                                 std::span<const SoundingVoice> others, float wanted,
                                 float ceiling = kMixCeiling);

// `samples` (at the envelope's rate, in kBlock blocks) times a curve of PlanGainCurve divided
// by `wanted`: each sample's gain glides linearly between block boundaries and never passes
// its block's.
std::vector<float> ApplyGainCurve(const std::vector<float>& samples,
                                  const std::vector<float>& curve, float wanted);

}  // namespace engine::audio
