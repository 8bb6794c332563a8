/*
 * Turns the JSON text of a sound recipe into a ClipRecipe holding a flat list of timed notes, or
 * throws a RecipeError naming the member at fault. ParseSoundRecipe wraps JSON objects in an
 * ObjectReader, which checks types and ranges and records the keys asked for. RefuseOthers must
 * follow the last read of an object, since it rejects whatever has not been asked for by then. An
 * effect gets its notes one by one from ReadNote; a loop has ReadTrack expand each track's pattern
 * text into notes of the same kind.
 */
#include "engine/audio/RecipeParser.h"

#include <cmath>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace engine::audio {

namespace {

// Bounds that keep a recipe cheap to synthesize at start-up.
constexpr size_t kMaxNotes = 8192;
constexpr size_t kMaxTracks = 32;
constexpr size_t kMaxPartials = 8;
constexpr size_t kMaxChord = 8;
constexpr size_t kMaxName = 100;
constexpr double kMaxVoiceSeconds = 1500.0;  // summed over every note, tails included
constexpr double kMaxHz = 20000.0;
constexpr int kMaxBeats = 1024;
constexpr float kSoftHit = 0.5f;  // "x" against "X"

// The maximum is always accepted: {0, 64, true} takes 0.1 and 64 but not 0.
struct Range {
    double min, max;
    bool aboveMin;  // min itself is refused
};

// Stream output drops trailing zeros, so a limit of 1500.0 reads "1500" in a message, where
// std::to_string would give "1500.000000".
std::string Format(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Together with Index this builds the paths shown in errors, such as "notes[2].envelope.attack".
// The root's path is empty, so its members get no leading dot.
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// One JSON object being read. It remembers every member asked for, so the others can be
// refused as unknown.
class ObjectReader {
  public:
    ObjectReader(const JsonNode& node, std::string path, const std::string& source)
        : node_(node), path_(std::move(path)), source_(source) {
        if (!node_.IsObject())
            throw RecipeError(source_, path_, "expected a JSON object, found " + node_.Describe());
    }

    const std::string& path() const { return path_; }
    const std::string& source() const { return source_; }
    std::string PathOf(std::string_view key) const { return Join(path_, key); }

    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const {
        throw RecipeError(source_, key.empty() ? path_ : PathOf(key), problem);
    }

    // Asking is enough to make a key known, even when it is absent or its value is never read.
    bool Has(std::string_view key) {
        known_.emplace(key);
        return node_[key].exists();
    }

    JsonNode Get(std::string_view key) {
        known_.emplace(key);
        return node_[key];
    }

    JsonNode Require(std::string_view key) {
        JsonNode value = Get(key);
        if (!value.exists())
            Fail(key, "missing member");
        return value;
    }

    // An empty fallback makes the member required, so Require has thrown before the dereference
    // below could meet an empty optional. The fallback itself is returned without a range check.
    double Number(std::string_view key, Range range, std::optional<double> fallback) {
        JsonNode value = fallback ? Get(key) : Require(key);
        if (!value.exists())
            return *fallback;
        if (!value.IsNumber())
            Fail(key, "expected a number, found " + value.Describe());
        const double v = value.AsDouble();
        // Written as negations so that a NaN, for which these comparisons are false, counts as out
        // of range.
        const bool low = range.aboveMin ? !(v > range.min) : !(v >= range.min);
        if (!std::isfinite(v) || low || !(v <= range.max))
            Fail(key, std::string("must be ") + (range.aboveMin ? "above " : "from ") +
                          Format(range.min) + (range.aboveMin ? " and at most " : " to ") +
                          Format(range.max) + ", found " + value.raw()->dump());
        return v;
    }

    float Float(std::string_view key, Range range, std::optional<double> fallback) {
        return static_cast<float>(Number(key, range, fallback));
    }

    // An absent optional string and a present but empty one both come back empty; a caller that
    // needs text must check for it, as the clip's name does.
    std::string String(std::string_view key, bool required) {
        JsonNode value = required ? Require(key) : Get(key);
        if (!value.exists())
            return {};
        if (!value.IsString())
            Fail(key, "expected a string, found " + value.Describe());
        return value.AsString();
    }

    // The object member `key` (which must be one when present).
    std::optional<ObjectReader> Object(std::string_view key) {
        // The nested reader keeps its own set of known keys, so the caller has to call
        // RefuseOthers on it as well as on the parent.
        JsonNode value = Get(key);
        if (!value.exists())
            return std::nullopt;
        return ObjectReader(value, PathOf(key), source_);
    }

    JsonNode Array(std::string_view key, size_t maxSize) {
        // The array is mandatory once asked for; a caller with an optional list tests Has first,
        // as ReadTone does for "partials".
        JsonNode value = Require(key);
        if (!value.IsArray())
            Fail(key, "expected an array, found " + value.Describe());
        if (value.size() == 0)
            Fail(key, "is empty");
        if (value.size() > maxSize)
            Fail(key, "has " + std::to_string(value.size()) + " entries, at most " +
                          std::to_string(maxSize) + " are allowed");
        return value;
    }

    // Refuses every member that was never asked for.
    void RefuseOthers() const {
        // The first unknown key throws. The set is sorted, so the message lists the known keys
        // alphabetically.
        node_.ForEachMember([&](const std::string& key, const JsonNode&) {
            if (known_.count(key) != 0)
                return;
            std::string known;
            for (const std::string& k : known_)
                known += (known.empty() ? "" : ", ") + k;
            Fail(key, "unknown member (known here: " + known + ")");
        });
    }

  private:
    JsonNode node_;
    std::string path_;
    // Held by reference: the source string must outlive the reader and the readers made from it.
    const std::string& source_;
    std::set<std::string, std::less<>> known_;
};

constexpr Range kSeconds{0.0, kMaxClipSeconds, false};
constexpr Range kLevel{0.0, 1.0, false};
constexpr Range kGain{0.0, 4.0, false};
// A pitch must lie above 0 Hz, while a cutoff may be 0, which is also the value given to a tone
// that names no filter.
constexpr Range kHz{0.0, kMaxHz, true};
constexpr Range kCutoff{0.0, kMaxHz, false};

Waveform ReadWave(ObjectReader& r) {
    const std::string name = r.String("wave", true);
    static constexpr std::pair<const char*, Waveform> kWaves[] = {{"sine", Waveform::Sine},
                                                                  {"square", Waveform::Square},
                                                                  {"triangle", Waveform::Triangle},
                                                                  {"saw", Waveform::Saw},
                                                                  {"noise", Waveform::Noise}};
    for (const auto& [text, wave] : kWaves)
        if (name == text)
            return wave;
    // Fail never returns, so the function needs no value here.
    r.Fail("wave", "unknown waveform \"" + name + "\" (sine, square, triangle, saw or noise)");
}

// Reads only the members that notes and tracks have in common. It must not call RefuseOthers on
// `r`, because ReadNote and ReadTrack still have their own members to ask for.
void ReadTone(ObjectReader& r, Tone& tone) {
    tone.wave = ReadWave(r);
    tone.volume = r.Float("volume", kGain, 1.0);
    tone.duty = r.Float("duty", {0.05, 0.95, false}, 0.5);
    if (auto env = r.Object("envelope")) {
        Envelope& e = tone.envelope;
        // Each fallback is the value the envelope already holds, so a partly written envelope
        // changes only the members it names.
        e.attack = env->Float("attack", kSeconds, e.attack);
        e.decay = env->Float("decay", kSeconds, e.decay);
        e.sustain = env->Float("sustain", kLevel, e.sustain);
        e.release = env->Float("release", kSeconds, e.release);
        env->RefuseOthers();
    }
    tone.slide = r.Float("slide", {-96.0, 96.0, false}, 0.0);
    tone.slideTime = r.Float("slideTime", kSeconds, 0.0);
    if (auto vib = r.Object("vibrato")) {
        tone.vibrato.rate = vib->Float("rate", {0.0, 50.0, true}, std::nullopt);
        tone.vibrato.depth = vib->Float("depth", {0.0, 12.0, false}, 0.0);
        tone.vibrato.delay = vib->Float("delay", kSeconds, 0.0);
        vib->RefuseOthers();
    }
    tone.lowpass = r.Float("lowpass", kCutoff, 0.0);
    tone.highpass = r.Float("highpass", kCutoff, 0.0);
    if (r.Has("partials")) {
        JsonNode list = r.Array("partials", kMaxPartials);
        for (size_t i = 0; i < list.size(); ++i) {
            ObjectReader p(list[i], Index(r.PathOf("partials"), i), r.source());
            tone.partials.push_back({p.Float("ratio", {0.0, 64.0, true}, std::nullopt),
                                     p.Float("volume", kGain, std::nullopt)});
            p.RefuseOthers();
        }
    }
}

// Seconds a note sounds on after it is let go.
double Tail(const Tone& tone) {
    return tone.envelope.release;
}

// "C4" or "C4+E4+G4" into `out`; false when the token is neither.
bool ReadChord(std::string_view token, std::vector<double>& out) {
    out.clear();
    size_t from = 0;
    // The `<=` lets a trailing plus be seen: for "C4+" `from` ends at 3, the token's size, the
    // empty part is refused by NoteFrequency and the chord fails. With `<` the loop would end and
    // accept it.
    while (from <= token.size()) {
        const size_t plus = token.find('+', from);
        const std::string_view part = token.substr(
            from, plus == std::string_view::npos ? std::string_view::npos : plus - from);
        std::optional<double> f = NoteFrequency(part);
        // A ninth pitch also gives false, so the pattern error then reports the token as
        // unreadable.
        if (!f || out.size() >= kMaxChord)
            return false;
        out.push_back(*f);
        if (plus == std::string_view::npos)
            break;
        from = plus + 1;
    }
    return !out.empty();
}

// One step of a pattern.
struct Step {
    enum Kind { Rest, Tie, Hit, Pitches } kind = Rest;
    bool accent = true;
    std::vector<double> frequencies;
};

std::vector<Step> ReadPattern(ObjectReader& r, const std::string& text, bool hitsAllowed) {
    std::vector<Step> steps;
    std::istringstream words(text);
    std::string token;
    size_t position = 0;
    while (words >> token) {
        // Bar lines count as tokens but make no step: in "C4 | - ." the tie is token 3, yet the
        // pattern has three steps.
        ++position;
        if (token == "|")
            continue;
        Step step;
        if (token == ".") {
            step.kind = Step::Rest;
        } else if (token == "-") {
            // Ties may follow each other, as in "C4 - -", but not a rest. Refusing one at the
            // start means that no note is held over from the pattern's previous repeat, which
            // ReadTrack relies on when it looks ahead.
            if (steps.empty() || steps.back().kind == Step::Rest)
                r.Fail("pattern", "token " + std::to_string(position) +
                                      " \"-\" holds nothing: a tie follows a note or a hit");
            step.kind = Step::Tie;
        } else if (token == "x" || token == "X") {
            if (!hitsAllowed)
                r.Fail("pattern", "token " + std::to_string(position) + " \"" + token +
                                      "\" is a hit, but the track has no \"note\" to hit");
            step.kind = Step::Hit;
            step.accent = token == "X";
        } else if (ReadChord(token, step.frequencies)) {
            step.kind = Step::Pitches;
        } else {
            r.Fail("pattern", "token " + std::to_string(position) + " \"" + token +
                                  "\" is not a note (C4, F#3, Bb5), a chord (C4+E4+G4), a hit "
                                  "(x, X), a tie (-), a rest (.) or a bar line (|)");
        }
        if (steps.size() >= kMaxNotes)
            r.Fail("pattern", "has more than " + std::to_string(kMaxNotes) + " steps");
        steps.push_back(std::move(step));
    }
    if (steps.empty())
        r.Fail("pattern", "has no steps");
    return steps;
}

// Appends to the one list shared by the loop's tracks, so the note limit below counts across
// tracks and not per track.
void ReadTrack(ObjectReader& r, double beats, double secondsPerBeat, std::vector<Note>& notes) {
    r.String("name", false);  // for the author's eyes
    Tone tone;
    ReadTone(r, tone);
    const double step = r.Number("step", {0.0, 64.0, true}, std::nullopt);
    const double gate = r.Number("gate", {0.0, 1.0, true}, 1.0);
    double hitFrequency = 0.0;
    if (r.Has("note")) {
        const std::string name = r.String("note", true);
        std::optional<double> f = NoteFrequency(name);
        if (!f)
            r.Fail("note", "\"" + name + "\" is not a note name (C4, F#3, Bb5)");
        hitFrequency = *f;
    }
    const std::string text = r.String("pattern", true);
    // A noise track may use hits without a "note"; their frequency then stays 0.
    const std::vector<Step> steps =
        ReadPattern(r, text, hitFrequency > 0.0 || tone.wave == Waveform::Noise);
    r.RefuseOthers();

    const double patternBeats = static_cast<double>(steps.size()) * step;
    // 16 steps of 0.25 beats make 4 beats and fit a 32-beat loop 8 times; 3 steps of 0.5 make 1.5
    // beats, fit 8 beats 5.33 times and are refused. The tolerance absorbs rounding for steps such
    // as 0.1, which binary cannot hold exactly. A pattern much longer than the loop rounds to 0
    // repeats and fails the first test.
    const double repeats = beats / patternBeats;
    const double whole = std::round(repeats);
    if (whole < 1.0 || std::fabs(repeats - whole) > 1e-6)
        r.Fail("pattern", std::to_string(steps.size()) + " steps of " + Format(step) +
                              " beats make " + Format(patternBeats) +
                              " beats, which do not divide the loop's " + Format(beats) + " beats");
    // Steps are walked one by one, so their count is bounded before any loop or cast.
    if (whole * static_cast<double>(steps.size()) > static_cast<double>(kMaxNotes))
        r.Fail("pattern", "repeats to more than " + std::to_string(kMaxNotes) +
                              " steps in the loop's " + Format(beats) + " beats");
    const double stepSeconds = step * secondsPerBeat;
    for (int rep = 0; rep < static_cast<int>(whole); ++rep) {
        for (size_t k = 0; k < steps.size(); ++k) {
            const Step& s = steps[k];
            // Rests make no sound, and ties have been counted into the note they follow.
            if (s.kind != Step::Hit && s.kind != Step::Pitches)
                continue;
            size_t held = 1;
            while (k + held < steps.size() && steps[k + held].kind == Step::Tie)
                ++held;
            Note note;
            note.tone = tone;
            // `note.tone` is a copy, so the softer volume stays with this hit and does not build
            // up over the pattern.
            if (s.kind == Step::Hit && !s.accent)
                note.tone.volume *= kSoftHit;
            // The start comes from the step's index and not from a running sum, so rounding does
            // not add up over a long loop. With 16 steps of 0.125 s, step 4 of repeat 2 is the
            // 36th from zero and starts at 4.5 s.
            note.start = (static_cast<double>(rep) * static_cast<double>(steps.size()) +
                          static_cast<double>(k)) *
                         stepSeconds;
            // Gate shortens the whole held span, not each step: "C4 - -" with steps of 0.125 s and
            // a gate of 0.5 sounds for 0.1875 s.
            note.duration = static_cast<double>(held) * stepSeconds * gate;
            const std::vector<double> one{hitFrequency};
            // A chord becomes separate notes that share start, duration and tone, each at the
            // track's full volume.
            for (double f : s.kind == Step::Hit ? one : s.frequencies) {
                if (notes.size() >= kMaxNotes)
                    r.Fail("pattern",
                           "makes the loop more than " + std::to_string(kMaxNotes) + " notes long");
                note.frequency = f;
                notes.push_back(note);
            }
        }
    }
}

Note ReadNote(ObjectReader& r) {
    Note note;
    ReadTone(r, note.tone);
    // Both keys are asked for before either is used, so the clash gets its own message and not the
    // one for an unknown member.
    const bool named = r.Has("note");
    const bool hz = r.Has("freq");
    if (named && hz)
        r.Fail("freq", "give either \"note\" or \"freq\", not both");
    if (named) {
        const std::string name = r.String("note", true);
        std::optional<double> f = NoteFrequency(name);
        if (!f)
            r.Fail("note", "\"" + name + "\" is not a note name (C4, F#3, Bb5)");
        note.frequency = *f;
    } else if (hz) {
        note.frequency = r.Number("freq", kHz, std::nullopt);
    } else if (note.tone.wave != Waveform::Noise) {
        r.Fail("note", "missing member (or give \"freq\" in Hz)");
    }
    note.start = r.Number("start", kSeconds, 0.0);
    note.duration = r.Number("duration", {0.0, kMaxClipSeconds, true}, std::nullopt);
    r.RefuseOthers();
    // Start and duration can each pass their own range and still overrun together, so the sum is
    // checked with the release included. The empty key makes the error name the note itself, as
    // "notes[2]".
    const double end = note.start + note.duration + Tail(note.tone);
    if (end > kMaxClipSeconds)
        r.Fail("", "ends " + Format(end) + " s into the clip, past the " + Format(kMaxClipSeconds) +
                       " s a clip may last");
    return note;
}

}  // namespace

// The base class is built first, so the message is put together before the strings are moved into
// the members.
RecipeError::RecipeError(std::string source, std::string member, std::string problem)
    : std::runtime_error("Sound recipe \"" + source +
                         "\": " + (member.empty() ? "" : "member \"" + member + "\": ") + problem),
      source_(std::move(source)),
      member_(std::move(member)),
      problem_(std::move(problem)) {}

std::optional<double> NoteFrequency(std::string_view name) {
    // Semitones are counted from C, where the octave number changes, which is why A and B hold the
    // highest values.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G')
        return std::nullopt;
    int semitone = kSemitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        // The result may leave the octave and still be right: Cb4 gives -1 and lands on B3, B#4
        // gives 12 and lands on C5.
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    // Exactly one digit must remain. For "C#" `at` is already 2, so the length test fails first
    // and nothing is read past the end.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8')
        return std::nullopt;
    // A4 gives (4 + 1) * 12 + 9 = 69 and so 440 Hz; C4 gives 60, nine semitones lower, about 261.6
    // Hz.
    const int midi = (name[at] - '0' + 1) * 12 + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

ClipRecipe ParseSoundRecipe(std::string_view text, const std::string& source) {
    JsonNode doc;
    // Syntax errors are rethrown as RecipeError with no member, so a caller handles one type for
    // both bad JSON and bad content.
    try {
        doc = ParseJson(text);
    } catch (const JsonError& e) {
        throw RecipeError(source, "", std::string("not valid JSON: ") + e.what());
    }
    ObjectReader root(doc, "", source);
    ClipRecipe clip;
    clip.name = root.String("name", true);
    if (clip.name.empty() || clip.name.size() > kMaxName)
        root.Fail("name", "must be 1 to " + std::to_string(kMaxName) + " characters long");
    clip.volume = root.Float("volume", kGain, 1.0);

    // Which list is present decides the kind of recipe. Only the loop branch asks for "tempo" and
    // "beats", so an effect that has them is refused as having unknown members.
    const bool effect = root.Has("notes");
    const bool loop = root.Has("tracks");
    if (effect && loop)
        root.Fail("tracks", "a recipe has either \"notes\" (an effect) or \"tracks\" (a loop)");
    if (!effect && !loop)
        root.Fail("notes",
                  "missing member (an effect has \"notes\"; a loop has \"tempo\", \"beats\" "
                  "and \"tracks\")");

    if (effect) {
        JsonNode list = root.Array("notes", kMaxNotes);
        for (size_t i = 0; i < list.size(); ++i) {
            ObjectReader r(list[i], Index("notes", i), source);
            clip.notes.push_back(ReadNote(r));
        }
    } else {
        const double tempo = root.Number("tempo", {20.0, 400.0, false}, std::nullopt);
        const double beats = root.Number("beats", {0.0, kMaxBeats, true}, std::nullopt);
        if (beats != std::floor(beats))
            root.Fail("beats", "must be a whole number, found " + Format(beats));
        // 32 beats at a tempo of 120 last 16 s. This is checked before the tracks are read, since
        // it bounds where their steps can start.
        clip.loopSeconds = beats * 60.0 / tempo;
        if (clip.loopSeconds > kMaxClipSeconds)
            root.Fail("beats", Format(beats) + " beats at " + Format(tempo) + " per minute last " +
                                   Format(clip.loopSeconds) + " s, more than the " +
                                   Format(kMaxClipSeconds) + " s a clip may last");
        JsonNode list = root.Array("tracks", kMaxTracks);
        for (size_t i = 0; i < list.size(); ++i) {
            ObjectReader r(list[i], Index("tracks", i), source);
            ReadTrack(r, beats, 60.0 / tempo, clip.notes);
        }
    }
    // Has to come after both branches; any earlier, and members they read would be refused as
    // unknown.
    root.RefuseOthers();

    // Notes that sound together are each counted in full, so clip length alone does not limit this
    // sum: a chord of three 2 s notes with a release of 0.5 s counts as 7.5 s.
    double voiceSeconds = 0.0;
    for (const Note& n : clip.notes)
        voiceSeconds += n.duration + Tail(n.tone);
    if (voiceSeconds > kMaxVoiceSeconds)
        root.Fail(effect ? "notes" : "tracks",
                  "sound " + Format(voiceSeconds) + " s of notes in all, more than the " +
                      Format(kMaxVoiceSeconds) + " s a recipe may take");
    return clip;
}

}  // namespace engine::audio
