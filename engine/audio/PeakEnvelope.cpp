#include "engine/audio/PeakEnvelope.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

constexpr long long kBlock = static_cast<long long>(PeakEnvelope::kBlock);

long long FloorDiv(long long a, long long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Each block's peak widened by `radius` blocks either side, straight or round a loop.
std::vector<float> Widen(const std::vector<float>& raw, long long radius, bool round) {
    const long long n = static_cast<long long>(raw.size());
    std::vector<float> out(raw.size(), 0.0f);
    for (long long k = 0; k < n; ++k) {
        float m = 0.0f;
        if (round && 2 * radius + 1 >= n) {
            m = *std::max_element(raw.begin(), raw.end());
        } else {
            for (long long j = k - radius; j <= k + radius; ++j) {
                const long long at = round ? (j % n + n) % n : j;
                if (at >= 0 && at < n)
                    m = std::max(m, raw[static_cast<size_t>(at)]);
            }
        }
        out[static_cast<size_t>(k)] = m;
    }
    return out;
}

}  // namespace

PeakEnvelope::PeakEnvelope(const std::vector<float>& samples, int sampleRate, double slackSeconds)
    : rate_(sampleRate > 0 ? sampleRate : 1),
      samples_(static_cast<long long>(samples.size())),
      seconds_(static_cast<double>(samples.size()) / rate_),
      slack_(std::isfinite(slackSeconds) ? std::max(0.0, slackSeconds) : 0.0),
      slackBlocks_(
          static_cast<long long>(std::ceil(slack_ * rate_ / static_cast<double>(kBlock)))) {
    raw_.assign(static_cast<size_t>((samples_ + kBlock - 1) / kBlock), 0.0f);
    for (size_t i = 0; i < samples.size(); ++i) {
        const float v = samples[i];
        // As the device gets it: 16 bits, rounded to the nearest step.
        const float a = std::isfinite(v) ? std::min(1.0f, std::fabs(v)) : 0.0f;
        const float device = static_cast<float>(std::lrint(a * 32767.0f)) / 32767.0f;
        float& block = raw_[i / PeakEnvelope::kBlock];
        block = std::max(block, std::max(a, device));
        peak_ = std::max(peak_, std::max(a, device));
    }
    line_ = Widen(raw_, slackBlocks_, false);
    loop_ = Widen(raw_, slackBlocks_ + 1, true);
}

float PeakEnvelope::Largest(const std::vector<float>& blocks, long long first, long long last) {
    const long long n = static_cast<long long>(blocks.size());
    first = std::clamp(first, 0LL, n - 1);
    last = std::clamp(last, 0LL, n - 1);
    float m = 0.0f;
    for (long long k = first; k <= last; ++k)
        m = std::max(m, blocks[static_cast<size_t>(k)]);
    return m;
}

float PeakEnvelope::Within(long long from, long long to, bool loop, bool slack) const {
    const long long n = static_cast<long long>(raw_.size());
    const long long first = FloorDiv(from, kBlock);
    const long long last = FloorDiv(to - 1, kBlock);
    const long long reach = slack ? slackBlocks_ : 0;
    if (last < -reach || first > n - 1 + reach)
        return 0.0f;
    if (!slack)
        return Largest(raw_, first, last);
    return Largest(loop ? loop_ : line_, first, last);
}

float PeakEnvelope::Over(double from, double to, bool loop, bool slack) const {
    if (samples_ == 0 || !std::isfinite(from) || !std::isfinite(to))
        return samples_ == 0 ? 0.0f : peak_;
    long long a = static_cast<long long>(std::floor(from * rate_));
    long long c = std::max(a + 1, static_cast<long long>(std::ceil(to * rate_)));
    if (!loop)
        return Within(a, c, false, slack);
    if (c - a >= samples_)
        return peak_;
    const long long length = c - a;
    a = (a % samples_ + samples_) % samples_;
    const long long end = a + length;
    if (end <= samples_)
        return Within(a, end, true, slack);
    return std::max(Within(a, samples_, true, slack), Within(0, end - samples_, true, slack));
}

}  // namespace engine::audio
