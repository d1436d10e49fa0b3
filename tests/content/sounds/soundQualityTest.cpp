// The generated sounds, measured over their samples: effects end with a release rather than stopping dead,
// hold no long silence, sit at their neighbours' loudness and are told apart; music loops join seamlessly.
#include "soundMeasures.hpp"

#include "tools/assetgen/catalogue.hpp"
#include "tools/assetgen/music.hpp"
#include "tools/assetgen/soundEffects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using soundtest::Drop;

// Synthesises each effect once and shares it between the tests. References into a std::map survive
// later insertions, so a caller may hold two effects at the same time.
const assetgen::AudioBuffer& effect(const std::string& name) {
    static std::map<std::string, assetgen::AudioBuffer> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, assetgen::synthesiseEffect(name)).first;
    return it->second;
}

// A 440 Hz tone of amplitude 0.5. With a release of 0 it is cut at full level; otherwise the gain
// falls linearly over the release and is squared, so halfway through the release the amplitude is
// 0.125.
std::vector<float> sineFixture(double seconds, double releaseSeconds) {
    const int rate = assetgen::EFFECT_RATE;
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const double left = (static_cast<double>(s.size() - i)) / rate;
        const double gain = releaseSeconds > 0 ? std::min(1.0, left / releaseSeconds) : 1.0;
        s[i] = static_cast<float>(0.5 * gain * gain * std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate));
    }
    return s;
}

// The measures themselves, on fixtures that have and lack each fault.
TEST(SoundMeasures, AToneCutOffWhileLoudIsAStopAndOneWithAReleaseIsNot) {
    const int rate = assetgen::EFFECT_RATE;
    // The cut tone falls straight to the -200 dB floor. With the 0.15 s release, going from 100 ms
    // left to 90 ms costs only about 1.8 dB.
    EXPECT_GT(soundtest::worstDrop(sineFixture(0.5, 0), rate, 24).db, 40);
    EXPECT_LT(soundtest::worstDrop(sineFixture(0.5, 0.15), rate, 24).db, 12);
    // A click that dies away within a few milliseconds is no stop.
    std::vector<float> click(rate / 5, 0.0f);
    // The click shrinks by a factor of e every 20 samples, to about 2% at the end of its 80, and
    // the rest of the 200 ms buffer stays silent.
    for (size_t i = 0; i < 80; ++i) click[i] = static_cast<float>(std::exp(-static_cast<double>(i) / 20) * (i % 2 ? 1 : -1));
    EXPECT_LT(soundtest::worstDrop(click, rate, 24).db, 12);
}

TEST(SoundMeasures, SilentTailIsTheTimeAfterTheLastAudibleWindow) {
    const int rate = assetgen::EFFECT_RATE;
    auto s = sineFixture(0.2, 0.05);
    s.resize(s.size() + rate / 2, 0.0f);
    // Half a second of zeros follows the tone. The tolerance covers the 10 ms window, which can
    // reach past the tone's end, and the inaudible last moments of the release.
    EXPECT_NEAR(soundtest::silentTailMs(s, rate), 500, 15);
}

TEST(SoundMeasures, NoiseIsUnvoicedAndAGlidingHarmonicToneIsVoiced) {
    const int rate = assetgen::EFFECT_RATE;
    std::vector<float> noise(rate), cry(rate);
    // A fixed seed gives the same noise on each run. The unsigned state wraps by design, and
    // dropping its low 8 bits leaves 24, scaled to -0.5 up to just under 0.5.
    std::uint32_t state = 1;
    double phase = 0;
    for (size_t i = 0; i < noise.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        noise[i] = static_cast<float>(static_cast<double>(state >> 8) / (1 << 24) - 0.5);
        // The phase is summed in cycles because the frequency changes with each sample;
        // multiplying the current frequency by the time would give a different glide.
        phase += 150 * std::pow(2.0, static_cast<double>(i) / rate) / rate;  // an octave up over the second
        double v = 0;
        // Twenty harmonics leave plenty above 1 kHz, from the seventh (1050 Hz) at the start, so
        // the high-passed cry still repeats at its fundamental.
        for (int k = 1; k <= 20; ++k) v += std::sin(2 * M_PI * k * phase) / k;
        cry[i] = static_cast<float>(0.2 * v);
    }
    EXPECT_LT(soundtest::voicing(soundtest::highPassed(noise, rate, 1000), rate).voicedShare, 0.1);
    const auto voiced = soundtest::voicing(cry, rate);
    EXPECT_GT(soundtest::voicing(soundtest::highPassed(cry, rate, 1000), rate).voicedShare, 0.9);
    // The glide covers 12 semitones evenly, and the 10th to 90th percentile spans 80% of that,
    // 9.6.
    EXPECT_NEAR(voiced.pitchRangeSemitones, 9.6, 1.5);
}

TEST(SoundMeasures, ALoopThatJumpsAtItsSeamIsCaught) {
    std::vector<float> smooth, jumping;
    for (int i = 0; i < 44100; ++i) {
        // The phase of pi/4 puts the seam where both slope and curvature are about 0.71 of their
        // peak, under the 90th percentiles. Starting at a crest or a zero crossing would put one
        // of them at its maximum.
        smooth.push_back(static_cast<float>(0.5 * std::cos(2 * M_PI * 100 * i / 44100.0 + M_PI / 4)));  // whole cycles
        // A quarter cycle is left over, so the wave ends near -0.35 and restarts at 0.35, while an
        // ordinary step is below 0.008.
        jumping.push_back(static_cast<float>(0.5 * std::cos(2 * M_PI * 100.25 * i / 44100.0 + M_PI / 4)));
    }
    const auto good = soundtest::loopSeam(smooth, 1, 0), bad = soundtest::loopSeam(jumping, 1, 0);
    EXPECT_LE(good.step, good.ordinaryStep);
    EXPECT_LE(good.bend, good.ordinaryBend);
    EXPECT_GT(bad.step, bad.ordinaryStep);
}

TEST(SoundEffects, NoneStopsDeadWhileLoud) {
    for (const auto name : assetgen::SOUND_EFFECTS) {
        const auto& b = effect(std::string(name));
        const Drop drop = soundtest::worstDrop(b.samples, b.sampleRate, 24);
        // The same 12 dB limit that the released tone and the click have to meet above.
        EXPECT_LE(drop.db, 12) << name << " falls " << drop.db << " dB within 10 ms at " << drop.atMs << " ms";
    }
}

TEST(SoundEffects, NoneHoldsItsChannelThroughALongSilence) {
    for (const auto name : assetgen::SOUND_EFFECTS) {
        const auto& b = effect(std::string(name));
        EXPECT_LE(soundtest::silentTailMs(b.samples, b.sampleRate), 40) << name;
    }
}

TEST(SoundEffects, TheToggleIsAsLoudAsTheOtherInterfaceClicks) {
    auto loudness = [](const char* name) {
        const auto& b = effect(name);
        return soundtest::loudnessDb(b.samples, b.sampleRate);
    };
    // The reference is the mean of the two levels in dB, so the toggle may sit between them.
    const double others = (loudness("menu_click") + loudness("tap")) / 2;
    EXPECT_NEAR(loudness("toggle"), others, 1.5);
}

TEST(SoundEffects, TheTwoFireballHitsSoundDifferent) {
    // The two names differ only in the hyphen and the underscore, and they are separate effects.
    const auto& meteor = effect("fireball-hit");
    const auto& devil = effect("fireball_hit");
    const auto a = soundtest::octaveProfile(meteor.samples, meteor.sampleRate);
    const auto b = soundtest::octaveProfile(devil.samples, devil.sampleRate);
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    // The root mean square difference over the eight bands: 6 dB in each band passes, and so does
    // 17 dB in one band alone.
    EXPECT_GE(std::sqrt(sum / static_cast<double>(a.size())), 6) << "their octave spectra are too alike";
}

TEST(SoundEffects, TheDyingDragonAndTheBossRayHaveAVoice) {
    for (const char* name : {"dragon_death", "dark_boss_attack"}) {
        const auto& b = effect(name);
        // A pitch that carries up into the formants, and moves.
        EXPECT_GE(soundtest::voicing(soundtest::highPassed(b.samples, b.sampleRate, 1000), b.sampleRate).voicedShare, 0.5)
            << name << " has no voiced sound above 1 kHz";
        // Measured on the unfiltered sound; 4 semitones is a pitch ratio of about 1.26.
        EXPECT_GE(soundtest::voicing(b.samples, b.sampleRate).pitchRangeSemitones, 4) << name << " holds one pitch";
    }
}

class MusicLoop : public ::testing::TestWithParam<std::string> {};

TEST_P(MusicLoop, JoinsItsEndToItsStartWithoutAJump) {
    const auto music = assetgen::composeMusic(GetParam());
    // Each channel is checked by itself, so a jump in one cannot be hidden by the other.
    for (int channel = 0; channel < music.channels; ++channel) {
        const auto seam = soundtest::loopSeam(music.samples, music.channels, channel);
        EXPECT_LE(seam.step, seam.ordinaryStep) << "channel " << channel;
        EXPECT_LE(seam.bend, seam.ordinaryBend) << "channel " << channel;
    }
}

// Copies the names into std::string, the parameter type of MusicLoop.
std::vector<std::string> streams() {
    std::vector<std::string> names;
    for (const auto name : assetgen::MUSIC_STREAMS) names.emplace_back(name);
    return names;
}

// The stream name becomes the test name, and GoogleTest accepts only letters, digits and
// underscores there, without duplicates.
INSTANTIATE_TEST_SUITE_P(Streams, MusicLoop, ::testing::ValuesIn(streams()),
                         [](const auto& info) { return info.param; });

}  // namespace
