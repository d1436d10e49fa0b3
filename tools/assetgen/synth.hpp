// Small synthesis kit for the sound effects and the music: oscillators, envelopes, filters, noise,
// plucked strings and a reverb, all deterministic.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen::synth {

inline constexpr double TAU = 6.283185307179586;

// A mono track of float samples that voices are mixed into.
class Track {
public:
    Track(int sampleRate, double seconds)
        : rate_(sampleRate), samples_(static_cast<size_t>(std::ceil(seconds * sampleRate)), 0.0f) {}
    int rate() const { return rate_; }
    size_t size() const { return samples_.size(); }
    double seconds() const { return static_cast<double>(samples_.size()) / rate_; }
    float& at(size_t i) { return samples_[i]; }
    float get(size_t i) const { return i < samples_.size() ? samples_[i] : 0.0f; }
    void add(size_t i, double v) {
        if (i < samples_.size()) samples_[i] += static_cast<float>(v);
    }
    std::vector<float>& data() { return samples_; }
    const std::vector<float>& data() const { return samples_; }

private:
    int rate_;
    std::vector<float> samples_;
};

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
    double white() {  // [-1, 1)
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(static_cast<std::uint32_t>(state_ >> 32)) / 2147483648.0 - 1.0;
    }

private:
    std::uint64_t state_;
};

class OnePole {
public:
    void setLowpass(double cutoff, int rate) { a_ = std::exp(-TAU * cutoff / rate); }
    double lowpass(double x) { return z_ = x * (1 - a_) + z_ * a_; }
    double highpass(double x) { return x - lowpass(x); }

private:
    double a_ = 0, z_ = 0;
};

// RBJ biquad.
class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass };
    void set(Type type, double freq, double q, int rate);
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// sin(w i) for i = 0, 1, 2 ... by rotating a unit vector, without a sine per step.
class SineRotor {
public:
    explicit SineRotor(double step) : cosStep_(std::cos(step)), sinStep_(std::sin(step)) {}
    double next() {
        const double v = sin_;
        const double c = cos_ * cosStep_ - sin_ * sinStep_;
        sin_ = sin_ * cosStep_ + cos_ * sinStep_;
        cos_ = c;
        return v;
    }

private:
    double cosStep_, sinStep_, sin_ = 0, cos_ = 1;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };
// One cycle value at phase in [0, 1); the naive shapes are softened a little to keep them from buzzing.
double oscillator(Wave wave, double phase);

// Attack-decay-sustain-release level at time t of a note lasting `length` seconds (release after it).
double adsr(double t, double length, double attack, double decay, double sustain, double release);

struct ToneParams {
    double start = 0, length = 0.2;   // seconds
    double freq = 440, freqEnd = -1;  // glide to freqEnd (exponentially) when >= 0
    Wave wave = Wave::Sine;
    double amp = 0.5;
    double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.1;
    double vibratoRate = 0, vibratoDepth = 0;  // depth in semitones
    double pan = 0;                            // for stereo users
};
void tone(Track& t, const ToneParams& p);

// Frequency modulation bell or metal: carrier with a modulator at ratio, index decaying with the envelope.
struct FmParams {
    double start = 0, length = 0.5, freq = 440, ratio = 1.4, index = 3, amp = 0.4, decay = 0.3;
    double freqEnd = -1;
};
void fm(Track& t, const FmParams& p);

// Filtered noise with an exponential or enveloped level.
struct NoiseParams {
    double start = 0, length = 0.2;
    Biquad::Type filter = Biquad::Type::Bandpass;
    double freq = 1000, freqEnd = -1, q = 1;
    double amp = 0.5, attack = 0.002, decay = 0.08;  // decay: time constant in seconds
    double release = 0.004;                          // linear fade to silence at the end
    std::uint32_t seed = 1;
};
void noise(Track& t, const NoiseParams& p);

// Karplus-Strong plucked string.
struct PluckParams {
    double start = 0, freq = 220, length = 1.2, amp = 0.5, brightness = 0.5, damping = 0.996;
    std::uint32_t seed = 7;
};
void pluck(Track& t, const PluckParams& p);

// A low drum: sine with a falling pitch plus a noise click.
void drum(Track& t, double start, double freq, double amp, double decay, std::uint32_t seed);

// Crackles: short random clicks over a span, for fire and breaking.
void crackle(Track& t, double start, double length, double density, double amp, std::uint32_t seed);

// Soft clipping of the whole track (used on explosions before normalising).
void saturate(Track& t, double drive);

// Fades in over `fadeIn` and out over `fadeOut` seconds (raised-cosine curves) so that an effect starts and
// ends at silence without a click, even when it is still sounding at its last sample.
void fadeEdges(Track& t, double fadeIn, double fadeOut);

// A small stereo-capable Schroeder reverb; returns the wet signal for `in`.
class Reverb {
public:
    Reverb(int rate, double roomSize, double damping, std::uint32_t seed);
    double process(double x);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        double feedback = 0.8, damp = 0.2, store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

double midiToHz(double note);

}  // namespace assetgen::synth
