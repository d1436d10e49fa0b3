// The SDL2_mixer backend on the dummy audio driver (the test environment sets SDL_AUDIODRIVER=dummy).

#include "engine/audio/audio.hpp"
#include "engine/audio/audioLog.hpp"
#include "tests/support/logCapture.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>

using namespace engine::audio;

namespace {

// A mono 16-bit PCM WAV file of silence.
void writeSilentWav(const std::filesystem::path& file, int milliseconds) {
    // The integer division rounds down: 10 ms gives 22050 * 10 / 1000 = 220 samples, or 440 bytes.
    // The product is taken in 32 bits before dividing, so a length above about 194 seconds would
    // wrap.
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // WAV fields are little-endian, so the bytes go out lowest first by shifting, whatever the
    // byte order of the host.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out the 8 bytes of the tag and the size itself: 4 for WAVE, 24 for the
    // fmt chunk and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);        // PCM
    u16(1);        // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // block align
    u16(16);       // bits per sample
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 means do not overwrite: a driver already set in the environment
        // stays in force.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        folder = std::filesystem::temp_directory_path() / ("velmar-mixer-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        writeSilentWav(folder / "short.wav", 10);
        writeSilentWav(folder / "long.wav", 3000);
        AudioSettings settings;
        settings.channels = 8;
        audio = openAudio(settings);
        // A non-null `silent()` means the service fell back to the silent backend. The fatal
        // assert then skips the test body, while TearDown still runs.
        ASSERT_EQ(audio->silent(), nullptr) << "the mixer did not open: " << (errors.empty() ? "" : errors[0]);
        shortSound = audio->loadSound(folder / "short.wav");
        longSound = audio->loadSound(folder / "long.wav");
        ASSERT_TRUE(shortSound && longSound);
    }
    void TearDown() override {
        // The service is dropped here because members are destroyed in reverse order: left to the
        // destructor, it would outlive `ends`, which the completions write to. The two sounds are
        // still held at this point and outlive the service.
        audio.reset();
        std::filesystem::remove_all(folder);
    }
    // Fills in the completion on its own copy of the options, replacing one set by the caller. The
    // lambda holds `this`, so it must not run after the fixture is gone.
    PlayOptions recording(PlayOptions options = {}) {
        options.onComplete = [this](const PlayEnd& end) { ends.push_back(end); };
        return options;
    }

    std::filesystem::path folder;
    testsupport::EngineLogCapture capture;
    // Bound to a member of `capture`, which therefore has to be declared first.
    std::vector<std::string>& errors = capture.texts;
    std::unique_ptr<AudioService> audio;
    std::shared_ptr<Sound> shortSound;
    std::shared_ptr<Sound> longSound;
    std::vector<PlayEnd> ends;
};

} // namespace

TEST_F(MixerAudioTest, AStoppedPlayCompletesOnceOnTheLoop) {
    const Channel channel = audio->play(longSound, recording());
    ASSERT_TRUE(channel);
    EXPECT_TRUE(audio->isPlaying(channel));
    // Completion takes two steps: `stop` ends the play at once for `isPlaying`, but the callback
    // waits for `update`. The second `stop` below finds a handle that is no longer playing and
    // queues nothing more.
    EXPECT_TRUE(audio->stop(channel));
    EXPECT_TRUE(ends.empty()); // the mixer's callback only queued it
    EXPECT_FALSE(audio->isPlaying(channel));
    audio->update();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, channel);
    EXPECT_TRUE(ends[0].stopped);
    EXPECT_FALSE(audio->stop(channel));
    audio->update();
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(MixerAudioTest, APlayThatEndsByItselfCompletesFromTheAudioThread) {
    const Channel channel = audio->play(shortSound, recording());
    ASSERT_TRUE(channel);
    // The dummy device mixes in real time: a 10 ms sound ends within a few of its periods.
    const auto deadline = SDL_GetTicks64() + 3000;
    // `ends` is filled inside `update`, on this thread, so the loop reads it without a lock. The 3
    // second limit turns a completion that never comes into a failure instead of a hang.
    while (ends.empty() && SDL_GetTicks64() < deadline) {
        SDL_Delay(2);
        audio->update();
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].stopped);
}

TEST_F(MixerAudioTest, AStaleHandleNeverStopsTheNextPlayOnItsChannel) {
    PlayOptions onThree;
    onThree.channel = 3;
    const Channel first = audio->play(longSound, recording(onThree));
    // Naming the busy channel 3 stops the first play and starts another under the same index. The
    // first handle is refused straight away, even though its completion is still waiting for
    // `update`.
    const Channel second = audio->play(longSound, recording(onThree));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second.index, 3);
    EXPECT_FALSE(audio->stop(first));
    EXPECT_FALSE(audio->fadeOut(first, 50));
    EXPECT_TRUE(audio->isPlaying(second));
    audio->update();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, first);
    EXPECT_TRUE(ends[0].stopped);
}

TEST_F(MixerAudioTest, ChannelsAreReservedFoundAndPaused) {
    // With 7 of the 8 channels reserved, index 7 is the one left for plays that name no channel.
    // The second such play gets an empty handle, and its completion never runs, hence the single
    // end below.
    audio->reserveChannels(7);
    EXPECT_EQ(audio->channelCount(), 8);
    EXPECT_EQ(audio->findFreeChannel(), 7);
    const Channel channel = audio->play(longSound, recording());
    EXPECT_EQ(channel.index, 7);
    EXPECT_FALSE(audio->play(longSound, recording())); // none free
    audio->pauseAll();
    EXPECT_TRUE(audio->isPlaying(channel));
    audio->resumeAll();
    audio->stopAll();
    audio->update();
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(MixerAudioTest, TwoStreamsSoundAtOnceAndTheNextDoesNotCutAFadeOut) {
    const auto first = audio->loadStream(folder / "long.wav");
    const auto second = audio->loadStream(folder / "long.wav");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(audio->decodedStreamBytes(), 0u); // decoded only when played
    PlayOptions options;
    options.fadeInMs = 100;
    const Channel a = audio->play(first, recording(options));
    ASSERT_TRUE(a);
    // The decoded size of one stream, used as the unit below. The other stream comes from the same
    // file but was loaded separately, so playing it adds a second copy: 2 * one.
    const std::size_t one = audio->decodedStreamBytes();
    EXPECT_GT(one, 0u);
    EXPECT_TRUE(audio->rewind(a));
    EXPECT_TRUE(audio->fadeOut(a, 2000));
    EXPECT_TRUE(audio->rewind(a)); // fading: left to end
    const Channel b = audio->play(second, recording());
    ASSERT_TRUE(b);
    EXPECT_NE(b.index, a.index);
    audio->update();
    EXPECT_TRUE(ends.empty()); // the fading stream plays on beside the new one
    EXPECT_TRUE(audio->isPlaying(a));
    EXPECT_TRUE(audio->isPlaying(b));
    EXPECT_EQ(audio->decodedStreamBytes(), 2 * one);

    EXPECT_TRUE(audio->rewind(b));
    audio->update();
    EXPECT_TRUE(ends.empty()); // a rewind is no end
    EXPECT_TRUE(audio->isPlaying(b));

    PlayOptions named;
    named.channel = 5;
    const Channel c = audio->play(second, recording(named)); // the same stream again shares its samples
    EXPECT_EQ(c.index, 5);
    EXPECT_EQ(audio->decodedStreamBytes(), 2 * one);

    // Three plays share two decoded buffers here. Ending `a` frees the first buffer; the second is
    // held by both `b` and `c`, and goes once `stopAll` and the `update` after it have ended them.
    audio->stop(a);
    audio->update();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, a);
    EXPECT_EQ(audio->decodedStreamBytes(), one); // freed once nothing plays it
    audio->stopAll();
    audio->update();
    EXPECT_EQ(ends.size(), 3u);
    EXPECT_EQ(audio->decodedStreamBytes(), 0u);
}

TEST_F(MixerAudioTest, ABadFileIsAnErrorAndASecondMixerFallsBackToSilence) {
    std::ofstream(folder / "broken.ogg") << "not audio at all";
    EXPECT_EQ(audio->loadSound(folder / "broken.ogg"), nullptr);
    EXPECT_EQ(audio->loadSound(folder / "missing.ogg"), nullptr);
    EXPECT_EQ(errors.size(), 2u);
    // Opened while the fixture's mixer is still open, this service gets the silent backend instead
    // of a null pointer, so callers can use the result either way.
    auto second = openAudio();
    EXPECT_NE(second->silent(), nullptr);
}
