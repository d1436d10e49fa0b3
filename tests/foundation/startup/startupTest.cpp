/*
 * Drives the game's start-up on a test harness and checks the splash, the delayed start step, the
 * order of the module hooks, the back key, the configuration and whole program runs. The tests
 * that use boot share one path: recordingHooks supplies hooks that note their names in steps, boot
 * builds the harness and the Startup and calls programStart, and stepMs moves time past the 200 ms
 * wait. Results are then read from the global game state, the options box and the captured log.
 * Because that state is global, SetUp and TearDown reset it around each test. The configuration
 * test and the runVelmar tests at the end go without boot.
 */
#include "game/foundation/startup.hpp"

#include "game/foundation/advertGate.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/program.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/stateDump.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/texts.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/testing/harness.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using engine::storage::Value;
using velmar::VELMAR;

class StartupTest : public ::testing::Test {
protected:
    // An in-memory database gives each test an empty options box, so a stored timesStarted cannot
    // leak from one test into the next and counts start from a known value.
    void SetUp() override {
        velmar::useStorageDatabase(engine::storage::Database::openInMemory());
        VELMAR = {};
    }
    void TearDown() override {
        // The Startup was built over the harness's runtime, so it has to be destroyed before the
        // harness is.
        startup.reset();
        harness.reset();
        // tnt is a global that outlives the test. Its timers and transitions are cancelled and
        // cleaned before the detach, because a callback left over from here could reach into the
        // Startup that was just destroyed.
        velmar::tnt.cancelAllTimers();
        velmar::tnt.cancelAllTransitions();
        velmar::tnt.cleanTimersAndTransitions();
        velmar::tnt.detach();
        velmar::useStorageDatabase(nullptr);
        VELMAR = {};
        velmar::language = "en";
    }

    // Hooks that record their names in order, each with a check of the state it sees.
    velmar::StartupHooks recordingHooks() {
        velmar::StartupHooks h;
        // The returned closure owns a copy of the name but keeps the fixture by pointer, so the
        // hooks must not be called after the fixture is gone.
        const auto step = [this](std::string name) { return [this, name] { steps.push_back(name); }; };
        h.installServices = step("installServices");
        h.buildArmoryTables = step("buildArmoryTables");
        h.loadStoryline = step("loadStoryline");
        h.loadSheets = step("loadSheets");
        h.startParticles = step("startParticles");
        h.startAdSession = [this](const std::string& id) {
            steps.push_back("startAdSession");
            adId = id;
        };
        h.prepareAchievements = step("prepareAchievements");
        h.loadSounds = step("loadSounds");
        h.loadMusic = step("loadMusic");
        h.buildMagic = step("buildMagic");
        // One scene under the name the start step goes to is enough. Its group is empty apart from
        // the name, so reaching it needs no images or other game data.
        h.registerScenes = [](engine::SceneManager& scenes) {
            scenes.registerScene("promoScene", engine::makeScene([](const std::any&) {
                auto group = engine::Group::create();
                group->name = "promoScene";
                return group;
            }));
        };
        // Nothing is shown on screen. The alert is noted and its click callback kept, so that a
        // test plays the user by calling alertClick with 1 for ok, 2 for cancel or 0 for closing
        // without a button.
        h.nativeAlert = [this](const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons, std::function<void(int)> onClick) {
            alerts.push_back({title, text, buttons});
            alertClick = std::move(onClick);
        };
        return h;
    }

    // Runs programStart and nothing after it: the start step sits behind a 200 ms delay, so a test
    // has to call stepMs before it looks at scenes, options or the back key. The hooks are taken
    // by value, so any replacement must be made before this call.
    void boot(velmar::StartupHooks hooks, engine::HarnessSettings settings = {}) {
        harness = std::make_unique<engine::Harness>(settings);
        startup = std::make_unique<velmar::Startup>(harness->runtime(), std::move(hooks));
        startup->programStart();
    }
    // Looks for a part of a line, so the prefix the log puts before the message does not matter.
    bool logged(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
    }

    struct Alert {
        std::string title, text;
        std::vector<std::string> buttons;
    };
    // Declared before startup because members are destroyed in reverse order, which keeps the
    // runtime alive for as long as the Startup built on it.
    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<velmar::Startup> startup;
    std::vector<std::string> steps;
    std::vector<Alert> alerts;
    // Holds the callback of the latest alert; a newer alert overwrites it.
    std::function<void(int)> alertClick;
    std::string adId;
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.lines;
};

TEST_F(StartupTest, ProgramStartShowsTheSplashAndWaits200MsForTheStartStep) {
    auto hooks = recordingHooks();
    // Replaces the recording hook with one that also checks its moment: the armory tables are
    // built inside programStart, before tnt is attached. The name is still pushed so the order
    // check below holds.
    hooks.buildArmoryTables = [this] {
        steps.push_back("buildArmoryTables");
        EXPECT_FALSE(velmar::tnt.isAttached());
    };
    boot(hooks);
    EXPECT_EQ(steps, (std::vector<std::string>{"installServices", "buildArmoryTables"}));
    // This local handle keeps the splash reachable after the start step, when startup->splash() is
    // already empty and isRemoved is still to be checked.
    const auto splash = startup->splash();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->parent(), harness->stage());
    ASSERT_EQ(splash->numChildren(), 1u);
    const auto& image = *splash->child(0);
    EXPECT_FLOAT_EQ(image.width(), 380);
    EXPECT_FLOAT_EQ(image.height(), 570);
    // 160 and 240 are half of the 320 by 480 content. The image is larger than the content by the
    // same factor both ways: 380 / 320 and 570 / 480 are both 1.1875.
    EXPECT_FLOAT_EQ(image.x, 160);
    EXPECT_FLOAT_EQ(image.y, 240);

    // The two steps lie on either side of the delay: 150 ms is short of 200, and 150 + 100 = 250
    // ms is past it.
    harness->stepMs(150);
    EXPECT_FALSE(startup->hasStarted());
    harness->stepMs(100);
    EXPECT_TRUE(startup->hasStarted());
    EXPECT_TRUE(splash->isRemoved());
    EXPECT_FALSE(startup->splash());
}

TEST_F(StartupTest, StartStepRunsItsStepsInOrderAndEndsInPromoScene) {
    auto hooks = recordingHooks();
    // The hooks replaced here act as probes at four points of the start step. By loadStoryline tnt
    // is attached and the screen values are set, by loadSheets the stats tables exist, by
    // loadSounds the options are open with timesStarted still 0, and by buildMagic the raised
    // count is in the box. Moving a step across one of these points breaks a check.
    hooks.loadStoryline = [this] {
        steps.push_back("loadStoryline");
        EXPECT_TRUE(velmar::tnt.isAttached());
        EXPECT_DOUBLE_EQ(VELMAR.width, 320);
        EXPECT_DOUBLE_EQ(VELMAR.spellsLine, VELMAR.y + VELMAR.height - 20);
    };
    hooks.loadSheets = [this] {
        steps.push_back("loadSheets");
        EXPECT_EQ(velmar::stats.lifes, 10); // the tables are built
        EXPECT_FALSE(velmar::options.db);   // options not yet init'ed
    };
    hooks.loadSounds = [this] {
        steps.push_back("loadSounds");
        EXPECT_TRUE(velmar::options.db);
        EXPECT_EQ(velmar::options.timesStarted, 0);
    };
    hooks.buildMagic = [this] {
        steps.push_back("buildMagic");
        // Reads through a freshly opened box rather than velmar::options, which shows that the
        // count was stored and not just raised in memory.
        EXPECT_EQ(velmar::openBox("options")->retrieve("timesStarted"), Value(1.0));
    };
    // Values from an earlier game are planted before the boot, so the 0 and "level" expected below
    // can come only from the reset during the start.
    velmar::stats.money = 77;
    velmar::props.levelFinishedAction = "chooseShopScene";
    boot(hooks);
    harness->stepMs(250);
    EXPECT_EQ(steps, (std::vector<std::string>{"installServices", "buildArmoryTables", "loadStoryline",
                                               "loadSheets", "startParticles", "startAdSession",
                                               "prepareAchievements", "loadSounds", "loadMusic", "buildMagic"}));
    EXPECT_EQ(adId, velmar::settings().advert.androidAppId);
    EXPECT_EQ(velmar::stats.money, 0);
    EXPECT_EQ(velmar::props.levelFinishedAction, "level");
    EXPECT_EQ(velmar::options.timesStarted, 1);
    EXPECT_EQ(harness->runtime().scenes().currentSceneName(), "promoScene");
    // The scene manager's view now stands in the top group, above the stage.
    EXPECT_EQ(harness->runtime().scenes().view()->parent(), startup->topGroup());
    // Together with the check above this fixes the chain from the scene view to the top group to
    // the stage.
    EXPECT_EQ(startup->topGroup()->parent(), harness->stage());
    EXPECT_FALSE(logged("ERROR"));
}

TEST_F(StartupTest, EveryStartRaisesTimesStartedAndKeepsTheOtherSettings) {
    // Two entries are saved before the boot to stand for an earlier run. The start must raise 4 to
    // 5, leave music off, and fill in the other 13 entries to reach 15.
    const auto box = velmar::openBox("options");
    box->store("timesStarted", 4.0);
    box->store("music", false);
    box->save();
    boot(recordingHooks());
    harness->stepMs(250);
    EXPECT_EQ(velmar::options.timesStarted, 5);
    EXPECT_FALSE(velmar::options.music);
    EXPECT_EQ(box->retrieve("timesStarted"), Value(5.0));
    EXPECT_EQ(box->items().size(), 15u);
}

TEST_F(StartupTest, MissingModulesAreReportedAndTheStartGoesOn) {
    // Empty hooks stand for modules that are absent. Each is reported by name in the log, and the
    // start still gets far enough to raise timesStarted, while the scene name stays empty because
    // nothing registered a scene.
    boot({});
    harness->stepMs(250);
    for (const auto* what : {"media and advert services", "armory tables", "image sheets", "sound effects",
                             "music streams", "MAGIC", "advert session", "achievements", "scenes"}) {
        EXPECT_TRUE(logged(std::string("Start-up: ") + what + " is not available")) << what;
    }
    EXPECT_EQ(harness->runtime().scenes().currentSceneName(), "");
    EXPECT_EQ(velmar::options.timesStarted, 1);
}

TEST_F(StartupTest, TallScreenPublishesANegativeOriginAndALargerHeight) {
    // The output is 320 by 568 for content of 320 by 480, so the extra 88 units go to the height
    // and the content's centre stays at 240. A view of 568 centred there begins at 240 - 284 =
    // -44, which puts spellsLine at -44 + 568 - 20 = 504.
    engine::HarnessSettings tall;
    tall.outputWidth = 320;
    tall.outputHeight = 568;
    boot(recordingHooks(), tall);
    harness->stepMs(250);
    EXPECT_LT(VELMAR.y, 0);
    EXPECT_DOUBLE_EQ(VELMAR.height, 568);
    EXPECT_GT(VELMAR.heightMultiplier, 1);
    EXPECT_DOUBLE_EQ(VELMAR.spellsLine, VELMAR.y + VELMAR.height - 20);
    EXPECT_DOUBLE_EQ(VELMAR.center.y, 240);
}

TEST_F(StartupTest, BackKeyOutsideABattleOnlyAsksWhetherToQuit) {
    velmar::language = "en";
    boot(recordingHooks());
    harness->stepMs(250);
    VELMAR.debug = true;
    // True means the game consumed the key; the letter key further down gives false and opens no
    // alert.
    EXPECT_TRUE(harness->backKey());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, VELMAR.l("exitGame"));
    EXPECT_EQ(alerts[0].text, VELMAR.l("exitAlertBody"));
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{VELMAR.l("ok"), VELMAR.l("cancel")}));
    EXPECT_TRUE(logged("onKeyEvent phase: down keyName: back"));
    EXPECT_TRUE(logged("onKeyEvent phase: up keyName: back"));
    // Buttons are numbered from 1 in the order they were passed, so 2 is cancel and must not quit,
    // while 1 is ok and does.
    alertClick(2);
    EXPECT_FALSE(harness->runtime().quitRequested());
    EXPECT_FALSE(harness->key(engine::KeyPhase::Down, "a"));
    EXPECT_EQ(alerts.size(), 1u);
    harness->backKey();
    alertClick(1);
    EXPECT_TRUE(harness->runtime().quitRequested());
}

TEST_F(StartupTest, BackKeyOpensOneExitAlertAtATime) {
    auto hooks = recordingHooks();
    hooks.battleRunning = [] { return true; };
    hooks.pauseScreen = [this] { steps.push_back("pauseScreen"); };
    boot(hooks);
    harness->stepMs(250);
    steps.clear();
    // Each press is consumed, including the two that arrive while the alert is open and have no
    // other effect.
    for (int press = 0; press < 3; ++press) EXPECT_TRUE(harness->backKey());
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(steps, (std::vector<std::string>{"pauseScreen"})); // a press while it is open does nothing
    alertClick(0); // closed without a button
    EXPECT_FALSE(harness->runtime().quitRequested());
    // Answering the alert, even with 0, allows the next one. The count therefore goes to 2 here
    // and to 3 after the cancel.
    harness->backKey();
    EXPECT_EQ(alerts.size(), 2u);
    alertClick(2);
    harness->backKey();
    EXPECT_EQ(alerts.size(), 3u);
}

TEST_F(StartupTest, BackKeyDuringABattleOpensThePauseScreenFirst) {
    auto hooks = recordingHooks();
    bool battle = false;
    // Captures battle by reference, so the test can start a battle later without building the
    // Startup again.
    hooks.battleRunning = [&] { return battle; };
    hooks.pauseScreen = [this] {
        steps.push_back("pauseScreen");
        // The alert list must still be empty when the pause screen opens, which proves the order
        // of the two.
        EXPECT_TRUE(alerts.empty());
    };
    boot(hooks);
    harness->stepMs(250);
    steps.clear();
    harness->backKey();
    EXPECT_TRUE(steps.empty());
    // The first alert has to be answered, or the next press would be ignored as a second alert.
    // The list is also cleared before that press, because the pauseScreen hook expects it empty.
    alertClick(2);
    battle = true;
    alerts.clear();
    harness->backKey();
    EXPECT_EQ(steps, (std::vector<std::string>{"pauseScreen"}));
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(StartupTest, ConfigurationReadsFrameRateAndImageSetFromTheBox) {
    // An empty optional means the key is not written to the box at all, which differs from storing
    // false or "low".
    struct Case {
        std::optional<Value> highFps, highRes;
        int outputWidth, outputHeight;
        int fps;
        std::string suffix;
    };
    // The image set follows the output width over the content width of 320: 640 gives 2 and 480
    // gives exactly 1.5, both taking "-hdpi", while 320 gives 1 and takes no suffix. A stored
    // "low" wins over a large screen. The frame rate is 60 when highFps is a stored true and 30 in
    // the other rows.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, 640, 960, 30, "-hdpi"}, // the very first start
        {Value(true), Value(std::string("high")), 640, 960, 60, "-hdpi"},
        {Value(false), Value(std::string("low")), 640, 960, 30, ""},
        {std::nullopt, std::nullopt, 320, 480, 30, ""},     // a screen below 1.5 times the content
        {std::nullopt, std::nullopt, 480, 720, 30, "-hdpi"},
        {Value(std::string("yes")), Value(3.0), 640, 960, 30, "-hdpi"}, // mistyped values count as absent
    };
    for (const auto& c : cases) {
        // A new database for each case keeps the values of one row out of the next.
        velmar::useStorageDatabase(engine::storage::Database::openInMemory());
        const auto box = velmar::openBox("options");
        if (c.highFps) box->store("highFps", *c.highFps);
        if (c.highRes) box->store("highRes", *c.highRes);
        const auto configuration = velmar::configure("pl_PL");
        EXPECT_EQ(velmar::language, "pl");
        EXPECT_FALSE(VELMAR.debug);
        EXPECT_FALSE(VELMAR.info);
        EXPECT_TRUE(VELMAR.error);
        engine::RuntimeSettings settings;
        settings.render.outputWidth = c.outputWidth;
        settings.render.outputHeight = c.outputHeight;
        velmar::applyConfiguration(configuration, settings);
        EXPECT_EQ(settings.framesPerSecond, c.fps);
        EXPECT_EQ(settings.render.contentWidth, 320);
        EXPECT_EQ(settings.render.contentHeight, 480);
        EXPECT_EQ(settings.render.imageSuffix, c.suffix);
        EXPECT_FLOAT_EQ(settings.render.imageScale, c.suffix.empty() ? 1.0f : 1.5f);
        // At most the two entries stored above may exist; a larger count would mean that configure
        // wrote defaults into the box.
        EXPECT_TRUE(box->items().size() <= 2u); // the configuration only reads
    }
}

// The whole program, headless, in this process.
TEST_F(StartupTest, ProgramRunsHeadlessToPromoSceneAndDumpsItsState) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder. Whatever an earlier process with that id left is removed first, since a stored count
    // would spoil the check of timesStarted.
    const auto folder = std::filesystem::temp_directory_path() / ("velmar-program-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto dump = folder / "state.json";
    // Sixty frames are two seconds at 30 frames per second, well past the 200 ms delay, so the
    // dump is taken with promoScene already open.
    const std::vector<std::string> args = {"--headless", "--frames", "60", "--data-dir", folder.string(),
                                           "--dump-state", dump.string()};
    // Both runs share the data folder. The second must find the count saved by the first and dump
    // timesStarted as 2.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(velmar::runVelmar(args, recordingHooks()), 0);
        std::ifstream in(dump);
        // The last argument turns exceptions off, so a missing or broken dump gives a discarded
        // value and fails the assertion instead of throwing.
        const auto state = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(state.is_discarded());
        EXPECT_EQ(state["scene"], "promoScene");
        EXPECT_TRUE(state["popup"].is_null());
        EXPECT_EQ(state["options"]["timesStarted"], run);
        EXPECT_EQ(state["options"].size(), 15u);
        EXPECT_EQ(state["stats"]["lifes"], 10);
        EXPECT_EQ(state["stats"]["magic"]["mana"]["value"], 100);
        EXPECT_EQ(state["props"]["levelFinishedAction"], "level");
        EXPECT_FALSE(state["props"].contains("wallHit"));
    }
    EXPECT_FALSE(velmar::tnt.isAttached());
    std::filesystem::remove_all(folder);
}

// The advert gate and the rating prompt rest on the run's services: once the run is over, asking for
// them must find nothing rather than the services of a run that has ended.
TEST_F(StartupTest, AfterTheProgramTheAdvertGateAndRatingPromptAreGone) {
    const auto folder = std::filesystem::temp_directory_path() / ("velmar-after-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<std::string> args = {"--headless", "--frames", "10", "--data-dir", folder.string()};
    ASSERT_EQ(velmar::runVelmar(args, recordingHooks()), 0);

    EXPECT_EQ(velmar::advertGate(), nullptr);
    bool continued = false;
    // showEnemy may be unset after the run. If it is set, it has to return false without calling
    // the continuation, so both outcomes are accepted.
    if (VELMAR.showEnemy) {
        EXPECT_FALSE(VELMAR.showEnemy([&] { continued = true; }));
    }
    EXPECT_FALSE(continued); // not taken: the caller goes on by itself
    EXPECT_FALSE(VELMAR.rateThisApp);
    std::filesystem::remove_all(folder);
}

TEST_F(StartupTest, ProgramRefusesABadCommandLine) {
    // An option without its value and a frame count that is not a number both end in exit code 2.
    EXPECT_EQ(velmar::runVelmar({"--dump-state"}, {}), 2);
    EXPECT_EQ(velmar::runVelmar({"--frames", "x"}, {}), 2);
}

} // namespace
