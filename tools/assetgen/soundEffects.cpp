/*
 * Synthesises a sound effect from its name. A table maps the name to a recipe: a length, a
 * function that draws the sound onto a track, and a target peak. The function stacks layers of
 * noise, tones, drums, plucks and FM strikes, directly or through the shared building blocks, with
 * fixed seeds so that the noise repeats from run to run. synthesiseEffect then removes the offset,
 * fades the ends, cuts the silent tail and scales the result to the peak. Amplitudes inside a
 * recipe therefore matter relative to each other, not as final levels.
 */
#include "tools/assetgen/soundEffects.hpp"

#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/synth.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

using namespace synth;

namespace {

// An effect: its length in seconds, what draws it, and its peak after normalising (quieter for an effect
// whose dense sound would otherwise stand out from its neighbours).
struct Recipe {
    double seconds;
    std::function<void(Track&)> draw;
    double peak = 0.8;
};
using BT = Biquad::Type;

// A noise burst as the recipes write it; its release follows its length.
struct NoiseShot {
    // Designated initialisers must follow the order of declaration, so the recipes write freqEnd
    // last, after the seed.
    double start, length;
    BT filter;
    double freq, q, amp, decay;
    std::uint32_t seed;
    double freqEnd = -1;
};

// Copies the shot and derives the release: 30% of the length, held between 4 ms and 0.25 s. A
// length of 0.03 gives 9 ms; one of 2.1 would give 0.63 and is cut to 0.25. The attack stays at
// the default of NoiseParams, so a caller that needs another sets it on the returned value.
NoiseParams np(const NoiseShot& shot) {
    NoiseParams p;
    p.start = shot.start;
    p.length = shot.length;
    p.filter = shot.filter;
    p.freq = shot.freq;
    p.freqEnd = shot.freqEnd;
    p.q = shot.q;
    p.amp = shot.amp;
    p.decay = shot.decay;
    // Long enough that a noise still sounding at its end fades out rather than stops.
    p.release = std::clamp(shot.length * 0.3, 0.004, 0.25);
    p.seed = shot.seed;
    return p;
}

// A tone as the recipes write it: no sustain and a short release unless they say.
struct ToneShot {
    // freqEnd has no default here and would be 0 if left out, so the recipes write it out, with -1
    // where no end pitch is given.
    double start, length, freq, freqEnd;
    Wave wave;
    double amp, decay;
    double sustain = 0.0, release = 0.05;
};

// Attack and vibrato are not part of the shot; fanfare and some recipes set them on the returned
// value before calling tone.
ToneParams tp(const ToneShot& shot) {
    ToneParams p;
    p.start = shot.start;
    p.length = shot.length;
    p.freq = shot.freq;
    p.freqEnd = shot.freqEnd;
    p.wave = shot.wave;
    p.amp = shot.amp;
    p.decay = shot.decay;
    p.sustain = shot.sustain;
    p.release = shot.release;
    return p;
}

// Building blocks shared by several effects.
void impact(Track& t, double start, double pitch, double amp, std::uint32_t seed) {
    // Uses seed for the drum and seed + 1 for the noise, which sits at 60% of the drum's level and
    // adds a short dull slap to the thump.
    drum(t, start, pitch, amp, 0.06, seed);
    noise(t, np({.start = start, .length = 0.25, .filter = BT::Lowpass, .freq = 1800, .q = 0.7, .amp = amp * 0.6,
                 .decay = 0.05, .seed = seed + 1}));
}

void explosion(Track& t, double start, double length, double amp, std::uint32_t seed) {
    noise(t, np({.start = start, .length = length, .filter = BT::Lowpass, .freq = 2400, .q = 0.8, .amp = amp,
                 .decay = length / 3.5, .seed = seed, .freqEnd = 200}));
    drum(t, start, 45, amp * 1.2, 0.18, seed + 2);
    // The debris starts 50 ms after the blast and ends before it: for a length of 1.5 it runs from
    // 0.05 to 1.25 s.
    crackle(t, start + 0.05, length * 0.8, 120, amp * 0.5, seed + 3);
}

void crack(Track& t, double start, double amp, std::uint32_t seed) {
    // Stone or wood splitting: sharp broadband snaps in quick succession.
    Noise r(seed);
    // Snaps are 35 ms apart with up to 20 ms of jitter, taking white() as -1 to 1, so they stay in
    // order. The centre climbs through 900, 1600, 2300 and 3000 Hz while the level drops from 1 to
    // 0.46 of amp.
    for (int i = 0; i < 4; ++i) {
        const double s = start + i * 0.035 + (r.white() + 1) * 0.01;
        noise(t, np({.start = s, .length = 0.12, .filter = BT::Bandpass, .freq = 900.0 + 700 * i, .q = 1.4,
                     .amp = amp * (1 - i * 0.18), .decay = 0.025, .seed = seed + i}));
    }
}

void rubble(Track& t, double start, double length, double amp, std::uint32_t seed) {
    Noise r(seed);
    for (int i = 0; i < 14; ++i) {
        const double s = start + (r.white() + 1) / 2 * length;
        drum(t, s, 80 + 60 * (r.white() + 1), amp * (0.3 + 0.3 * (r.white() + 1) / 2), 0.03, seed + 10 + i);
    }
    noise(t, np({.start = start, .length = length, .filter = BT::Lowpass, .freq = 900, .q = 0.7, .amp = amp * 0.4,
                 .decay = length / 2, .seed = seed + 99}));
}

void growl(Track& t, double start, double length, double pitch, double amp, std::uint32_t seed, double rough = 0.6) {
    // A voiced roar: a buzzy oscillator through a moving formant, with noisy breath.
    const int rate = t.rate();
    const size_t s = static_cast<size_t>(start * rate), n = static_cast<size_t>(length * rate);
    Biquad formant;
    Noise src(seed);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / rate;
        const double u = time / length;
        // The filter is retuned every 64 samples rather than for each one, which saves work; i = 0
        // sets it before its first use. 3.1 is close to pi, so the centre rises from 500 to 1200
        // Hz halfway and returns to about 530.
        if (i % 64 == 0) formant.set(BT::Bandpass, 500 + 700 * std::sin(u * 3.1), 2.5, rate);
        const double f = pitch * (1 + 0.25 * std::sin(u * 3.1)) * (1 + rough * 0.05 * src.white());
        // Phase is summed in cycles sample by sample; computing it as pitch times time would jump
        // whenever the pitch changes.
        phase += f / rate;
        // A 40 ms linear rise times a falling curve. n is rounded down, so u stays below 1 and the
        // base of the power stays positive.
        const double env = std::min(1.0, time / 0.04) * std::pow(1 - u, 1.3);
        const double v = oscillator(Wave::Saw, phase) + rough * 0.5 * src.white();
        t.add(s + i, amp * env * formant.process(v) * 3);
    }
}

// A voiced cry: a source rich in harmonics at a pitch that follows a contour, through three formants that move
// from one vowel to another, with a little jitter and a rough flutter.
struct Formants {
    double f1, f2, f3;
};
const Formants VOWEL_A{800, 1200, 2500}, VOWEL_O{500, 900, 2400}, VOWEL_U{350, 700, 2300};

struct VoiceParams {
    double start = 0, length = 1, amp = 0.5;
    // Needs at least one point, in rising order of share and with frequencies above 0, since
    // contourAt reads the first one and takes ratios between neighbours.
    std::vector<std::pair<double, double>> pitch;  // (share of the length, Hz), joined in log-frequency
    Formants from = VOWEL_A, to = VOWEL_A;
    double throat = 1;                             // formant scale: below 1 for a large creature
    double attack = 0.03, fall = 1;                // level rises over attack, then falls as (1 - u)^fall
    double flutter = 0;                            // depth of an amplitude flutter every third cycle
    double vibratoRate = 5, vibratoDepth = 0.2;    // semitones
    std::uint32_t seed = 1;
};

double contourAt(const std::vector<std::pair<double, double>>& points, double u) {
    if (u <= points.front().first) return points.front().second;
    for (size_t k = 1; k < points.size(); ++k)
        if (u <= points[k].first) {
            const auto& [u0, f0] = points[k - 1];
            const auto& [u1, f1] = points[k];
            // Equal steps in u multiply the pitch by equal factors. Halfway between 300 and 240 Hz
            // gives 300 * sqrt(0.8), about 268, not 270.
            return f0 * std::pow(f1 / f0, (u - u0) / std::max(u1 - u0, 1e-9));
        }
    return points.back().second;
}

// Builds a sum of harmonics per sample, adds a little noise, runs it through three band filters
// side by side and mixes them by weight under one envelope. The filters, the phase and the vibrato
// carry state from sample to sample, so the loop cannot skip or reorder samples.
void voice(Track& t, const VoiceParams& p) {
    const int rate = t.rate();
    const size_t s = static_cast<size_t>(p.start * rate), n = static_cast<size_t>(p.length * rate);
    Biquad formant[3];
    const double weight[3] = {1.0, 0.7, 0.35};
    Noise src(p.seed);
    SineRotor vibrato(TAU * p.vibratoRate / rate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / rate;
        const double u = time / p.length;
        // Moves the formants in a straight line from one vowel to the other, every 32 samples to
        // save work. i = 0 tunes the filters before they are first used.
        if (i % 32 == 0) {
            const double f[3] = {p.from.f1 + (p.to.f1 - p.from.f1) * u, p.from.f2 + (p.to.f2 - p.from.f2) * u,
                                 p.from.f3 + (p.to.f3 - p.from.f3) * u};
            for (int k = 0; k < 3; ++k) formant[k].set(BT::Bandpass, f[k] * p.throat, 6, rate);
        }
        // vibratoDepth is in semitones, so it is divided by 12 to get octaves: 0.4 swings the
        // pitch by about 2.3% each way. The vibrato must advance once per sample, as its step was
        // worked out from the sample rate.
        const double hz = contourAt(p.pitch, u) * std::exp2(p.vibratoDepth / 12 * vibrato.next()) *
                          (1 + 0.004 * src.white());
        phase += hz / rate;
        // Wraps after three cycles, not one, because the flutter below uses x / 3 and would jump
        // at an earlier wrap. Whole harmonics repeat at either point.
        if (phase >= 3) phase -= 3;
        // Harmonics up to 4 kHz, falling at 6 dB an octave, by the Chebyshev recurrence.
        const int harmonics = std::clamp(static_cast<int>(4000 / hz), 1, 48);
        const double x = TAU * phase, s1 = std::sin(x), twoCos = 2 * std::cos(x);
        // prev and cur hold sin((k - 1)x) and sin(kx), starting from sin 0 = 0 and sin x. A
        // further harmonic costs one multiplication and one subtraction instead of a call to sin.
        double prev = 0, cur = s1, sum = 0;
        for (int k = 1; k <= harmonics; ++k) {
            sum += cur / k;
            const double next = twoCos * cur - prev;
            prev = cur;
            cur = next;
        }
        // Swings between 1 and 1 - flutter: a flutter of 0.3 dips the level to 0.7 once in three
        // cycles.
        const double rough = 1 - p.flutter * (0.5 + 0.5 * std::sin(x / 3));
        const double source = sum * rough + 0.05 * src.white();
        double out = 0;
        for (int k = 0; k < 3; ++k) out += weight[k] * formant[k].process(source);
        // The lower bound of 0 keeps a fractional fall from raising a negative number to a power,
        // which would give NaN.
        const double env = std::min(1.0, time / p.attack) * std::pow(std::max(0.0, 1 - u), p.fall);
        t.add(s + i, p.amp * env * out * 3);
    }
}

void whoosh(Track& t, double start, double length, double fromHz, double toHz, double amp, std::uint32_t seed) {
    // A decay ten times the length leaves the volume almost flat, so the swell comes from the slow
    // attack and from the release set by np. For a length of 0.25 that is 0.1 s in and 0.075 s
    // out.
    NoiseParams p = np({.start = start, .length = length, .filter = BT::Bandpass, .freq = fromHz, .q = 2.0,
                        .amp = amp, .decay = length * 10, .seed = seed, .freqEnd = toHz});
    p.attack = length * 0.4;
    noise(t, p);
}

void bell(Track& t, double start, double freq, double amp, double decay) {
    // The length follows from the decay, 0.3 giving 1.5 s, so callers choose one figure. A ratio
    // of 3.5 puts the FM sidebands off the harmonic series, which gives the metallic ring.
    FmParams p;
    p.start = start;
    p.length = decay * 5;
    p.freq = freq;
    p.ratio = 3.5;
    p.index = 2.2;
    p.amp = amp;
    p.decay = decay;
    fm(t, p);
}

void sparkle(Track& t, double start, double length, double amp, std::uint32_t seed) {
    Noise r(seed);
    // Eight short bells at random times, pitched between 2200 and 4000 Hz. Their starts stay
    // within length, but a bell asks for 0.3 s, so the ringing can outlast it.
    for (int i = 0; i < 8; ++i) {
        const double s = start + (r.white() + 1) / 2 * length;
        bell(t, s, 2200 + 1800 * (r.white() + 1) / 2, amp * 0.5, 0.06);
    }
}

void coinClink(Track& t, double start, double amp, double pitch) {
    FmParams p;
    p.start = start;
    p.length = 0.35;
    p.freq = pitch;
    p.ratio = 2.76;
    p.index = 1.6;
    p.amp = amp;
    p.decay = 0.07;
    fm(t, p);
    // Strikes again with the same start, length, ratio and index, as p keeps them; 2100 Hz gains a
    // weaker, shorter partner at 3150.
    p.freq = pitch * 1.5;
    p.amp = amp * 0.6;
    p.decay = 0.05;
    fm(t, p);
}

void zap(Track& t, double start, double length, double amp, std::uint32_t seed) {
    // Electric crackle: noise gated by a fast random square with a bright band.
    const int rate = t.rate();
    Noise src(seed);
    Biquad band;
    band.set(BT::Highpass, 1500, 0.7, rate);
    const size_t s = static_cast<size_t>(start * rate), n = static_cast<size_t>(length * rate);
    double gate = 1;
    for (size_t i = 0; i < n; ++i) {
        // Draws a new gate every 90 samples; the threshold below 0 leaves it open more often than
        // not. The closed value of 0.15 thins the noise without cutting it dead.
        if (i % 90 == 0) gate = src.white() > -0.2 ? 1 : 0.15;
        const double u = static_cast<double>(i) / n;
        t.add(s + i, amp * gate * (1 - u) * band.process(src.white()));
    }
    tone(t, tp({.start = start, .length = length, .freq = 120, .freqEnd = 90, .wave = Wave::Saw, .amp = amp * 0.35,
                .decay = length, .sustain = 0.3}));
}

void fanfare(Track& t, double start, const std::vector<double>& notes, double step, double amp) {
    double when = start;
    for (size_t i = 0; i < notes.size(); ++i) {
        // Notes last 90% of a step and the final one three steps: with a step of 0.16 that is
        // 0.144 and 0.48 s. An empty list draws nothing.
        const double len = i + 1 == notes.size() ? step * 3 : step * 0.9;
        ToneParams p = tp({.start = when, .length = len, .freq = midiToHz(notes[i]), .freqEnd = -1, .wave = Wave::Saw,
                           .amp = amp, .decay = 0.08, .sustain = 0.7, .release = 0.15});
        p.attack = 0.02;
        p.vibratoRate = 5.5;
        p.vibratoDepth = 0.12;
        tone(t, p);
        // Copied after the vibrato is set, so both voices waver together. The second sits an
        // octave up and slightly sharp: over 293.66 Hz it plays 587.61 rather than 587.32, a slow
        // beat against the saw's second harmonic.
        ToneParams o = p;
        o.freq *= 2.001;
        o.amp *= 0.3;
        o.wave = Wave::Square;
        tone(t, o);
        when += step;
    }
}

const std::map<std::string, Recipe>& recipes() {
    // Built on the first call and kept until the program ends, so returned references stay valid.
    // Names must match exactly: "fireball-hit" and "fireball_hit" are two different recipes.
    static const std::map<std::string, Recipe> table = {
        {"bow_release", {0.45, [](Track& t) {
             // String twang and the arrow's hiss leaving.
             tone(t, tp({.start = 0, .length = 0.25, .freq = 190, .freqEnd = 150, .wave = Wave::Triangle, .amp = 0.6,
                         .decay = 0.08}));
             pluck(t, {0, 380, 0.3, 0.5, 0.8, 0.985, 11});
             // The hiss enters 20 ms after the string and sweeps down from 4000 to 1500 Hz, so it
             // reads as something leaving.
             whoosh(t, 0.02, 0.25, 4000, 1500, 0.35, 12);
         }}},
        {"thunder", {2.2, [](Track& t) {
             noise(t, np({.start = 0, .length = 0.15, .filter = BT::Highpass, .freq = 3000, .q = 0.7, .amp = 0.9,
                          .decay = 0.04, .seed = 21}));
             noise(t, np({.start = 0.02, .length = 2.1, .filter = BT::Lowpass, .freq = 700, .q = 0.8, .amp = 1.0,
                          .decay = 0.7, .seed = 22, .freqEnd = 120}));
             crackle(t, 0, 0.6, 300, 0.6, 23);
             drum(t, 0.05, 40, 1.0, 0.4, 24);
         }}},
        {"fireball_flyover", {0.9, [](Track& t) {
             whoosh(t, 0, 0.85, 300, 1200, 0.8, 31);
             crackle(t, 0.1, 0.7, 90, 0.35, 32);
             noise(t, np({.start = 0, .length = 0.85, .filter = BT::Lowpass, .freq = 500, .q = 0.7, .amp = 0.4,
                          .decay = 0.6, .seed = 33}));
         }}},
        {"gold_drop", {0.6, [](Track& t) {
             // The gaps shrink from 0.11 to 0.08 to 0.06 s and the level falls from 0.6 to 0.2,
             // like a coin settling after its bounces.
             coinClink(t, 0.0, 0.6, 2100);
             coinClink(t, 0.11, 0.45, 2350);
             coinClink(t, 0.19, 0.3, 1980);
             coinClink(t, 0.25, 0.2, 2250);
         }}},
        {"gold_pickup", {0.5, [](Track& t) {
             coinClink(t, 0.0, 0.5, 1760);
             coinClink(t, 0.07, 0.55, 2637);
             bell(t, 0.12, 3520, 0.25, 0.12);
         }}},
        {"poison_sound", {1.1, [](Track& t) {
             // Bubbling: short rising sine blips over a low hiss.
             Noise r(41);
             // Sixteen blips start at random within 0.9 s. Their base is 220 to 480 Hz and each
             // glides to 1.8 times its own start, so 220 ends at 396.
             for (int i = 0; i < 16; ++i) {
                 const double s = (r.white() + 1) / 2 * 0.9;
                 const double f = 220 + 260 * (r.white() + 1) / 2;
                 tone(t, tp({.start = s, .length = 0.05, .freq = f, .freqEnd = f * 1.8, .wave = Wave::Sine,
                             .amp = 0.35, .decay = 0.04}));
             }
             noise(t, np({.start = 0, .length = 1.0, .filter = BT::Lowpass, .freq = 600, .q = 0.7, .amp = 0.25,
                          .decay = 0.5, .seed = 42}));
         }}},
        {"ice_sound", {0.9, [](Track& t) {
             sparkle(t, 0, 0.5, 0.6, 51);
             noise(t, np({.start = 0, .length = 0.8, .filter = BT::Highpass, .freq = 5000, .q = 0.7, .amp = 0.35,
                          .decay = 0.25, .seed = 52}));
             bell(t, 0, 1568, 0.3, 0.2);
         }}},
        {"achievement_earned", {1.4, [](Track& t) {
             // A rising major chord as MIDI notes. The last bell strikes at 0.33 s and the sparkle
             // follows at 0.4, so it does not cover the tune.
             const double notes[] = {72, 76, 79, 84};
             for (int i = 0; i < 4; ++i) bell(t, i * 0.11, midiToHz(notes[i]), 0.35, 0.35);
             sparkle(t, 0.4, 0.6, 0.3, 61);
         }}},
        {"fanfare", {1.8, [](Track& t) { fanfare(t, 0, {62, 62, 62, 67, 69, 74}, 0.16, 0.35); }}},
        {"enter_shop", {1.0, [](Track& t) {
             // Shop door bell and a creak.
             bell(t, 0, 1318, 0.4, 0.3);
             bell(t, 0.09, 1760, 0.35, 0.3);
             tone(t, tp({.start = 0.05, .length = 0.35, .freq = 140, .freqEnd = 220, .wave = Wave::Saw, .amp = 0.12,
                         .decay = 0.3, .sustain = 0.6}));
         }}},
        {"menu_click", {0.12, [](Track& t) {
             noise(t, np({.start = 0, .length = 0.03, .filter = BT::Bandpass, .freq = 2500, .q = 2, .amp = 0.7,
                          .decay = 0.006, .seed = 71}));
             tone(t, tp({.start = 0, .length = 0.06, .freq = 900, .freqEnd = 600, .wave = Wave::Triangle, .amp = 0.4,
                         .decay = 0.02}));
         }}},
        {"fireball-hit", {0.7, [](Track& t) {
             // A meteor striking the ground: a deep thump, a dull rumble and earth pattering down.
             drum(t, 0, 50, 1.0, 0.14, 81);
             noise(t, np({.start = 0, .length = 0.5, .filter = BT::Lowpass, .freq = 700, .q = 0.7, .amp = 0.8,
                          .decay = 0.1, .seed = 82, .freqEnd = 150}));
             Noise r(83);
             for (int i = 0; i < 9; ++i) {
                 const double s = 0.06 + (r.white() + 1) / 2 * 0.35;
                 // 84u keeps the sum unsigned: braces reject the narrowing of a plain int variable
                 // to the seed's type.
                 noise(t, np({.start = s, .length = 0.03, .filter = BT::Bandpass, .freq = 700 + 500 * (r.white() + 1),
                              .q = 3, .amp = 0.18, .decay = 0.008, .seed = 84u + i}));
             }
         }}},
        {"missile_hit", {0.6, [](Track& t) {
             // Wet splat of the worm's spit.
             noise(t, np({.start = 0, .length = 0.4, .filter = BT::Lowpass, .freq = 1200, .q = 1.2, .amp = 0.8,
                          .decay = 0.08, .seed = 91, .freqEnd = 300}));
             tone(t, tp({.start = 0, .length = 0.2, .freq = 300, .freqEnd = 80, .wave = Wave::Sine, .amp = 0.6,
                         .decay = 0.1}));
             Noise r(92);
             for (int i = 0; i < 6; ++i)
                 tone(t, tp({.start = 0.05 + i * 0.04, .length = 0.03, .freq = 500.0 + 80 * i, .freqEnd = 900,
                             .wave = Wave::Sine, .amp = 0.15, .decay = 0.02}));
         }}},
        {"fireball_hit", {0.8, [](Track& t) {
             // The devil's fireball bursting on the fortification: a bright gust of flame, a knock on the
             // planks and a sizzle as it dies.
             NoiseParams gust = np({.start = 0, .length = 0.45, .filter = BT::Bandpass, .freq = 700, .q = 1.2,
                                    .amp = 0.9, .decay = 0.12, .seed = 101, .freqEnd = 2600});
             gust.attack = 0.012;
             noise(t, gust);
             impact(t, 0, 170, 0.45, 102);
             noise(t, np({.start = 0.03, .length = 0.7, .filter = BT::Highpass, .freq = 4500, .q = 0.7, .amp = 0.35,
                          .decay = 0.2, .seed = 103}));
             crackle(t, 0.02, 0.5, 220, 0.35, 104);
         }}},
        {"toggle", {0.15, [](Track& t) {
             // Two flat beeps with 10 ms between them, the second higher: 1200 Hz until 0.04 s,
             // then 1600 from 0.05.
             tone(t, tp({.start = 0, .length = 0.04, .freq = 1200, .freqEnd = -1, .wave = Wave::Square, .amp = 0.3,
                         .decay = 0.02}));
             tone(t, tp({.start = 0.05, .length = 0.05, .freq = 1600, .freqEnd = -1, .wave = Wave::Square, .amp = 0.3,
                         .decay = 0.03}));
         }, 0.3}},  // its square waves are dense: as loud as "menu_click" and "tap" at this peak
        {"ice_rock_drop", {0.8, [](Track& t) {
             impact(t, 0, 90, 0.8, 111);
             sparkle(t, 0.02, 0.3, 0.45, 112);
             noise(t, np({.start = 0, .length = 0.5, .filter = BT::Highpass, .freq = 4000, .q = 0.7, .amp = 0.3,
                          .decay = 0.12, .seed = 113}));
         }}},
        {"creature_death", {1.6, [](Track& t) {
             growl(t, 0, 1.2, 70, 0.8, 121, 0.8);
             drum(t, 1.1, 40, 0.9, 0.25, 122);
             rubble(t, 1.1, 0.4, 0.4, 123);
         }}},
        {"creature_attack", {1.0, [](Track& t) {
             growl(t, 0, 0.7, 95, 0.7, 131, 0.7);
             impact(t, 0.6, 50, 0.8, 132);
         }}},
        {"creature_walk", {0.6, [](Track& t) {
             drum(t, 0, 48, 0.9, 0.09, 141);
             noise(t, np({.start = 0, .length = 0.2, .filter = BT::Lowpass, .freq = 400, .q = 0.7, .amp = 0.3,
                          .decay = 0.05, .seed = 142}));
         }}},
        {"skeleton_death", {0.9, [](Track& t) {
             // Bones clattering to the ground.
             Noise r(151);
             // Ten knocks, 55 ms apart with up to 24 ms of jitter, fading from 0.5 to 0.23. The
             // noise and the tone share s, so they fuse into one knock.
             for (int i = 0; i < 10; ++i) {
                 const double s = i * 0.055 + (r.white() + 1) * 0.012;
                 noise(t, np({.start = s, .length = 0.05, .filter = BT::Bandpass,
                              .freq = 1400 + 900 * (r.white() + 1) / 2, .q = 4, .amp = 0.5 - i * 0.03,
                              .decay = 0.012, .seed = 152u + i}));
                 tone(t, tp({.start = s, .length = 0.03, .freq = 700 + 300 * (r.white() + 1), .freqEnd = -1,
                             .wave = Wave::Triangle, .amp = 0.15, .decay = 0.015}));
             }
         }}},
        {"skeleton_attack", {0.45, [](Track& t) {
             whoosh(t, 0, 0.2, 800, 3000, 0.5, 161);
             // The clash and the bell start at 0.2 s, the moment the swing ends, so they must move
             // together with its length.
             noise(t, np({.start = 0.2, .length = 0.15, .filter = BT::Bandpass, .freq = 3200, .q = 3, .amp = 0.6,
                          .decay = 0.03, .seed = 162}));
             bell(t, 0.2, 2400, 0.2, 0.05);
         }}},
        {"devil_death", {1.2, [](Track& t) {
             growl(t, 0, 0.9, 160, 0.6, 171, 0.5);
             noise(t, np({.start = 0.3, .length = 0.8, .filter = BT::Lowpass, .freq = 1500, .q = 0.7, .amp = 0.4,
                          .decay = 0.3, .seed = 172, .freqEnd = 300}));
             crackle(t, 0.3, 0.7, 80, 0.3, 173);
         }}},
        {"devil_attack", {0.7, [](Track& t) {
             // A cackle and the fireball's ignition.
             for (int i = 0; i < 3; ++i)
                 tone(t, tp({.start = i * 0.09, .length = 0.06, .freq = 420.0 - i * 30, .freqEnd = 380.0 - i * 30,
                             .wave = Wave::Saw, .amp = 0.25, .decay = 0.05}));
             whoosh(t, 0.25, 0.4, 400, 1600, 0.6, 181);
         }}},
        {"dragon_death", {1.8, [](Track& t) {
             // A shriek that breaks and sinks into a dying groan, the wings' last beat, the body falling.
             VoiceParams cry;
             cry.length = 1.35;
             cry.amp = 0.7;
             // Shares of 1.35 s: the shriek peaks at 300 Hz after 0.16 s and has sunk to 60 Hz by
             // the end, just as the drum for the fall sounds at 1.35 s. Changing the length means
             // moving that drum.
             cry.pitch = {{0, 170}, {0.12, 300}, {0.35, 240}, {0.7, 120}, {1, 60}};
             cry.from = VOWEL_A;
             cry.to = VOWEL_U;
             cry.throat = 0.75;
             cry.attack = 0.04;
             cry.fall = 0.8;
             cry.flutter = 0.3;
             cry.vibratoRate = 6;
             cry.vibratoDepth = 0.4;
             cry.seed = 191;
             voice(t, cry);
             whoosh(t, 0.6, 0.6, 900, 250, 0.15, 192);
             drum(t, 1.35, 45, 0.9, 0.2, 193);
         }}},
        {"dark_boss_death", {2.4, [](Track& t) {
             growl(t, 0, 1.6, 60, 0.6, 201, 0.4);
             tone(t, tp({.start = 0, .length = 2.2, .freq = 220, .freqEnd = 55, .wave = Wave::Saw, .amp = 0.25,
                         .decay = 2.0, .sustain = 0.8, .release = 0.2}));
             sparkle(t, 0.8, 1.2, 0.3, 202);
             noise(t, np({.start = 0.2, .length = 2.0, .filter = BT::Bandpass, .freq = 300, .q = 1.0, .amp = 0.4,
                          .decay = 1.0, .seed = 203, .freqEnd = 2000}));
         }}},
        {"dark_boss_attack", {2.0, [](Track& t) {
             // The ray: the boss's incantation rising over a wavering beam.
             VoiceParams chant;
             chant.length = 1.9;
             chant.amp = 0.6;
             chant.pitch = {{0, 73}, {0.15, 123}, {0.45, 98}, {0.75, 147}, {1, 65}};
             chant.from = VOWEL_O;
             chant.to = VOWEL_A;
             chant.throat = 0.85;
             chant.attack = 0.08;
             chant.fall = 0.5;
             chant.flutter = 0.1;
             chant.vibratoDepth = 0.3;
             chant.seed = 212;
             voice(t, chant);
             ToneParams beam = tp({.start = 0, .length = 1.8, .freq = 110, .freqEnd = -1, .wave = Wave::Saw,
                                   .amp = 0.08, .decay = 0.1, .sustain = 0.9, .release = 0.2});
             beam.vibratoRate = 9;
             beam.vibratoDepth = 0.6;
             tone(t, beam);
             noise(t, np({.start = 0, .length = 1.9, .filter = BT::Bandpass, .freq = 1800, .q = 1.5, .amp = 0.05,
                          .decay = 3.0, .seed = 211}));
         }}},
        {"dark_boss_charge", {1.6, [](Track& t) {
             // Climbs three octaves, 80 to 640 Hz, and the noise band climbs with it from 300 to
             // 3000, so the tension builds up to the end at 1.5 s.
             tone(t, tp({.start = 0, .length = 1.5, .freq = 80, .freqEnd = 640, .wave = Wave::Saw, .amp = 0.3,
                         .decay = 1.4, .sustain = 0.9, .release = 0.1}));
             noise(t, np({.start = 0, .length = 1.5, .filter = BT::Bandpass, .freq = 300, .q = 3, .amp = 0.3,
                          .decay = 5, .seed = 221, .freqEnd = 3000}));
         }}},
        {"worm_death", {1.0, [](Track& t) {
             noise(t, np({.start = 0, .length = 0.8, .filter = BT::Lowpass, .freq = 900, .q = 2, .amp = 0.6,
                          .decay = 0.3, .seed = 231, .freqEnd = 150}));
             tone(t, tp({.start = 0, .length = 0.7, .freq = 260, .freqEnd = 60, .wave = Wave::Triangle, .amp = 0.4,
                         .decay = 0.5, .sustain = 0.3}));
         }}},
        {"worm_attack", {0.5, [](Track& t) {
             // A hiss and a spit.
             noise(t, np({.start = 0, .length = 0.3, .filter = BT::Highpass, .freq = 3000, .q = 0.7, .amp = 0.5,
                          .decay = 0.15, .seed = 241}));
             noise(t, np({.start = 0.28, .length = 0.15, .filter = BT::Bandpass, .freq = 700, .q = 2, .amp = 0.7,
                          .decay = 0.04, .seed = 242}));
         }}},
        {"knight_death", {1.1, [](Track& t) {
             // Armour clanging down.
             FmParams p;
             p.freq = 420;
             p.ratio = 2.41;
             p.index = 4;
             p.amp = 0.5;
             p.decay = 0.15;
             p.length = 0.8;
             fm(t, p);
             // p still holds the ratio, index, level, decay and length of the first clang; the
             // second starts later and lower, and the body follows at 0.45 s.
             p.start = 0.25;
             p.freq = 330;
             fm(t, p);
             impact(t, 0.45, 60, 0.7, 251);
         }}},
        {"knight_attack", {0.5, [](Track& t) {
             whoosh(t, 0, 0.2, 600, 2500, 0.45, 261);
             FmParams p;
             p.start = 0.18;
             p.freq = 1200;
             p.ratio = 1.41;
             p.index = 5;
             p.amp = 0.5;
             p.decay = 0.08;
             p.length = 0.3;
             fm(t, p);
         }}},
        {"tap", {0.1, [](Track& t) {
             noise(t, np({.start = 0, .length = 0.03, .filter = BT::Bandpass, .freq = 3500, .q = 3, .amp = 0.6,
                          .decay = 0.004, .seed = 271}));
             tone(t, tp({.start = 0, .length = 0.03, .freq = 1500, .freqEnd = 1200, .wave = Wave::Sine, .amp = 0.3,
                         .decay = 0.01}));
         }}},
        {"chime", {1.2, [](Track& t) {
             bell(t, 0, 1046.5, 0.5, 0.4);
             bell(t, 0.15, 1568, 0.4, 0.4);
         }}},
        {"runner_death", {0.8, [](Track& t) {
             // A yelp falling away and a thud.
             ToneParams p = tp({.start = 0, .length = 0.35, .freq = 700, .freqEnd = 260, .wave = Wave::Saw,
                                .amp = 0.35, .decay = 0.2, .sustain = 0.5});
             p.vibratoRate = 12;
             p.vibratoDepth = 0.5;
             tone(t, p);
             impact(t, 0.35, 90, 0.5, 281);
         }}},
        {"ice_monster_death", {1.2, [](Track& t) {
             // Ice shattering.
             noise(t, np({.start = 0, .length = 0.9, .filter = BT::Highpass, .freq = 2500, .q = 0.7, .amp = 0.7,
                          .decay = 0.3, .seed = 291}));
             sparkle(t, 0, 0.8, 0.6, 292);
             impact(t, 0, 80, 0.5, 293);
         }}},
        {"ice_monster_attack", {0.7, [](Track& t) {
             growl(t, 0, 0.35, 140, 0.4, 301, 0.3);
             impact(t, 0.35, 70, 0.7, 302);
             sparkle(t, 0.36, 0.2, 0.3, 303);
         }}},
        {"fence_stage_1", {0.6, [](Track& t) {
             crack(t, 0, 0.6, 311);
             noise(t, np({.start = 0, .length = 0.3, .filter = BT::Bandpass, .freq = 500, .q = 1.5, .amp = 0.3,
                          .decay = 0.08, .seed = 312}));
         }}},
        {"fence_stage_2", {0.9, [](Track& t) {
             crack(t, 0, 0.8, 321);
             // The second stage repeats the crack 0.15 s later and adds rubble, so it sounds like
             // a heavier break than the first stage.
             crack(t, 0.15, 0.6, 322);
             rubble(t, 0.2, 0.5, 0.3, 323);
         }}},
        {"entanglement_stage_1", {0.6, [](Track& t) {
             // Wire twanging.
             pluck(t, {0, 180, 0.5, 0.6, 0.9, 0.995, 331});
             pluck(t, {0.05, 267, 0.45, 0.4, 0.9, 0.994, 332});
         }}},
        {"entanglement_stage_2", {0.9, [](Track& t) {
             pluck(t, {0, 150, 0.6, 0.6, 0.9, 0.993, 341});
             pluck(t, {0.08, 300, 0.5, 0.5, 0.9, 0.993, 342});
             noise(t, np({.start = 0.1, .length = 0.3, .filter = BT::Bandpass, .freq = 4000, .q = 2, .amp = 0.4,
                          .decay = 0.06, .seed = 343}));
         }}},
        {"wall_stage_1", {0.8, [](Track& t) {
             crack(t, 0, 0.7, 351);
             impact(t, 0, 70, 0.6, 352);
         }}},
        {"wall_stage_2", {1.3, [](Track& t) {
             crack(t, 0, 0.8, 361);
             impact(t, 0, 55, 0.8, 362);
             rubble(t, 0.15, 1.0, 0.6, 363);
         }}},
        {"wall_with_damage_stage_1", {0.9, [](Track& t) {
             crack(t, 0, 0.6, 371);
             noise(t, np({.start = 0.05, .length = 0.3, .filter = BT::Bandpass, .freq = 600, .q = 1.2, .amp = 0.4,
                          .decay = 0.08, .seed = 372}));
             impact(t, 0, 80, 0.5, 373);
         }}},
        {"wall_with_damage_stage_2", {1.4, [](Track& t) {
             crack(t, 0, 0.8, 381);
             crack(t, 0.2, 0.6, 382);
             rubble(t, 0.2, 1.0, 0.6, 383);
         }}},
        {"chain_lightning", {0.9, [](Track& t) {
             zap(t, 0, 0.35, 0.7, 391);
             // The later arcs start 50 ms before the one ahead of them stops, and the level steps
             // down through 0.7, 0.5 and 0.35.
             zap(t, 0.3, 0.3, 0.5, 392);
             zap(t, 0.55, 0.3, 0.35, 393);
         }}},
        {"dark_boss_walk", {0.8, [](Track& t) {
             drum(t, 0, 55, 0.6, 0.08, 401);
             noise(t, np({.start = 0, .length = 0.7, .filter = BT::Bandpass, .freq = 250, .q = 2, .amp = 0.3,
                          .decay = 0.5, .seed = 402}));
             tone(t, tp({.start = 0, .length = 0.7, .freq = 55, .freqEnd = 52, .wave = Wave::Sine, .amp = 0.25,
                         .decay = 0.6, .sustain = 0.5}));
         }}},
        {"blaze", {1.4, [](Track& t) {
             // A roaring flame burst.
             noise(t, np({.start = 0, .length = 1.3, .filter = BT::Lowpass, .freq = 1200, .q = 0.8, .amp = 0.8,
                          .decay = 0.6, .seed = 411, .freqEnd = 500}));
             crackle(t, 0, 1.3, 160, 0.4, 412);
             whoosh(t, 0, 0.5, 300, 1500, 0.5, 413);
         }}},
        {"freeze", {0.9, [](Track& t) {
             noise(t, np({.start = 0, .length = 0.6, .filter = BT::Highpass, .freq = 3000, .q = 0.7, .amp = 0.5,
                          .decay = 0.2, .seed = 421, .freqEnd = 8000}));
             sparkle(t, 0.05, 0.4, 0.5, 422);
             tone(t, tp({.start = 0, .length = 0.6, .freq = 2000, .freqEnd = 3000, .wave = Wave::Sine, .amp = 0.15,
                         .decay = 0.4, .sustain = 0.3}));
         }}},
        {"superspell_ice_flyby", {1.5, [](Track& t) {
             whoosh(t, 0, 1.4, 600, 3000, 0.7, 431);
             sparkle(t, 0.3, 1.0, 0.35, 432);
         }}},
        {"superspell_ice_poison_hit", {1.3, [](Track& t) {
             impact(t, 0, 60, 0.8, 441);
             noise(t, np({.start = 0, .length = 1.0, .filter = BT::Highpass, .freq = 2000, .q = 0.7, .amp = 0.5,
                          .decay = 0.3, .seed = 442}));
             sparkle(t, 0.05, 0.6, 0.4, 443);
             explosion(t, 0, 1.0, 0.4, 444);
         }}},
        {"superspell_fire", {2.0, [](Track& t) {
             // The flight lasts 0.6 s and the blast starts at 0.45, so they overlap; the 1.5 s of
             // the blast end at 1.95, inside the 2 s track.
             whoosh(t, 0, 0.6, 200, 1200, 0.6, 451);
             explosion(t, 0.45, 1.5, 0.9, 452);
         }}},
        {"wall_repair", {0.9, [](Track& t) {
             // Three hammer blows on wood.
             for (int i = 0; i < 3; ++i) {
                 impact(t, i * 0.24, 140, 0.6, 461 + i);
                 noise(t, np({.start = i * 0.24, .length = 0.05, .filter = BT::Bandpass, .freq = 2200, .q = 3,
                              .amp = 0.4, .decay = 0.01, .seed = 470u + i}));
             }
         }}},
        {"hammer_fall", {0.5, [](Track& t) {
             impact(t, 0, 110, 0.7, 481);
             FmParams p;
             p.freq = 880;
             p.ratio = 2.2;
             p.index = 3;
             p.amp = 0.3;
             p.decay = 0.08;
             p.length = 0.4;
             fm(t, p);
         }}},
        {"speed_up", {0.8, [](Track& t) {
             tone(t, tp({.start = 0, .length = 0.5, .freq = 300, .freqEnd = 1200, .wave = Wave::Square, .amp = 0.3,
                         .decay = 0.45, .sustain = 0.6}));
             whoosh(t, 0, 0.6, 500, 4000, 0.3, 491);
             bell(t, 0.45, 1760, 0.3, 0.15);
         }}},
    };
    return table;
}

// Cuts what follows the last sample within 66 dB of the peak (keeping 5 ms, faded), so that a finished
// effect does not hold its mixer channel through silence; a click keeps 60 ms in all.
void trimSilentTail(Track& t) {
    auto& s = t.data();
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A peak of 0.8 gives a floor of 0.0004. A track of zeros gives a floor of 0, which its
    // samples all meet, so it keeps its full length.
    const float floor = peak * 0.0005f;
    size_t last = 0;
    // Scans through to the end, because a quiet stretch in the middle of an effect must not be
    // taken for its tail.
    for (size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) >= floor) last = i;
    const size_t margin = static_cast<size_t>(0.005 * t.rate());
    // The inner maximum keeps at least 60 ms, and the outer minimum stops resize from growing a
    // shorter track.
    const size_t keep = std::min(s.size(), std::max(last + 1 + margin, static_cast<size_t>(0.06 * t.rate())));
    // Scales the margin from margin / (margin + 1) down to 1 / (margin + 1), so the cut falls on a
    // value close to 0.
    for (size_t i = last + 1; i < std::min(keep, last + 1 + margin); ++i)
        s[i] *= static_cast<float>(last + 1 + margin - i) / static_cast<float>(margin + 1);
    s.resize(keep);
}

}  // namespace

// An unknown name is not reported: it yields a 30 ms tone at 1000 Hz on a 0.1 s track, put through
// the same steps and scaled to a peak of 0.8.
AudioBuffer synthesiseEffect(const std::string& name) {
    const auto& table = recipes();
    const auto it = table.find(name);
    Track track(EFFECT_RATE, it == table.end() ? 0.1 : it->second.seconds);
    if (it == table.end())
        tone(track, tp({.start = 0, .length = 0.03, .freq = 1000, .freqEnd = -1, .wave = Wave::Sine, .amp = 0.3,
                        .decay = 0.02}));
    else
        it->second.draw(track);
    // Remove any offset, then make the ends silent.
    double mean = 0;
    for (float s : track.data()) mean += s;
    mean /= static_cast<double>(std::max<size_t>(1, track.size()));
    // Has to come before the fades: subtracting the mean moves samples that were silent off zero,
    // and the fades then bring the ends back to it.
    for (auto& s : track.data()) s = static_cast<float>(s - mean);
    // A short fade-in keeps the attack sharp; the fade-out grows with the effect so that sustained ones
    // (drones, chords) release instead of stopping dead.
    fadeEdges(track, 0.003, std::clamp(track.seconds() * 0.12, 0.012, 0.15));
    // Runs after the fades, since it judges the tail by its level and the fades lower it. The
    // floor is relative to the peak, so the later scaling does not change what should be kept.
    trimSilentTail(track);
    AudioBuffer buffer;
    buffer.sampleRate = EFFECT_RATE;
    buffer.channels = 1;
    // Takes the samples out of the track, which is not used again. The scaling comes last so that
    // the peak holds for the samples that are delivered.
    buffer.samples = std::move(track.data());
    // Headroom for the player's resampling to the output rate, which overshoots on sharp transients.
    normalise(buffer, it == table.end() ? 0.8 : it->second.peak);
    return buffer;
}

}  // namespace assetgen
