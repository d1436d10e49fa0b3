/*
 * Plays the scene that follows a lost prologue, from its cover to the start of a new game. The
 * fixture loads the storyline and fills the global record with level 1 and 640 points.
 * `playThrough` then taps and steps frames until the scene name changes, collecting the
 * conversation panels on the way. The test finally compares the global state with what it noted
 * beforehand: game, record and statistics must be new, while the armory tables and the save slot
 * must be as they were.
 */
#include "tests/scenes/flowFixture.hpp"

#include "game/battle/storyline.hpp"

#include <set>

namespace velmar::testing {
namespace {

class PrologueFailedTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        loadStoryline();
        ASSERT_TRUE(VELMAR.storyline && VELMAR.storyline->prologueFailed);
        stats = makeStats(); // the prologue's record stands in
        stats.level = 1;
        stats.score = 640;
    }
    // Taps the pages on until the scene leaves; answers the panels seen.
    std::set<std::shared_ptr<StorylinePanel>> playThrough() {
        std::set<std::shared_ptr<StorylinePanel>> panels;
        // At most 80 steps of 600 ms, so a scene that never leaves ends the loop after 48 s and
        // fails the scene check instead of hanging.
        for (int step = 0; step < 80 && currentScene() == "prologueFailedScene"; ++step) {
            advance(600);
            if (auto panel = currentStorylinePanel(); panel && !panel->isGone()) {
                panels.insert(panel); // held, so no later panel takes its address
                EXPECT_TRUE(panel->force);
                EXPECT_FALSE(panel->skipTab()) << "a forced conversation has no skip";
            }
            // On the panel: the field above it reaches down to the archers' line, not set in this test.
            harness.tap(static_cast<float>(VELMAR.center.x), static_cast<float>(VELMAR.y + VELMAR.height - 30),
                        ++touchIds);
            harness.stepFrames(1);
        }
        return panels;
    }
};

TEST_F(PrologueFailedTest, PlaysTheFourForcedTurnsThenStartsANewGameAtLevelTwo) {
    // With both story options off, the four panels counted below can only come from turns that
    // ignore these options.
    options.storyline = false;
    options.storyInfo = false;
    writeSlotForSession(2, 1234);
    statistics.store("monstersKilled", 12.0);
    const auto rowBefore = skillRow(ARMORY, "defence", 2);
    // Holding the old game keeps its address in use, so the new one cannot be mistaken for it in
    // the comparison below.
    const auto old = game;
    enter("prologueFailedScene");
    EXPECT_EQ(playsOf("single_game_over_music.mp3"), 1);
    EXPECT_TRUE(harness.find("last_level.jpg"));
    advance(1500);
    EXPECT_FALSE(currentStorylinePanel()) << "the cover fades for 2000 ms first";
    const auto panels = playThrough();
    harness.stepFrames(2);
    ASSERT_EQ(currentScene(), "loadingScene");
    EXPECT_EQ(panels.size(), 4u);
    ASSERT_NE(game, old);
    EXPECT_NE(game->session, 1234);
    EXPECT_EQ(stats.level, 2);
    EXPECT_EQ(stats.lifes, 10);
    EXPECT_EQ(stats.money, 0);
    EXPECT_FALSE(game->username);
    EXPECT_EQ(statistics.number("monstersKilled"), 0);
    EXPECT_EQ(VELMAR.gameType, "single");
    EXPECT_EQ(advertGates, 0);
    EXPECT_EQ(skillRow(ARMORY, "defence", 2), rowBefore) << "the armory tables stay";
    EXPECT_EQ(saveGame::load(2).level, 5) << "the save slots are untouched";
}

} // namespace
} // namespace velmar::testing
