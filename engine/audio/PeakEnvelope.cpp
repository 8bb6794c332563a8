/*
 * Reduces a clip to one peak per block and answers, through Over, how loud any stretch of it can
 * get, erring on the high side. The constructor reads the samples once and stores the plain peaks,
 * the overall peak and two widened copies, one for straight play and one for loops, in which each
 * block already includes its neighbours within the slack. Over turns seconds into samples and
 * splits a loop at its seam, Within picks the set of blocks, and Largest scans them.
 */
#include "engine/audio/PeakEnvelope.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

constexpr long long kBlockFrames = static_cast<long long>(PeakEnvelope::kBlock);
constexpr float kHalfStep = 0.5f / 32767.0f;  // the most 16-bit rounding adds

// Division that rounds down for negative a as well, with b positive. Plain division would put
// sample -1 in block 0; here it lands in block -1, before the clip.
long long FloorDiv(long long a, long long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Each block's peak widened by `radius` blocks either side, straight (silence past the ends)
// or round a loop. The largest of each window of 2 * radius + 1 in one pass either way
// over the blocks (van Herk's method).
std::vector<float> Widen(const std::vector<float>& raw, long long radius, bool round) {
    const long long n = static_cast<long long>(raw.size());
    const long long width = 2 * radius + 1;
    if (n == 0)
        return {};
    if (round && width >= n)
        return std::vector<float>(raw.size(), *std::max_element(raw.begin(), raw.end()));
    // The blocks with `radius` more on either side: silence, or the loop's other end.
    std::vector<float> ext(static_cast<size_t>(n + 2 * radius), 0.0f);
    for (long long i = 0; i < n + 2 * radius; ++i) {
        const long long at = i - radius;
        if (at >= 0 && at < n)
            ext[static_cast<size_t>(i)] = raw[static_cast<size_t>(at)];
        else if (round)
            ext[static_cast<size_t>(i)] = raw[static_cast<size_t>((at % n + n) % n)];
    }
    const size_t m = ext.size();
    const size_t w = static_cast<size_t>(width);
    // The blocks are cut into runs of w. A window of w blocks touches at most two runs, so its
    // maximum is the larger of toEnd at its first block and fromStart at its last. For peaks 0.1,
    // 0.5, 0.2, 0 and radius 1, played straight, the result is 0.5, 0.5, 0.5, 0.2.
    std::vector<float> fromStart(m), toEnd(m);
    for (size_t i = 0; i < m; ++i)
        fromStart[i] = i % w == 0 ? ext[i] : std::max(fromStart[i - 1], ext[i]);
    for (size_t i = m; i-- > 0;)
        toEnd[i] = i + 1 == m || (i + 1) % w == 0 ? ext[i] : std::max(toEnd[i + 1], ext[i]);
    std::vector<float> out(raw.size());
    for (size_t k = 0; k < raw.size(); ++k)
        out[k] = std::max(toEnd[k], fromStart[k + w - 1]);
    return out;
}

}  // namespace

PeakEnvelope::PeakEnvelope(const std::vector<float>& samples, int sampleRate, double slackSeconds)
    : rate_(sampleRate > 0 ? sampleRate : 1),
      samples_(static_cast<long long>(samples.size())),
      seconds_(static_cast<double>(samples.size()) / rate_),
      slack_(std::isfinite(slackSeconds) ? std::max(0.0, slackSeconds) : 0.0),
      slackBlocks_(
          static_cast<long long>(std::ceil(slack_ * rate_ / static_cast<double>(kBlockFrames)))) {
    raw_.assign(static_cast<size_t>((samples_ + kBlockFrames - 1) / kBlockFrames), 0.0f);
    for (size_t k = 0; k < raw_.size(); ++k) {
        const size_t from = k * PeakEnvelope::kBlock;
        const size_t to = std::min(samples.size(), from + PeakEnvelope::kBlock);
        float block = 0.0f;
        for (size_t i = from; i < to; ++i) {
            // Past full scale (infinity too) the device clamps; NaN it plays as silence.
            const float a = std::fabs(samples[i]);
            block = std::max(block, a <= 1.0f ? a : (a > 1.0f ? 1.0f : 0.0f));
        }
        // As the device gets it: 16 bits, rounded to the nearest step.
        if (block > 0.0f)
            block = std::min(1.0f, block + kHalfStep);
        raw_[k] = block;
        peak_ = std::max(peak_, block);
    }
    line_ = Widen(raw_, slackBlocks_, false);
    // The last block may be only partly filled, so crossing the seam covers less time than the
    // block count suggests. One more block of radius makes up for it.
    loop_ = Widen(raw_, slackBlocks_ + 1, true);
}

// Needs at least one block, or the clamp has no valid range; Over returns early for an empty clip.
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
    const long long first = FloorDiv(from, kBlockFrames);
    // The end is exclusive: a range from 0 to kBlock touches block 0 alone.
    const long long last = FloorDiv(to - 1, kBlockFrames);
    const long long reach = slack ? slackBlocks_ : 0;
    // With slack, a range just outside the clip may still be heard, so it is clamped to the edge
    // block. Only beyond the reach is it silence.
    if (last < -reach || first > n - 1 + reach)
        return 0.0f;
    if (!slack)
        return Largest(raw_, first, last);
    return Largest(loop ? loop_ : line_, first, last);
}

float PeakEnvelope::Over(double from, double to, bool loop, bool slack) const {
    // An unusable time gets the clip's overall peak, the highest answer possible, rather than
    // silence.
    if (samples_ == 0 || !std::isfinite(from) || !std::isfinite(to))
        return samples_ == 0 ? 0.0f : peak_;
    // Rounded outwards and at least one sample long, so a sample touched in part counts in full:
    // 10.5 to 20.5 samples becomes 10 up to, not including, 21.
    long long a = static_cast<long long>(std::floor(from * rate_));
    long long c = std::max(a + 1, static_cast<long long>(std::ceil(to * rate_)));
    if (!loop)
        return Within(a, c, false, slack);
    if (c - a >= samples_)
        return peak_;
    const long long length = c - a;
    // Folds the start into the first pass, negative values too. In a loop of 1000 samples, 2900 to
    // 3100 becomes 900 to 1100, which is then looked up as 900 to 1000 and 0 to 100.
    a = (a % samples_ + samples_) % samples_;
    const long long end = a + length;
    if (end <= samples_)
        return Within(a, end, true, slack);
    return std::max(Within(a, samples_, true, slack), Within(0, end - samples_, true, slack));
}

}  // namespace engine::audio
