/*
 * Checks how sounds and music are started, limited and ended. A sound request waits on a 1 ms
 * timer, then takes a channel and reports it through onStarted; its play counts against a limit
 * per name until its completion runs. Music starts at once and returns its play, or nothing while
 * music is off. The tests advance time by stepping the harness, since timers and completions run
 * only then, and compare the audio backend's list of plays with the unfinished count.
 */
#include "tests/foundation/mediaFixture.hpp"

#include <optional>
#include <vector>

namespace velmar {
namespace {

using engine::audio::Channel;

class SoundTest : public testing::MediaFixture {
protected:
    // Records what onStarted received.
    struct Started {
        // Tells a callback that ran without a channel from one that did not run at all.
        int calls = 0;
        Channel channel;
    };
    OnSoundStarted record(const std::shared_ptr<Started>& s) {
        // The callback holds the shared record by value, since it may run from a timer after the
        // requesting scope has ended.
        return [s](Channel c) {
            ++s->calls;
            s->channel = c;
        };
    }
    // The next frame runs the 1 ms timer.
    void nextEvent() { harness.stepFrames(1); }
};

TEST_F(SoundTest, StartsOneEventLaterAndReportsItsChannel) {
    auto started = std::make_shared<Started>();
    VELMAR.sound("gold_pickup", nullptr, record(started));
    EXPECT_EQ(started->calls, 0);
    EXPECT_TRUE(audio->played().empty());
    nextEvent();
    ASSERT_EQ(started->calls, 1);
    EXPECT_TRUE(started->channel);
    ASSERT_EQ(audio->played().size(), 1u);
    EXPECT_EQ(audio->played()[0].file.filename(), "gold_pickup_sfx.ogg");
    EXPECT_EQ(audio->played()[0].channel, started->channel.index);
    EXPECT_DOUBLE_EQ(audio->played()[0].volume, 1.0);
}

TEST_F(SoundTest, WhileSoundIsOffOnStartedRunsBeforeReturningAndNothingPlays) {
    options.sound = false;
    auto started = std::make_shared<Started>();
    VELMAR.sound("gold_pickup", nullptr, record(started));
    // Unlike the path with sound on, no timer is involved, so callers must be ready for the
    // callback to run inside their own call.
    ASSERT_EQ(started->calls, 1);
    EXPECT_FALSE(started->channel);
    EXPECT_TRUE(tnt.timers().empty());
    harness.stepMs(100);
    EXPECT_TRUE(audio->played().empty());
    EXPECT_EQ(started->calls, 1);
}

TEST_F(SoundTest, FifthEqualSoundIsRefusedUntilOneCompletes) {
    std::vector<std::shared_ptr<Started>> s;
    // All five are requested before any timer runs. The limit is maxSoundsOfSameType, which is 4,
    // so the last one reports no channel.
    for (int i = 0; i < 5; ++i) {
        s.push_back(std::make_shared<Started>());
        VELMAR.sound("gold_pickup", nullptr, record(s.back()));
    }
    nextEvent();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s[i]->channel) << i;
    EXPECT_EQ(s[4]->calls, 1);
    EXPECT_FALSE(s[4]->channel);
    EXPECT_EQ(unfinishedPlays("gold_pickup"), 4);
    EXPECT_EQ(playsOf("gold_pickup_sfx.ogg"), 4);

    // Another name is not held back by this one's limit.
    auto other = std::make_shared<Started>();
    VELMAR.sound("tap", nullptr, record(other));
    nextEvent();
    EXPECT_TRUE(other->channel);

    // A stopped play frees its place.
    audio->stop(s[0]->channel);
    // stop() alone does not lower the count; the completion that does so runs in the next frame.
    nextEvent(); // completions run
    EXPECT_EQ(unfinishedPlays("gold_pickup"), 3);
    auto again = std::make_shared<Started>();
    VELMAR.sound("gold_pickup", nullptr, record(again));
    nextEvent();
    EXPECT_TRUE(again->channel);

    // Plays that end by themselves free theirs too.
    harness.stepMs(600);
    EXPECT_EQ(unfinishedPlays("gold_pickup"), 0);
}

TEST_F(SoundTest, CallerCompletionRunsAfterTheCountIsLowered) {
    auto opts = std::make_shared<SoundOptions>();
    std::vector<int> countsSeen;
    // The lambda refers to locals of this test, so the play has to end before the test does.
    opts->onComplete = [&](const engine::audio::PlayEnd&) { countsSeen.push_back(unfinishedPlays("chime")); };
    VELMAR.sound("chime", opts);
    nextEvent();
    EXPECT_EQ(unfinishedPlays("chime"), 1);
    harness.stepMs(600);
    // The count has already gone from 1 to 0 when the caller hears of the end, so a caller that
    // starts the same sound again from here finds its place free.
    EXPECT_EQ(countsSeen, std::vector<int>{0});
    // The caller's record keeps its own completion for the next play.
    EXPECT_TRUE(static_cast<bool>(opts->onComplete));
}

TEST_F(SoundTest, OptionsNameTheChannelVolumeLoopsAndFadeAndGetTheChannelBack) {
    auto first = std::make_shared<Started>();
    auto opts = std::make_shared<SoundOptions>();
    opts->volume = 0.25;
    // -1 repeats without end, so this play cannot finish by itself during the test.
    opts->loops = -1;
    opts->fadeIn = 300;
    VELMAR.sound("blaze", opts, record(first));
    nextEvent();
    ASSERT_TRUE(first->channel);
    // The chosen channel is written back into the caller's record, which ties later plays with
    // that record to the same channel.
    ASSERT_TRUE(opts->channel.has_value());
    EXPECT_EQ(*opts->channel, first->channel.index);
    const auto& played = audio->played().back();
    EXPECT_DOUBLE_EQ(played.volume, 0.25);
    EXPECT_EQ(played.loops, -1);
    EXPECT_EQ(played.fadeInMs, 300);

    // The same record again: the same channel, and the endless first play is stopped.
    auto second = std::make_shared<Started>();
    VELMAR.sound("blaze", opts, record(second));
    nextEvent();
    EXPECT_EQ(second->channel.index, first->channel.index);
    EXPECT_FALSE(audio->isPlaying(first->channel));
    EXPECT_TRUE(audio->isPlaying(second->channel));
    // One more frame runs the completion of the stopped first play, which brings the count from 2
    // down to 1.
    nextEvent();
    EXPECT_EQ(unfinishedPlays("blaze"), 1);
}

TEST_F(SoundTest, PauseInTheDelayHoldsTheSoundAndCancelDropsIt) {
    auto held = std::make_shared<Started>();
    VELMAR.sound("tap", nullptr, record(held));
    // The delayed start is an ordinary timer of tnt, so pausing all timers holds back sounds that
    // were already requested.
    tnt.pauseAllTimers();
    harness.stepMs(200);
    EXPECT_EQ(held->calls, 0);
    tnt.resumeAllTimers();
    nextEvent();
    EXPECT_EQ(held->calls, 1);
    EXPECT_TRUE(held->channel);

    auto dropped = std::make_shared<Started>();
    VELMAR.sound("tap", nullptr, record(dropped));
    tnt.cancelAllTimers();
    harness.stepMs(200);
    // A cancelled request does not call onStarted at all, so nothing that must happen may depend
    // on that callback.
    EXPECT_EQ(dropped->calls, 0);
    // The single play is the one that was held and resumed.
    EXPECT_EQ(playsOf("tap_sfx.ogg"), 1);
}

TEST_F(SoundTest, UnknownSoundReportsNoChannelAndHoldsNoPlace) {
    auto started = std::make_shared<Started>();
    VELMAR.sound("no_such_sound", nullptr, record(started));
    nextEvent();
    // A failed start still reports back, with an empty channel, so the caller is not left waiting.
    EXPECT_EQ(started->calls, 1);
    EXPECT_FALSE(started->channel);
    EXPECT_EQ(unfinishedPlays("no_such_sound"), 0);
    EXPECT_EQ(errorsWith("no_such_sound"), 1);
}

TEST_F(SoundTest, MusicPlaysWithItsOptionsOnlyWhileMusicIsOn) {
    SoundOptions opts;
    opts.loops = -1;
    opts.fadeIn = 2000;
    opts.volume = 0.3;
    int completed = 0;
    opts.onComplete = [&](const engine::audio::PlayEnd&) { ++completed; };
    // No frame is stepped before the checks: music takes no timer and its play is known on return.
    const auto play = VELMAR.music("war_1", opts);
    ASSERT_TRUE(play.has_value());
    EXPECT_EQ(play->stream, VELMAR.musics.at("war_1"));
    const auto& p = audio->played().back();
    EXPECT_EQ(p.file.filename(), "war_1_music.mp3");
    EXPECT_EQ(p.loops, -1);
    EXPECT_EQ(p.fadeInMs, 2000);
    EXPECT_DOUBLE_EQ(p.volume, 0.3);
    audio->stop(play->channel);
    // As with sounds, the completion of a stopped play arrives with the next frame.
    harness.stepFrames(1);
    EXPECT_EQ(completed, 1);

    options.music = false;
    EXPECT_FALSE(VELMAR.music("war_2", opts).has_value());
    EXPECT_EQ(playsOf("war_2_music.mp3"), 0);
}

TEST_F(SoundTest, MusicPlaysOnTheGivenChannelElseAFreeOneAndAFadeOutIsNotCut) {
    SoundOptions shopOptions;
    shopOptions.loops = -1;
    shopOptions.channel = 3;
    const auto shop = VELMAR.music("shop", shopOptions);
    ASSERT_TRUE(shop.has_value());
    EXPECT_EQ(shop->channel.index, 3);

    // Leaving the shop: its music fades over 1000 ms while the battle music starts on a free channel.
    ASSERT_TRUE(audio->fadeOut(shop->channel, 1000));
    // Rewinding during the fade must neither end it nor silence the channel, as the checks at 500
    // ms show.
    ASSERT_TRUE(audio->rewind(shop->channel));
    SoundOptions warOptions;
    warOptions.loops = -1;
    warOptions.fadeIn = 1000;
    const auto war = VELMAR.music("war_1", warOptions);
    ASSERT_TRUE(war.has_value());
    // Without a channel in its options the battle music looks for a free one, and the fading
    // channel still counts as taken.
    EXPECT_NE(war->channel.index, 3);
    harness.stepMs(500);
    EXPECT_TRUE(audio->isPlaying(shop->channel)); // both sound during the fade
    EXPECT_TRUE(audio->isPlaying(war->channel));
    // 500 + 600 = 1100 ms is past the fade of 1000 ms, so the shop music has ended and its channel
    // is free.
    harness.stepMs(600);
    EXPECT_FALSE(audio->isPlaying(shop->channel));
    EXPECT_TRUE(audio->isPlaying(war->channel));

    // Holds back channels 0 and 1, so a search for a free channel begins at 2.
    audio->reserveChannels(2);
    const auto menu = VELMAR.music("main_menu", {});
    ASSERT_TRUE(menu.has_value());
    EXPECT_GE(menu->channel.index, 2); // a free channel is never a reserved one
    EXPECT_NE(menu->channel.index, war->channel.index);
}

TEST_F(SoundTest, LoadersFollowTheNameLists) {
    ASSERT_EQ(soundNames().size(), 54u);
    // Spot checks of the loading order (the asset tests check the generator against these lists).
    EXPECT_EQ(soundNames().front(), "bow_release");
    // This name and the one at index 13 differ only in the hyphen. Both are separate sounds, so
    // neither may be normalised into the other.
    EXPECT_EQ(soundNames()[11], "fireball-hit");
    EXPECT_EQ(soundNames()[13], "fireball_hit");
    EXPECT_EQ(soundNames().back(), "speed_up");
    EXPECT_EQ(musicNames(), (std::vector<std::string>{"shop", "main_menu", "win", "single_game_over", "war_1", "war_2"}));
    EXPECT_EQ(VELMAR.sounds.count("fireball-hit") + VELMAR.sounds.count("fireball_hit"), 2u);
    EXPECT_EQ(VELMAR.musics.size(), 6u);
    EXPECT_EQ(levelMusic, (std::vector<std::string>{"war_1", "war_2"}));
    soundsRemove();
    musicRemove();
    EXPECT_TRUE(VELMAR.sounds.empty());
    EXPECT_TRUE(VELMAR.musics.empty());
    // Loading works again after a removal and brings back the full set.
    soundsLoad();
    EXPECT_EQ(VELMAR.sounds.size(), 54u);
}

// A backend with one channel: a play that finds no free channel cannot start.
class OneChannelSoundTest : public testing::MediaFixture {
protected:
    // The second argument is the number of channels the backend offers.
    OneChannelSoundTest() : MediaFixture({}, 1) {}
};

TEST_F(OneChannelSoundTest, SoundThatCannotStartIsNotCountedAgainstItsLimit) {
    std::optional<Channel> blocker;
    // Takes the only channel and keeps it for the loop below.
    VELMAR.sound("blaze", nullptr, [&](Channel c) { blocker = c; });
    harness.stepFrames(1);
    ASSERT_TRUE(blocker && *blocker);

    // Six attempts are more than the limit of 4, so if failed starts were counted, "tap" would be
    // blocked by its own limit afterwards.
    for (int i = 0; i < 6; ++i) {
        std::optional<Channel> got;
        VELMAR.sound("tap", nullptr, [&](Channel c) { got = c; });
        harness.stepFrames(1);
        // Two separate questions: whether the callback ran, and whether it was given a channel.
        ASSERT_TRUE(got.has_value());
        EXPECT_FALSE(*got);
    }
    EXPECT_EQ(unfinishedPlays("tap"), 0);

    // Once the channel is free, "tap" plays: its failed attempts left no trace.
    audio->stop(*blocker);
    // Lets the completion of the stopped play run before the next request.
    harness.stepFrames(1);
    std::optional<Channel> got;
    VELMAR.sound("tap", nullptr, [&](Channel c) { got = c; });
    harness.stepFrames(1);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(*got);
    EXPECT_EQ(unfinishedPlays("tap"), 1);
}

} // namespace
} // namespace velmar
