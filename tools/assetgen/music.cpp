/*
 * Composes the music streams from a table of styles and renders them as stereo loops. The
 * MusicRender constructor plans a piece: it draws from the seeded generators and stores each voice
 * as a list of closures, without making any sound. renderVoice plays one voice's closures into its
 * own mono track, and mix pans the tracks, adds reverb, folds the tail onto the start and sets the
 * level. The shared generators are used during planning alone, so voices may be rendered in any
 * order or at once with the same result. mix has to come after them.
 */
#include "tools/assetgen/music.hpp"

#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/synth.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace assetgen {

using namespace synth;

namespace {

enum class Lead { Recorder, Shawm, Fiddle };
enum class Beat { FrameDrum, March, Gallop, Dirge, Dance };

// Pitches are kept as scale degrees and turned into MIDI notes by degreeToMidi, so `mode` needs
// seven entries. Both chord lists need eight, because the accompaniment indexes them with bar % 8.
struct PieceStyle {
    double bpm;
    int beatsPerBar;
    int root;                      // MIDI note of the tonic
    std::vector<int> mode;         // semitone steps of the scale degrees 0..6
    std::vector<int> chords;       // scale degree of each bar's chord, for an 8-bar phrase A
    std::vector<int> chordsB;      // and phrase B
    Lead lead;
    Beat beat;
    double leadOctave;             // semitones above the root
    bool drone;
    double density;                // 0..1: how busy the melody is
    std::uint32_t seed;
};

const std::vector<int> DORIAN = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> AEOLIAN = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> PHRYGIAN = {0, 1, 3, 5, 7, 8, 10};
const std::vector<int> MIXOLYDIAN = {0, 2, 4, 5, 7, 9, 10};
const std::vector<int> LYDIAN = {0, 2, 4, 6, 7, 9, 11};

// Names without an entry of their own get the Phrygian march at the end. Chords count from 0: 0 is
// the chord on the tonic, 3 the one on the fourth degree.
PieceStyle styleOf(const std::string& name) {
    if (name == "main_menu") return {92, 3, 50, DORIAN, {0, 6, 0, 3, 0, 6, 4, 0}, {3, 3, 0, 0, 6, 6, 4, 0},
                                     Lead::Recorder, Beat::Dance, 12, true, 0.55, 1001};
    if (name == "shop") return {108, 4, 55, MIXOLYDIAN, {0, 6, 0, 3, 0, 6, 4, 0}, {3, 0, 6, 0, 3, 4, 6, 0},
                                Lead::Recorder, Beat::FrameDrum, 12, false, 0.7, 1002};
    if (name == "win") return {100, 4, 53, LYDIAN, {0, 4, 3, 0, 0, 4, 1, 0}, {3, 4, 0, 5, 3, 4, 4, 0},
                               Lead::Shawm, Beat::March, 12, true, 0.5, 1003};
    if (name == "single_game_over") return {68, 4, 50, AEOLIAN, {0, 5, 3, 4, 0, 5, 6, 0}, {5, 3, 0, 6, 5, 3, 4, 0},
                                            Lead::Fiddle, Beat::Dirge, 12, true, 0.3, 1004};
    if (name == "war_1") return {132, 4, 45, AEOLIAN, {0, 0, 6, 6, 5, 5, 6, 0}, {3, 3, 0, 0, 5, 6, 4, 0},
                                 Lead::Shawm, Beat::Gallop, 12, true, 0.75, 1005};
    return {120, 4, 52, PHRYGIAN, {0, 1, 0, 6, 0, 1, 6, 0}, {5, 6, 0, 0, 3, 1, 6, 0}, Lead::Fiddle, Beat::March, 12,
            true, 0.7, 1006};
}

struct Stereo {
    Track left, right;
    Stereo(int rate, double seconds) : left(rate, seconds), right(rate, seconds) {}
};

// A voice is drawn into a mono scratch track and then panned into the mix with a reverb send.
void mixInto(Stereo& out, const Track& voice, double pan, double gain, std::vector<float>& reverbSend, double send) {
    // Equal-power panning: the squares of l and r add up to gain squared, so a voice keeps its
    // loudness wherever it stands. Pan runs from -1 (left) to 1 (right); 0.15 gives about 0.65 and
    // 0.76. The reverb send below is taken from the voice before gain and pan.
    const double l = gain * std::sqrt(0.5 * (1 - pan)), r = gain * std::sqrt(0.5 * (1 + pan));
    for (size_t i = 0; i < voice.size(); ++i) {
        const float v = voice.get(i);
        out.left.add(i, v * l);
        out.right.add(i, v * r);
        reverbSend[i] += static_cast<float>(v * send);
    }
}

int degreeToMidi(const PieceStyle& s, int degree) {
    // floor, unlike integer division, keeps degrees below the root in the right octave. With root
    // 50 in Dorian, degree 9 is octave 1, step 2: 50 + 12 + 3 = 65. Degree -1 is octave -1, step
    // 6: 50 - 12 + 10 = 48.
    const int octave = static_cast<int>(std::floor(degree / 7.0));
    const int d = degree - octave * 7;
    return s.root + octave * 12 + s.mode[static_cast<size_t>(d)];
}

// Adding 1 keeps draws from -1 upward non-negative, as converting a negative double to an unsigned
// type is undefined.
std::uint32_t breathSeed(Noise& rng) { return static_cast<std::uint32_t>((rng.white() + 1) * 100000); }

void leadNote(Track& t, const PieceStyle& s, double start, double length, double midi, double amp,
              std::uint32_t breath) {
    ToneParams p;
    p.start = start;
    // The note is held for 92 % of its place, 0.46 s of a half second, so that it ends before the
    // next one begins.
    p.length = length * 0.92;
    p.freq = midiToHz(midi);
    p.amp = amp;
    p.vibratoRate = 5.2;
    p.vibratoDepth = length > 0.4 ? 0.18 : 0.05;
    switch (s.lead) {
        case Lead::Recorder:
            p.wave = Wave::Triangle;
            p.attack = 0.03;
            p.decay = 0.1;
            p.sustain = 0.75;
            p.release = 0.08;
            tone(t, p);
            // The same parameters are reused for a soft overtone one octave up, so these changes
            // must follow the first tone call.
            p.wave = Wave::Sine;
            p.freq *= 2;
            p.amp *= 0.18;
            tone(t, p);
            break;
        case Lead::Shawm:
            p.wave = Wave::Pulse25;
            p.attack = 0.02;
            p.decay = 0.08;
            p.sustain = 0.8;
            p.release = 0.06;
            p.amp *= 0.55;
            tone(t, p);
            break;
        case Lead::Fiddle:
            p.wave = Wave::Saw;
            p.attack = 0.08;
            p.decay = 0.2;
            p.sustain = 0.8;
            p.release = 0.15;
            // Replaces the depth chosen above, so the fiddle's short notes get full vibrato too.
            p.vibratoDepth = 0.22;
            p.amp *= 0.6;
            tone(t, p);
            break;
    }
    NoiseParams n;
    n.start = start;
    n.length = std::min(0.08, length);
    n.filter = Biquad::Type::Bandpass;
    // Taken from `midi` again and not from p.freq, which the recorder branch has doubled by now.
    // The burst lasts at most 0.08 s and gives the note a breathy start.
    n.freq = midiToHz(midi) * 3;
    n.q = 2;
    n.amp = amp * 0.12;
    n.decay = 0.03;
    n.seed = breath;
    noise(t, n);
}

// Melody of one 8-bar phrase in scale degrees, as (start beat, length in beats, degree) notes.
struct Note {
    double beat, length;
    int degree;
};

// A random walk over scale degrees that lands on a chord tone at the start of each bar. The number
// of draws from `rng` depends on the path taken, so one more or one fewer call changes everything
// composed after it.
std::vector<Note> composePhrase(const PieceStyle& s, const std::vector<int>& chords, Random& rng, bool cadence) {
    const int bpb = s.beatsPerBar;
    // Rhythm cells in beats, for 3 and 4 beats a bar.
    const std::vector<std::vector<double>> cells4 = {
        {1, 1, 1, 1}, {0.5, 0.5, 1, 1, 1}, {1.5, 0.5, 1, 1}, {2, 1, 1}, {1, 0.5, 0.5, 2}, {0.5, 0.5, 0.5, 0.5, 2},
        {3, 1}, {4}};
    const std::vector<std::vector<double>> cells3 = {{1, 1, 1}, {2, 1}, {1.5, 0.5, 1}, {0.5, 0.5, 1, 1}, {3}, {1, 2}};
    const auto& cells = bpb == 3 ? cells3 : cells4;
    std::vector<Note> notes;
    // Starts on the first chord's root one octave up, in the middle of the 4..13 range kept below.
    int degree = chords[0] % 7 + 7;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const bool last = bar + 1 == chords.size();
        size_t pick;
        if (last) {
            // The closing bar takes the last cell of the list: one held note in 4/4, a short and a
            // long one in 3/4. Other bars never pick that cell, so its place in the list matters.
            pick = cells.size() - 1;
        } else {
            const double r = rng.next();
            const size_t busy = cells.size() - 2;
            // The cells before the last run roughly from busy to calm, and the next line flips the
            // index so that a high density favours the front. In 4/4 `busy` is 6: density 0.3
            // gives floor(r * 4.9) = 0..4, so cells 6 down to 2 and never the two busiest. Density
            // 0.75 gives r * 8.05, capped at 6, so cell 0 comes up about a quarter of the time.
            pick = static_cast<size_t>(std::min<double>(busy, std::floor(r * (busy + 1) * (0.4 + s.density))));
            pick = busy - std::min(busy, pick);
        }
        double beat = static_cast<double>(bar) * bpb;
        const int chordRoot = chords[bar] % 7;
        for (size_t k = 0; k < cells[pick].size(); ++k) {
            const double len = cells[pick][k];
            if (k == 0) {
                // Strong beat: move to the nearest chord tone.
                int best = degree, bestDist = 99;
                for (int cand = degree - 4; cand <= degree + 4; ++cand) {
                    // The added 7 keeps the remainder in 0..6 for candidates below the chord root.
                    // 0, 2 and 4 are the triad's root, third and fifth.
                    const int rel = ((cand - chordRoot) % 7 + 7) % 7;
                    if (rel == 0 || rel == 2 || rel == 4) {
                        const int dist = std::abs(cand - degree);
                        // A draw is made on ties alone. On chord 0 with degree 8, the candidates 7
                        // and 9 are both one step away and the draw decides. A degree that is
                        // already a chord tone has distance 0 and stays.
                        if (dist < bestDist || (dist == bestDist && rng.next() < 0.5)) {
                            best = cand;
                            bestDist = dist;
                        }
                    }
                }
                degree = best;
            } else {
                const double r = rng.next();
                // Steps up and down are equally likely: 35 % each for one degree, 12 % each for
                // two, and 6 % for a repeated note.
                int step = r < 0.35 ? 1 : (r < 0.7 ? -1 : (r < 0.82 ? 2 : (r < 0.94 ? -2 : 0)));
                degree += step;
            }
            degree = std::clamp(degree, 4, 13);
            // Degree 7 is the tonic an octave above the root. In 4/4 the last bar's single note
            // lands on it; in 3/4 the long second note then moves from it by a random step.
            if (last && cadence) degree = k == 0 ? 7 : degree;
            notes.push_back({beat, len, degree});
            beat += len;
        }
    }
    return notes;
}

void drumPattern(std::vector<std::function<void(Track&)>>& voice, const PieceStyle& s, double barStart,
                 double beatLen, int bar, Noise& rng) {
    // Seeds are drawn while planning and stored in the closures, so rendering never touches `rng`.
    // Adding or dropping a hit shifts the seeds of all later ones.
    const auto seed = [&] { return static_cast<std::uint32_t>((rng.white() + 1) * 1e6); };
    auto hit = [&](double beat, double freq, double amp, double decay) {
        // Everything is captured by value, because `hit` and the locals around it are gone by the
        // time the closure is played.
        voice.push_back([start = barStart + beat * beatLen, freq, amp, decay, seed = seed()](Track& t) {
            drum(t, start, freq, amp, decay, seed);
        });
    };
    auto low = [&](double beat, double amp) { hit(beat, 70, amp, 0.09); };
    auto mid = [&](double beat, double amp) { hit(beat, 140, amp, 0.05); };
    auto jingle = [&](double beat, double amp) {
        NoiseParams n;
        n.start = barStart + beat * beatLen;
        n.length = 0.12;
        n.filter = Biquad::Type::Highpass;
        n.freq = 6000;
        n.q = 0.7;
        n.amp = amp;
        n.decay = 0.04;
        n.seed = seed();
        voice.push_back([n](Track& t) { noise(t, n); });
    };
    // The patterns place hits at fixed beats: Dance fits a bar of three, the others one of four. A
    // style has to pair `beat` with a matching beatsPerBar.
    switch (s.beat) {
        case Beat::Dance:  // 3/4: low on one, taps after
            low(0, 0.9);
            mid(1, 0.4);
            mid(2, 0.45);
            jingle(1.5, 0.15);
            jingle(2.5, 0.2);
            break;
        case Beat::FrameDrum:
            low(0, 0.9);
            mid(1, 0.35);
            low(1.5, 0.5);
            mid(2, 0.4);
            mid(3, 0.35);
            // Eight half-beat jingles, with the even ones, which fall on the beat, louder.
            for (int i = 0; i < 8; ++i) jingle(i * 0.5, i % 2 ? 0.08 : 0.14);
            break;
        case Beat::March:
            low(0, 1.0);
            mid(1, 0.5);
            low(2, 0.8);
            mid(3, 0.5);
            mid(3.5, 0.3);
            // `bar` counts from 0, so bars 3, 7, 11 and so on get a fill: extra hits at beats 2,
            // 2.25, 2.5 and 2.75.
            if (bar % 4 == 3)
                for (int i = 0; i < 4; ++i) mid(2 + i * 0.25 + 0.0, 0.35);
            jingle(1, 0.12);
            jingle(3, 0.12);
            break;
        case Beat::Gallop:
            // Each beat is a long and two shorts: hits at 0, 0.5 and 0.75 of it, with beats 0 and
            // 2 accented.
            for (int b = 0; b < 4; ++b) {
                low(b, b % 2 ? 0.6 : 1.0);
                mid(b + 0.5, 0.35);
                mid(b + 0.75, 0.3);
            }
            jingle(1, 0.2);
            jingle(3, 0.2);
            break;
        case Beat::Dirge:
            low(0, 0.8);
            // The second low hit falls in every other bar, which leaves the dirge sparse.
            if (bar % 2 == 1) low(2, 0.5);
            jingle(2, 0.05);
            break;
    }
}

// Every note sounds this much after its place in the bar, so that the loop point falls in the sound of the
// piece's end rather than on the very first sample of its first notes.
constexpr double LEAD_IN = 0.02;

// The calls that draw one voice, planned in order (so that every random draw happens as when played
// straight through) and rendered later, each voice on its own thread.
using Voice = std::vector<std::function<void(Track&)>>;

Voice leadVoice(const PieceStyle& s, int phrases, double beatLen, double barLen, Random& rng, Noise& noiseRng) {
    // The three phrases draw from the same `rng`, so their order is part of the piece. A and A2
    // share their chords but get different melodies.
    const auto phraseA = composePhrase(s, s.chords, rng, true);
    const auto phraseA2 = composePhrase(s, s.chords, rng, true);
    const auto phraseB = composePhrase(s, s.chordsB, rng, true);
    Voice voice;
    for (int p = 0; p < phrases; ++p) {
        // Forms 0 and 3 play phrase A, 1 plays A2 and 2 plays B, so the lead varies the second A
        // of the A A B A form.
        const int form = p % 4;
        const auto& phrase = form == 2 ? phraseB : (form == 1 ? phraseA2 : phraseA);
        // The first phrase of each round is played an octave lower and softer, as an introduction.
        const bool quiet = p == 0;
        const double phraseStart = LEAD_IN + p * 8 * barLen;
        for (const auto& n : phrase) {
            // In a piece of eight phrases just phrase 0 is lowered; phrase 4, where the form
            // starts again, plays at full pitch and level.
            const double midi = degreeToMidi(s, n.degree) + s.leadOctave - (quiet ? 12 : 0);
            const std::uint32_t breath = breathSeed(noiseRng);
            // The style is captured by reference and read at rendering time, so it must outlive
            // the voice. It does because both live in the same Piece.
            voice.push_back([&s, start = phraseStart + n.beat * beatLen, length = n.length * beatLen, midi,
                             amp = quiet ? 0.3 : 0.45, breath](Track& t) {
                leadNote(t, s, start, length, midi, amp, breath);
            });
        }
    }
    return voice;
}

Voice accompanimentVoice(const PieceStyle& s, int bars, double beatLen, double barLen) {
    Voice voice;
    for (int bar = 0; bar < bars; ++bar) {
        const int p = bar / 8, form = p % 4;
        const auto& chords = form == 2 ? s.chordsB : s.chords;
        const int chord = chords[static_cast<size_t>(bar % 8)];
        const double t0 = LEAD_IN + bar * barLen;
        // Bass on the first beat (and the middle one in 4/4), a plucked lute arpeggio over the beats.
        PluckParams bass{t0, midiToHz(degreeToMidi(s, chord) - 12), barLen * 0.9, 0.5, 0.4, 0.998,
                         s.seed + static_cast<std::uint32_t>(bar)};
        // Copies `bass`, which is changed below for the second note of the bar.
        voice.push_back([bass](Track& t) { pluck(t, bass); });
        if (s.beatsPerBar == 4) {
            bass.start = t0 + 2 * beatLen;
            // Four scale degrees above the chord's root is its fifth: chord 0 in Dorian gives step
            // 4, 7 semitones up.
            bass.freq = midiToHz(degreeToMidi(s, chord + 4) - 12);
            bass.amp = 0.35;
            voice.push_back([bass](Track& t) { pluck(t, bass); });
        }
        // Offsets in scale degrees from the chord's root, where 7 is the octave. A bar of three
        // beats plays the first six, one of four all eight.
        const int arp[] = {0, 2, 4, 7, 4, 2, 0, 4};
        const int steps = s.beatsPerBar * 2;
        for (int k = 0; k < steps; ++k) {
            // bar * 16 + k is different for every lute note of the piece, as k stays below 8, so
            // no two share a seed.
            const PluckParams lute{t0 + k * beatLen / 2, midiToHz(degreeToMidi(s, chord + arp[k % 8])), 0.8,
                                   k % 2 ? 0.16 : 0.22, 0.7, 0.994,
                                   s.seed * 7 + static_cast<std::uint32_t>(bar * 16 + k)};
            voice.push_back([lute](Track& t) { pluck(t, lute); });
        }
    }
    return voice;
}

// A bagpipe-like drone on the tonic and fifth, breathing slowly.
Voice droneVoice(const PieceStyle& s, double length, double barLen) {
    Voice voice;
    // An octave below the root, and the fifth above that low note (-12 + 7 = -5).
    for (const int interval : {-12, -5}) {
        voice.push_back([&s, interval, length, barLen](Track& t) {
            const int rate = t.rate();
            // A whole number of cycles per loop, so that the wave joins itself at the loop point.
            const double f = std::round(midiToHz(s.root + interval) * length) / length;
            double phase = 0;
            OnePole lp;
            lp.setLowpass(900, rate);
            // One swell takes four bars. The piece is a multiple of 32 bars long, so the swell
            // also completes whole cycles and joins at the loop point.
            SineRotor breathing(TAU / (barLen * 4 * rate));
            // One loop and a little more, the start left out: the filter has settled by the time its samples
            // count, and those past the loop's end stand in for the first ones.
            const size_t n = static_cast<size_t>(std::lround(length * rate)), settle = static_cast<size_t>(rate / 10);
            // The first tenth of a second runs the filter without writing. The same number of
            // samples past the end wraps round through i % n and fills that gap, so each sample of
            // the loop is written once.
            for (size_t i = 0; i < n + settle; ++i) {
                phase += f / rate;
                const double swell = 0.75 + 0.25 * breathing.next();
                const double v = 0.07 * swell * lp.lowpass(oscillator(Wave::Saw, phase));
                if (i >= settle) t.add(i % n, v);
            }
        });
    }
    return voice;
}

Voice drumVoice(const PieceStyle& s, int bars, double beatLen, double barLen, Noise& noiseRng) {
    Voice voice;
    for (int bar = 0; bar < bars; ++bar) drumPattern(voice, s, LEAD_IN + bar * barLen, beatLen, bar, noiseRng);
    return voice;
}

struct Part {
    Voice voice;
    double pan, gain, send;
    // Empty until renderVoice makes it and emptied again by mix, so long tracks aren't kept after
    // they have been mixed.
    std::optional<Track> track;  // made when the voice is rendered
};

}  // namespace

struct MusicRender::Piece {
    PieceStyle style;
    // The tail is room after the loop's end for last notes and reverb to ring out; mix folds it
    // back onto the start.
    double length = 0, tail = 3.0;
    std::vector<Part> parts;
};

MusicRender::MusicRender(const std::string& name) : piece_(std::make_unique<Piece>()) {
    Piece& p = *piece_;
    p.style = styleOf(name);
    // A reference to the stored style, not a copy: the lead and drone closures keep it after the
    // constructor has returned.
    const PieceStyle& s = p.style;
    const double beatLen = 60.0 / s.bpm;
    const double barLen = beatLen * s.beatsPerBar;
    // Whole 8-bar phrases, the form A A B A repeated until the piece lasts at least a minute.
    int phrases = 4;
    while (phrases * 8 * barLen < MUSIC_MIN_SECONDS + 1) phrases += 4;
    // At 132 beats a minute in 4/4 a phrase lasts 8 * 4 * 60 / 132 = 14.5 s, so four reach 58.2 s,
    // short of a minute, and the piece gets eight. Growing by four keeps the A A B A form whole.
    const int bars = phrases * 8;
    p.length = bars * barLen;

    Random rng(s.seed);
    Noise noiseRng(s.seed + 1);
    // The lead is planned before the drums, and both draw from noiseRng. Swapping them would
    // change the breath and drum seeds of every piece.
    p.parts.push_back({leadVoice(s, phrases, beatLen, barLen, rng, noiseRng), 0.15, 1.0, 0.35, {}});
    p.parts.push_back({accompanimentVoice(s, bars, beatLen, barLen), -0.3, 0.8, 0.25, {}});
    // Without a drone the piece has three voices instead of four, so callers must ask voices() for
    // the count.
    if (s.drone) p.parts.push_back({droneVoice(s, p.length, barLen), 0.0, 1.0, 0.2, {}});
    p.parts.push_back({drumVoice(s, bars, beatLen, barLen, noiseRng), 0.05, 0.7, 0.15, {}});
}

// Defined here because unique_ptr needs the complete Piece to delete it, and the type is completed
// in this file.
MusicRender::~MusicRender() = default;

size_t MusicRender::voices() const { return piece_->parts.size(); }

double MusicRender::seconds() const { return piece_->length; }

// Calls with different k may run at the same time: each writes its own part and just reads the
// rest of the piece. A k out of range throws, and a second call for the same k starts again on a
// new track.
void MusicRender::renderVoice(size_t k) {
    Part& part = piece_->parts.at(k);
    part.track.emplace(MUSIC_RATE, piece_->length + piece_->tail);
    for (const auto& draw : part.voice) draw(*part.track);
}

AudioBuffer MusicRender::mix() {
    const int rate = MUSIC_RATE;
    Piece& p = *piece_;
    Stereo mix(rate, p.length + p.tail);
    std::vector<float> send(mix.left.size(), 0.0f);
    for (auto& part : p.parts) {
        // Renders a voice nobody has rendered yet, so mix also works alone, only slower. The index
        // comes from the part's position in the vector.
        if (!part.track) renderVoice(static_cast<size_t>(&part - p.parts.data()));
        mixInto(mix, *part.track, part.pan, part.gain, send, part.send);
        part.track.reset();
    }
    // The two sides get slightly different settings, so the reverb isn't identical left and right
    // although both are fed the same mono send.
    Reverb left(rate, 0.82, 0.3, 1), right(rate, 0.83, 0.3, 2);
    for (size_t i = 0; i < send.size(); ++i) {
        mix.left.add(i, 0.6 * left.process(send[i]));
        mix.right.add(i, 0.6 * right.process(send[i]));
    }

    // Fold the tail past the end back onto the start, so that the loop point is seamless.
    const size_t n = static_cast<size_t>(std::lround(p.length * rate));
    AudioBuffer out;
    out.sampleRate = rate;
    out.channels = 2;
    out.samples.assign(n * 2, 0.0f);
    // Runs over loop and tail alike: sample n + 5 is added to sample 5, so what rings past the end
    // is heard at the start of the next round.
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const size_t j = i % n;
        out.samples[j * 2] += mix.left.get(i);
        out.samples[j * 2 + 1] += mix.right.get(i);
    }
    // Comes last because the fold adds samples together and can raise the peak.
    normalise(out, 0.85);
    return out;
}

// Renders the voices on threads of their own, for callers that don't go through the job list.
AudioBuffer composeMusic(const std::string& name) {
    MusicRender render(name);
    std::vector<std::future<void>> voices;
    for (size_t k = 0; k < render.voices(); ++k)
        voices.push_back(std::async(std::launch::async, [&render, k] { render.renderVoice(k); }));
    // get() waits for the voice and passes on an exception from it, so mix starts after all of
    // them are done. `render` is declared before the futures and so outlives them, even when one
    // throws.
    for (auto& v : voices) v.get();
    return render.mix();
}

}  // namespace assetgen
