/*
 * Drives the animations loader with the manual clock and checks when its four maps appear, what
 * they hold and how often the callback runs. load works through effects, enemies, arrows and
 * fortifications in that order, in timer steps of 50 ms, and calls back once the last map is
 * there; maps that already exist are passed over. Many tests stop 10 ms before an expected moment,
 * check that nothing has happened yet, and then take the last 10 ms. The two tests at the end
 * start single map builders directly, without the loader.
 */
#include "animationFixture.hpp"

#include "game/content/animationsLoader.hpp"
#include "game/content/arrowAnimations.hpp"
#include "game/content/obstacleAnimations.hpp"
#include "game/content/otherAnimations.hpp"

#include <set>

namespace velmar::testing {
namespace {

// A null map gives an empty set, so a map that was not built fails the comparison and isn't
// dereferenced.
std::set<std::string> keys(const AnimationMapPtr& map) {
    std::set<std::string> out;
    if (map)
        for (const auto& [key, record] : *map) out.insert(key);
    return out;
}

class AnimationsLoaderTest : public AnimationFixture {
protected:
    // Destroyed after TearDown has detached tnt, but before the base fixture's stepper.
    AnimationsLoader loader;
    int calls = 0;
    // The callback holds the fixture and not the loader, so it stays valid when a test destroys a
    // loader early.
    AnimationsLoader::Callback counter() {
        return [this] { ++calls; };
    }
    bool complete() const {
        return loader.otherAnimations && loader.enemyAnimations && loader.arrowAnimations && loader.obstacleAnimations;
    }
};

TEST_F(AnimationsLoaderTest, BuildsTheFourMapsInTimedStepsFromNothing) {
    loader.load(counter());
    EXPECT_EQ(calls, 0);
    advance(1590);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(loader.obstacleAnimations);
    advance(10);
    EXPECT_EQ(calls, 1); // 32 steps of 50 ms
    ASSERT_TRUE(complete());
    EXPECT_EQ(keys(loader.otherAnimations),
              (std::set<std::string>{"fire", "lightning", "ice", "missile", "fireball", "money", "fire_drawing",
                                     "up_arrow", "left_arrow", "gold_arrow", "spawn_button", "pbar_circle", "portal",
                                     "pointing_effect", "chain_lightning", "hammer", "hero"}));
    EXPECT_EQ(keys(loader.enemyAnimations), (std::set<std::string>{"skeleton", "knight", "worm", "devil", "ice_monster",
                                                                   "runner", "creature", "dragon", "dark_boss"}));
    EXPECT_EQ(keys(loader.arrowAnimations),
              (std::set<std::string>{"regular_arrow", "ice_arrow", "lightning_arrow", "poison_arrow", "fire_arrow"}));
    EXPECT_EQ(keys(loader.obstacleAnimations), (std::set<std::string>{"wall", "wall_with_damage", "fence", "entanglement"}));
    EXPECT_FALSE(loader.isLoading());
    EXPECT_TRUE(tnt.timers().empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
    advance(2000);
    EXPECT_EQ(calls, 1);
}

// The steps of each map: nominal times of completion (from the chain's start).
TEST_F(AnimationsLoaderTest, EachMapCompletesOnItsStep) {
    struct Mark {
        double at;
        AnimationMapPtr AnimationsLoader::*field;
    };
    // In steps of 50 ms the maps take 16, 9, 4 and 3, together 32: 800 ms, then 450 more, then
    // 200, then 150.
    const Mark marks[] = {{800, &AnimationsLoader::otherAnimations},
                          {1250, &AnimationsLoader::enemyAnimations},
                          {1450, &AnimationsLoader::arrowAnimations},
                          {1600, &AnimationsLoader::obstacleAnimations}};
    loader.load(counter());
    double now = 0;
    for (const auto& mark : marks) {
        // advance is relative while the marks count from the start: for the second mark it moves
        // 1250 - 10 - 800 = 440, and the 10 below completes the step.
        advance(mark.at - 10 - now);
        EXPECT_FALSE(loader.*mark.field) << mark.at;
        advance(10);
        EXPECT_TRUE(loader.*mark.field) << mark.at;
        now = mark.at;
    }
}

TEST_F(AnimationsLoaderTest, WithEveryMapPresentCallsBackAtOnce) {
    loader.load(counter());
    advance(1600);
    ASSERT_EQ(calls, 1);
    const auto other = loader.otherAnimations;
    int second = 0;
    loader.load([&] { ++second; });
    EXPECT_EQ(second, 1); // before returning
    loader.load();        // the stored callback is the latest one
    EXPECT_EQ(second, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loader.otherAnimations, other);
}

TEST_F(AnimationsLoaderTest, CleanRebuildsTheEnemyMapAlone) {
    loader.load(counter());
    advance(1600);
    const auto other = loader.otherAnimations, arrows = loader.arrowAnimations, obstacles = loader.obstacleAnimations;
    // Keeping the old map alive matters for the EXPECT_NE below: a freed map's address could be
    // used again for the new one, and the pointers would compare equal.
    const auto enemies = loader.enemyAnimations;
    const auto skeletonSheet = findRecord(enemies, "skeleton")->imageSheet;
    loader.clean();
    EXPECT_FALSE(loader.enemyAnimations);
    EXPECT_EQ(loader.otherAnimations, other);
    // No callback is passed, so the counter stored by the first load runs again. Only the enemy
    // steps are needed, 9 x 50 = 450 ms, as the other maps are present.
    loader.load();
    advance(440);
    EXPECT_EQ(calls, 1);
    advance(10);
    EXPECT_EQ(calls, 2); // nine timers
    EXPECT_EQ(loader.otherAnimations, other);
    EXPECT_EQ(loader.arrowAnimations, arrows);
    EXPECT_EQ(loader.obstacleAnimations, obstacles);
    ASSERT_TRUE(loader.enemyAnimations);
    EXPECT_NE(loader.enemyAnimations, enemies);
    const auto rebuilt = findRecord(loader.enemyAnimations, "skeleton");
    EXPECT_NE(rebuilt->imageSheet, skeletonSheet);
    // The descriptions stayed sorted: the same positions again.
    for (std::size_t i = 1; i <= skeletonSheet->frameCount(); ++i)
        EXPECT_EQ(rebuilt->imageSheet->frame(i)->name, skeletonSheet->frame(i)->name);
}

TEST_F(AnimationsLoaderTest, ASecondLoadDuringABuildOnlyReplacesTheCallback) {
    int first = 0, second = 0;
    loader.load([&] { ++first; });
    advance(300);
    loader.load([&] { ++second; });
    EXPECT_EQ(tnt.timers().size(), 1u); // still one chain
    // 300 + 1290 + 10 = 1600, so the time already spent counts and the second load doesn't start
    // the build over.
    advance(1290);
    EXPECT_EQ(second, 0);
    advance(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    advance(2000);
    EXPECT_EQ(second, 1);
}

TEST_F(AnimationsLoaderTest, PausingTheTimersHoldsTheChain) {
    loader.load(counter());
    advance(500);
    tnt.pauseAllTimers();
    advance(5000);
    EXPECT_FALSE(loader.otherAnimations);
    EXPECT_EQ(calls, 0);
    tnt.resumeAllTimers();
    // The paused 5000 ms don't count: 500 before the pause and 1100 after it make up the usual
    // 1600.
    advance(1100);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(complete());
}

TEST_F(AnimationsLoaderTest, CancellingTheTimersEndsTheChainAndTheNextLoadRestartsIt) {
    loader.load(counter());
    advance(1000); // effects done, enemies under way
    ASSERT_TRUE(loader.otherAnimations);
    const auto other = loader.otherAnimations;
    tnt.cancelAllTimers();
    advance(3000);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(loader.enemyAnimations);
    // Cancelling goes past the loader, which still counts itself as loading. The next load must
    // therefore tell a chain whose timer is gone from a live one, which it would leave running.
    EXPECT_TRUE(loader.isLoading()); // stalled
    loader.load();
    // The enemy map starts over although four of its nine steps had run: 450 + 200 + 150 = 800 ms,
    // of which this is all but the last 10.
    advance(440 + 200 + 150);
    EXPECT_EQ(calls, 0);
    advance(10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(complete());
    EXPECT_EQ(loader.otherAnimations, other); // finished maps stay
}

TEST_F(AnimationsLoaderTest, LoadWithoutAnyCallbackIsAnError) {
    loader.load();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("callback"), std::string::npos);
    advance(1600);
    EXPECT_TRUE(complete()); // the maps are built all the same
    loader.load(counter());
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationsLoaderTest, DestroyingTheLoaderStopsItsChain) {
    {
        AnimationsLoader shortLived;
        shortLived.load(counter());
        // Two steps in, the third is pending when the loader goes out of scope.
        advance(100);
    }
    EXPECT_TRUE(tnt.timers().empty());
    advance(2000);
    EXPECT_EQ(calls, 0);
}

TEST_F(AnimationsLoaderTest, EffectRecords) {
    AnimationMapPtr map;
    otherAnimations::loadAnimations([&](AnimationMapPtr m) { map = std::move(m); });
    advance(790);
    EXPECT_FALSE(map);
    advance(10);
    ASSERT_TRUE(map);
    for (const auto& row : otherAnimations::effectRows()) {
        SCOPED_TRACE(std::string(row.key));
        const auto record = findRecord(map, row.key);
        ASSERT_TRUE(record);
        // hero has nine sequences and so can't be one of these rows; it is checked by itself after
        // the loop.
        ASSERT_EQ(record->sequenceData.size(), 1u);
        const SequenceEntry& s = record->sequenceData.front();
        EXPECT_EQ(s.name, row.key);
        EXPECT_EQ(s.start, 1u);
        EXPECT_EQ(s.count, static_cast<std::size_t>(row.frames));
        EXPECT_EQ(s.time, row.time);
        EXPECT_EQ(s.loopCount, row.loopCount);
        EXPECT_EQ(record->frames, row.frames);
        EXPECT_GE(record->imageSheet->frameCount(), static_cast<std::size_t>(row.frames));
        EXPECT_FALSE(record->placeholder);
    }
    // The record's height is 12 less than the first frame's: 96 gives 84, and hero's 40 gives 28.
    EXPECT_EQ(findRecord(map, "lightning")->frameHeight, 84); // first frame 96 high
    const auto hero = findRecord(map, "hero");
    EXPECT_EQ(hero->frames, 18);
    EXPECT_EQ(hero->frameHeight, 28);
    const char* aims[] = {"hero", "hero-15", "hero-30", "hero-60", "hero-80", "hero15", "hero30", "hero60", "hero80"};
    ASSERT_EQ(hero->sequenceData.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(hero->sequenceData[i].name, aims[i]);
        // Two frames per aim without gaps: index 3, hero-60, starts at 7, and the last aim starts
        // at 17 and ends on frame 18.
        EXPECT_EQ(hero->sequenceData[i].start, 1 + 2 * i);
        EXPECT_EQ(hero->sequenceData[i].count, 2u);
        EXPECT_EQ(hero->sequenceData[i].time, 25);
        EXPECT_EQ(hero->sequenceData[i].loopCount, 1);
    }
}

TEST_F(AnimationsLoaderTest, ArrowAndFortificationRecords) {
    AnimationMapPtr arrows, obstacles;
    arrowAnimations::loadAnimations([&](AnimationMapPtr m) { arrows = std::move(m); });
    // Both builders run at once here, each on its own chain from time 0, so the three obstacle
    // steps finish at 150 ms, before the four arrow steps at 200.
    obstacleAnimations::loadAnimations([&](AnimationMapPtr m) { obstacles = std::move(m); });
    advance(140);
    EXPECT_FALSE(obstacles);
    advance(10);
    ASSERT_TRUE(obstacles);
    advance(40);
    EXPECT_FALSE(arrows);
    advance(10);
    ASSERT_TRUE(arrows);
    const std::pair<const char*, int> arrowFrames[] = {
        {"regular_arrow", 1}, {"ice_arrow", 5}, {"lightning_arrow", 3}, {"poison_arrow", 7}, {"fire_arrow", 3}};
    for (const auto& [key, frames] : arrowFrames) {
        const auto& s = findRecord(arrows, key)->sequenceData.at(0);
        EXPECT_EQ(s.name, key);
        EXPECT_EQ(s.count, static_cast<std::size_t>(frames));
        EXPECT_EQ(s.loopCount, 0);
    }
    for (const char* key : {"wall", "wall_with_damage", "fence", "entanglement"}) {
        const auto record = findRecord(obstacles, key);
        const auto& s = record->sequenceData.at(0);
        EXPECT_EQ(s.name, "obstacle");
        EXPECT_EQ(s.start, 1u);
        EXPECT_EQ(s.count, 4u);
        EXPECT_EQ(s.time, 100);
        EXPECT_EQ(s.loopCount, 0);
        const bool wall = std::string(key).rfind("wall", 0) == 0;
        EXPECT_EQ(record->shadow.has_value(), wall) << key;
        if (wall) {
            EXPECT_EQ(*record->shadow, std::string(key) + "_shadow.png");
        }
    }
    // Frame n is damage stage n, whatever gaps the numbering has.
    const auto fence = findRecord(obstacles, "fence")->imageSheet;
    // The number in the name isn't the position: fence_00 is frame 1, and fence_03 is frame 3
    // because 02 is left out.
    const char* stages[] = {"fence_00", "fence_01", "fence_03", "fence_04"};
    for (std::size_t n = 1; n <= 4; ++n) EXPECT_EQ(fence->frame(n)->name, stages[n - 1]);
}

} // namespace
} // namespace velmar::testing
