#pragma once
// A clip as plain data: timed notes, each a tone at a pitch. Effects and music loops both come
// down to this; a loop also has an exact length, and whatever still sounds at its end fades
// out by then, so the clip joins itself without a click.

#include <string>
#include <vector>

namespace engine::audio {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Times in seconds. Attack rises from silence, decay falls to the sustain level (0..1) while
// the note is held, release falls from wherever the note was to silence.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.05f;
};

// Pitch wobble: `depth` semitones at `rate` Hz, starting `delay` seconds into the note.
struct Vibrato {
    float rate = 0.0f;  // 0: none
    float depth = 0.0f;
    float delay = 0.0f;
};

// One more copy of the wave at `ratio` times the pitch (marimba and bell colours).
struct Partial {
    float ratio = 1.0f;
    float volume = 0.0f;
};

// How a note sounds, apart from its pitch and timing.
struct Tone {
    Waveform wave = Waveform::Sine;
    float volume = 1.0f;
    float duty = 0.5f;  // square only: the share of the period spent high
    Envelope envelope;
    float slide = 0.0f;      // semitones the pitch moves over slideTime
    float slideTime = 0.0f;  // seconds; 0: the note's held duration
    Vibrato vibrato;
    float lowpass = 0.0f;  // one-pole cut-offs in Hz; 0: off
    float highpass = 0.0f;
    std::vector<Partial> partials;
};

struct Note {
    Tone tone;
    double frequency = 0.0;  // Hz; 0 only for noise: a fresh value every sample
    double start = 0.0;      // seconds into the clip
    double duration = 0.0;   // seconds held, before the release
};

struct ClipRecipe {
    std::string name;
    float volume = 1.0f;  // applied to the mix before the soft limit
    std::vector<Note> notes;
    double loopSeconds = 0.0;  // > 0: a loop of exactly this length
};

constexpr int kDefaultSampleRate = 22050;
constexpr double kMaxClipSeconds = 120.0;

}  // namespace engine::audio
