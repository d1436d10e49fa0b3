// Measurements over synthesised samples: short-term levels, sudden drops, silent tails, loudness,
// band spectra, periodicity and loop seams.
#pragma once

#include <cstddef>
#include <vector>

namespace soundtest {

// RMS level in dBFS of every `windowMs` window of the mono samples, starting every `hopMs`; windows that run
// past the end see silence there. Silence reads as -200 dB.
std::vector<double> levels(const std::vector<float>& samples, int rate, double windowMs, double hopMs);

struct Drop {
    double db = 0;      // largest fall in level
    double atMs = 0;    // where the louder window starts
};
// The largest fall from a 10 ms window to the one 10 ms later where the sound stops while loud: the window is
// within `loudRange` dB of the loudest one and the level has held within 6 dB over the 30 ms before it (a click
// or a drum hit that dies away fast is no stop). The end of the sound counts as silence.
Drop worstDrop(const std::vector<float>& samples, int rate, double loudRange);

// Time from the end of the last 10 ms window within 60 dB of the loudest one to the end of the sound.
double silentTailMs(const std::vector<float>& samples, int rate);

// Loudness as the RMS in dBFS of the loudest 100 ms window.
double loudnessDb(const std::vector<float>& samples, int rate);

// Share of the energy in each octave band from 62.5 Hz to 8 kHz, in dB.
std::vector<double> octaveProfile(const std::vector<float>& samples, int rate);

struct Voicing {
    double voicedShare = 0;  // share of the loud 40 ms windows with a clear pitch
    double clarity = 0;              // mean best normalised autocorrelation over the loud windows (1: a pure tone)
    double pitchRangeSemitones = 0;  // spread between the 10th and 90th percentile pitch of the voiced windows
};
// Periodicity in the pitch range of a voice (50 to 600 Hz), by normalised autocorrelation.
Voicing voicing(const std::vector<float>& samples, int rate);

// The samples through a second-order high-pass at `freq`.
std::vector<float> highPassed(const std::vector<float>& samples, int rate, double freq);

struct Seam {
    double step = 0, ordinaryStep = 0;            // |s[0] - s[n-1]| and the 90th percentile of |s[i] - s[i-1]|
    double bend = 0, ordinaryBend = 0;            // the same for second differences across the seam
};
// One channel of interleaved samples, taken as a loop.
Seam loopSeam(const std::vector<float>& interleaved, int channels, int channel);

}  // namespace soundtest
