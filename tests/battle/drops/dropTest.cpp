#include "tests/battle/battleFixture.hpp"

#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"

namespace velmar::testing {
namespace {

class DropTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        hud = Hud::create();
        game->setHud(1, hud);
        game->interfaceGroup->insert(hud);
        startScene();
        wall = std::make_shared<FakeWall>();
        scene->wall = wall;
    }

    // A drop as createMoney makes it, at (x, y), thrown with `draw`.
    std::shared_ptr<Drop> make(const std::string& what, double x, double y, int draw = 1) {
        auto picture = engine::Sprite::create(mediaPlatform().animator, (*effects)[what]->imageSheet,
                                              (*effects)[what]->sequenceData);
        auto drop = money::decorate(picture, what);
        drop->draw = draw;
        // Gold carries an amount, a hammer the share of the wall's full hit points it restores: of
        // 200 full points, 0.05 gives back 10.
        drop->value = what == "money" ? 10 : 0.05;
        drop->points = 4;
        drop->x = static_cast<float>(x);
        drop->y = static_cast<float>(y);
        drop->startX = x;
        drop->startY = y;
        // The limits of the throw lie 80 units to each side of the start, the distance at which
        // arc() is back at 0: from 160 they are 240 and 80.
        drop->deltaRight = x + 80;
        drop->deltaLeft = x - 80;
        game->collectablesGroup->insert(drop);
        return drop;
    }
    // The limit of 40 frames turns a drop that does not land into a failure instead of an endless
    // loop. ASSERT_TRUE leaves only this helper, so the calling test still runs on after a failed
    // landing.
    void land(const std::shared_ptr<Drop>& drop) {
        for (int i = 0; i < 40 && !drop->hasLanded(); ++i) harness.stepFrames(1);
        ASSERT_TRUE(drop->hasLanded());
    }

    std::shared_ptr<Hud> hud;
    std::shared_ptr<FakeWall> wall;
};

TEST_F(DropTest, TheArcRisesTwentyFiveAndComesBack) {
    EXPECT_DOUBLE_EQ(money::arc(0), 0);
    // Up is negative: -25 is the height halfway through the 80 units, and past 80 the drop would
    // be below its start.
    EXPECT_DOUBLE_EQ(money::arc(40), -25);
    EXPECT_DOUBLE_EQ(money::arc(80), 0);
    EXPECT_GT(money::arc(120), 0);
}

TEST_F(DropTest, ThrownInTheMiddleLandsAtLeastThirtyUnitsAway) {
    for (int draw : {1, 2}) {
        auto drop = make("money", 160, 240, draw);
        EXPECT_DOUBLE_EQ(drop->value, 10);
        land(drop);
        const double moved = drop->x - 160;
        // Draw 1 throws to the right and draw 2 to the left, so the same 30 units are checked with
        // opposite signs: at least 190 or at most 130.
        if (draw == 1) {
            EXPECT_GE(moved, 30);
        } else {
            EXPECT_LE(moved, -30);
        }
        EXPECT_FALSE(drop->isThrown);
        EXPECT_TRUE(battleTouch()->isRegistered(*drop));
        harness.stepFrames(1); // sounds start on the next tick
        // The first drop's sound is still counted in the second round, so the total is 1 after
        // draw 1 and 2 after draw 2.
        EXPECT_EQ(playsOf("gold_drop_sfx.ogg"), draw); // one landing sound per drop
    }
}

TEST_F(DropTest, AtTheEdgesTheThrowTurnsInwards) {
    auto left = make("money", 0, 240, 2);
    land(left);
    EXPECT_GT(left->x, 0);
    auto right = make("money", VELMAR.width, 240, 1);
    land(right);
    EXPECT_LT(right->x, VELMAR.width);
    // Near the left edge with draw 2: between 1 and the start.
    auto near = make("money", 60, 240, 2);
    land(near);
    EXPECT_LE(near->x, 60);
}

TEST_F(DropTest, AStartLeftOfTheContentNeverDrawsFromAnEmptyRange) {
    // With the content starting at -20, a drop at -10 lies left of 1, so a range from 1 up to the
    // start would have its ends the wrong way round.
    VELMAR.setGeometry(-20, 0, 360, 480);
    auto drop = make("money", -10, 240, 2);
    land(drop);
    EXPECT_LE(drop->x, 1);
    EXPECT_EQ(errorsWith(""), 0);
}

TEST_F(DropTest, ADropAboveTheTopBorderIsPushedDown) {
    auto drop = make("money", 160, 0, 1);
    harness.stepFrames(2);
    EXPECT_GE(drop->y, 16 - 25);
    EXPECT_DOUBLE_EQ(drop->topBorder, VELMAR.y + 40);
}

TEST_F(DropTest, UntouchedItFadesAfter2000MsOver500MsAndIsGone) {
    const double thrown = harness.nowMs();
    auto drop = make("money", 160, 240);
    land(drop);
    // Life counts from the throw, so the time spent on landing is taken off the step. The checks
    // fall at about 1950 ms, before the fade, at 2050, inside it, and at 2550, after its end.
    harness.stepMs(thrown + 1950 - harness.nowMs());
    EXPECT_FALSE(drop->transition);
    EXPECT_FLOAT_EQ(drop->alpha, 1);
    harness.stepMs(100);
    ASSERT_TRUE(drop->transition);
    EXPECT_EQ(drop->transition->name, "fade_out");
    harness.stepMs(500);
    EXPECT_TRUE(drop->isRemoved());
    EXPECT_FALSE(battleTouch()->isRegistered(*drop));
}

TEST_F(DropTest, GoldFliesToTheCounterAndPaysGoldAndScore) {
    auto drop = make("money", 160, 240);
    land(drop);
    tapOn(drop);
    EXPECT_TRUE(drop->collected);
    // The tap only marks the drop. Gold and score are paid when it reaches the counter, which the
    // 720 ms step below covers.
    EXPECT_EQ(stats.money, 0);
    // A second tap during the flight does nothing.
    tapOn(drop, 2);
    harness.stepMs(720);
    EXPECT_EQ(stats.money, 10);
    EXPECT_EQ(stats.score, 4);
    EXPECT_EQ(hud->moneyText()->text(), "10");
    EXPECT_TRUE(drop->isRemoved());
    EXPECT_EQ(playsOf("gold_pickup_sfx.ogg"), 1);
}

TEST_F(DropTest, ATapDuringTheFadeBringsItBackAndCollectsIt) {
    const double thrown = harness.nowMs();
    auto drop = make("money", 160, 240);
    land(drop);
    // 2200 ms is 200 ms into the 500 ms fade; the two assertions make sure that the tap meets a
    // drop that is partly faded but still there.
    harness.stepMs(thrown + 2200 - harness.nowMs());
    ASSERT_LT(drop->alpha, 1);
    ASSERT_FALSE(drop->isRemoved());
    tapOn(drop);
    EXPECT_FLOAT_EQ(drop->alpha, 1);
    harness.stepMs(720);
    EXPECT_EQ(stats.money, 10);
}

TEST_F(DropTest, PausedTheLifeStopsTheThrowGoesOnAndTapsAreIgnored) {
    auto drop = make("money", 160, 240);
    // One frame brings the drop into mid-throw, so the pause falls between throw and landing.
    harness.stepFrames(1);
    game->pause();
    land(drop); // the throw is not stopped by the pause
    EXPECT_FALSE(std::static_pointer_cast<engine::Sprite>(drop->picture())->isPlaying());
    // 4000 ms is longer than the 2500 ms an untouched drop lasts, so it would be gone if its life
    // ran on during the pause.
    harness.stepMs(4000);
    EXPECT_FALSE(drop->isRemoved());
    EXPECT_FALSE(drop->transition);
    tapOn(drop);
    EXPECT_FALSE(drop->collected);
    game->resume();
    EXPECT_TRUE(std::static_pointer_cast<engine::Sprite>(drop->picture())->isPlaying());
    tapOn(drop, 2);
    EXPECT_TRUE(drop->collected);
}

TEST_F(DropTest, AHammerRepairsADamagedWallByItsShareAndScores) {
    stats.archer.defence.level = 2;
    const double full = *currentSkill("defence")->hp;
    stats.wallHp = 1;
    // The HUD was built in SetUp(), before this test raised the defence level, so its wall ball is
    // brought in line by hand.
    hud->redAmount = full;
    hud->redCurrent = 1;
    auto drop = make("hammer", 160, 240);
    land(drop);
    harness.stepFrames(1); // sounds start on the next tick
    EXPECT_EQ(playsOf("hammer_fall_sfx.ogg"), 1);
    EXPECT_EQ(playsOf("gold_drop_sfx.ogg"), 0);
    tapOn(drop);
    harness.stepFrames(1);
    EXPECT_EQ(playsOf("wall_repair_sfx.ogg"), 1);
    EXPECT_DOUBLE_EQ(stats.wallHp, 1 + full * 0.05);
    EXPECT_DOUBLE_EQ(wall->hitPoints, stats.wallHp);
    EXPECT_EQ(wall->frames, 1);
    EXPECT_FALSE(wall->lastWithSound);
    EXPECT_EQ(stats.score, 4);
    EXPECT_DOUBLE_EQ(hud->redCurrent, 1 + full * 0.05);
    EXPECT_TRUE(drop->isRemoved());
}

TEST_F(DropTest, AHammerIsCappedAtFullAndDoesNothingOnADestroyedWall) {
    stats.archer.defence.level = 2;
    const double full = *currentSkill("defence")->hp;
    // The cap is reached only if the share is more than the one missing point: with 100 full
    // points, 99 + 5 would be 104 and has to stop at 100.
    stats.wallHp = full - 1;
    auto top = make("hammer", 160, 240);
    land(top);
    tapOn(top);
    EXPECT_DOUBLE_EQ(stats.wallHp, full);

    // The score is cleared because the first hammer has already earned its points. The second one
    // is used up by the tap but neither repairs nor scores.
    stats.wallHp = 0;
    stats.score = 0;
    auto broken = make("hammer", 160, 240);
    land(broken);
    tapOn(broken, 2);
    EXPECT_DOUBLE_EQ(stats.wallHp, 0);
    EXPECT_EQ(stats.score, 0);
    EXPECT_TRUE(broken->isRemoved());
}

TEST_F(DropTest, ACrowdedFieldShowsThePointingEffectWhichGoesWithTheDrop) {
    for (int i = 0; i < 51; ++i) addActor(game->enemiesGroup);
    auto drop = make("money", 160, 240);
    land(drop);
    ASSERT_TRUE(drop->pointingEffect);
    EXPECT_EQ(drop->pointingEffect->parent(), harness.stage());
    // The effect hangs on the stage, not on the drop, so it does not go with its parent. This copy
    // keeps it reachable for the check after the removal.
    const auto effect = drop->pointingEffect;
    drop->remove();
    EXPECT_TRUE(effect->isRemoved());
}

// Each two-player pickup clears only its own kind's mark: a speed pickup of the same player may still
// lie on the field while a spell pickup goes, and the other way round.
TEST_F(DropTest, RemovingAPickupClearsOnlyItsOwnKindsMarkOfItsPlayer) {
    // The two flags tell whether player 2's speed mark and spell mark are still there after a
    // pickup of this kind is removed.
    struct Case {
        const char* what;
        bool speedLeft;
        bool spellLeft;
    } cases[] = {{"speed", false, true}, {"spell", true, false}, {"money", true, true}, {"hammer", true, true}};
    for (const auto& c : cases) {
        // Set anew in each round, since the round before may have erased a mark. Player 1's mark
        // must outlast every round.
        game->speedUp[2] = true;
        game->spellSpeedUp[2] = true;
        game->speedUp[1] = true;
        auto drop = money::decorate(engine::Group::create(), c.what);
        drop->player = 2;
        game->collectablesGroup->insert(drop);
        drop->remove();
        EXPECT_EQ(game->speedUp.count(2) == 1, c.speedLeft) << c.what;
        EXPECT_EQ(game->spellSpeedUp.count(2) == 1, c.spellLeft) << c.what;
        EXPECT_TRUE(game->speedUp.count(1)) << c.what;
        EXPECT_FALSE(drop->lifeTimer);
    }
}

} // namespace
} // namespace velmar::testing
