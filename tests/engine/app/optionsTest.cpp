/*
 * Follows a command line from its words to an exit status. Parsing gives ProgramOptions or an
 * error text, runtimeSettings picks the renderer, clock and seed from them, and runProgram steps a
 * runtime until its frame count, its last timed screenshot or a quit request. The run tests share
 * a fixture whose render log and captured error messages show what was drawn, written and
 * reported.
 */
#include "engine/app/launcher.hpp"
#include "engine/app/options.hpp"
#include "engine/testing/harness.hpp"
#include "fakeRenderer.hpp"
#include "tests/support/logCapture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The span views the by-value vector, which lives until this function returns.
engine::OptionsResult parse(std::vector<std::string_view> args) {
    return engine::parseProgramOptions(std::span<const std::string_view>(args));
}

TEST(ProgramOptions, ReadsEveryOption) {
    const auto r = parse({"--headless", "--frames", "120", "--screenshot", "end.png", "--screenshot",
                          "shots/menu@1500", "--screenshot", "a@b@250.5", "--data-dir", "/tmp/d", "--seed", "42",
                          "--replay", "play.txt"});
    ASSERT_TRUE(r) << r.error();
    const auto& o = *r;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u);
    ASSERT_EQ(o.screenshots.size(), 3u);
    EXPECT_EQ(o.screenshots[0].file, "end.png");
    // Without an @ the time stays empty, which runProgram takes as the end of the run.
    EXPECT_FALSE(o.screenshots[0].atMs);
    EXPECT_EQ(o.screenshots[1].file, "shots/menu");
    EXPECT_EQ(o.screenshots[1].atMs, 1500.0);
    EXPECT_EQ(o.screenshots[2].file, "a@b"); // the time follows the last @
    EXPECT_EQ(o.screenshots[2].atMs, 250.5);
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.replay, std::filesystem::path("play.txt"));

    // No arguments at all is valid input and leaves the defaults.
    const auto none = parse({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless);
    EXPECT_FALSE(none->frames);
}

TEST(ProgramOptions, BadArgumentsFailWithAReason) {
    struct Case {
        std::vector<std::string_view> args;
        const char* expected;
    };
    // Each expected text is only a part of the message, so the wording around it may change.
    // Numbers must be whole words: "12x" is refused, not read as 12. 4294967296 is 2^32, one more
    // than a 32-bit seed can hold. The last case shows that valid options around an unknown one do
    // not hide it.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"headless"}, "unknown option \"headless\""},
        {{"--frames"}, "--frames needs"},
        {{"--frames", "0"}, "above 0"},
        {{"--frames", "-3"}, "above 0"},
        {{"--frames", "12x"}, "above 0"},
        {{"--screenshot"}, "--screenshot needs a file"},
        {{"--screenshot", "a.png@"}, "time in ms"},
        {{"--screenshot", "a.png@-5"}, "time in ms"},
        {{"--screenshot", "@100"}, "file name before @"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seed", "abc"}, "--seed needs a whole number"},
        {{"--data-dir"}, "--data-dir needs"},
        {{"--replay"}, "--replay needs"},
        {{"--headless", "--bogus", "--frames", "3"}, "\"--bogus\""},
    };
    for (const auto& c : cases) {
        const auto r = parse(c.args);
        EXPECT_FALSE(r) << c.expected;
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
    EXPECT_NE(engine::usageText("velmar").find("--screenshot FILE@MS"), std::string::npos);
}

TEST(ProgramOptions, HeadlessPicksTheRendererByScreenshots) {
    engine::ProgramOptions o;
    o.headless = true;
    o.seed = 7;
    auto s = engine::runtimeSettings(o);
    EXPECT_TRUE(s.headless);
    EXPECT_EQ(s.render.kind, engine::RendererKind::Null);
    EXPECT_EQ(s.seed, 7u);
    // A screenshot needs real pixels, so one entry is enough to move a headless run from the null
    // renderer to the software one. Without headless the choice is a window.
    o.screenshots.push_back({"x.png", std::nullopt});
    EXPECT_EQ(engine::runtimeSettings(o).render.kind, engine::RendererKind::Software);
    EXPECT_EQ(engine::runtimeSettings({}).render.kind, engine::RendererKind::Window);
}

TEST(ProgramOptions, AReplayRunsOnSteadyFramesWithItsSeedUnlessOneIsGiven) {
    engine::ProgramOptions o;
    o.replay = "x.replay";
    engine::ReplayScript recorded;
    recorded.seed = 42;
    const auto s = engine::runtimeSettings(o, {}, &recorded);
    EXPECT_TRUE(s.steadyFrames);
    EXPECT_FALSE(s.headless);
    EXPECT_EQ(s.seed, 42u);
    // A seed given as an option wins over the recorded one: 7 replaces 42.
    o.seed = 7;
    EXPECT_EQ(engine::runtimeSettings(o, {}, &recorded).seed, 7u);
    EXPECT_FALSE(engine::runtimeSettings({}).steadyFrames);
    EXPECT_FALSE(engine::runtimeSettings({}).seed);
}

TEST(RuntimeFrames, SteadyFramesWithAWindowMoveTheClockOneFrameTimeAFrame) {
    engine::RuntimeSettings settings;
    settings.steadyFrames = true;
    engine::Runtime rt(settings, std::make_unique<enginetest::FakeRenderer>(std::make_shared<enginetest::RenderLog>()));
    ASSERT_NE(rt.manualClock(), nullptr);
    rt.run(3);
    // Three frames of 1000/30 ms make 100 ms, on both the source clock and the engine clock,
    // however long the frames really took.
    EXPECT_NEAR(rt.sourceClock().nowMs(), 100.0, 1e-9);
    EXPECT_NEAR(rt.clock().nowMs(), 100.0, 1e-9);
    engine::RuntimeSettings real;
    // Settings with neither steady frames nor headless run on real time, so there is no manual
    // clock to hand out.
    EXPECT_EQ(engine::Runtime(real, nullptr).manualClock(), nullptr);
}

// Holds what a runProgram test looks at: the render log, the captured messages and the harness
// itself. Each test calls make() first, since harness starts out null.
struct RunProgramTest : ::testing::Test {
    std::shared_ptr<enginetest::RenderLog> renders = std::make_shared<enginetest::RenderLog>();
    testsupport::EngineLogCapture capture;
    // An alias for the capture's own list, so clearing it clears the capture. It must stay
    // declared after capture, because members are initialised in the order of declaration.
    std::vector<std::string>& errors = capture.texts;
    std::unique_ptr<engine::Harness> harness;

    // Calling it again gives a fresh runtime at frame 0, while renders is shared and keeps its
    // earlier entries.
    void make(bool canWrite = true) {
        harness = std::make_unique<engine::Harness>(engine::HarnessSettings{},
                                                    std::make_unique<enginetest::FakeRenderer>(renders, canWrite));
    }
};

TEST_F(RunProgramTest, StopsAfterTheFramesAndWritesScreenshotsWhenDue) {
    make();
    engine::ProgramOptions o;
    o.headless = true;
    o.frames = 10;
    // Listed out of order on purpose: files are written by due time, and one without a time comes
    // last. The 0 ms one is written at frame 1, the first frame there is.
    o.screenshots = {{"last.png", std::nullopt}, {"early.png", 100.0}, {"start.png", 0.0}};
    std::vector<std::uint64_t> drawnAt;
    renders->onRender = [&] { drawnAt.push_back(harness->runtime().frameCount()); };
    EXPECT_EQ(engine::runProgram(harness->runtime(), o), 0);
    EXPECT_EQ(harness->runtime().frameCount(), 10u);
    EXPECT_EQ(renders->screenshots,
              (std::vector<std::filesystem::path>{"start.png", "early.png", "last.png"}));
    // Only the frames written are drawn: 100 ms is frame 3 at 30 fps.
    EXPECT_EQ(drawnAt, (std::vector<std::uint64_t>{1, 3, 10}));
    // One draw before each file: the second number is 2 though the runtime is at frame 3 by then.
    EXPECT_EQ(renders->framesAtScreenshot, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RunProgramTest, HeadlessWithoutAFrameCountEndsAfterItsLastTimedScreenshot) {
    make();
    ASSERT_TRUE(harness->runtime().settings().headless);
    engine::ProgramOptions o;
    o.headless = true;
    // The later time is listed first, so the run must look for the largest time, not the last
    // entry, to know when to end.
    o.screenshots = {{"second.png", 200.0}, {"first.png", 100.0}, {"end.png", std::nullopt}};
    std::vector<std::uint64_t> drawnAt;
    renders->onRender = [&] { drawnAt.push_back(harness->runtime().frameCount()); };
    EXPECT_EQ(engine::runProgram(harness->runtime(), o), 0);
    EXPECT_EQ(renders->screenshots, (std::vector<std::filesystem::path>{"first.png", "second.png", "end.png"}));
    // 100 ms is frame 3 and 200 ms frame 6 at 30 fps; no frame runs after the last one due, and the
    // last screenshot writes frame 6 without drawing it again.
    EXPECT_EQ(drawnAt, (std::vector<std::uint64_t>{3, 6}));
    EXPECT_EQ(renders->framesAtScreenshot, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(harness->runtime().frameCount(), 6u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RunProgramTest, FailuresAreReportedAsAnExitStatus) {
    make();
    engine::ProgramOptions late;
    late.frames = 3;
    // Three frames reach only 100 ms, so a screenshot at 5000 ms never falls due. The run must
    // report that instead of ending with status 0.
    late.screenshots = {{"late.png", 5000.0}};
    EXPECT_EQ(engine::runProgram(harness->runtime(), late), 1);
    EXPECT_TRUE(renders->screenshots.empty());

    engine::ProgramOptions missing;
    missing.frames = 3;
    missing.replay = "/nonexistent/replay.txt";
    EXPECT_EQ(engine::runProgram(harness->runtime(), missing), 1);
    EXPECT_EQ(harness->runtime().frameCount(), 3u); // the second run did not start

    // One message for each of the two failed runs.
    EXPECT_EQ(errors.size(), 2u);
    // A new harness whose renderer refuses to write; the old messages are cleared so that the
    // count below belongs to this run alone.
    make(false);
    errors.clear();
    engine::ProgramOptions unwritable;
    unwritable.frames = 1;
    unwritable.screenshots = {{"x.png", std::nullopt}};
    EXPECT_EQ(engine::runProgram(harness->runtime(), unwritable), 1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RunProgramTest, ReplayFileIsFedAndQuitEndsTheRun) {
    make();
    const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "quitReplay.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before runProgram opens it.
    std::ofstream(file) << "200 back\n";
    auto& rt = harness->runtime();
    rt.events().addKeyListener([&](const engine::KeyEvent& e) {
        // "back" alone is fed as a key down and a key up; quitting on the down phase asks only
        // once.
        if (e.phase == engine::KeyPhase::Down) rt.requestQuit();
        return true;
    });
    engine::ProgramOptions o;
    o.replay = file;
    EXPECT_EQ(engine::runProgram(rt, o), 0); // no --frames: runs until quit
    EXPECT_EQ(rt.frameCount(), 6u);          // 200 ms at 30 fps
}

} // namespace
