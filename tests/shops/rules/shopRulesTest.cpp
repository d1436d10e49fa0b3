/*
 * Checks the shops' buying rules without building a scene. Repair offers, popup choices and swipe
 * directions are worked out from plain numbers, while the armory and magic rules read and change
 * the shared stats, options and game that a test sets first. A purchase call reports an outcome
 * that may carry a repair offer, a walkthrough or arrows to dim. An offer by itself changes
 * nothing: gold and hit points move only when it is handed to applyRepair with a choice.
 */
#include "tests/shops/shopFixture.hpp"

#include "game/shops/shopRules.hpp"

#include "engine/display/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmar {
namespace {

using namespace shopRules;
using testing::ShopFixture;

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// ---- the fortification's repair and rebuild ----

TEST(RepairOffer, PricesAndAmountsInWholeNumbers) {
    struct Case {
        long long price;
        double hp;
        double wall;
        long long repair;
        double amount;
        long long rebuild;
    };
    // The expected numbers follow three formulas, each rounded up: the repair costs price / 8 and
    // mends hp / 4, and the rebuild costs price x (hp - wall) / (2 x hp). For the second row that
    // is 3000 / 8 = 375, 2500 / 4 = 625 and 3000 x 1 / 5000 = 0.6, so 1.
    const Case cases[] = {
        {150, 50, 0, 19, 13, 75},               // a destroyed fence: 18.75 up, 12.5 up
        {3000, 2500, 2499, 375, 625, 1},        // nearly full: the rebuild is cheaper than the repair
        {25000, 25000, 12500, 3125, 6250, 6250},
        {1000, 500, 499.5, 125, 125, 1},        // a wall left at a fraction
    };
    for (const auto& c : cases) {
        const auto offer = repairOffer(c.price, c.hp, c.wall);
        EXPECT_EQ(offer.repairPrice, c.repair) << c.price;
        EXPECT_EQ(offer.repairAmount, c.amount) << c.price;
        EXPECT_EQ(offer.rebuildPrice, c.rebuild) << c.price;
    }
}

// The fence's repair costs 19 and its rebuild 75, and having exactly the price is enough. From 75
// up both are on offer, from 19 to 74 the repair alone, and below 19 no popup opens.
TEST(RepairOffer, PopupByGold) {
    const auto fence = repairOffer(150, 50, 0);
    EXPECT_EQ(repairPopup(fence, 100), RepairPopup::ThreeButtons);
    EXPECT_EQ(repairPopup(fence, 75), RepairPopup::ThreeButtons);
    EXPECT_EQ(repairPopup(fence, 50), RepairPopup::TwoButtons);
    EXPECT_EQ(repairPopup(fence, 19), RepairPopup::TwoButtons);
    EXPECT_EQ(repairPopup(fence, 10), RepairPopup::None);
    // The rebuild of 1 is affordable, but no popup opens while the repair is not.
    const auto wall = repairOffer(3000, 2500, 2499);
    EXPECT_EQ(repairPopup(wall, 374), RepairPopup::None);
    EXPECT_EQ(repairPopup(wall, 375), RepairPopup::ThreeButtons);
}

class ArmoryRules : public ShopFixture {
protected:
    // newGame() comes first because it sets up fresh stats, which would overwrite the three
    // values. Level 1 means no fortification yet, so level 2 is the fence with its 50 hit points.
    void defenceAt(int level, double wallHp, long long money) {
        newGame();
        stats.archer.defence.level = level;
        stats.wallHp = wallHp;
        stats.money = money;
    }
};

// A damaged wall comes before an upgrade: the tap on the arrow gives an offer and leaves level and
// gold alone. With 100 gold both 19 and 75 can be paid, hence three buttons.
TEST_F(ArmoryRules, DestroyedFenceOffersTheRepairNotTheNextLevel) {
    defenceAt(2, 0, 100);
    const auto purchase = armoryBuy("defence", shopTutorial());
    EXPECT_EQ(purchase.outcome, Outcome::RepairOffered);
    EXPECT_EQ(purchase.popup, RepairPopup::ThreeButtons);
    ASSERT_TRUE(purchase.repair);
    EXPECT_EQ(repairQuestion(*purchase.repair, true), "Repair the fortification for 19g?\nOr rebuild it completely for 75g.");
    EXPECT_EQ(stats.archer.defence.level, 2);
    EXPECT_EQ(stats.money, 100);

    // 50 gold covers the repair at 19 but not the rebuild at 75.
    defenceAt(2, 0, 50);
    EXPECT_EQ(armoryBuy("defence", shopTutorial()).popup, RepairPopup::TwoButtons);

    // 10 gold does not even cover the repair, so the outcome is plain GoldShort and no popup. The
    // panel then names the next level's price, while its text adds the state of the wall.
    defenceAt(2, 0, 10);
    EXPECT_EQ(armoryBuy("defence", shopTutorial()).outcome, Outcome::GoldShort);
    const auto panel = armoryPanel("defence", true);
    EXPECT_EQ(panel.price, 1000); // the next level's price
    EXPECT_EQ(panel.text, "Not enough gold!\nDurability: 0 / 50");
}

// The same offer is applied twice, and its prices stay as they were when it was made. The repair
// leaves 100 - 19 = 81 gold and 13 hit points; the rebuild then takes the full 75, although the
// wall is no longer at 0, and leaves 6. The result is false because the fence is not the top
// level, so its arrow stays bright.
TEST_F(ArmoryRules, RepairAndRebuildPayAndMendWithoutALevel) {
    defenceAt(2, 0, 100);
    const auto offer = *armoryBuy("defence", shopTutorial()).repair;
    EXPECT_FALSE(applyRepair(offer, RepairChoice::Repair));
    EXPECT_EQ(stats.wallHp, 13);
    EXPECT_EQ(stats.money, 81);
    EXPECT_EQ(hud->moneyText()->text(), "81");

    EXPECT_FALSE(applyRepair(offer, RepairChoice::Rebuild));
    EXPECT_EQ(stats.wallHp, 50);
    EXPECT_EQ(stats.money, 6);
    EXPECT_EQ(stats.archer.defence.level, 2);

    applyRepair(offer, RepairChoice::Cancel);
    EXPECT_EQ(stats.money, 6);

    // A repair never goes past the full hit points.
    defenceAt(2, 45, 100);
    // 45 + 13 would be 58; the wall stops at the fence's 50.
    applyRepair(*armoryBuy("defence", shopTutorial()).repair, RepairChoice::Repair);
    EXPECT_EQ(stats.wallHp, 50);
}

// The rebuild takes the wall from 30 to 50, and only then does the same call buy. Gold runs 5000 -
// 30 = 4970, then 4970 - 1000 = 3970. The new level brings its own full hit points, so no repair
// is due right after it.
TEST_F(ArmoryRules, OnceTheWallIsFullTheNextTapBuys) {
    defenceAt(2, 30, 5000);
    const auto offer = armoryBuy("defence", shopTutorial());
    ASSERT_EQ(offer.outcome, Outcome::RepairOffered);
    applyRepair(*offer.repair, RepairChoice::Rebuild);

    const auto purchase = armoryBuy("defence", shopTutorial());
    EXPECT_EQ(purchase.outcome, Outcome::Bought);
    EXPECT_EQ(stats.archer.defence.level, 3);
    EXPECT_EQ(stats.wallHp, 500); // the new fortification stands at full strength
    EXPECT_EQ(stats.money, 5000 - 30 - 1000); // rebuild ceil(150 x 20 / 100)
}

// A new game starts at defence level 1, which stands for no wall, and captions show the level less
// one. The first purchase therefore leads to level 2 with the caption "Defence 1", for 150 of the
// 200 gold.
TEST_F(ArmoryRules, NewGamesFirstDefenceIsTheFence) {
    newGame();
    stats.money = 200;
    EXPECT_EQ(armoryCaption("defence"), "Defence 0");
    EXPECT_EQ(armoryPanel("defence", false).price, 150); // no wall line without a fortification
    EXPECT_EQ(armoryPanel("defence", false).text.find("Durability"), std::string::npos);

    const auto purchase = armoryBuy("defence", shopTutorial());
    EXPECT_EQ(purchase.outcome, Outcome::Bought);
    EXPECT_EQ(purchase.newLevel, 2);
    EXPECT_EQ(stats.wallHp, 50);
    EXPECT_EQ(stats.money, 50);
    EXPECT_EQ(armoryCaption("defence"), "Defence 1");
}

// A refused purchase must leave both the level and the gold untouched, not just report the
// shortage.
TEST_F(ArmoryRules, ShortGoldChangesNothing) {
    newGame();
    stats.money = 10;
    EXPECT_EQ(armoryBuy("strength", shopTutorial()).outcome, Outcome::GoldShort);
    EXPECT_EQ(stats.archer.strength.level, 1);
    EXPECT_EQ(stats.money, 10);
    EXPECT_EQ(armoryPanel("strength", true).text, "Not enough gold!");
}

// The gold is plentiful, so only the level can be the reason for Nothing. At the top the panel
// gets price 0 and max set.
TEST_F(ArmoryRules, TopLevelsDimAndBuyNothing) {
    newGame();
    stats.archer.strength.level = 10;
    stats.money = 100000;
    EXPECT_TRUE(armoryArrowDimmed("strength"));
    EXPECT_EQ(armoryBuy("strength", shopTutorial()).outcome, Outcome::Nothing);
    const auto panel = armoryPanel("strength", false);
    EXPECT_EQ(panel.price, 0);
    EXPECT_EQ(panel.text, "The highest level is reached.");
    EXPECT_TRUE(panel.max);

    // The top fortification stays bright while damaged; a rebuild dims it.
    stats.archer.defence.level = 6;
    // For the top fortification the arrow depends on the hit points as well as on the level, as it
    // still leads to the repair. applyRepair returns true here to tell the caller that the arrow
    // is now to be dimmed.
    stats.wallHp = 20000;
    EXPECT_FALSE(armoryArrowDimmed("defence"));
    const auto offer = armoryBuy("defence", shopTutorial());
    ASSERT_EQ(offer.outcome, Outcome::RepairOffered);
    EXPECT_TRUE(applyRepair(*offer.repair, RepairChoice::Rebuild));
    EXPECT_TRUE(armoryArrowDimmed("defence"));
    EXPECT_EQ(armoryBuy("defence", shopTutorial()).outcome, Outcome::Nothing);
    // A damaged top wall the gold cannot mend: "noGold" without a price.
    stats.wallHp = 1;
    stats.money = 0;
    // There is no next level whose price could be shown, so the price is left empty, which is
    // different from the 0 of a panel at its highest level.
    EXPECT_FALSE(armoryPanel("defence", true).price);
}

// The hint's level is one below the stored one: the first purchase goes from 1 to 2 and plays
// level 1, the next one plays level 2. The third purchase has no hint of its own.
TEST_F(ArmoryRules, AutofireWalkthroughsOncePerLevel) {
    newGame();
    stats.money = 100000;
    const auto first = armoryBuy("autofire", shopTutorial());
    ASSERT_TRUE(first.walkthrough);
    EXPECT_EQ(first.walkthrough->scene.front().type, "autofire");
    EXPECT_EQ(first.walkthrough->scene.front().level, 1);
    const auto second = armoryBuy("autofire", shopTutorial());
    ASSERT_TRUE(second.walkthrough);
    EXPECT_EQ(second.walkthrough->scene.front().level, 2);
    EXPECT_FALSE(armoryBuy("autofire", shopTutorial()).walkthrough);
    EXPECT_FALSE(armoryBuy("strength", shopTutorial()).walkthrough);
}

// With more archers at hand, the first constant-fire purchase plays the combined hint in place of
// the one for level 1. The "mix" mark keeps a combined hint from playing again, so the next
// purchase goes on with the regular hint for level 2.
TEST_F(ArmoryRules, CombinedHintReplacesTheRegularOneOnce) {
    newGame();
    stats.money = 100000;
    stats.archer.addarcher.level = 3; // three archers
    const auto autofire = armoryBuy("autofire", shopTutorial());
    ASSERT_TRUE(autofire.walkthrough);
    EXPECT_EQ(autofire.walkthrough->scene.front().type, addarcherWithAutofire);
    EXPECT_TRUE(game->walkthrough.armory["mix"]);
    // A later archer plays nothing; the next constant-fire level plays its own hint.
    EXPECT_FALSE(armoryBuy("addarcher", shopTutorial()).walkthrough);
    const auto next = armoryBuy("autofire", shopTutorial());
    ASSERT_TRUE(next.walkthrough);
    EXPECT_EQ(next.walkthrough->scene.front().type, "autofire");
    EXPECT_EQ(next.walkthrough->scene.front().level, 2);

    // An archer bought while constant fire is owned plays the other combined hint.
    game->walkthrough = {};
    // The marks were emptied above, so a combined hint may play once more. Autofire at 2 counts as
    // owned and addarcher at 1 as no extra archer, so this time the archer completes the pair and
    // picks the other hint.
    stats.archer.addarcher.level = 1;
    stats.archer.autofire.level = 2;
    const auto archer = armoryBuy("addarcher", shopTutorial());
    ASSERT_TRUE(archer.walkthrough);
    EXPECT_EQ(archer.walkthrough->scene.front().type, autofireWithAddarcher);
}

// With the setting off the hint is not marked as played either, so the purchase does not use it
// up.
TEST_F(ArmoryRules, WalkthroughSettingOffPlaysNothingAndMarksNothing) {
    newGame();
    stats.money = 100000;
    options.walkthroughArmory = false;
    EXPECT_FALSE(armoryBuy("autofire", shopTutorial()).walkthrough);
    EXPECT_TRUE(game->walkthrough.armory.empty());
}

// ---- the magic shop ----

class MagicRules : public ShopFixture {
protected:
    // The gold is set after newGame(), which would replace it. It is large enough that the levels,
    // not the prices, decide the outcomes unless a test lowers it.
    void SetUp() override {
        ShopFixture::SetUp();
        newGame();
        stats.money = 1000000;
    }
};

// Level 8 is open to one element only. With fire there, ice stops at 7, while poison is still
// below 7 and may go on. A held element has price 0 like one at its top, and max tells them apart:
// false for ice, true for fire.
TEST_F(MagicRules, OneElementAtTheTopHoldsTheOthersAtSeven) {
    stats.magic.fire.level = 8;
    stats.magic.ice.level = 7;
    EXPECT_TRUE(magicArrowDimmed("ice"));
    EXPECT_TRUE(magicArrowDimmed("fire"));
    EXPECT_FALSE(magicArrowDimmed("poison"));
    const auto ice = magicPanel("ice", false);
    EXPECT_EQ(ice.price, 0);
    EXPECT_EQ(ice.text, "Only one element may reach level 8");
    EXPECT_FALSE(ice.max);
    EXPECT_TRUE(magicPanel("fire", false).max);
    EXPECT_EQ(magicBuy("ice", shopTutorial()).outcome, Outcome::Nothing);
    EXPECT_EQ(stats.magic.ice.level, 7);
}

// One purchase can change several arrows, so it returns the names to dim: fire has reached its
// top, and ice at 7 is now held back by it. Poison is not yet at 7 and stays off the list.
TEST_F(MagicRules, BuyingTheTopLevelDimsBothAndAcquiresThePowerSpell) {
    stats.magic.fire.level = 7;
    stats.magic.ice.level = 7;
    const long long before = stats.money;
    const auto purchase = magicBuy("fire", shopTutorial());
    EXPECT_EQ(purchase.outcome, Outcome::Bought);
    EXPECT_EQ(stats.magic.fire.level, 8);
    EXPECT_LT(stats.money, before);
    EXPECT_TRUE(contains(purchase.dimArrows, "fire"));
    EXPECT_TRUE(contains(purchase.dimArrows, "ice"));
    EXPECT_FALSE(contains(purchase.dimArrows, "poison"));
    EXPECT_TRUE(game->powerSpellAcuired);

    // With fire at the top, any element purchase sets the flag again.
    game->powerSpellAcuired = false;
    magicBuy("poison", shopTutorial());
    EXPECT_TRUE(game->powerSpellAcuired);
    // A mana purchase looks at no element.
    game->powerSpellAcuired = false;
    EXPECT_TRUE(magicBuy("mana", shopTutorial()).dimArrows.empty());
    EXPECT_FALSE(game->powerSpellAcuired);
}

// The limit counts elements alone. Mana at 8 does not take the single place, so fire can still go
// from 7 to 8.
TEST_F(MagicRules, ManaAtEightHoldsNoElementBack) {
    stats.magic.fire.level = 7;
    stats.magic.mana.level = 8;
    EXPECT_FALSE(magicArrowDimmed("fire"));
    EXPECT_EQ(magicBuy("fire", shopTutorial()).outcome, Outcome::Bought);
    EXPECT_EQ(stats.magic.fire.level, 8);
}

// Fire stands at 0, so the next row is 1 and the panel shows that row's price together with the
// shortage.
TEST_F(MagicRules, ShortGoldChangesNothing) {
    stats.money = 0;
    EXPECT_EQ(magicBuy("fire", shopTutorial()).outcome, Outcome::GoldShort);
    EXPECT_EQ(stats.magic.fire.level, 0);
    EXPECT_EQ(magicPanel("fire", true).text, "Not enough gold!");
    EXPECT_EQ(magicPanel("fire", true).price, spellRow("fire", 1)->money);
}

TEST_F(MagicRules, WalkthroughsAtOneTwoAndEightOncePerPlayThrough) {
    // Reduces a purchase to the level of its hint, with 0 for no hint, so that the calls below can
    // be compared as plain numbers.
    const auto levelOf = [](const MagicPurchase& p) { return p.walkthrough ? *p.walkthrough->scene.front().level : 0; };
    EXPECT_EQ(levelOf(magicBuy("fire", shopTutorial())), 1);
    // The marks are kept per level and not per element: fire has used up the hint for level 1, so
    // ice first plays one when it reaches 2.
    EXPECT_EQ(levelOf(magicBuy("ice", shopTutorial())), 0); // a second element at 1 plays nothing
    EXPECT_EQ(levelOf(magicBuy("ice", shopTutorial())), 2);
    EXPECT_EQ(levelOf(magicBuy("ap", shopTutorial())), 0);
    stats.magic.fire.level = 7;
    EXPECT_EQ(levelOf(magicBuy("fire", shopTutorial())), 8);

    game->walkthrough = {};
    options.walkthroughMagicShop = false;
    EXPECT_EQ(levelOf(magicBuy("poison", shopTutorial())), 0);
    EXPECT_TRUE(game->walkthrough.magic.empty());
}

// Elements start at 0 and are shown as stored. Mana and arcane power start at 1 and are shown less
// one, so both kinds of caption begin at 0.
TEST_F(MagicRules, CaptionsShowElementsAsTheyAreAndTheRestLessOne) {
    EXPECT_EQ(magicCaption("fire"), "Fire 0");
    EXPECT_EQ(magicCaption("mana"), "Mana 0");
    EXPECT_EQ(magicCaption("ap"), "Arcane power 0");
    magicBuy("ap", shopTutorial());
    EXPECT_EQ(magicCaption("ap"), "Arcane power 1");
}

// ---- swipes ----

TEST(SwipeDirection, StrictDistancesAndTiesAreVertical) {
    struct Case {
        float bx, by, ex, ey;
        Direction expected;
    };
    // The pairs around the limit show that a distance must be greater than 50: 200 to 150 gives
    // nothing and 200 to 149 moves. The screen's y grows downwards, so a smaller end y means Up.
    // At 60 by 60 neither axis is longer, and the vertical one wins.
    const Case cases[] = {
        {200, 200, 150, 200, Direction::None},  // exactly 50 to the left
        {200, 200, 149, 200, Direction::Left},
        {100, 200, 150, 200, Direction::None},
        {100, 200, 151, 200, Direction::Right},
        {200, 200, 200, 150, Direction::None},
        {200, 200, 200, 149, Direction::Up},
        {200, 200, 140, 140, Direction::Up},    // dx == dy counts as vertical
        {200, 200, 260, 260, Direction::Down},
        {200, 200, 200, 200, Direction::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swipeDirection(c.bx, c.by, c.ex, c.ey), c.expected) << c.bx << "," << c.by << " -> " << c.ex << "," << c.ey;
    }
}

} // namespace
} // namespace velmar
