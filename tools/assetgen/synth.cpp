/*
 * Builds sounds by mixing voices into a shared Track. A voice turns its start and length from
 * seconds into sample indices, computes an envelope and a source sample by sample, and adds the
 * product through Track::add, which drops indices past the end, so voices may overlap or run over.
 * Saturation and edge fades instead rewrite the whole track in place, so they belong after the
 * voices. The reverb works apart from the track, one sample in and one out, with its own delay
 * lines. Noise comes from seeds, so equal parameters give equal samples.
 */
#include "tools/assetgen/synth.hpp"

#include <algorithm>

namespace assetgen::synth {

// Replaces only the coefficients and leaves the past inputs and outputs alone, which lets noise()
// retune a running filter without restarting it.
void Biquad::set(Type type, double freq, double q, int rate) {
    // Keeps the angle w below pi, so sin(w) and alpha stay positive; at 22050 Hz the ceiling is
    // 9922.5 Hz.
    freq = std::clamp(freq, 10.0, rate * 0.45);
    const double w = TAU * freq / rate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2 * std::max(q, 0.05));
    double b0 = 0, b1 = 0, b2 = 0;
    const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    switch (type) {
        case Type::Lowpass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            break;
        case Type::Highpass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            break;
        case Type::Bandpass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 here lets process() leave that term out.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

namespace {

// sin(k x) for k = 1..N from one sine and cosine by the Chebyshev recurrence, and cos(k x) likewise.
template <int N>
struct Harmonics {
    double s[N + 1], c[N + 1];
    explicit Harmonics(double x) {
        s[0] = 0;
        c[0] = 1;
        s[1] = std::sin(x);
        c[1] = std::cos(x);
        const double twoCos = 2 * c[1];
        for (int k = 2; k <= N; ++k) {
            s[k] = twoCos * s[k - 1] - s[k - 2];
            c[k] = twoCos * c[k - 1] - c[k - 2];
        }
    }
};

}  // namespace

double oscillator(Wave wave, double phase) {
    // Callers let the phase grow without bound, so only the fraction counts: 2.25 becomes 0.25,
    // and -0.25 becomes 0.75.
    phase -= std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(TAU * phase);
        case Wave::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Saw: {
            // A few harmonics rather than a hard edge.
            const Harmonics<5> h(TAU * phase);
            // Five harmonics peak at about 1.58, so 0.55 brings the wave to about 0.87.
            return (h.s[1] + h.s[2] / 2 + h.s[3] / 3 + h.s[4] / 4 + h.s[5] / 5) * 0.55;
        }
        case Wave::Square: {
            const Harmonics<7> h(TAU * phase);
            return (h.s[1] + h.s[3] / 3 + h.s[5] / 5 + h.s[7] / 7) * 0.9;
        }
        case Wave::Pulse25: {
            // The saw less the saw a quarter cycle later: sin(k (x + pi/2)) taken apart into sin(k x), cos(k x).
            const Harmonics<5> h(TAU * phase);
            const double saw = h.s[1] + h.s[2] / 2 + h.s[3] / 3 + h.s[4] / 4 + h.s[5] / 5;
            // A quarter cycle turns harmonics 1 to 5 into cos, -sin, -cos, sin, cos. The fourth is
            // unchanged and cancels in the subtraction.
            const double later = h.c[1] - h.s[2] / 2 - h.c[3] / 3 + h.s[4] / 4 + h.c[5] / 5;
            return (saw - later) * 0.55;
        }
    }
    return 0;
}

double adsr(double t, double length, double attack, double decay, double sustain, double release) {
    if (t < 0) return 0;
    double level;
    // The strict comparisons skip a stage of zero length, so a zero attack or decay never divides
    // by zero.
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1 - (1 - sustain) * (t - attack) / decay;
    else
        level = sustain;
    // The release starts from the level reached at length, even in mid-attack. With length 0.05
    // and attack 0.1 that is 0.5, and halfway through the release it is 0.5 * 0.25 = 0.125. The
    // inner call passes t equal to length, so it can't recurse again.
    if (t > length) {
        const double r = (t - length) / std::max(release, 1e-4);
        if (r >= 1) return 0;
        // Level at the release point, then down.
        const double atEnd = adsr(length, length, attack, decay, sustain, release);
        return atEnd * (1 - r) * (1 - r);
    }
    return level;
}

void tone(Track& t, const ToneParams& p) {
    const int rate = t.rate();
    const size_t start = static_cast<size_t>(p.start * rate);
    // The release sounds after length, so the loop must cover both.
    const size_t n = static_cast<size_t>((p.length + p.release) * rate);
    const bool glide = p.freqEnd >= 0;
    const double glideEnd = glide ? p.freqEnd / p.freq : 1;
    // Factor per sample whose product over the length is freqEnd / freq. From 440 to 220 in 0.2 s
    // at 22050 Hz it is 0.5^(1/4410).
    const double glideStep = glide ? std::pow(glideEnd, 1.0 / (p.length * rate)) : 1;
    double glideFactor = 1;
    SineRotor vibrato(TAU * p.vibratoRate / rate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / rate;
        double f = p.freq;
        if (glide) {
            // The release holds the final pitch instead of gliding on.
            f *= time < p.length ? glideFactor : glideEnd;
            glideFactor *= glideStep;
        }
        // Depth is in semitones, hence the twelfth, and the vibrato swells in over the first
        // quarter second.
        if (p.vibratoDepth > 0)
            f *= std::exp2(p.vibratoDepth / 12 * vibrato.next() * std::min(1.0, time * 4));
        // Summing the phase step by step keeps the wave continuous while f changes; computing it
        // as f * time would make it jump.
        phase += f / rate;
        t.add(start + i, p.amp * adsr(time, p.length, p.attack, p.decay, p.sustain, p.release) *
                             oscillator(p.wave, phase));
    }
}

void fm(Track& t, const FmParams& p) {
    const int rate = t.rate();
    const size_t start = static_cast<size_t>(p.start * rate);
    const size_t n = static_cast<size_t>(p.length * rate);
    double pc = 0, pm = 0;
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / rate;
        double f = p.freq;
        if (p.freqEnd > 0) f = p.freq * std::pow(p.freqEnd / p.freq, time / p.length);
        // One envelope drives both loudness and modulation depth, so the tone grows purer as it
        // fades. The 2 ms ramp avoids a click at the start.
        const double env = std::exp(-time / p.decay) * std::min(1.0, time / 0.002);
        // The modulator follows the gliding f, so its ratio to the carrier holds.
        pm += f * p.ratio / rate;
        pc += f / rate;
        const double mod = p.index * env * std::sin(TAU * pm);
        t.add(start + i, p.amp * env * std::sin(TAU * pc + mod));
    }
}

void noise(Track& t, const NoiseParams& p) {
    const int rate = t.rate();
    const size_t start = static_cast<size_t>(p.start * rate);
    const size_t n = static_cast<size_t>(p.length * rate);
    Noise src(p.seed);
    Biquad filter;
    filter.set(p.filter, p.freq, p.q, rate);
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / rate;
        // Retuning costs a pow, a sine and a cosine, so it happens once per 32 samples, about 1.5
        // ms at 22050 Hz.
        if (p.freqEnd > 0 && i % 32 == 0) {
            const double f = p.freq * std::pow(p.freqEnd / p.freq, time / p.length);
            filter.set(p.filter, f, p.q, rate);
        }
        const double env = std::min(1.0, time / std::max(p.attack, 1e-4)) * std::exp(-time / p.decay) *
                           std::min(1.0, (p.length - time) / std::max(p.release, 1e-4));
        t.add(start + i, p.amp * env * filter.process(src.white()));
    }
}

void pluck(Track& t, const PluckParams& p) {
    const int rate = t.rate();
    // The delay line's length sets the pitch in whole samples: 440 Hz at 22050 Hz gives 50. The
    // minimum of 2 covers very high notes.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(rate / p.freq));
    std::vector<double> line(period);
    Noise src(p.seed);
    double lp = 0;
    for (auto& v : line) {
        // Brightness 1 keeps the noise white; lower values smooth it for a duller pluck.
        lp = lp * (1 - p.brightness) + src.white() * p.brightness;
        v = lp;
    }
    const size_t start = static_cast<size_t>(p.start * rate);
    const size_t n = static_cast<size_t>(p.length * rate);
    size_t pos = 0;
    double prev = 0;
    for (size_t i = 0; i < n; ++i) {
        const double cur = line[pos];
        // Averaging neighbours wears down high harmonics faster than low ones, and damping shrinks
        // the whole loop on each pass.
        const double next = 0.5 * (cur + prev) * p.damping;
        prev = cur;
        line[pos] = next;
        pos = (pos + 1) % period;
        const double fade = std::min(1.0, (static_cast<double>(n - i)) / (0.02 * rate));
        t.add(start + i, p.amp * cur * fade);
    }
}

void drum(Track& t, double start, double freq, double amp, double decay, std::uint32_t seed) {
    ToneParams body;
    body.start = start;
    // The pitch glide is spread over this length, so changing the 4 also changes how fast the
    // pitch falls.
    body.length = decay * 4;
    body.freq = freq * 2.2;
    body.freqEnd = freq;
    body.amp = amp;
    body.attack = 0.001;
    body.decay = decay;
    body.sustain = 0.0;
    body.release = 0.02;
    tone(t, body);
    NoiseParams click;
    click.start = start;
    click.length = 0.05;
    click.filter = Biquad::Type::Bandpass;
    click.freq = freq * 8;
    click.q = 0.8;
    click.amp = amp * 0.5;
    click.decay = 0.012;
    click.seed = seed;
    noise(t, click);
}

void crackle(Track& t, double start, double length, double density, double amp, std::uint32_t seed) {
    Noise src(seed);
    const int rate = t.rate();
    const size_t n = static_cast<size_t>(length * rate);
    const size_t s = static_cast<size_t>(start * rate);
    for (size_t i = 0; i < n; ++i) {
        // The draw is mapped to [0, 1), so on average density clicks start per second. A click
        // makes further draws from the same source, so changing its length shifts all later
        // clicks.
        if ((src.white() + 1) / 2 < density / rate) {
            const double a = amp * (0.4 + 0.6 * (src.white() + 1) / 2);
            const size_t len = static_cast<size_t>(rate * 0.003);
            for (size_t k = 0; k < len; ++k)
                t.add(s + i + k, a * src.white() * std::exp(-static_cast<double>(k) / (len / 4.0 + 1)));
        }
    }
}

void saturate(Track& t, double drive) {
    // Dividing by tanh(drive) keeps full scale at 1: with drive 2, 0.5 rises to about 0.79 while 1
    // stays 1. Drive must not be zero.
    for (auto& s : t.data()) s = static_cast<float>(std::tanh(s * drive) / std::tanh(drive));
}

void fadeEdges(Track& t, double fadeIn, double fadeOut) {
    auto ramp = [&](double seconds, bool atStart) {
        // Half the track at most, so the two ramps never overlap on a short one.
        const size_t n = std::min(t.size() / 2, static_cast<size_t>(seconds * t.rate()));
        for (size_t i = 0; i < n; ++i) {
            const float g = static_cast<float>(0.5 - 0.5 * std::cos(TAU / 2 * static_cast<double>(i) / n));
            t.at(atStart ? i : t.size() - 1 - i) *= g;
        }
    };
    ramp(fadeIn, true);
    ramp(fadeOut, false);
}

Reverb::Reverb(int rate, double roomSize, double damping, std::uint32_t seed) {
    const int combMs[] = {29, 31, 37, 41, 43, 47};
    const int allMs[] = {5, 7};
    const double scale = rate / 1000.0;
    for (int i = 0; i < 6; ++i) {
        Comb c;
        // The seed lengthens every second comb by 0 to 2 ms; seed 4 turns 31, 41 and 47 into 32,
        // 42 and 48. The rate must give each buffer at least one sample, since process() reads
        // without checking.
        c.buf.assign(static_cast<size_t>((combMs[i] + (seed % 3) * (i % 2)) * scale), 0.0f);
        c.feedback = roomSize;
        c.damp = damping;
        combs_.push_back(std::move(c));
    }
    for (int ms : allMs) {
        Allpass a;
        a.buf.assign(static_cast<size_t>(ms * scale + (seed % 5)), 0.0f);
        allpasses_.push_back(std::move(a));
    }
}

// Averages parallel combs, then passes the result through the allpasses in series. Combs output
// the old sample before storing the new, so nothing is heard until the shortest delay has passed.
double Reverb::process(double x) {
    double out = 0;
    for (auto& c : combs_) {
        const double y = c.buf[c.pos];
        // A lowpass inside the loop, so repeats get duller as they fade.
        c.store = y * (1 - c.damp) + c.store * c.damp;
        c.buf[c.pos] = static_cast<float>(x + c.store * c.feedback);
        if (++c.pos == c.buf.size()) c.pos = 0;
        out += y;
    }
    out /= static_cast<double>(combs_.size());
    for (auto& a : allpasses_) {
        const double b = a.buf[a.pos];
        // Must come before out is overwritten, as both lines need the incoming value.
        a.buf[a.pos] = static_cast<float>(out + b * 0.5);
        if (++a.pos == a.buf.size()) a.pos = 0;
        out = b - out * 0.5;
    }
    return out;
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880; fractional notes work too.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

}  // namespace assetgen::synth
