/*
 * Covers recorded input from text to playback and back. parseReplay and loadReplay turn lines into
 * timed events, a ReplayFeeder sends them into a runtime as its clock reaches them, and a
 * ReplayRecorder notes live input as a script that formatReplay writes out again. The rule behind
 * most checks is that a recorded event must come back in the same frame and at the same position.
 * Bad input must give an error that names the line or the file.
 */
#include "engine/app/replay.hpp"
#include "engine/testing/harness.hpp"
#include "fakeRenderer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::AppInput;
using engine::KeyEvent;
using engine::TouchInput;
using engine::TouchPhase;

TEST(ReplayParse, ReadsEveryKindOfEvent) {
    const auto result = engine::parseReplay(
        "# a short session\n"
        "\n"
        "100 touch began 1 160 240\n"
        "150   touch moved 1 165.5 250   # trailing comment\r\n"
        "150 touch began 2 10 20\n"
        "200 touch ended 1 165.5 250\n"
        "500 back\n"
        "600 back down\n"
        "1000 suspend\n"
        "2000 resume");
    ASSERT_TRUE(result) << result.error();
    const auto& events = result->events;
    // Eight event lines give nine events, because "back" on its own counts twice. The comment and
    // the blank line give none.
    ASSERT_EQ(events.size(), 9u);
    const auto& moved = std::get<TouchInput>(events[1].input);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.id, 1);
    EXPECT_FLOAT_EQ(moved.position.x, 165.5f);
    EXPECT_EQ(events[1].line, 4);
    EXPECT_EQ(std::get<TouchInput>(events[2].input).id, 2);
    // "back" alone is the key going down and up.
    EXPECT_EQ(std::get<KeyEvent>(events[4].input).phase, engine::KeyPhase::Down);
    EXPECT_EQ(std::get<KeyEvent>(events[5].input).phase, engine::KeyPhase::Up);
    EXPECT_EQ(std::get<KeyEvent>(events[5].input).keyName, "back");
    EXPECT_EQ(std::get<KeyEvent>(events[6].input).phase, engine::KeyPhase::Down);
    EXPECT_DOUBLE_EQ(events[6].timeMs, 600);
    EXPECT_EQ(std::get<AppInput>(events[7].input), AppInput::Suspend);
    EXPECT_EQ(std::get<AppInput>(events[8].input), AppInput::Resume); // the last line needs no newline
}

TEST(ReplayParse, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The time may not be negative or go back, though equal times are fine. The seed must come
    // before any event, at time 0 and once only: "0 back" followed by "0 seed 7" fails even though
    // both are at 0. Words left over after a complete event are errors too, as in "100 suspend
    // now".
    const Case cases[] = {
        {"abc touch began 1 2 3", "line 1: the time"},
        {"-5 suspend", "line 1: the time"},
        {"100\n", "line 1: an event is missing"},
        {"100 suspend\n50 resume", "line 2: the time goes back"},
        {"100 touch tapped 1 2 3", "line 1: the touch phase \"tapped\""},
        {"100 touch began 1 2", "line 1: touch needs"},
        {"100 touch began one 2 3", "line 1: the touch id"},
        {"100 touch began 1 2 y", "line 1: the touch position"},
        {"# c\n100 back sideways", "line 2: the key phase \"sideways\""},
        {"100 suspend now", "line 1: suspend takes nothing more"},
        {"100 jump", "line 1: unknown event \"jump\""},
        {"100 seed 7", "line 1: the seed comes once, at time 0"},
        {"0 back\n0 seed 7", "line 2: the seed comes once"},
        {"0 seed 7\n0 seed 8", "line 2: the seed comes once"},
        {"0 seed", "line 1: seed needs a whole number"},
        {"0 seed -1", "line 1: seed needs a whole number"},
        {"0 seed 4294967296", "line 1: seed needs a whole number"},
        {"0 seed 7 8", "line 1: seed needs a whole number"},
    };
    for (const auto& c : cases) {
        const auto result = engine::parseReplay(c.text);
        EXPECT_FALSE(result) << c.text;
        EXPECT_NE(result.error().find(c.expected), std::string::npos) << c.text << " -> " << result.error();
    }
}

TEST(ReplayParse, TheSeedLineGivesTheRecordedSeed) {
    // 4294967295 is 2^32 - 1, the largest seed that the parser takes.
    const auto result = engine::parseReplay("# recorded\n0 seed 4294967295\n0 touch began 1 2 3\n");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->seed, 4294967295u);
    // The seed is kept apart from the events, so only the touch is counted.
    EXPECT_EQ(result->events.size(), 1u);
    // A script without a seed line leaves the seed empty, which differs from a seed of 0.
    EXPECT_FALSE(engine::parseReplay("100 back")->seed);
}

TEST(ReplayFormat, WritesLinesThatReadBackAsTheSameEvents) {
    engine::ReplayScript script;
    script.seed = 12;
    const double frame = 1000.0 / 30;
    // Times are multiples of a frame because that is when live input arrives. Values such as 1.0f
    // / 3 have no short decimal form, so they show whether enough digits are written. The last
    // field is the source line, 0 for events that were not read from text.
    script.events = {
        {frame, TouchInput{TouchPhase::Began, 3, {160.25f, -4.1f}}, 0},
        {2 * frame, TouchInput{TouchPhase::Moved, 3, {1.0f / 3, 479.99f}}, 0},
        {2 * frame, TouchInput{TouchPhase::Ended, 3, {1.0f / 3, 479.99f}}, 0},
        {3 * frame, KeyEvent{engine::KeyPhase::Down, "back"}, 0},
        {3 * frame, KeyEvent{engine::KeyPhase::Up, "back"}, 0},
        {4 * frame, AppInput::Suspend, 0},
        {90 * frame, AppInput::Resume, 0},
    };
    const std::string text = engine::formatReplay(script, "two lines\nof comment");
    // Searching with rfind from position 0 tests for a prefix. Each line of the header gets its
    // own "# "; without it "of comment" would be read as an event. 33.3333 is written as 33.333.
    EXPECT_EQ(text.rfind("# two lines\n# of comment\n0 seed 12\n33.333 touch began 3 160.25 -4.1\n", 0), 0u) << text;
    const auto read = engine::parseReplay(text);
    ASSERT_TRUE(read) << read.error() << "\n" << text;
    EXPECT_EQ(read->seed, 12u);
    ASSERT_EQ(read->events.size(), script.events.size());
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& written = script.events[i];
        const auto& back = read->events[i];
        // Never later than the event, never as early as the frame before.
        EXPECT_LE(back.timeMs, written.timeMs + 1e-6);
        // Times are cut down to a thousandth of a ms, so they may come back up to 0.001 early.
        // Rounding up would break playback: 66.6667 written as 66.667 is not yet due when the
        // clock shows frame 2, and the event would slip to frame 3.
        EXPECT_GT(back.timeMs, written.timeMs - 0.001 - 1e-9);
        // The same index means the same kind of input: touch, key or app.
        EXPECT_EQ(back.input.index(), written.input.index());
        if (const auto* t = std::get_if<TouchInput>(&written.input)) {
            const auto& b = std::get<TouchInput>(back.input);
            EXPECT_EQ(b.phase, t->phase);
            EXPECT_EQ(b.id, t->id);
            EXPECT_EQ(b.position.x, t->position.x); // exactly: a hit test depends on it
            EXPECT_EQ(b.position.y, t->position.y);
        }
    }
    // 90 frames of 1000/30 ms are 3000 ms, written without decimals.
    EXPECT_NE(text.find("\n3000 resume\n"), std::string::npos) << text;
    // A sum of frame times a hair below a whole ms is written as that ms.
    double sum = 0;
    // 2694 frames are 89800 ms, but adding them one by one collects rounding errors. Cutting such
    // a sum down without a tolerance could give 89799.999.
    for (int i = 0; i < 2694; ++i) sum += frame;
    EXPECT_EQ(*engine::replayLine(sum, AppInput::Resume), "89800 resume");
}

TEST(ReplayFormat, AnEventWithoutALineOfItsOwnIsKeptAsAComment) {
    // An empty result means that the replay format has no line for this input: a key other than
    // back, a cancelled touch, a quit.
    EXPECT_FALSE(engine::replayLine(10, KeyEvent{engine::KeyPhase::Down, "space"}));
    EXPECT_FALSE(engine::replayLine(10, TouchInput{TouchPhase::Cancelled, 1, {0, 0}}));
    EXPECT_FALSE(engine::replayLine(10, AppInput::Quit));
    engine::ReplayScript script;
    script.events = {{10, KeyEvent{engine::KeyPhase::Down, "space"}, 0}, {20, AppInput::Quit, 0}};
    const auto text = engine::formatReplay(script);
    EXPECT_EQ(text, "# 10 key down space: not replayable\n# 20 quit: not replayable\n");
    // The notes begin with "#", so the text still parses and just holds no events.
    const auto read = engine::parseReplay(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->events.empty());
}

TEST(ReplayParse, MissingFileIsAnError) {
    const auto result = engine::loadReplay("/nonexistent/replay.txt");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error().find("/nonexistent/replay.txt"), std::string::npos);
}

TEST(ReplayParse, OnlyARegularFileOfASaneSizeIsAReplay) {
    const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "replays";
    std::filesystem::create_directories(folder / "aFolder");
    {
        std::ofstream big(folder / "huge.txt", std::ios::binary);
        const std::string line = "100 back\n";
        // The loop ends once written has passed the limit, and by then exactly that many bytes are
        // in the file, so it is larger than allowed by less than one line. Binary mode keeps "\n"
        // a single byte, so the count holds on every platform.
        for (std::size_t written = 0; written <= engine::maxReplayBytes; written += line.size()) big << line;
    }
    // Each path exists, so the errors must come from the kind or size of the file and not from a
    // failed lookup. Reading /dev/zero would never reach an end.
    const struct {
        std::filesystem::path file;
        const char* problem;
    } cases[] = {
        {folder / "aFolder", "is a folder, not a file"},
        {"/dev/zero", "is not a regular file"},
        {folder / "huge.txt", "is larger than"},
    };
    for (const auto& c : cases) {
        const auto result = engine::loadReplay(c.file);
        EXPECT_FALSE(result) << c.file;
        EXPECT_NE(result.error().find(c.problem), std::string::npos) << result.error();
        EXPECT_NE(result.error().find(c.file.string()), std::string::npos) << result.error();
    }
}

// A touch target as large as the fake renderer's content area. Placed at 160, 240 it takes touches
// near the edges, such as 10, 10 and 300, 10.
class Box : public engine::DisplayObject {
public:
    float width() const override { return 320; }
    float height() const override { return 480; }
};

TEST(ReplayFeeder, FeedsEachEventAtItsTimeOnTheRunClock) {
    auto renders = std::make_shared<enginetest::RenderLog>();
    engine::Harness harness({}, std::make_unique<enginetest::FakeRenderer>(renders));
    auto& rt = harness.runtime();
    auto field = std::make_shared<Box>();
    field->x = 160;
    field->y = 240;
    rt.stage()->insert(field);
    std::vector<std::string> seen;
    rt.touch().registerTouch(field, [&](const engine::TouchEvent& e) {
        // Adding 0.5 before the cast rounds to the nearest ms: 133.33 becomes 133, and 99.9999
        // becomes 100 instead of 99.
        seen.push_back(std::to_string(static_cast<int>(rt.sourceClock().nowMs() + 0.5)) + " " + e.phaseName() +
                       " " + std::to_string(e.id) + " " + std::to_string(static_cast<int>(e.x)));
        return true;
    });
    rt.events().addSuspendListener([&] { seen.push_back("suspend"); });
    rt.events().addResumeListener([&] { seen.push_back("resume"); });
    rt.events().addKeyListener([&](const engine::KeyEvent& e) {
        seen.push_back(std::string("key ") + e.phaseName());
        return true;
    });

    // An event is fed in the first frame whose clock has reached its time, so the move at 120 ms
    // arrives in frame 4, at 133 ms. Touch 2 is never ended here: the suspend at 300 ms has to
    // cancel it, and the cancel comes before the suspend listener runs.
    auto script = engine::parseReplay("100 touch began 1 10 10\n"
                                      "100 touch began 2 300 10\n"
                                      "120 touch moved 1 20 10\n"
                                      "200 touch ended 1 20 10\n"
                                      "300 suspend\n"
                                      "800 resume\n" // fed while suspended: the run clock goes on
                                      "900 back\n");
    ASSERT_TRUE(script) << script.error();
    {
        engine::ReplayFeeder feeder(rt, *script);
        harness.stepFrames(2); // 33, 67 ms: nothing due
        EXPECT_TRUE(seen.empty());
        harness.stepFrames(1); // 100 ms
        EXPECT_EQ(seen, (std::vector<std::string>{"100 began 1 10", "100 began 2 300"}));
        // Takes the run clock to about 1100 ms, past the last event at 900, although the engine is
        // suspended for part of it.
        harness.stepMs(1000);
        EXPECT_TRUE(feeder.finished());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"100 began 1 10", "100 began 2 300", "133 moved 1 20",
                                              "200 ended 1 20", "300 cancelled 2 300", "suspend", "resume",
                                              "key down", "key up"}));
}

// A field that writes down the frame and the phase of every touch it gets, and the keys.
struct FrameLog {
    // The listeners keep this and rt, so the log must not be moved or copied and must outlive the
    // frames that run with it.
    explicit FrameLog(engine::Runtime& rt) {
        auto field = std::make_shared<Box>();
        field->x = 160;
        field->y = 240;
        rt.stage()->insert(field);
        rt.touch().registerTouch(field, [this, &rt](const engine::TouchEvent& e) {
            seen.push_back(std::to_string(rt.frameCount()) + " " + e.phaseName() + " " + std::to_string(e.id));
            return true;
        });
        rt.events().addKeyListener([this, &rt](const engine::KeyEvent& e) {
            seen.push_back(std::to_string(rt.frameCount()) + " key " + e.phaseName());
            return true;
        });
    }
    std::vector<std::string> seen;
};

// Plays a session live while recording it, sends the recording through its text form, and feeds
// the result to a second runtime. Both logs carry frame numbers, so an event that arrives one
// frame early or late makes them differ.
TEST(ReplayRecorder, InputSentInAFramesInputPhaseIsFedInThatFrameWhenPlayedBack) {
    engine::ReplayScript recorded;
    std::vector<std::string> live;
    {
        engine::Harness harness({.seed = 99});
        auto& rt = harness.runtime();
        FrameLog log(rt);
        engine::ReplayRecorder recorder(rt);
        for (int frame = 1; frame <= 40; ++frame) {
            // Input is dispatched between beginFrame and endFrame, when the frame's clock time is
            // already set, so the recorder notes the time at which the feeder will send it again.
            rt.beginFrame();
            // The frame number serves as the touch id, so a touch that began in frame 7 is ended
            // in frame 10 as frame - 3.
            if (frame == 1 || frame % 7 == 0) rt.dispatch(TouchInput{TouchPhase::Began, frame, {100, 100}});
            if (frame == 2) rt.dispatch(TouchInput{TouchPhase::Ended, 1, {100, 100}});
            if (frame > 7 && frame % 7 == 3) rt.dispatch(TouchInput{TouchPhase::Ended, frame - 3, {100, 100}});
            if (frame == 30) rt.dispatch(KeyEvent{engine::KeyPhase::Down, "back"});
            rt.endFrame();
        }
        live = log.seen;
        // Copied out because the recorder and its runtime end with this block.
        recorded = recorder.script();
    }
    EXPECT_EQ(recorded.seed, 99u);
    // Six touches begin (frames 1, 7, 14, 21, 28 and 35), all six end, and there is one key down.
    ASSERT_EQ(recorded.events.size(), 13u);

    // Going through text makes the shortened times part of the test.
    auto script = engine::parseReplay(engine::formatReplay(recorded));
    ASSERT_TRUE(script) << script.error();
    engine::Harness harness({.seed = 1});
    FrameLog log(harness.runtime());
    engine::ReplayFeeder feeder(harness.runtime(), std::move(*script));
    // As many frames as were recorded, so each event has its own frame to arrive in.
    harness.stepFrames(40);
    EXPECT_TRUE(feeder.finished());
    EXPECT_EQ(log.seen, live);
}

TEST(ReplayRecorder, WritesItsFileOrSaysWhyNot) {
    engine::Harness harness;
    engine::ReplayRecorder recorder(harness.runtime());
    harness.stepFrames(3);
    harness.tap(5, 6, 2);
    const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "recorded";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(recorder.write(folder / "tap.replay", "a tap"));
    const auto read = engine::loadReplay(folder / "tap.replay");
    ASSERT_TRUE(read) << read.error();
    // The harness was made without settings, so this is its default seed.
    EXPECT_EQ(read->seed, 1u);
    ASSERT_EQ(read->events.size(), 2u);
    // Three frames of 1000/30 ms come before the tap.
    EXPECT_DOUBLE_EQ(read->events[0].timeMs, 100);
    // The parent folders do not exist and write does not create them, so it fails with a message
    // that names the file.
    const auto failed = recorder.write(folder / "no" / "such" / "folder.replay");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.error().find("folder.replay"), std::string::npos) << failed.error();
}

} // namespace
