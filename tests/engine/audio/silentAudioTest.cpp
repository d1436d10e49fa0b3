/*
 * Runs the silent audio backend on a hand-moved clock, so that plays end on an exact millisecond
 * without a sound device. `advance` moves the clock and then calls `update`, the point where
 * completions run and are recorded in `ends`. Stopping a play takes effect at once, but its
 * completion waits for that next `update`, and many checks sit between the two. The tests act
 * through the general service and use `silent` to look at what the backend recorded, while the log
 * capture counts the errors reported.
 */
#include "engine/audio/audioLog.hpp"
#include "engine/audio/silentAudio.hpp"
#include "tests/support/logCapture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace engine::audio;

namespace {

class SilentAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("velmar-audio-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        // One byte is enough as content: this backend loads the files without decoding them, but a
        // missing file is still an error.
        for (const char* name : {"tap_sfx.ogg", "chime_sfx.ogg", "war_1_music.mp3", "shop_music.mp3"})
            std::ofstream(folder / name) << "x";
        AudioSettings settings;
        settings.backend = Backend::Silent;
        settings.channels = 4;
        settings.clock = &clock;
        // The length of one pass of a sound. The times in the tests below are worked out from
        // these 500 ms unless `setLength` gives a stream its own.
        settings.silentLengthMs = 500;
        audio = openAudio(settings);
        // A plain pointer into the object owned by `audio`; it dangles once `audio` is reset.
        silent = audio->silent();
        ASSERT_NE(silent, nullptr);
        tap = audio->loadSound(folder / "tap_sfx.ogg");
        chime = audio->loadSound(folder / "chime_sfx.ogg");
        ASSERT_TRUE(tap && chime);
    }
    void TearDown() override {
        audio.reset();
        std::filesystem::remove_all(folder);
    }

    // Options whose completion records its end into `ends`.
    PlayOptions recording(PlayOptions options = {}) {
        options.onComplete = [this](const PlayEnd& end) { ends.push_back(end); };
        return options;
    }
    // A single `update` follows the whole jump, so a long step is not the same as many short ones
    // for a play started from a completion.
    void advance(double ms) {
        clock.advance(ms);
        audio->update();
    }

    std::filesystem::path folder;
    // Declared before `audio`, so that the clock the service points to is destroyed after it.
    engine::ManualClock clock;
    std::unique_ptr<AudioService> audio;
    SilentAudio* silent = nullptr;
    std::shared_ptr<Sound> tap;
    std::shared_ptr<Sound> chime;
    std::vector<PlayEnd> ends;
    testsupport::EngineLogCapture capture;
    std::vector<std::string>& errors = capture.texts;
};

} // namespace

TEST_F(SilentAudioTest, APlayEndsAfterItsPassesAndCompletesOnce) {
    struct Case {
        int loops;
        double endsAfterMs;
    };
    // `loops` counts the extra passes: 0 is one pass of 500 ms, and 2 is three passes, 1500 ms.
    // Stepping to 1 ms before the end and then by 1 ms pins the end exactly.
    for (const Case c : {Case{0, 500}, Case{2, 1500}}) {
        SCOPED_TRACE(c.loops);
        ends.clear();
        PlayOptions options;
        options.loops = c.loops;
        const Channel channel = audio->play(tap, recording(options));
        ASSERT_TRUE(channel);
        advance(c.endsAfterMs - 1);
        EXPECT_TRUE(ends.empty());
        EXPECT_TRUE(audio->isPlaying(channel));
        advance(1);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].channel, channel);
        EXPECT_FALSE(ends[0].stopped);
        EXPECT_FALSE(audio->isPlaying(channel));
        advance(5000);
        EXPECT_EQ(ends.size(), 1u);
    }
}

TEST_F(SilentAudioTest, AStopCompletesOnceAtTheNextUpdateNeverInside) {
    PlayOptions options;
    // -1 repeats without end; the 100000 ms below are 200 passes of 500 ms.
    options.loops = -1;
    const Channel channel = audio->play(tap, recording(options));
    advance(100000);
    EXPECT_TRUE(ends.empty()); // endless
    EXPECT_TRUE(audio->stop(channel));
    EXPECT_TRUE(ends.empty()); // not from inside stop
    EXPECT_FALSE(audio->stop(channel));
    audio->update();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].stopped);
    audio->update();
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(SilentAudioTest, AStaleHandleNeverTouchesALaterPlayOnItsChannel) {
    PlayOptions onZero;
    onZero.channel = 0;
    const Channel first = audio->play(tap, recording(onZero));
    advance(500); // first ends
    // The channel index is reused, yet the handles compare unequal, so a handle identifies one
    // play and not just its channel.
    const Channel second = audio->play(chime, recording(onZero));
    ASSERT_EQ(first.index, second.index);
    EXPECT_NE(first, second);
    EXPECT_FALSE(audio->isPlaying(first));
    EXPECT_FALSE(audio->stop(first));
    EXPECT_FALSE(audio->fadeOut(first, 100));
    EXPECT_FALSE(audio->setVolume(first, 0.1));
    EXPECT_TRUE(audio->isPlaying(second));
    // Had the fade asked for through `first` reached the channel, `second` would have ended by now
    // and been counted as a second end.
    advance(100);
    EXPECT_EQ(ends.size(), 1u);

    // Even before the first play's completion has run, the handles stay apart.
    const Channel third = audio->play(tap, recording(onZero)); // stops `second`
    // `second` was displaced but its completion is still queued, so its handle must already be
    // dead. Otherwise this `stop` would hit `third`.
    EXPECT_FALSE(audio->stop(second));
    EXPECT_TRUE(audio->isPlaying(third));
    audio->update();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].channel, second);
    EXPECT_TRUE(ends[1].stopped);
}

TEST_F(SilentAudioTest, PlayingOnANamedChannelStopsWhatPlaysThere) {
    PlayOptions onTwo;
    onTwo.channel = 2;
    onTwo.volume = 0.25;
    const Channel before = audio->play(tap, recording(onTwo));
    // An unset volume is different from 1.0: it leaves the channel at the 0.25 set by the play
    // before.
    onTwo.volume.reset();
    const Channel after = audio->play(chime, recording(onTwo));
    EXPECT_EQ(after.index, 2);
    audio->update();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, before);
    EXPECT_TRUE(ends[0].stopped);
    EXPECT_TRUE(audio->isPlaying(after));
    ASSERT_EQ(silent->played().size(), 2u);
    EXPECT_EQ(silent->played()[1].file.filename(), "chime_sfx.ogg");
    EXPECT_DOUBLE_EQ(silent->played()[1].volume, 0.25); // the channel keeps its volume

    // The service was opened with 4 channels, so the valid indexes are 0 to 3. The play gets an
    // empty handle and logs one error.
    onTwo.channel = 9;
    EXPECT_FALSE(audio->play(tap, onTwo)); // no such channel
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SilentAudioTest, FreeChannelsSkipReservedOnesAndRunOut) {
    // Reserving 2 of the 4 channels leaves 2 and 3 for automatic choice. Reserved channels can
    // still be used by naming them, as the play on channel 0 shows.
    audio->reserveChannels(2);
    EXPECT_EQ(audio->findFreeChannel(), 2);
    const Channel a = audio->play(tap, recording());
    const Channel b = audio->play(tap, recording());
    EXPECT_EQ(a.index, 2);
    EXPECT_EQ(b.index, 3);
    EXPECT_EQ(audio->findFreeChannel(), std::nullopt);
    const Channel none = audio->play(chime, recording());
    EXPECT_FALSE(none);
    PlayOptions reserved;
    reserved.channel = 0;
    EXPECT_EQ(audio->play(chime, recording(reserved)).index, 0);
    EXPECT_TRUE(audio->isChannelPlaying(0));
    EXPECT_FALSE(audio->isChannelPlaying(1));
    advance(500);
    EXPECT_EQ(ends.size(), 3u); // the refused play never completes
    EXPECT_EQ(audio->findFreeChannel(), 2);
}

TEST_F(SilentAudioTest, FadeOutEndsAPlayAfterItsTime) {
    PlayOptions options;
    options.loops = -1;
    options.fadeInMs = 200;
    const Channel channel = audio->play(tap, recording(options));
    EXPECT_EQ(silent->played().at(0).fadeInMs, 200);
    advance(50);
    // The play is endless, so the fade alone can end it: asked for at 50 ms with 300 ms to run, it
    // ends at 350 ms. A faded play reports `stopped`, like a direct stop.
    ASSERT_TRUE(audio->fadeOut(channel, 300));
    advance(299);
    EXPECT_TRUE(ends.empty());
    advance(1);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].stopped);
}

TEST_F(SilentAudioTest, PauseHoldsPlaysAndResumeGoesOn) {
    const Channel channel = audio->play(tap, recording());
    advance(400);
    // 400 of the 500 ms have played, so 100 are left. The pause holds them through the 10000 ms
    // below, and the play ends 99 + 1 ms after `resumeAll`.
    audio->pauseAll();
    EXPECT_TRUE(audio->isPaused());
    EXPECT_TRUE(silent->isChannelPaused(channel.index));
    EXPECT_TRUE(audio->isPlaying(channel)); // paused counts as playing
    // `pauseAll` acts on the plays present at the call. A later play runs and ends even though
    // `isPaused` was true when it started.
    const Channel later = audio->play(chime, recording()); // started while paused: plays
    EXPECT_FALSE(silent->isChannelPaused(later.index));
    advance(10000);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, later);
    audio->resumeAll();
    advance(99);
    EXPECT_EQ(ends.size(), 1u);
    advance(1);
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(SilentAudioTest, StreamsPlayOnChannelsSideBySideAndRewind) {
    const auto war = audio->loadStream(folder / "war_1_music.mp3");
    const auto shop = audio->loadStream(folder / "shop_music.mp3");
    ASSERT_TRUE(war && shop);
    silent->setLength(*war, 10000);
    silent->setLength(*shop, 10000);
    PlayOptions options;
    options.volume = 0.5;
    options.channel = 2;
    const Channel first = audio->play(war, recording(options));
    EXPECT_EQ(first.index, 2);
    EXPECT_TRUE(silent->played().back().stream);
    advance(9000);
    // Without the rewind the stream would end 1000 ms into the next step. With it, the position is
    // 9000 of 10000 after that step.
    EXPECT_TRUE(audio->rewind(first));
    advance(9000);
    EXPECT_TRUE(ends.empty()); // rewound: the same play goes on
    // The stream has exactly 1000 ms left, so the fade and the natural end fall together; the end
    // must still be reported as `stopped`.
    EXPECT_TRUE(audio->fadeOut(first, 1000));
    const Channel second = audio->play(shop, recording()); // a free channel; the fade goes on
    EXPECT_NE(second.index, first.index);
    advance(500);
    EXPECT_TRUE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(second));
    advance(500);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, first);
    EXPECT_TRUE(ends[0].stopped);
    EXPECT_TRUE(audio->isPlaying(second));
    EXPECT_FALSE(audio->rewind(first)); // a stale handle
    advance(10000);
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[1].stopped);
}

TEST_F(SilentAudioTest, StopAllCompletesEveryPlayOnce) {
    PlayOptions endless;
    endless.loops = -1;
    audio->play(tap, recording(endless));
    audio->play(chime, recording(endless));
    const auto music = audio->loadStream(folder / "shop_music.mp3");
    audio->play(music, recording(endless));
    audio->stopAll();
    // The second call must not queue the three completions again: three ends are expected, not
    // six.
    audio->stopAll();
    audio->update();
    EXPECT_EQ(ends.size(), 3u);
    for (const auto& end : ends) EXPECT_TRUE(end.stopped);
}

TEST_F(SilentAudioTest, ACompletionMayStartTheNextPlay) {
    int chained = 0;
    // The function refers to itself and to `chained` by reference, so both must outlive the plays
    // that carry it. Starting a play on the channel that just ended works inside the completion,
    // since that channel is already free.
    std::function<void(const PlayEnd&)> again = [&](const PlayEnd& end) {
        if (++chained < 3) {
            PlayOptions options;
            options.channel = end.channel.index;
            options.onComplete = again;
            EXPECT_TRUE(audio->play(tap, options));
        }
    };
    PlayOptions options;
    options.onComplete = again;
    audio->play(tap, options);
    // Each link starts in the `update` that ended the one before, so the ends fall at 500, 1000
    // and 1500 ms. The two steps after that show that the chain has stopped.
    for (int i = 0; i < 5; ++i) advance(500);
    EXPECT_EQ(chained, 3);
}

TEST_F(SilentAudioTest, ADroppedSoundStaysAliveUntilItsPlayEnds) {
    // Watches the sound without owning it. After `tap.reset()` the running play is what keeps it
    // alive, and the reference is gone once the play has ended and completed.
    std::weak_ptr<Sound> watch = tap;
    audio->play(tap, recording());
    tap.reset();
    EXPECT_FALSE(watch.expired());
    advance(500);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SilentAudioTest, MissingFilesAndForeignSoundsAreErrorsNotCrashes) {
    EXPECT_EQ(audio->loadSound(folder / "missing_sfx.ogg"), nullptr);
    EXPECT_EQ(audio->loadStream(folder / "missing_music.mp3"), nullptr);
    EXPECT_FALSE(audio->play(std::shared_ptr<Sound>()));
    AudioSettings other;
    other.backend = Backend::Silent;
    auto second = openAudio(other);
    EXPECT_FALSE(second->play(tap)); // loaded by another service
    // The missing sound, the missing stream, the null sound and the sound from another service log
    // one error each.
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(SilentAudioTest, DestroyingTheServiceRunsNoCompletion) {
    PlayOptions endless;
    endless.loops = -1;
    audio->play(tap, recording(endless));
    // Leaves one play running and one stopped with its completion queued, so the reset is tried
    // against both states.
    audio->stop(audio->play(chime, recording()));
    audio.reset();
    EXPECT_TRUE(ends.empty());
}

TEST_F(SilentAudioTest, VolumesAreClampedAndRecorded) {
    PlayOptions loud;
    loud.volume = 3.0;
    loud.channel = 1;
    const Channel channel = audio->play(tap, loud);
    EXPECT_DOUBLE_EQ(silent->played().back().volume, 1.0);
    // Volumes are held to the range 0 to 1: 3.0 becomes 1.0 and -1.0 becomes 0.0. An out-of-range
    // value still counts as set, so the call returns true.
    EXPECT_TRUE(audio->setVolume(channel, -1.0));
    EXPECT_DOUBLE_EQ(silent->channelVolumeOf(1), 0.0);
    audio->setMasterVolume(0.3);
    EXPECT_DOUBLE_EQ(audio->masterVolume(), 0.3);
    audio->setMasterVolume(7);
    EXPECT_DOUBLE_EQ(audio->masterVolume(), 1.0);
}
