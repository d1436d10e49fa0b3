/*
 * Measures synthesised samples for the sound tests. levels() turns samples into a track of
 * short-term levels, on which the drop, tail, loudness and voicing measures pick out the loud
 * parts; the octave profile filters the samples instead, and the seam measure compares
 * neighbouring samples directly. The functions share no state. Those that look for the loudest
 * window dereference the maximum of the track, so they need at least one sample.
 */
#include "soundMeasures.hpp"

#include <algorithm>
#include <cmath>

namespace soundtest {

namespace {

constexpr double SILENCE_DB = -200;

// A mean square is a power, hence 10 and not 20 times the logarithm: 0.25 gives about -6 dB. The
// threshold 1e-20 is exactly -200 dB, so the floor joins the curve without a jump and log10 never
// sees zero.
double toDb(double meanSquare) { return meanSquare > 1e-20 ? 10 * std::log10(meanSquare) : SILENCE_DB; }

// The minimum of one sample keeps a tiny hop from becoming 0, which would make the loop in
// levels() run forever.
size_t samplesOf(double ms, int rate) { return std::max<size_t>(1, static_cast<size_t>(std::lround(ms * rate / 1000))); }

// Takes a copy because it sorts. The index is p times the size, rounded down: 0.9 of 5 values
// gives index 4, the largest. The clamp covers p = 1, and an empty list gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// RBJ band-pass with 0 dB peak gain.
class BandPass {
public:
    // All coefficients are divided by a0 here, so process() needs no division. The x1 coefficient
    // of this filter is zero, which is why there is no b1_.
    BandPass(double freq, double q, int rate) {
        const double w = 2 * M_PI * freq / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value has to move first, or x2_ and y2_ would receive the newest sample. The
        // history carries over between calls, so each band needs its own filter.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b2_, a1_, a2_, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace

std::vector<double> levels(const std::vector<float>& samples, int rate, double windowMs, double hopMs) {
    const size_t window = samplesOf(windowMs, rate), hop = samplesOf(hopMs, rate);
    // sums[i] is the energy of the first i samples, so any window costs one subtraction whatever
    // its length.
    std::vector<double> sums(samples.size() + 1, 0.0);
    for (size_t i = 0; i < samples.size(); ++i) sums[i + 1] = sums[i] + static_cast<double>(samples[i]) * samples[i];
    std::vector<double> out;
    for (size_t start = 0; start < samples.size(); start += hop) {
        const size_t end = std::min(samples.size(), start + window);
        // Dividing by the full window even where the sound ends counts the missing part as
        // silence: a steady tone filling half the window reads 3 dB lower.
        out.push_back(toDb((sums[end] - sums[start]) / static_cast<double>(window)));
    }
    return out;
}

Drop worstDrop(const std::vector<float>& samples, int rate, double loudRange) {
    auto level = levels(samples, rate, 10, 1);
    const double loudest = *std::max_element(level.begin(), level.end());
    Drop worst;
    for (size_t i = 0; i < level.size(); ++i) {
        // The hold check below looks 30 entries back, so earlier windows cannot qualify.
        if (level[i] < loudest - loudRange || i < 30) continue;
        const auto held = std::minmax_element(level.begin() + static_cast<long>(i) - 30, level.begin() + static_cast<long>(i) + 1);
        if (*held.second - *held.first > 6) continue;
        // Ten hops of 1 ms reach the first window that does not overlap this one. A steady tone at
        // -9 dB that is cut off at the end of the buffer scores about 191 dB.
        const double later = i + 10 < level.size() ? level[i + 10] : SILENCE_DB;
        if (level[i] - later > worst.db) worst = {level[i] - later, static_cast<double>(i)};
    }
    return worst;
}

double silentTailMs(const std::vector<float>& samples, int rate) {
    auto level = levels(samples, rate, 10, 1);
    const double loudest = *std::max_element(level.begin(), level.end());
    size_t last = 0;
    for (size_t i = 0; i < level.size(); ++i)
        if (level[i] >= loudest - 60) last = i;
    // The index counts 1 ms hops, so it is also the start in milliseconds; adding 10 gives the end
    // of that window. It may lie past the last sample, hence the clamp to 0 below.
    const double soundEndMs = static_cast<double>(last) + 10;
    return std::max(0.0, static_cast<double>(samples.size()) * 1000 / rate - soundEndMs);
}

double loudnessDb(const std::vector<float>& samples, int rate) {
    // A sound shorter than 100 ms is still averaged over the whole window, so a steady 50 ms one
    // reads 3 dB below its own RMS.
    auto level = levels(samples, rate, 100, 1);
    return *std::max_element(level.begin(), level.end());
}

std::vector<double> octaveProfile(const std::vector<float>& samples, int rate) {
    std::vector<double> energy;
    double total = 0;
    // Eight bands, each an octave wide through Q = sqrt(2). The rate has to be above 16 kHz for
    // the top band to lie below half of it.
    for (double f = 62.5; f <= 8000; f *= 2) {
        BandPass band(f, std::sqrt(2.0), rate);
        double e = 0;
        for (float s : samples) {
            const double y = band.process(s);
            e += y * y;
        }
        energy.push_back(e);
        total += e;
    }
    // Shares are taken of the sum over the bands, so overall volume cancels out. For silence the
    // lower bound avoids 0/0 and each band reads -200 dB.
    for (double& e : energy) e = toDb(e / std::max(total, 1e-20));
    return energy;
}

Voicing voicing(const std::vector<float>& samples, int rate) {
    const size_t window = samplesOf(40, rate), hop = samplesOf(20, rate);
    // A pitch is searched as a period in samples: at 44100 Hz, 600 Hz is lag 73 and 50 Hz is lag
    // 882.
    const size_t minLag = static_cast<size_t>(rate / 600), maxLag = static_cast<size_t>(rate / 50);
    // Window and hop must match the sizes above, so that level[w] describes the samples starting
    // at w * hop.
    auto level = levels(samples, rate, 40, 20);
    const double loudest = *std::max_element(level.begin(), level.end());
    size_t loud = 0;
    double clarity = 0;
    std::vector<double> pitches;
    // The correlation reads up to maxLag samples beyond its window, so the window and that reach
    // must both fit.
    for (size_t w = 0; w < level.size() && w * hop + window + maxLag <= samples.size(); ++w) {
        if (level[w] < loudest - 20) continue;
        ++loud;
        const float* x = samples.data() + w * hop;
        auto correlation = [&](size_t lag) {
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < window; ++i) {
                xy += static_cast<double>(x[i]) * x[i + lag];
                xx += static_cast<double>(x[i]) * x[i];
                yy += static_cast<double>(x[i + lag]) * x[i + lag];
            }
            return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
        };
        // The best match after the correlation first falls below zero, so that a dull noise's slow wobble
        // does not pass for a pitch.
        size_t lag = 1;
        while (lag <= maxLag && correlation(lag) > 0) ++lag;
        // If the correlation never falls to zero or finds no positive peak, best stays 0; the
        // window then counts as unvoiced, and the 0.6 test keeps bestLag = 0 out of the division.
        double best = 0;
        size_t bestLag = 0;
        for (lag = std::max(lag, minLag); lag <= maxLag; ++lag) {
            const double r = correlation(lag);
            if (r > best) {
                best = r;
                bestLag = lag;
            }
        }
        clarity += best;
        if (best >= 0.6) pitches.push_back(static_cast<double>(rate) / static_cast<double>(bestLag));
    }
    Voicing v;
    // Sounds too short for one window plus the longest lag, 60 ms in all, end here with zeros.
    if (loud == 0) return v;
    v.voicedShare = static_cast<double>(pitches.size()) / static_cast<double>(loud);
    v.clarity = clarity / static_cast<double>(loud);
    // Twelve semitones make a doubling, so 100 Hz against 200 Hz gives 12. The percentiles keep a
    // few misjudged windows from setting the range.
    if (!pitches.empty()) v.pitchRangeSemitones = 12 * std::log2(percentile(pitches, 0.9) / percentile(pitches, 0.1));
    return v;
}

std::vector<float> highPassed(const std::vector<float>& samples, int rate, double freq) {
    // RBJ high-pass, Q 0.707.
    const double w = 2 * M_PI * freq / rate, alpha = std::sin(w) / (2 * M_SQRT1_2), cw = std::cos(w), a0 = 1 + alpha;
    // b0 + b1 + b2 is zero, so a constant offset is removed entirely.
    const double b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, b2 = b0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> out;
    out.reserve(samples.size());
    for (float x : samples) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out.push_back(static_cast<float>(y));
    }
    return out;
}

Seam loopSeam(const std::vector<float>& interleaved, int channels, int channel) {
    const size_t n = interleaved.size() / static_cast<size_t>(channels);
    auto at = [&](size_t i) { return static_cast<double>(interleaved[(i % n) * static_cast<size_t>(channels) + static_cast<size_t>(channel)]); };
    std::vector<double> steps, bends;
    // Only steps inside the buffer are collected, so the seam is not part of the norm it is
    // compared with.
    for (size_t i = 1; i + 1 < n; ++i) {
        steps.push_back(std::fabs(at(i) - at(i - 1)));
        bends.push_back(std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)));
    }
    Seam seam;
    seam.step = std::fabs(at(0) - at(n - 1));
    // Two second differences straddle the seam, one centred on the first sample and one on the
    // last. They reveal a kink even where the values themselves meet.
    seam.bend = std::max(std::fabs(at(1) - 2 * at(0) + at(n - 1)), std::fabs(at(0) - 2 * at(n - 1) + at(n - 2)));
    seam.ordinaryStep = percentile(std::move(steps), 0.9);
    seam.ordinaryBend = percentile(std::move(bends), 0.9);
    return seam;
}

}  // namespace soundtest
