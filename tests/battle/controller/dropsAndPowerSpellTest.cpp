/*
 * Checks three jobs of the battle controller: choosing and building a drop, recovering the power
 * spell with its pulsing buttons, and showing achievement cards in turn. The drop tests run a
 * second generator on the same seed to learn the draws beforehand, so a probability can be placed
 * exactly on a draw or one step above it. The power spell tests put fake buttons into the
 * controller's slots and step the harness clock across the recovery time. Settings go through the
 * fixture's shared props and stats, which must be changed before the controller call that reads
 * them.
 */
#include "tests/battle/battleFixture.hpp"

#include "game/foundation/achievements.hpp"

#include <cmath>

namespace velmar::testing {
namespace {

// ---- createMoney against a seeded source ----

class CreateMoneyTest : public BattleFixture {
protected:
    // The first two draws the seed gives.
    std::pair<double, double> drawsOf(std::uint32_t seed) {
        // An equal seed gives an equal sequence, so these are the values chooseDrop meets in its
        // own generator. The first is stored before the second is drawn, which keeps their order.
        engine::Random twin(seed);
        const double a = twin.real();
        return {a, twin.real()};
    }
    // A bought, damaged fortification (defence 2).
    void damagedWall() {
        stats.archer.defence.level = 2;
        // Half the full hp lies strictly between zero and full, the range that allows a hammer.
        // The level comes first, because at level 1 the skill row has no hp to dereference.
        stats.wallHp = *currentSkill("defence")->hp / 2;
    }
    // Each call starts a new generator, so calls with one seed replay the same draws and a
    // different result can come only from props, stats or the request.
    std::optional<DropKind> choose(std::uint32_t seed, DropRequest enemy = {}) {
        engine::Random random(seed);
        return chooseDrop(enemy, random);
    }
};

TEST_F(CreateMoneyTest, GoldOnlyStrictlyBelowTheMoneyProbability) {
    const auto [first, second] = drawsOf(11);
    (void)second;
    // With the probability equal to the draw, a strict comparison fails, and a hammer probability
    // of 0 closes the other way to a drop.
    props.moneyProbability = first;
    props.hammerProbability = 0;
    EXPECT_FALSE(choose(11));
    // nextafter gives the smallest double above the draw, so the same draw now falls just below
    // the limit.
    props.moneyProbability = std::nextafter(first, 1.0);
    EXPECT_EQ(choose(11), DropKind::Money);
}

TEST_F(CreateMoneyTest, ASummonerAlwaysDropsGold) {
    props.moneyProbability = 0;
    // No draw is below a probability of 0, so gold for seeds 1 to 19 must come from the summoner
    // flag.
    for (std::uint32_t seed = 1; seed < 20; ++seed) EXPECT_EQ(choose(seed, {.summoner = true}), DropKind::Money);
}

TEST_F(CreateMoneyTest, AHammerOnlyForADamagedBoughtFortification) {
    const auto [first, second] = drawsOf(5);
    props.moneyProbability = 0;
    // The hammer is decided by the second draw, since the gold decision has already used the
    // first.
    props.hammerProbability = std::nextafter(second, 1.0);
    damagedWall();
    EXPECT_EQ(choose(5), DropKind::Hammer);
    props.hammerProbability = second;
    EXPECT_FALSE(choose(5));
    // The chance is now certain, so the wall alone decides: a wall at 0, at full hp or above it
    // gives no hammer.
    props.hammerProbability = 1;
    const double full = *currentSkill("defence")->hp;
    for (double hp : {0.0, full, full + 1}) {
        stats.wallHp = hp;
        EXPECT_FALSE(choose(5)) << hp;
    }
    stats.wallHp = 10;
    // Level 1 means the fortification is not bought, so even a wall with 10 hp left gives nothing.
    stats.archer.defence.level = 1;
    EXPECT_FALSE(choose(5));
    (void)first;
}

TEST_F(CreateMoneyTest, MakesAThrownDropInTheDropsLayer) {
    props.moneyProbability = 1;
    auto drop = game->createMoney({.x = 150, .y = 200, .money = 12});
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->parent(), game->collectablesGroup);
    EXPECT_EQ(drop->what, "money");
    EXPECT_EQ(drop->value, 12);
    EXPECT_EQ(drop->points, 12);
    EXPECT_EQ(drop->startX, 150);
    // The limits lie 80 to each side of the start: 150 + 80 = 230 and 150 - 80 = 70.
    EXPECT_EQ(drop->deltaRight, 230);
    EXPECT_EQ(drop->deltaLeft, 70);
    EXPECT_FLOAT_EQ(drop->y, 200);
    ASSERT_TRUE(std::dynamic_pointer_cast<engine::Sprite>(drop->picture()));
    EXPECT_TRUE(std::static_pointer_cast<engine::Sprite>(drop->picture())->isPlaying());

    props.moneyProbability = 0;
    props.hammerProbability = 1;
    damagedWall();
    auto hammer = game->createMoney({.x = 150, .y = 200, .money = 7});
    ASSERT_TRUE(hammer);
    EXPECT_EQ(hammer->what, "hammer");
    // A request without a repair share gets 0.05 as the hammer's value, while points still carry
    // the money of 7. The request below overrides the share with 0.2.
    EXPECT_DOUBLE_EQ(hammer->value, 0.05);
    EXPECT_EQ(hammer->points, 7);
    EXPECT_DOUBLE_EQ(game->createMoney({.money = 7, .repair = 0.2})->value, 0.2);

    props.hammerProbability = 0;
    EXPECT_FALSE(game->createMoney({.money = 7}));
}

// ---- the Power Spell recovery ----

class PowerSpellTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The order of this list fixes the indexes that fire() and ice() use. The vector shares
        // ownership, so a button can still be inspected after its slot in the controller is
        // cleared.
        for (auto* field : {&game->fireSpellButton, &game->iceSpellButton, &game->lightningSpellButton,
                            &game->poisonSpellButton}) {
            auto button = std::make_shared<FakeSpellButton>();
            buttons.push_back(button);
            *field = button;
        }
    }
    FakeSpellButton& fire() { return *buttons[0]; }
    FakeSpellButton& ice() { return *buttons[1]; }
    std::vector<std::shared_ptr<FakeSpellButton>> buttons;
};

TEST_F(PowerSpellTest, RecoveryTakes120000MsThenTheLevelEightButtonPulses) {
    stats.level = 20;
    stats.magic.ice.level = props.maxSpellLevel;
    game->resetPowerSpellTimer();
    ASSERT_TRUE(game->powerSpellRecoverTimer);
    EXPECT_EQ(game->powerSpellRecoverTimer->name, "powerSpell");
    EXPECT_DOUBLE_EQ(game->powerSpellRecoverTimer->duration, 120000);
    EXPECT_FALSE(game->powerSpellReady);
    // 119000 ms is still short of the delay; 1100 more makes 120100, just past it.
    harness.stepMs(119000);
    EXPECT_FALSE(game->powerSpellReady);
    harness.stepMs(1100);
    EXPECT_TRUE(game->powerSpellReady);
    EXPECT_TRUE(game->powerSpellNotUsed);
    EXPECT_FALSE(game->powerSpellRecoverTimer);
    ASSERT_TRUE(game->powerSpell);
    EXPECT_EQ(*game->powerSpell, game->iceSpellButton);
    EXPECT_TRUE(ice().animating);
    EXPECT_FALSE(fire().animating);

    // A cast: the button stops its pulse and the recovery starts anew.
    game->resetSpellButton(ice());
    game->resetPowerSpellTimer();
    EXPECT_FALSE(ice().animating);
    EXPECT_FALSE(game->powerSpellReady);
}

TEST_F(PowerSpellTest, WithoutAnElementAtLevelEightNothingPulses) {
    game->resetStats();
    stats.level = 20;
    game->powerSpellReady = true;
    game->startAnimatingPowerSpell();
    // The optional is set but holds a null button: the search ran and found no element at the top
    // level. When the spell is not ready, as in the next test, it stays unset.
    ASSERT_TRUE(game->powerSpell);
    EXPECT_EQ(*game->powerSpell, nullptr);
    for (const auto& b : buttons) EXPECT_EQ(b->starts, 0);
}

TEST_F(PowerSpellTest, NotReadyNothingPulses) {
    stats.magic.fire.level = props.maxSpellLevel;
    game->startAnimatingPowerSpell();
    EXPECT_FALSE(game->powerSpell);
    EXPECT_EQ(fire().starts, 0);
}

TEST_F(PowerSpellTest, AtLevel101AllFourPulseAndRecoveryTakes15000Ms) {
    stats.level = 101;
    game->powerSpellReady = true;
    game->startAnimatingPowerSpell();
    for (const auto& b : buttons) EXPECT_TRUE(b->animating);
    game->resetPowerSpellTimer();
    for (const auto& b : buttons) EXPECT_FALSE(b->animating);
    EXPECT_DOUBLE_EQ(game->powerSpellRecoverTimer->duration, 15000);
    harness.stepMs(15100);
    EXPECT_TRUE(game->powerSpellReady);
    for (const auto& b : buttons) EXPECT_TRUE(b->animating);
}

TEST_F(PowerSpellTest, AnAcquiredTopLevelMakesTheNextRecoveryOneMillisecondOnce) {
    // The flag is used up by one reset, so each pass sets it again. Its 1 ms replaces the normal
    // delay at both levels.
    for (int level : {20, 101}) {
        stats.level = level;
        game->powerSpellAcuired = true;
        game->resetPowerSpellTimer();
        EXPECT_DOUBLE_EQ(game->powerSpellRecoverTimer->duration, 1);
        EXPECT_FALSE(game->powerSpellAcuired);
        harness.stepFrames(1);
        EXPECT_TRUE(game->powerSpellReady);
    }
    // The level is still 101 from the last pass and the flag is gone, so the usual 15000 ms
    // return.
    game->resetPowerSpellTimer();
    EXPECT_DOUBLE_EQ(game->powerSpellRecoverTimer->duration, 15000);
}

TEST_F(PowerSpellTest, PlaceholderButtonsAreSkipped) {
    stats.level = 101;
    // Both the start and the reset must step over the empty slot and still reach the other
    // buttons.
    game->lightningSpellButton.reset();
    game->powerSpellReady = true;
    game->startAnimatingPowerSpell();
    game->resetPowerSpellTimer();
    EXPECT_EQ(fire().stops, 1);
}

// ---- achievement cards ----

TEST_F(BattleFixture, CardsWithoutAchievementsCallBackAtOnceSilently) {
    int calls = 0;
    game->showAchievementsCards([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    harness.stepFrames(2);
    EXPECT_EQ(playsOf("achievement_earned_sfx.ogg"), 0);
}

TEST_F(BattleFixture, CardsShowOneAfterAnotherWithOneSoundThenCallBack) {
    game->achievements = {{"3_achievement_slayer.jpg", "One"}, {"3_achievement_slayer.jpg", "Two"}};
    int calls = 0;
    game->showAchievementsCards([&] { ++calls; });
    EXPECT_EQ(game->interfaceGroup->numChildren(), 1u);
    // One card takes 500 + 2000 + 300 = 2800 ms, with 100 more as margin. By then the second card
    // is up, currentCard counts it as 2, and the callback is still waiting.
    harness.stepMs(500 + 2000 + 300 + 100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(game->currentCard, 2);
    harness.stepMs(500 + 2000 + 300 + 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(playsOf("achievement_earned_sfx.ogg"), 1);
    EXPECT_FALSE(game->achievementEarnedSound);
    EXPECT_EQ(game->interfaceGroup->numChildren(), 0u);
}

} // namespace
} // namespace velmar::testing
