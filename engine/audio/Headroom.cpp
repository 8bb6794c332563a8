#include "engine/audio/Headroom.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

// What each step of PeakEnvelope::blockSeconds() from `position` on allows the voice, at most
// `wanted`, until `horizon` seconds ahead.
std::vector<float> Needs(const PeakEnvelope& envelope, double position, bool loop,
                         std::span<const SoundingVoice> others, float wanted, float ceiling,
                         double horizon) {
    const double step = envelope.blockSeconds();
    std::vector<float> needs;
    needs.reserve(static_cast<size_t>(std::max(0.0, horizon / step)) + 1);
    for (long long i = 0; static_cast<double>(i) * step < horizon; ++i) {
        const double t = static_cast<double>(i) * step;
        const float own = envelope.Over(position + t, position + t + step, loop, false);
        if (own <= 0.0f) {
            needs.push_back(wanted);
            continue;
        }
        float rest = 0.0f;
        for (const SoundingVoice& o : others) {
            if (o.envelope == nullptr || o.gain <= 0.0f)
                continue;
            // Two loops drift against each other: the other counts at its peak throughout.
            const float bound =
                loop && o.loop ? o.envelope->peak()
                               : o.envelope->Over(o.position + t, o.position + t + step, o.loop);
            rest += o.gain * bound;
        }
        needs.push_back(std::clamp((ceiling - rest) / own, 0.0f, wanted));
    }
    return needs;
}

bool Usable(float wanted) {
    return std::isfinite(wanted) && wanted > 0.0f;
}

}  // namespace

float AllowedGain(const PeakEnvelope& envelope, double position, bool loop,
                  std::span<const SoundingVoice> others, float wanted, float ceiling) {
    if (!Usable(wanted) || envelope.seconds() <= 0.0)
        return 0.0f;
    if (!std::isfinite(position) || position < 0.0)
        position = 0.0;
    // How far ahead to look: to the end of a clip that does not loop; for a loop, one pass
    // of it and past the end of every other voice that will end.
    double horizon = envelope.seconds() - (loop ? 0.0 : std::min(position, envelope.seconds()));
    if (loop)
        for (const SoundingVoice& o : others)
            if (o.envelope != nullptr && !o.loop)
                horizon = std::max(horizon,
                                   o.envelope->seconds() - o.position + o.envelope->slackSeconds());
    const std::vector<float> needs =
        Needs(envelope, position, loop, others, wanted, ceiling, horizon);
    float gain = wanted;
    for (float n : needs)
        gain = std::min(gain, n);
    return gain;
}

std::vector<float> PlanGainCurve(const PeakEnvelope& envelope,
                                 std::span<const SoundingVoice> others, float wanted,
                                 float ceiling) {
    if (!Usable(wanted) || envelope.seconds() <= 0.0)
        return {};
    std::vector<float> curve =
        Needs(envelope, 0.0, false, others, wanted, ceiling, envelope.seconds());
    // The lowest curve under the needs that glides no faster than allowed: each block's
    // gain is the least over all blocks of their need plus the glide between them.
    const float glide = static_cast<float>(wanted * envelope.blockSeconds() / kCurveGlideSeconds);
    for (size_t k = 1; k < curve.size(); ++k)
        curve[k] = std::min(curve[k], curve[k - 1] + glide);
    for (size_t k = curve.size(); k-- > 1;)
        curve[k - 1] = std::min(curve[k - 1], curve[k] + glide);
    return curve;
}

std::vector<float> ApplyGainCurve(const std::vector<float>& samples,
                                  const std::vector<float>& curve, float wanted) {
    std::vector<float> out(samples);
    if (curve.empty() || !Usable(wanted))
        return out;
    const size_t block = PeakEnvelope::kBlock;
    const size_t n = curve.size();
    const float scale = 1.0f / wanted;
    // At a boundary the lower of the two blocks' gains, so a glide inside a block never
    // rises above that block's own.
    auto boundary = [&](size_t k) {
        if (k == 0)
            return curve[0];
        if (k >= n)
            return curve[n - 1];
        return std::min(curve[k - 1], curve[k]);
    };
    for (size_t k = 0; k * block < out.size(); ++k) {
        const size_t from = k * block;
        const size_t to = std::min(out.size(), from + block);
        if (k >= n) {
            for (size_t i = from; i < to; ++i)
                out[i] *= curve[n - 1] * scale;
            continue;
        }
        const float start = boundary(k) * scale;
        const float step = (boundary(k + 1) * scale - start) / static_cast<float>(block);
        for (size_t i = from; i < to; ++i)
            out[i] *= start + step * static_cast<float>(i - from);
    }
    return out;
}

}  // namespace engine::audio
