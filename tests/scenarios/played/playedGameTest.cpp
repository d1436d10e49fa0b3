// Whole games of the real program played by the scripted player, headless on the manual clock: a new
// game's second level cleared and the third begun, a game's last life lost, the prologue lost, the
// save after a cleared level, the back key in battle and a suspend in the middle of a wave.

#include "tests/support/programRunTest.hpp"
#include "tests/support/scriptedPlayer.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/battle/waves.hpp"
#include "game/combat/enemy.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/saveGame.hpp"
#include "game/foundation/statistics.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>

namespace velmar::testing {
namespace {

// Plays games through the real program with a scripted player and checks the game's global state
// at chosen moments. The fixture makes the run first and the player on top of it, and takes them
// down in the opposite order. Each test starts from the menu, steers the player through its style
// and waits with playUntil for a condition. Those waits are bounded in frames, at 30 a second: a
// minute is 60 * 30 = 1800 frames, so ten minutes are 18000.
constexpr int framesPerMinute = 60 * 30;

class PlayedGame : public ProgramRunTest {
protected:
    void SetUp() override {
        ProgramRunTest::SetUp();
        // The base may leave run empty, and the player cannot be built without one.
        if (!run) return;
        player = std::make_unique<ScriptedPlayer>(*run, seed);
    }
    void TearDown() override {
        // The player was built on *run, so it goes while the run still exists. The replay is
        // written before the base's TearDown for the same reason.
        player.reset();
        if (run) writeReplay();
        ProgramRunTest::TearDown();
    }
    std::string errorContext() const override { return " (seed " + std::to_string(seed) + ")"; }

    // With VELMAR_REPLAY_DIR set, the run's input goes into DIR/<test>.replay.
    void writeReplay() const {
        const char* dir = std::getenv("VELMAR_REPLAY_DIR");
        // An unset or empty variable, or a program that never started, means no replay is written.
        if (!dir || !*dir || !run->started()) return;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::create_directories(dir);
        // Named after the test, so tests that share the folder do not overwrite each other's
        // replays.
        const auto file = std::filesystem::path(dir) / (std::string(test->name()) + ".replay");
        const auto written = run->writeReplay(file, std::string("the played test ") + test->name() + ", " +
                                                        std::to_string(run->framesRun()) + " frames");
        EXPECT_TRUE(written) << written.error();
    }

    static int enemiesAlive() {
        // Counts as zero when there is no game or no enemies group, so a wait condition can call
        // this in any scene.
        if (!game || !game->enemiesGroup) return 0;
        int alive = 0;
        for (const auto& e : enemiesOfLayer()) alive += e->isAlive() ? 1 : 0;
        return alive;
    }
    bool panelOpen() const { return run->find("levelLibrary") != nullptr; }
    bool inScene(const char* name) const { return run->scene() == name; }

    // A new game from the menu, the help overlay closed by the player's first frame.
    void newGame() {
        ASSERT_TRUE(player->startFromMenu("startGame")) << "scene " << run->scene();
        ASSERT_EQ(stats.level, 2);
        ASSERT_TRUE(LevelInstance::current()->help);
    }
    // The level played until its panel opens.
    void playToThePanel() {
        // The condition is polled while the player plays, so the level stops being played as soon
        // as the panel is found.
        ASSERT_TRUE(player->playUntil([&] { return panelOpen(); }, 10 * framesPerMinute))
            << "level " << stats.level << ", lives " << stats.lifes << ", enemies " << enemiesAlive();
    }

    std::uint32_t seed = 7;
    std::unique_ptr<ScriptedPlayer> player;
};

TEST_F(PlayedGame, ANewGamesSecondLevelIsClearedAndTheThirdBeginsWithTheBonusPaid) {
    newGame();
    playToThePanel();
    EXPECT_EQ(run->scene(), "level");
    // The level number has already moved on to 3 although the scene is still the level and the
    // panel is still open.
    EXPECT_EQ(stats.level, 3);
    EXPECT_EQ(stats.lifes, 10);
    EXPECT_EQ(enemiesAlive(), 0);
    EXPECT_GT(player->shots(), 0);
    EXPECT_GT(player->pickups(), 0);
    EXPECT_GT(stats.money, 0);
    EXPECT_GT(stats.score, 0);

    // Gold and score are copied before the player goes on, because the bonus is checked as the
    // growth from these values.
    const long long money = stats.money;
    const long long score = stats.score;
    // Worked out before going on as well, so that the score check below rests on the second
    // level's hits and misses.
    const int accuracy =
        waves::accuracy(statistics.number("arrowHitOnCurrLevel"), statistics.number("arrowMissOnCurrLevel"));
    player->style.continues = true;
    ASSERT_TRUE(player->playUntil([&] { return !panelOpen(); }, framesPerMinute));
    ASSERT_TRUE(player->playUntil([&] { return run->find("levelBanner") != nullptr; }, framesPerMinute));
    // A tenth of the gold; half the level's score for a level without a miss.
    EXPECT_GT(money / 10, 0);
    // Integer division drops the remainder: 1234 gold earns 123 and becomes 1357. Less than 10
    // gold would earn nothing, which the check before this one rules out.
    EXPECT_EQ(stats.money, money + money / 10);
    // Only an accuracy of exactly 100 pays: a bonusScore of 500 then adds 250, while at 99 the
    // score must not change.
    EXPECT_EQ(stats.score, score + (accuracy == 100 ? game->bonusScore / 2 : 0)) << "accuracy " << accuracy;
    EXPECT_EQ(run->scene(), "level");
    EXPECT_EQ(stats.level, 3);

    // Level 3's waves come and the player meets them.
    ASSERT_TRUE(player->playUntil([&] { return enemiesAlive() > 0; }, framesPerMinute));
    const int shotsBefore = player->shots();
    // The condition never holds, so this simply plays on for up to 300 frames, ten seconds, and
    // its result is not needed.
    player->playUntil([] { return false; }, 300);
    EXPECT_GT(player->shots(), shotsBefore);
    const auto state = run->state();
    EXPECT_EQ(state["scene"], "level");
    EXPECT_EQ(state["stats"]["level"], 3);
}

TEST_F(PlayedGame, TheLastLifeLostLeadsToTheGameOverScene) {
    newGame();
    // Writing the global directly makes the next life lost the last one, without playing through
    // the other nine.
    stats.lifes = 1;
    player->style.shoots = false;
    player->style.collects = false;
    ASSERT_TRUE(player->playUntil([&] { return inScene("gameOverScene"); }, 10 * framesPerMinute))
        << "scene " << run->scene() << ", lives " << stats.lifes;
    EXPECT_LE(stats.lifes, 0);
    // Either the game object is gone or it no longer holds a level.
    EXPECT_FALSE(game && game->levelInstance);
    // No automatic save of a lost game.
    EXPECT_EQ(saveGame::load(1).level, 0);
}

TEST_F(PlayedGame, ThePrologueWithItsPresetIsLostAndTheLostPrologueSceneEntered) {
    ASSERT_TRUE(player->startFromMenu("prologue")) << "scene " << run->scene();
    EXPECT_EQ(stats.level, 1);
    player->style.shoots = false;
    ASSERT_TRUE(player->playUntil([&] { return inScene("prologueFailedScene"); }, 20 * framesPerMinute))
        << "scene " << run->scene() << ", lives " << stats.lifes << ", enemies " << enemiesAlive();
    EXPECT_NE(run->scene(), "gameOverScene");
}

TEST_F(PlayedGame, AClearedLevelIsInSlotOneAndItsRestorePoint) {
    newGame();
    playToThePanel();
    const Stats saved = saveGame::load(1);
    // The save names the level to be played next, not the one just cleared.
    EXPECT_EQ(saved.level, 3);
    EXPECT_EQ(saved.lifes, stats.lifes);
    EXPECT_EQ(saved.money, stats.money);
    EXPECT_EQ(saved.score, stats.score);
    EXPECT_TRUE(statistics.hasRestorePoint(1));
}

TEST_F(PlayedGame, TheBackKeyInBattleOpensThePauseScreen) {
    newGame();
    // Waiting for a living enemy makes sure the key is pressed during a fight and not before the
    // first wave.
    ASSERT_TRUE(player->playUntil([&] { return enemiesAlive() > 0; }, framesPerMinute));
    EXPECT_TRUE(run->backKey());
    run->stepFrames(2);
    EXPECT_TRUE(run->find("pauseScreen"));
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(run->scene(), "level");
}

TEST_F(PlayedGame, ASuspendInTheMiddleOfAWaveDrawsEveryEnemyAgainAfterTheResumeScene) {
    newGame();
    // With at least two enemies, the loop at the end checks more than a single sprite.
    ASSERT_TRUE(player->playUntil([&] { return enemiesAlive() >= 2; }, 2 * framesPerMinute));
    const int before = enemiesAlive();
    ASSERT_TRUE(run->runtime().suspend());
    run->stepFrames(10);
    ASSERT_TRUE(run->runtime().resume());
    // A kill during the wait would lower the count and break the comparison with `before`, so the
    // player stops shooting.
    player->style.shoots = false;
    bool sawResume = false;
    ASSERT_TRUE(player->playUntil(
        [&] {
            // The popup may also be empty before the resume scene appears. Remembering that it was
            // seen keeps the wait from ending too early: it must show up first and then go.
            sawResume = sawResume || run->popup() == "resumeScene";
            return sawResume && run->popup().empty();
        },
        framesPerMinute))
        << "scene " << run->scene() << ", popup " << run->popup();
    run->stepFrames(2);
    EXPECT_EQ(run->scene(), "level");
    EXPECT_EQ(enemiesAlive(), before);
    for (const auto& enemy : enemiesOfLayer()) {
        // The layer can still hold dead enemies, and enemiesAlive() does not count them either.
        if (!enemy->isAlive()) continue;
        EXPECT_TRUE(enemy->animation) << "an enemy without its sprite after the return";
        // The sprite must hang under its own enemy. The first half guards the access, since a
        // failed EXPECT above does not stop the test.
        EXPECT_TRUE(enemy->animation && enemy->animation->parent().get() == enemy.get());
        EXPECT_TRUE(enemy->isVisible);
    }
}

} // namespace
} // namespace velmar::testing
