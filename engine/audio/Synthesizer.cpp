/*
 * Renders a recipe's notes one after another into a shared float buffer, then limits the mix.
 * LengthOf sizes the buffer and RenderNote fills it; both take a note's timing from SpanOf, so
 * length and samples agree. Each valid note runs through oscillator and overtones, high-pass,
 * low-pass, envelope and volume, and is added to what is already there. Oscillators and filters
 * are made anew per note, so only the buffer carries over.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::audio {

namespace {

constexpr float kTwoPi = 6.28318530717958647f;
constexpr double kMinRelease = 0.002;  // seconds; shorter ends would click
constexpr double kLoopCutFade = 0.01;  // seconds over which a note cut by a loop's end fades
constexpr float kLimitKnee = 0.75f;    // below this the mix passes unchanged
constexpr int kPitchBlock = 16;        // samples between pitch updates
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

// sin(2*pi*p) for p in [0, 1): a polynomial on the quarter wave, well under 1e-5 off, and
// far cheaper than std::sin per sample.
float Sine01(float p) {
    // Folds the phase onto x in [-0.25, 0.25], where the polynomial holds. For p = 0.25, x is
    // -0.25, y is -pi/2, s is about -1 and the result is 1.
    float x = p - 0.5f;  // sin(2*pi*p) = -sin(2*pi*x)
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x;
    const float y = kTwoPi * x;
    const float y2 = y * y;
    const float s =
        y * (1.0f + y2 * (-1.0f / 6.0f +
                          y2 * (1.0f / 120.0f + y2 * (-1.0f / 5040.0f + y2 * (1.0f / 362880.0f)))));
    return -s;
}

// Smooths a step at phase 0 over one sample, so square and saw alias far less.
float PolyBlep(float t, float dt) {
    // The correction climbs from 0 to 1 just before the wrap and from -1 to 0 just after it, so a
    // jump from -1 to 1 meets at 0. With dt = 0 neither branch is taken and nothing divides by
    // zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Oscillator {
  public:
    // Random's shifts and xors would keep a zero state at zero for good, so a zero seed is
    // replaced.
    Oscillator(Waveform wave, float duty, uint32_t seed)
        : wave_(wave), duty_(duty), random_(seed == 0 ? 0x9E3779B9u : seed) {
        held_ = Random();
    }

    float duty() const { return duty_; }

    // The next sample; `dt` is the phase step (frequency / rate), 0 for white noise.
    float Next(float dt) {
        float v = 0.0f;
        switch (wave_) {
            case Waveform::Sine:
                v = Sine01(phase_);
                break;
            case Waveform::Square: {
                float falling = phase_ - duty_;
                if (falling < 0.0f)
                    falling += 1.0f;
                // The rising edge at phase 0 adds its correction, the falling one at duty_
                // subtracts it. A duty of 0.25 has a mean of 2 * 0.25 - 1 = -0.5; without it the
                // levels are 1.5 and -0.5.
                v = (phase_ < duty_ ? 1.0f : -1.0f) + PolyBlep(phase_, dt) - PolyBlep(falling, dt) -
                    (2.0f * duty_ - 1.0f);  // minus its mean
                break;
            }
            case Waveform::Triangle: {
                float t = phase_ + 0.25f;
                if (t >= 1.0f)
                    t -= 1.0f;
                v = 1.0f - 4.0f * std::fabs(t - 0.5f);
                break;
            }
            case Waveform::Saw:
                v = 2.0f * phase_ - 1.0f - PolyBlep(phase_, dt);
                break;
            case Waveform::Noise:
                v = dt > 0.0f ? held_ : Random();
                break;
        }
        phase_ += dt;
        if (phase_ >= 1.0f) {
            phase_ -= std::floor(phase_);
            if (wave_ == Waveform::Noise)
                held_ = Random();  // pitched noise: a new value each period
        }
        return v;
    }

  private:
    float Random() {
        random_ ^= random_ << 13;
        random_ ^= random_ >> 17;
        random_ ^= random_ << 5;
        // The top 24 bits, which a float holds exactly, scaled to [-1, 1): 0 gives -1, 8388608
        // gives 0.
        return static_cast<float>(random_ >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }

    Waveform wave_;
    float duty_;
    uint32_t random_;
    float phase_ = 0.0f;
    float held_ = 0.0f;
};

class OnePole {
  public:
    OnePole(double cutoff, int rate) {
        // A cut-off of 0, or one at or above half the rate, leaves a_ at 0 and the filter off.
        // 1000 Hz at a rate of 22050 gives about 0.248.
        if (cutoff > 0.0 && cutoff < rate * 0.5)
            a_ = static_cast<float>(1.0 - std::exp(-2.0 * 3.14159265358979 * cutoff / rate));
    }
    bool on() const { return a_ > 0.0f; }
    float Low(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

  private:
    float a_ = 0.0f;
    float y_ = 0.0f;
};

int64_t Samples(double seconds, int rate) {
    return static_cast<int64_t>(std::llround(seconds * rate));
}

// Notes a parsed recipe never holds (negative or non-finite values) are skipped.
bool Valid(const Note& n) {
    const Tone& t = n.tone;
    const Envelope& e = t.envelope;
    for (double v : {n.start, n.duration, n.frequency, static_cast<double>(e.attack),
                     static_cast<double>(e.decay), static_cast<double>(e.release),
                     static_cast<double>(t.lowpass), static_cast<double>(t.highpass),
                     static_cast<double>(t.vibrato.rate), static_cast<double>(t.slideTime)})
        if (!std::isfinite(v) || v < 0.0)
            return false;
    for (float v : {t.volume, t.slide, t.vibrato.depth, t.vibrato.delay, e.sustain})
        if (!std::isfinite(v))
            return false;
    for (const Partial& p : t.partials)
        if (!std::isfinite(p.ratio) || !std::isfinite(p.volume))
            return false;
    // The upper bounds keep sample counts and their sums far inside int64_t; a positive duration
    // gives RenderNote's slide a divisor above zero.
    return n.duration > 0.0 && n.start < kMaxClipSeconds && n.duration <= kMaxClipSeconds &&
           e.attack <= kMaxClipSeconds && e.decay <= kMaxClipSeconds &&
           e.release <= kMaxClipSeconds;
}

// Where a note sounds, in samples: attack, decay and hold make up `held`, then the release.
struct Span {
    int64_t start, attack, decay, held, release;
    float sustain;
    int64_t end() const { return start + held + release; }
};

Span SpanOf(const Note& n, int rate) {
    const Envelope& e = n.tone.envelope;
    Span s;
    s.start = Samples(n.start, rate);
    // Attack and release last at least one sample because the envelope divides by them. Decay may
    // be 0: HeldLevel then skips its branch.
    s.attack = std::max<int64_t>(1, Samples(e.attack, rate));
    s.decay = Samples(e.decay, rate);
    s.sustain = std::clamp(e.sustain, 0.0f, 1.0f);
    s.held = std::max<int64_t>(1, Samples(n.duration, rate));
    s.release = std::max<int64_t>(1, Samples(std::max<double>(e.release, kMinRelease), rate));
    // Decayed to silence: nothing more to hear, so nothing more to compute.
    if (s.sustain <= 0.0f && s.decay > 0 && s.held > s.attack + s.decay) {
        // With attack 110, decay 2205 and 22050 samples held, held shrinks to 2315 and the note
        // ends 2316 samples after its start.
        s.held = s.attack + s.decay;
        s.release = 1;
    }
    return s;
}

// The envelope while held, `i` samples into the note.
float HeldLevel(const Span& s, int64_t i) {
    if (i < s.attack)
        return static_cast<float>(i) / static_cast<float>(s.attack);
    if (i < s.attack + s.decay) {
        const float u = static_cast<float>(i - s.attack) / static_cast<float>(s.decay);
        return s.sustain + (1.0f - s.sustain) * (1.0f - u) * (1.0f - u);
    }
    return s.sustain;
}

int64_t LengthOf(const ClipRecipe& recipe, int rate) {
    const int64_t cap = Samples(kMaxClipSeconds, rate);
    if (recipe.loopSeconds > 0.0)  // NaN is not: it falls through to the notes' length
        return Samples(std::min(recipe.loopSeconds, kMaxClipSeconds), rate);
    int64_t length = 0;
    for (const Note& n : recipe.notes)
        if (Valid(n))
            length = std::max(length, SpanOf(n, rate).end());
    return std::min(cap, length);
}

void RenderNote(const Note& note, uint32_t seed, int rate, std::vector<float>& out) {
    const Span s = SpanOf(note, rate);
    const int64_t length = static_cast<int64_t>(out.size());
    if (s.start >= length)
        return;
    // The note may run past the buffer, at a loop's end or at kMaxClipSeconds; this limit keeps
    // each write inside `out`.
    const int64_t total = std::min(s.held + s.release, length - s.start);
    // Cut short by a loop's end: fade to silence by then.
    const int64_t fade =
        s.held + s.release > total ? std::clamp<int64_t>(Samples(kLoopCutFade, rate), 1, total) : 0;
    // The release starts from the level the hold really reached, so there is no jump: 55 samples
    // held in an attack of 110 release from 0.5.
    const float releaseFrom = HeldLevel(s, s.held);
    const Tone& tone = note.tone;

    Oscillator osc(tone.wave, std::clamp(tone.duty, 0.05f, 0.95f), seed);
    struct Overtone {
        Oscillator osc;
        Partial partial;
    };
    std::vector<Overtone> overtones;
    if (tone.wave != Waveform::Noise)
        for (const Partial& p : tone.partials)
            if (p.ratio > 0.0f && p.volume != 0.0f)
                overtones.push_back({Oscillator(tone.wave, osc.duty(), seed + 1), p});
    OnePole low(tone.lowpass, rate);
    OnePole high(tone.highpass, rate);

    const double baseStep = note.frequency / rate;
    const bool bends = tone.slide != 0.0f || (tone.vibrato.rate > 0.0f && tone.vibrato.depth > 0);
    const double slideSeconds = tone.slideTime > 0.0f ? tone.slideTime : note.duration;
    // Periods per sample, at most half of one. A frequency of 0 stays 0 when the pitch bends,
    // since bending only multiplies it, so white noise stays white.
    float step = static_cast<float>(std::min(baseStep, 0.5));

    for (int64_t i = 0; i < total; ++i) {
        if (bends && i % kPitchBlock == 0) {
            const double t = static_cast<double>(i) / rate;
            // A slide of 12 semitones over 0.2 s stands at 6 after 0.1 s, a factor of about 1.414,
            // and stays at 12 afterwards.
            double semitones = tone.slide * std::min(t / slideSeconds, 1.0);
            if (tone.vibrato.rate > 0.0f && t > tone.vibrato.delay) {
                // Counted from the end of the delay, so the wobble sets in at zero offset;
                // dropping the whole periods keeps p in Sine01's range.
                double p = (t - tone.vibrato.delay) * tone.vibrato.rate;
                p -= std::floor(p);
                semitones += tone.vibrato.depth * Sine01(static_cast<float>(p));
            }
            step = static_cast<float>(std::min(baseStep * std::exp2(semitones / 12.0), 0.5));
        }
        float v = osc.Next(step);
        for (Overtone& o : overtones) {
            // At 3000 Hz and a rate of 22050, a partial of ratio 4 has a step of 0.544 and is left
            // out. Its phase stands still meanwhile.
            const float overStep = step * o.partial.ratio;
            if (overStep < 0.5f)  // above half the rate it would only alias
                v += o.partial.volume * o.osc.Next(overStep);
        }
        // The filters come before the envelope, so whatever they still carry fades with the note.
        if (high.on())
            v -= high.Low(v);
        if (low.on())
            v = low.Low(v);

        float level;
        if (i < s.held) {
            level = HeldLevel(s, i);
        } else {
            // The + 1 makes u reach 1 on the last release sample, so the note ends at exactly 0.
            const float u = static_cast<float>(i - s.held + 1) / static_cast<float>(s.release);
            level = releaseFrom * (1.0f - u) * (1.0f - u);
        }
        // Scales linearly from 1 on the first faded sample to 0 on the last. A fade of one sample
        // is plain silence, which avoids dividing by zero.
        if (fade > 0 && i >= total - fade)
            level *=
                fade > 1 ? static_cast<float>(total - 1 - i) / static_cast<float>(fade - 1) : 0.0f;
        out[static_cast<size_t>(s.start + i)] += v * level * tone.volume;
    }
}

float SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kLimitKnee)
        return x;
    // tanh has slope 1 at 0, so the curve leaves the knee without a corner. An input of 1.0 gives
    // 0.75 + 0.25 * tanh(1), about 0.94.
    const float over = (a - kLimitKnee) / (1.0f - kLimitKnee);
    return std::copysign(kLimitKnee + (1.0f - kLimitKnee) * std::tanh(over), x);
}

}  // namespace

size_t RenderedLength(const ClipRecipe& recipe, int sampleRate) {
    if (sampleRate < kMinRate || sampleRate > kMaxRate)
        return 0;
    return static_cast<size_t>(LengthOf(recipe, sampleRate));
}

std::vector<float> RenderSamples(const ClipRecipe& recipe, int sampleRate) {
    std::vector<float> out(RenderedLength(recipe, sampleRate), 0.0f);
    if (out.empty())
        return out;
    uint32_t seed = 0x2545F491u;
    for (const Note& note : recipe.notes) {
        // The seed moves on for skipped notes too, so a note's noise depends on its place in the
        // list, not on whether earlier notes were valid.
        seed = seed * 1664525u + 1013904223u;
        if (Valid(note))
            RenderNote(note, seed, sampleRate, out);
    }
    const float volume = std::isfinite(recipe.volume) ? recipe.volume : 0.0f;
    for (float& v : out)
        v = SoftLimit(v * volume);
    return out;
}

std::shared_ptr<AudioClip> Synthesize(const ClipRecipe& recipe, int sampleRate) {
    return std::make_shared<AudioClip>(recipe.name, RenderSamples(recipe, sampleRate), sampleRate);
}

}  // namespace engine::audio
