/*
 * Plays sprite sequences against a clock set by hand and checks which events, frames and sizes
 * result. A test makes a sprite on the shared animator, calls play() and then passes times in
 * milliseconds to update(). The first update after play() fixes the start and reports "began";
 * later ones advance by the time passed. The fixture's listener writes each event into one list as
 * phase, sequence and frame, so order and number can be compared as text.
 */
#include "engine/display/sprite.hpp"

#include "engine/display/bitmap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Six frames; frame n is n*10 units wide and 8 high untrimmed (trimmed to half).
std::shared_ptr<ImageSheet> makeSheet(const std::string& label = "test") {
    SheetLayout layout;
    layout.sheetContentWidth = 256;
    layout.sheetContentHeight = 16;
    for (int n = 1; n <= 6; ++n) {
        // Frame n starts at x n * 30 and is n * 5 wide, so frames do not overlap and the last ends
        // at 210 of 256. The trim offset is (1, 2). Widths differ per frame, which lets a test
        // tell from the size which one is showing.
        layout.frames.push_back({label + std::to_string(n), static_cast<double>(n * 30), 0, n * 5.0, 4, 1, 2,
                                 n * 10.0, 8});
    }
    // A placeholder is enough, since only sizes and numbers are checked and no picture file is
    // needed.
    return ImageSheet::create(Bitmap::placeholder(256, 16), layout, {}, label);
}

class SpriteEvents : public ::testing::Test {
protected:
    std::shared_ptr<SpriteAnimator> animator = std::make_shared<SpriteAnimator>();
    std::shared_ptr<ImageSheet> sheet = makeSheet();
    std::vector<std::string> events;

    std::shared_ptr<Sprite> make(std::vector<SpriteSequence> sequences) {
        auto sprite = Sprite::create(animator, sheet, std::move(sequences));
        // The listener writes into the fixture, so sprites made here must not be updated after it
        // is gone.
        sprite->addListener([this](const SpriteEvent& e) {
            // The frame is the position within the sequence, not the number in the sheet.
            events.push_back(std::string(phaseName(e.phase)) + ":" + e.sequence + ":" + std::to_string(e.frame));
        });
        return sprite;
    }
};

TEST_F(SpriteEvents, EveryFrameChangeIsReportedInOrderWhenSeveralPassInOneUpdate) {
    // Four frames in 400 ms, two passes.
    auto sprite = make({{.name = "walk", .start = 1, .count = 4, .time = 400, .loopCount = 2}});
    sprite->play();
    animator->update(1000.0); // the clock starts here
    // At 100 ms a frame, 1000 ms covers both passes. The eighth and last frame is due after 700
    // ms, and "ended" is reported as it appears, in place of "next"; likewise "loop" replaces
    // "next" for a pass's first frame.
    animator->update(1000.0 + 1000.0);
    EXPECT_EQ(events, (std::vector<std::string>{"began:walk:1", "next:walk:2", "next:walk:3", "next:walk:4",
                                                "loop:walk:1", "next:walk:2", "next:walk:3", "ended:walk:4"}));
    EXPECT_FALSE(sprite->isPlaying());
    EXPECT_EQ(sprite->frame(), 4u);
    EXPECT_EQ(animator->playingCount(), 0u);
}

TEST_F(SpriteEvents, PartialFramesCarryOverBetweenUpdates) {
    auto sprite = make({{.name = "walk", .start = 1, .count = 4, .time = 400, .loopCount = 0}});
    sprite->play();
    animator->update(0.0);
    // Changes fall at 132, 231 and 330, the first ticks past 100, 200 and 300. If the remainder
    // were dropped at each change, the third would come only at 396.
    for (double t = 33.0; t <= 330.0; t += 33.0) animator->update(t); // 30 fps ticks against 100 ms frames
    EXPECT_EQ(events, (std::vector<std::string>{"began:walk:1", "next:walk:2", "next:walk:3", "next:walk:4"}));
    EXPECT_EQ(sprite->frame(), 4u);
}

TEST_F(SpriteEvents, LoopCountDecidesWhenTheSequenceEnds) {
    struct Case {
        int loopCount;
        double runMs;
        int loops;
        bool ended;
    };
    // Three frames in 300 ms: a pass ends at the third frame, 200 ms after the start.
    for (const Case c : {Case{1, 1000, 0, true}, Case{3, 1000, 2, true}, Case{3, 650, 2, false},
                         Case{0, 10000, 33, false}}) {
        // The list belongs to the fixture, so events of the previous case would be counted again.
        events.clear();
        auto sprite = make({{.name = "s", .start = 2, .count = 3, .time = 300, .loopCount = c.loopCount}});
        sprite->play();
        // A newly played sprite takes its start from this update, so the clock may go back to 0
        // between cases.
        animator->update(0.0);
        // With three passes, loops start at 300 and 600 and the end comes at 800, so 650 ms gives
        // two loops and no end. Endless play for 10000 ms gives 33 loops, the last at 9900.
        animator->update(c.runMs);
        int loops = 0;
        bool ended = false;
        for (const auto& e : events) {
            loops += e.rfind("loop", 0) == 0;
            ended = ended || e.rfind("ended", 0) == 0;
        }
        EXPECT_EQ(loops, c.loops) << "loopCount " << c.loopCount;
        EXPECT_EQ(ended, c.ended) << "loopCount " << c.loopCount;
        EXPECT_EQ(sprite->isPlaying(), !c.ended);
        sprite->pause();
    }
}

TEST_F(SpriteEvents, TimeScaleSlowsTheAnimation) {
    auto sprite = make({{.name = "walk", .start = 1, .count = 4, .time = 400}});
    sprite->timeScale = 0.5f;
    sprite->play();
    animator->update(0.0);
    // 399 ms at half speed count as 199.5, just short of the third frame at 200.
    animator->update(399.0);
    EXPECT_EQ(sprite->frame(), 2u);
    // The new speed applies only to time that passes from here on; the progress already made is
    // kept.
    sprite->timeScale = 2.0f;
    animator->update(450.0); // 51 ms at double speed, with the 99.5 ms left over: two more frames
    EXPECT_EQ(sprite->frame(), 4u);
}

TEST_F(SpriteEvents, AListenerSwitchingTheSequenceStopsTheOldOneAtOnce) {
    auto sprite = make({{.name = "attack", .start = 1, .count = 4, .time = 400, .loopCount = 1},
                        {.name = "death", .frames = {6, 5}, .time = 200, .loopCount = 1}});
    sprite->addListener([&](const SpriteEvent& e) {
        if (e.sequence == "attack" && e.frame == 2) {
            // The switch happens in the middle of an update, so the rest of its 1000 ms must be
            // dropped and not spent on the new sequence.
            e.target.setSequence("death");
            e.target.play();
        }
    });
    sprite->play();
    animator->update(0.0);
    animator->update(1000.0); // frames 3 and 4 of "attack" would be due too
    // "death" has not begun although play() was called: that event waits for the next update.
    EXPECT_EQ(events, (std::vector<std::string>{"began:attack:1", "next:attack:2"}));
    EXPECT_EQ(sprite->sequence(), "death");
    // The sequence lists its sheet frames in the order 6, 5, so its first frame is number 6.
    EXPECT_EQ(sprite->sheetFrame(), 6u);
    animator->update(1100.0);
    animator->update(1300.0);
    EXPECT_EQ(events.back(), "ended:death:2");
    EXPECT_EQ(sprite->sheetFrame(), 5u);
}

TEST_F(SpriteEvents, RemovedOrReleasedSpritesDropOut) {
    auto group = Group::create();
    auto removed = make({{.name = "a", .start = 1, .count = 3, .time = 300}});
    group->insert(removed);
    removed->addListener([&](const SpriteEvent& e) {
        if (e.phase == SpritePhase::Next) e.target.removeSelf();
    });
    removed->play();
    {
        auto released = make({{.name = "b", .start = 1, .count = 3, .time = 300}});
        // The animator does not keep a playing sprite alive: once this scope ends, only the other
        // one counts as playing.
        released->play();
        animator->update(0.0);
    }
    EXPECT_EQ(animator->playingCount(), 1u);
    // The listener removes the sprite at frame 2, while the update still has later frames due.
    // They must not be reported.
    animator->update(500.0);
    EXPECT_TRUE(removed->isRemoved());
    EXPECT_FALSE(removed->isPlaying());
    EXPECT_EQ(animator->playingCount(), 0u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "next:a:2"), 1) << "nothing after the removal";
    // A removed sprite cannot be started again.
    removed->play();
    EXPECT_FALSE(removed->isPlaying());
}

TEST_F(SpriteEvents, RemovingAListenerDuringDispatchIsSafe) {
    auto sprite = make({{.name = "a", .start = 1, .count = 3, .time = 300}});
    int calls = 0;
    Sprite::ListenerId self = 0;
    // The listener captures self by reference, so it sees the id assigned here and not the initial
    // 0.
    self = sprite->addListener([&](const SpriteEvent&) {
        ++calls;
        sprite->removeListener(self);
    });
    sprite->play();
    animator->update(0.0);
    // 250 ms bring three events in one update. The listener hears the first and removes itself,
    // while the fixture's own listener must still get all three.
    animator->update(250.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(SpriteEvents, SizeIsTheCurrentFramesUntrimmedSizeAcrossSheets) {
    auto other = makeSheet("other");
    auto sprite = make({{.name = "plain", .start = 2, .count = 2, .time = 200, .loopCount = 1},
                        {.name = "tinted", .start = 5, .count = 1, .time = 100, .sheet = other}});
    // The size is known before play(): the sequence starts at sheet frame 2, which is 2 * 10 wide.
    EXPECT_FLOAT_EQ(sprite->width(), 20.0f);
    EXPECT_FLOAT_EQ(sprite->height(), 8.0f);
    sprite->play();
    animator->update(0.0);
    animator->update(100.0);
    EXPECT_FLOAT_EQ(sprite->width(), 30.0f);
    sprite->setSequence("tinted");
    // A sequence with its own sheet replaces the sprite's default one as soon as it is set.
    EXPECT_EQ(sprite->currentSheet(), other);
    EXPECT_FLOAT_EQ(sprite->width(), 50.0f);
    EXPECT_FALSE(sprite->isPlaying()) << "setSequence pauses";
}

TEST_F(SpriteEvents, BadSequencesAndNamesChangeNothing) {
    auto sprite = make({{.name = "a", .frames = {1, 99, 2}, .time = 200}});
    // The unusable entry is left out and the others close up, so sheet frame 2 becomes the
    // sequence's second frame.
    EXPECT_EQ(sprite->numFrames(), 2u) << "frame 99 is beyond the sheet";
    sprite->setSequence("missing");
    EXPECT_EQ(sprite->sequence(), "a");
    // A number past the end is limited to the last frame.
    sprite->setFrame(7);
    EXPECT_EQ(sprite->frame(), 2u);
}

TEST_F(SpriteEvents, PlayingAgainAfterTheEndStartsOver) {
    auto sprite = make({{.name = "a", .start = 1, .count = 2, .time = 200, .loopCount = 1}});
    sprite->play();
    animator->update(0.0);
    animator->update(100.0);
    ASSERT_EQ(events.back(), "ended:a:2");
    // Playing an ended sequence goes back to frame 1 at once, before an update.
    sprite->play();
    EXPECT_EQ(sprite->frame(), 1u);
    // This update only starts the clock anew, so the 100 ms since the last one do not advance the
    // frame.
    animator->update(200.0);
    EXPECT_EQ(events.back(), "began:a:1");
}

} // namespace
} // namespace engine
