// Sound recipes: parsing, pattern expansion and synthesis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/RecipeParser.h"
#include "engine/audio/Synthesizer.h"

namespace {

using engine::audio::ClipRecipe;
using engine::audio::NoteFrequency;
using engine::audio::ParseSoundRecipe;
using engine::audio::RecipeError;
using engine::audio::RenderSamples;

// Lengths at this rate often fall on half samples: 0.05 s is 1102.5 and 0.25 s is 5512.5. The
// rounding in Samples therefore matters to the size checks.
constexpr int kRate = 22050;

// Rounds to the nearest sample, with halves going away from zero, so 0.05 s at 22050 counts 1103
// samples. A plain cast would cut it to 1102.
size_t Samples(double seconds, int rate = kRate) {
    return static_cast<size_t>(std::llround(seconds * rate));
}

// Bad text makes ParseSoundRecipe throw a RecipeError. Nothing here catches it, so a broken recipe
// fails the calling test.
ClipRecipe Parse(const std::string& text) {
    return ParseSoundRecipe(text, "test.json");
}

// Takes absolute values, so a trough counts as much as a crest. An empty vector gives 0. A NaN
// would not raise the result, because std::max keeps its first argument when the comparison is
// false.
float Peak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

double Mean(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s)
        sum += v;
    return s.empty() ? 0.0 : sum / static_cast<double>(s.size());
}

// Every waveform and option at once: the noise, slides, vibrato, filters and partials.
const char* const kBusyEffect = R"({"name": "Busy", "volume": 0.8, "notes": [
  {"wave": "square", "duty": 0.3, "note": "A4", "duration": 0.2, "lowpass": 3000,
   "vibrato": {"rate": 6, "depth": 0.5}},
  {"wave": "noise", "start": 0.05, "duration": 0.1, "highpass": 2000},
  {"wave": "noise", "freq": 900, "start": 0.1, "duration": 0.1},
  {"wave": "saw", "freq": 330, "start": 0.1, "duration": 0.3, "slide": 12,
   "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.2}},
  {"wave": "sine", "note": "C5", "duration": 0.1, "partials": [{"ratio": 4, "volume": 0.3}]},
  {"wave": "triangle", "note": "E3", "start": 0.4, "duration": 0.25}]})";

// The recipe contains two noise notes, so the vectors match only if the noise comes out the same
// on every render.
TEST(AudioSynth, SameRecipeGivesTheSameSamples) {
    const ClipRecipe recipe = Parse(kBusyEffect);
    const std::vector<float> a = RenderSamples(recipe, kRate);
    // Parses again as well as rendering again, and compares sample by sample with no tolerance.
    EXPECT_EQ(a, RenderSamples(Parse(kBusyEffect), kRate));
    // Two silent renders would also be equal, so the result must be audible too.
    EXPECT_GT(Peak(a), 0.1f);

    auto clip = engine::audio::Synthesize(recipe, kRate);
    EXPECT_EQ(clip->name(), "Busy");
    EXPECT_EQ(clip->sampleRate, kRate);
    EXPECT_EQ(clip->samples, a);
}

TEST(AudioSynth, AnEffectLastsUntilItsLastReleaseEnds) {
    // The triangle ends last: 0.4 + 0.25 + the default 0.05 s release.
    const ClipRecipe recipe = Parse(kBusyEffect);
    // Start, duration and release are rounded one by one: at 22050 that is 8820 + 5513 + 1103 =
    // 15436 samples, while 0.7 s rounded as a whole gives 15435. At 44100 both ways give 30870.
    // The saw has the longer release but ends earlier, at 0.1 + 0.3 + 0.2 = 0.6 s.
    for (int rate : {kRate, 44100})
        EXPECT_EQ(RenderSamples(recipe, rate).size(),
                  Samples(0.4, rate) + Samples(0.25, rate) + Samples(0.05, rate))
            << rate;
}

// Splices both arguments into the JSON text, which is why the volume is a string. The duty goes to
// every waveform, so the parser has to accept it on those that are not square.
std::vector<float> OneNote(const std::string& wave, const std::string& volume) {
    return RenderSamples(
        Parse(R"({"name": "W", "volume": )" + volume + R"(, "notes": [{"wave": ")" + wave +
              R"(", "note": "A3", "duty": 0.2, "duration": 1}]})"),
        kRate);
}

// A duty of 0.2 is the hard case for the offset: a plain square that is high for a fifth of its
// period averages 0.2 - 0.8 = -0.6 of its volume.
TEST(AudioSynth, EveryWaveStartsAndEndsSilentWithoutOffset) {
    for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
        const std::vector<float> s = OneNote(wave, "0.4");
        // One second plus the default 0.05 s release. This must be an ASSERT, since front() and
        // back() on an empty vector are undefined.
        ASSERT_EQ(s.size(), Samples(1.05)) << wave;
        // Compared with exact zero, because a jump from or to silence is heard as a click.
        EXPECT_EQ(s.front(), 0.0f) << wave;
        EXPECT_EQ(s.back(), 0.0f) << wave;
        EXPECT_GT(Peak(s), 0.3f) << wave;
        EXPECT_LT(std::fabs(Mean(s)), 0.01) << wave;
    }
}

TEST(AudioSynth, ATooLoudMixIsSoftLimitedIntoTheUnitRange) {
    const std::vector<float> quiet = OneNote("sine", "0.5");
    // An unlimited sine at volume 4 would peak near 4. Together the two bounds below ask that it
    // be pressed close to 1 without passing it, not merely turned down.
    const std::vector<float> loud = OneNote("sine", "4");
    EXPECT_NEAR(Peak(quiet), 0.5f, 1e-3);  // below the knee: untouched
    EXPECT_LE(Peak(loud), 1.0f);
    EXPECT_GT(Peak(loud), 0.95f);
}

// Two bars of four beats at 120 a minute; the last chord is held to the loop's very end.
const char* const kLoop = R"({"name": "Loop", "tempo": 120, "beats": 8, "tracks": [
  {"wave": "triangle", "step": 1, "pattern": "C4 - . E4+G4 | C4 . . C4+E4"},
  {"wave": "noise", "step": 0.5, "pattern": "x X", "envelope": {"decay": 0.05, "sustain": 0}},
  {"wave": "sine", "note": "A2", "step": 2, "gate": 0.5, "pattern": "X ."}]})";

// Unlike an effect, a loop gets no release tail added to its length, so whatever still sounds has
// to fade out inside it.
TEST(AudioSynth, ALoopIsExactlyItsBeatsLongAndMeetsItselfAtSilence) {
    const ClipRecipe recipe = Parse(kLoop);
    // 8 beats x 60 / 120 = 4 s.
    EXPECT_DOUBLE_EQ(recipe.loopSeconds, 4.0);
    const std::vector<float> s = RenderSamples(recipe, kRate);
    // Stops the test on a wrong size, since the lines below index from the end of the vector.
    ASSERT_EQ(s.size(), static_cast<size_t>(4 * kRate));
    // The last chord still sounds at the end, faded out by then.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    // Looks one sample before the last: zeroing only the final sample would pass the check above
    // and still leave a step here.
    EXPECT_LT(std::fabs(s[s.size() - 2]), 0.01f);
    EXPECT_GT(Peak(std::vector<float>(s.end() - kRate / 4, s.end())), 0.05f);

    // 112 beats a minute does not give whole samples per beat; the loop is still 16 beats.
    ClipRecipe odd = recipe;
    // One beat is 11812.5 samples here. Rounding beat by beat would give 16 x 11813 = 189008,
    // while the whole loop is 189000. Only the length changes; the notes stay where they were.
    odd.loopSeconds = 16 * 60.0 / 112;
    EXPECT_EQ(RenderSamples(odd, kRate).size(), Samples(16 * 60.0 / 112));
}

TEST(AudioSynth, PatternsRepeatToFillTheLoop) {
    const ClipRecipe recipe = Parse(kLoop);
    std::vector<engine::audio::Note> melody, hits, bass;
    // The recipe keeps one flat list of notes. Each track of kLoop has its own waveform, so the
    // waveform tells which track a note came from. The index checks below also rely on a track's
    // notes staying in time order.
    for (const auto& n : recipe.notes) {
        if (n.tone.wave == engine::audio::Waveform::Triangle)
            melody.push_back(n);
        else if (n.tone.wave == engine::audio::Waveform::Noise)
            hits.push_back(n);
        else
            bass.push_back(n);
    }
    // C4 held two beats, E4+G4 on beat 4, then C4, C4+E4: one pass, 0.5 s a beat.
    ASSERT_EQ(melody.size(), 6u);
    EXPECT_NEAR(melody[0].frequency, 261.626, 1e-3);
    EXPECT_DOUBLE_EQ(melody[0].duration, 1.0);
    // The notes of a chord become separate notes with the same start: beat 4 begins after 3 x 0.5
    // s.
    EXPECT_DOUBLE_EQ(melody[1].start, 1.5);
    EXPECT_DOUBLE_EQ(melody[2].start, 1.5);
    // The bar line takes no time. The last chord sits on step 8, at 7 x 0.5 = 3.5 s.
    EXPECT_DOUBLE_EQ(melody[5].start, 3.5);
    // Eight beats of two half-beat hits; "x" is the soft one. The noise has no pitch.
    ASSERT_EQ(hits.size(), 16u);
    EXPECT_EQ(hits[0].frequency, 0.0);
    EXPECT_LT(hits[0].tone.volume, hits[1].tone.volume);
    // A step of half a beat is 0.25 s, so the sixteenth hit starts at 15 x 0.25 s.
    EXPECT_DOUBLE_EQ(hits[15].start, 3.75);
    // Two bars of "X ." at two beats a step, each held half its step.
    ASSERT_EQ(bass.size(), 2u);
    // "X" carries no pitch of its own and takes the track's "note", A2.
    EXPECT_NEAR(bass[0].frequency, 110.0, 1e-9);
    EXPECT_DOUBLE_EQ(bass[1].start, 2.0);
    EXPECT_DOUBLE_EQ(bass[1].duration, 0.5);
}

TEST(AudioSynth, NoteNamesAreEqualTempered) {
    EXPECT_DOUBLE_EQ(*NoteFrequency("A4"), 440.0);
    EXPECT_DOUBLE_EQ(*NoteFrequency("A5"), 880.0);
    // C4 lies nine semitones below A4: 440 x 2^(-9/12) = 261.6256.
    EXPECT_NEAR(*NoteFrequency("C4"), 261.6256, 1e-4);
    EXPECT_DOUBLE_EQ(*NoteFrequency("A#3"), *NoteFrequency("Bb3"));
    // The sharp carries over the octave: the digit belongs to the letter B, and one semitone above
    // B3 is C4.
    EXPECT_DOUBLE_EQ(*NoteFrequency("B#3"), *NoteFrequency("C4"));
    // Among the refusals are a missing octave, a lower-case letter, a letter past G, two
    // accidentals, a second digit and the hit token "x", which means something only in a pattern.
    for (const char* bad : {"", "A", "a4", "H4", "A9", "A#", "Ab#4", "C44", "x"})
        EXPECT_FALSE(NoteFrequency(bad).has_value()) << bad;
}

// One row of the table below. The problem is matched as a fragment, so the full message may say
// more around it.
struct BadRecipe {
    const char* what;
    const char* text;
    const char* member;   // "" for the document as a whole
    const char* problem;  // words the problem holds
};

// Rows keep the rest of the recipe valid where they can, so that the expected error is the one
// reported. The typo row, for instance, also has a correct "duration". In the bad token row the
// bar line counts as a token, which makes "Q4" the third. The last row stays within the time limit
// at 100 s, but 100 / 0.125 = 800 steps of 8 notes make 6400 notes, each with a 60 s release.
const BadRecipe kBadRecipes[] = {
    {"cut-off JSON", R"({"name": "A", "notes": [)", "", "not valid JSON"},
    {"not an object", "[1, 2]", "", "expected a JSON object, found array"},
    {"no name", R"({"notes": [{"wave": "sine", "note": "A4", "duration": 1}]})", "name",
     "missing member"},
    {"neither notes nor tracks", R"({"name": "A"})", "notes", "missing member"},
    {"notes and tracks", R"({"name": "A", "notes": [], "tracks": []})", "tracks", "either"},
    {"no notes", R"({"name": "A", "notes": []})", "notes", "is empty"},
    {"unknown waveform", R"({"name": "A", "notes": [{"wave": "sqaure", "note": "A4",
      "duration": 1}]})",
     "notes[0].wave", "unknown waveform \"sqaure\""},
    {"negative duration", R"({"name": "A", "notes": [{"wave": "sine", "note": "A4",
      "duration": -0.5}]})",
     "notes[0].duration", "must be above 0 and at most 120, found -0.5"},
    {"no duration", R"({"name": "A", "notes": [{"wave": "sine", "note": "A4"}]})",
     "notes[0].duration", "missing member"},
    {"no pitch", R"({"name": "A", "notes": [{"wave": "saw", "duration": 1}]})", "notes[0].note",
     "missing member"},
    {"two pitches", R"({"name": "A", "notes": [{"wave": "saw", "note": "A4", "freq": 440,
      "duration": 1}]})",
     "notes[0].freq", "not both"},
    {"bad note name", R"({"name": "A", "notes": [{"wave": "sine", "note": "H4",
      "duration": 1}]})",
     "notes[0].note", "\"H4\" is not a note name"},
    {"a typo", R"({"name": "A", "notes": [{"wave": "sine", "note": "A4", "duraton": 1,
      "duration": 1}]})",
     "notes[0].duraton", "unknown member"},
    {"text for a number", R"({"name": "A", "notes": [{"wave": "sine", "note": "A4",
      "duration": 1, "volume": "loud"}]})",
     "notes[0].volume", "expected a number, found string"},
    {"sustain above 1", R"({"name": "A", "notes": [{"wave": "sine", "note": "A4",
      "duration": 1, "envelope": {"sustain": 2}}]})",
     "notes[0].envelope.sustain", "must be from 0 to 1"},
    {"vibrato without a rate", R"({"name": "A", "notes": [{"wave": "sine", "note": "A4",
      "duration": 1, "vibrato": {"depth": 1}}]})",
     "notes[0].vibrato.rate", "missing member"},
    {"an effect past 120 s", R"({"name": "A", "notes": [{"wave": "sine", "note": "A4",
      "start": 100, "duration": 30}]})",
     "notes[0]", "past the 120 s"},
    {"a loop past 120 s", R"({"name": "A", "tempo": 60, "beats": 400, "tracks": [
      {"wave": "sine", "step": 1, "pattern": "A4"}]})",
     "beats", "more than the 120 s"},
    {"half a beat", R"({"name": "A", "tempo": 60, "beats": 4.5, "tracks": [
      {"wave": "sine", "step": 1, "pattern": "A4"}]})",
     "beats", "whole number"},
    {"no tempo", R"({"name": "A", "beats": 4, "tracks": [
      {"wave": "sine", "step": 1, "pattern": "A4"}]})",
     "tempo", "missing member"},
    {"bad token", R"({"name": "A", "tempo": 60, "beats": 4, "tracks": [
      {"wave": "sine", "step": 1, "pattern": "A4 | Q4 . ."}]})",
     "tracks[0].pattern", "token 3 \"Q4\""},
    {"a tie after nothing", R"({"name": "A", "tempo": 60, "beats": 4, "tracks": [
      {"wave": "sine", "step": 1, "pattern": "- A4 . ."}]})",
     "tracks[0].pattern", "holds nothing"},
    {"a hit without a note", R"({"name": "A", "tempo": 60, "beats": 4, "tracks": [
      {"wave": "sine", "step": 1, "pattern": "x . . ."}]})",
     "tracks[0].pattern", "no \"note\""},
    {"a pattern that does not fit", R"({"name": "A", "tempo": 60, "beats": 4, "tracks": [
      {"wave": "sine", "step": 1, "pattern": "A4 . ."}]})",
     "tracks[0].pattern", "3 steps of 1 beats make 3 beats, which do not divide"},
    {"an empty pattern", R"({"name": "A", "tempo": 60, "beats": 4, "tracks": [
      {"wave": "sine", "step": 1, "pattern": " | "}]})",
     "tracks[0].pattern", "no steps"},
    {"too much sound", R"({"name": "A", "tempo": 60, "beats": 100, "tracks": [
      {"wave": "sine", "step": 0.125, "envelope": {"release": 60},
       "pattern": "A4+C5+E5+A5+C6+E6+A6+C7"}]})",
     "tracks", "s of notes in all"},
};

TEST(AudioSynth, BrokenRecipesNameTheFileTheMemberAndTheProblem) {
    for (const BadRecipe& c : kBadRecipes) {
        // A row that parses is recorded as a failure and the loop goes on to the next one. An
        // exception of another type is not caught here and would end the test at that row.
        try {
            ParseSoundRecipe(c.text, "sounds/bad.json");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const RecipeError& e) {
            EXPECT_EQ(e.source(), "sounds/bad.json") << c.what;
            EXPECT_EQ(e.member(), c.member) << c.what << ": " << e.what();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << c.what << ": " << e.what();
            const std::string line = e.what();
            EXPECT_NE(line.find("sounds/bad.json"), std::string::npos) << line;
            // An empty member stands for the whole document, so there is no quoted path to look
            // for in the message.
            if (*c.member) {
                EXPECT_NE(line.find(std::string("\"") + c.member + "\""), std::string::npos)
                    << line;
            }
        }
    }
}

// Builds the recipe by hand, so the renderer meets values that the parser would have refused.
TEST(AudioSynth, PlainDataOutsideWhatParsingAllowsIsSkippedNotUndefined) {
    ClipRecipe recipe;
    recipe.name = "Odd";
    engine::audio::Note ok;
    ok.frequency = 440.0;
    ok.duration = 0.1;
    engine::audio::Note bad = ok;
    bad.start = -1.0;
    engine::audio::Note endless = ok;
    // NaN compares false with everything, so a test such as "duration <= 0" would let it through.
    // The renderer needs a check that NaN fails.
    endless.duration = std::nan("");
    recipe.notes = {bad, endless, ok};
    const std::vector<float> s = RenderSamples(recipe, kRate);
    // Only the good note counts towards the length: 2205 samples plus 1103 for the default
    // release.
    EXPECT_EQ(s.size(), Samples(0.1) + Samples(0.05));
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_TRUE(RenderSamples(recipe, 0).empty());
    // 1e300 s times the rate fits no integer type, and converting it would be undefined. The
    // length has to be capped at 120 s before the conversion, giving 2646000 samples.
    recipe.loopSeconds = 1e300;
    EXPECT_EQ(engine::audio::RenderedLength(recipe, kRate), Samples(120.0));
}

}  // namespace
