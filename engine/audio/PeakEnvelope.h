#pragma once
// A clip's outline for planning a mix: the peak of every short block of its samples. The
// device plays each voice on its own, and the game knows a voice's position only to within a
// slack (the device's mixing period), so a query over a stretch of the clip answers for that
// stretch widened by the slack either side: a bound on |sample| wherever the voice really is.

#include <cstddef>
#include <vector>

namespace engine::audio {

class PeakEnvelope {
  public:
    static constexpr size_t kBlock = 64;  // samples per block: 3 ms at 22050 Hz

    // Bounds what the device plays: NaN counts as silence, anything past full scale (the
    // device clamps it, or silences infinity) as full scale, and each block's peak allows
    // for the rounding to 16 bits.
    PeakEnvelope(const std::vector<float>& samples, int sampleRate, double slackSeconds);

    double seconds() const { return seconds_; }
    double blockSeconds() const { return static_cast<double>(kBlock) / rate_; }
    double slackSeconds() const { return slack_; }
    float peak() const { return peak_; }

    // A bound on |sample| over clip time [from, to) in seconds, widened by the slack (`slack`
    // false: exactly the blocks the stretch touches). A loop wraps round; past either end of
    // a clip that does not loop there is silence.
    float Over(double from, double to, bool loop, bool slack = true) const;

  private:
    // The largest of blocks[first..last] (clamped to the clip's blocks).
    static float Largest(const std::vector<float>& blocks, long long first, long long last);
    // Over a stretch of samples [from, to) inside one pass of the clip.
    float Within(long long from, long long to, bool loop, bool slack) const;

    int rate_;
    long long samples_;
    double seconds_;
    double slack_;
    long long slackBlocks_;
    float peak_ = 0.0f;
    std::vector<float> raw_;   // each block's own peak
    std::vector<float> line_;  // the largest within slackBlocks_ blocks of each
    std::vector<float> loop_;  // the same round a loop, one block wider for its partial last
};

}  // namespace engine::audio
