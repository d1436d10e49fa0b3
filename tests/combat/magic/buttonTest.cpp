// Spell buttons on the manual clock: selection, drags and their cancel, the cost, the notice, the
// hold that opens the gesture or flashes red, and the Power Spell launched by a traced gesture.

#include "magicFixture.hpp"

#include "game/combat/gesture.hpp"

namespace velmar::testing {
namespace {

using Buttons = MagicFixture;

// Looks only at the group's direct children, by exact name. The notice and the red flash are found
// this way, as both hang directly in a button's ownGroup while they are on show.
bool hasChildNamed(const std::shared_ptr<engine::Group>& g, const std::string& name) {
    for (const auto& c : g->children())
        if (c->name == name) return true;
    return false;
}

TEST_F(Buttons, OneElementIsSelectedAtATime) {
    auto fire = button("fire", 3);
    auto ice = button("ice", 3);
    tap(fire);
    EXPECT_TRUE(fire->isSelected());
    ASSERT_TRUE(fire->activeAnimation);
    tap(ice);
    EXPECT_TRUE(ice->isSelected());
    EXPECT_FALSE(fire->isSelected());
    EXPECT_FALSE(fire->activeAnimation) << "the deselected ring is gone";
    tap(ice);
    EXPECT_FALSE(ice->isSelected());
    // Calls the end of a touch without any beginning, and it must switch the selection just as a
    // full tap does.
    ice->bareEnded();
    EXPECT_TRUE(ice->isSelected()) << "the tutorial's bare ended toggles";
}

TEST_F(Buttons, TheAreaBelowTakesTouchesAndADeactivatedButtonNone) {
    auto fire = button("fire", 3);
    ASSERT_TRUE(fire->image);
    const float below = fire->y + fire->image->height() * 0.8f; // under the picture, on its lower copy
    const auto tapAt = [&](engine::TouchId id, float x, float y) {
        harness.touchBegan(id, x, y);
        harness.touchEnded(id, x, y);
    };
    tapAt(71, fire->x, below);
    EXPECT_TRUE(fire->isSelected()) << "a tap under the button is a tap on it";
    const engine::TouchId id = 72;
    harness.touchBegan(id, fire->x, below);
    // This drag leaves the selection from the first tap as it is, which is why the button is still
    // selected in the checks that follow.
    harness.touchMoved(id, 100, 300);
    EXPECT_TRUE(fire->isDragged) << "and so is a drag from there";
    harness.touchEnded(id, 100, 300);
    EXPECT_EQ(emitters->find("fireRingEmitter")->starts, 1);

    fire->deactivate();
    tapAt(73, fire->x, fire->y);
    tapAt(74, fire->x, below);
    EXPECT_TRUE(fire->isSelected()) << "switched off: no touch reaches it";
    EXPECT_FALSE(fire->image->isRemoved()) << "it stays on show";
    fire->activate();
    tapAt(75, fire->x, fire->y);
    EXPECT_FALSE(fire->isSelected());
}

TEST_F(Buttons, ADragOfTwentyOrLessNeverStarts) {
    auto fire = button("fire", 3);
    // The finger moves exactly 20, the limit itself, which still counts as no drag.
    drag(fire, {{fire->x, fire->y - 20}});
    EXPECT_FALSE(game->interfaceTopGroup->numChildren());
    EXPECT_TRUE(fire->isSelected()) << "a release below the line is a tap";
    EXPECT_EQ(emitters->find("fireRingEmitter")->starts, 0);
}

TEST_F(Buttons, BelowTheLineCancelsTheDragAndBackUpStartsANewOne) {
    auto fire = button("fire", 3);
    const engine::TouchId id = 99;
    harness.touchBegan(id, fire->x, fire->y);
    harness.touchMoved(id, 100, 300);
    ASSERT_TRUE(fire->isDragged);
    const auto first = fire->dragObject;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent(), game->interfaceTopGroup);
    EXPECT_NEAR(first->xScale, 2 * 60 / 165.0, 1e-6) << "diameter twice the radius";
    harness.touchMoved(id, 120, 280);
    EXPECT_EQ(first->x, 120) << "the indicator follows";
    // One unit past the line is enough to cancel. The touch itself lives on, so moving back up
    // starts a new drag with a new indicator, and a pointer to the old one is of no use.
    harness.touchMoved(id, 100, VELMAR.archersLineBottom + 1);
    EXPECT_FALSE(fire->isDragged);
    EXPECT_TRUE(first->isRemoved());
    harness.touchMoved(id, 100, 300);
    ASSERT_TRUE(fire->isDragged);
    EXPECT_NE(fire->dragObject, first);
    harness.touchMoved(id, 100, VELMAR.archersLineBottom + 10);
    harness.touchEnded(id, 100, VELMAR.archersLineBottom + 10);
    EXPECT_EQ(emitters->find("fireRingEmitter")->starts, 0) << "released below the line: no cast";
    EXPECT_FALSE(fire->isSelected()) << "a drag is no tap";
    EXPECT_EQ(hud->manaCurrent, 100);
}

TEST_F(Buttons, ExactlyTheCostIsCastable) {
    auto fire = button("fire", 3);
    hud->manaCurrent = 40; // 0.4 of the full 100
    drag(fire, {{100, 300}, {150, 200}});
    const auto& ring = *emitters->find("fireRingEmitter");
    EXPECT_EQ(ring.starts, 1);
    EXPECT_EQ(ring.at.x, 150);
    EXPECT_EQ(ring.at.y, 200);
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 0);
    EXPECT_EQ(statistics.number("magicSpellCast_fire"), 1);
    EXPECT_EQ(statistics.number("magicUsed"), 1);

    hud->manaCurrent = 39.9;
    // 39.9 is just short of the cost of 40, so the drag never starts, and the release above the
    // line brings the notice instead of a cast.
    drag(fire, {{100, 300}, {150, 200}});
    EXPECT_EQ(ring.starts, 1) << "no drag started";
    ASSERT_TRUE(game->noManaInfo) << "the release above the line tells that mana is lacking";
    EXPECT_TRUE(hasChildNamed(fire->ownGroup, "noManaInfo"));
    drag(fire, {{100, 300}});
    int notices = 0;
    for (const auto& c : fire->ownGroup->children()) notices += c->name == "noManaInfo" ? 1 : 0;
    EXPECT_EQ(notices, 1) << "one notice at a time";
    // The notice lasts 2000 + 600 ms; the last 100 are slack.
    ms(2000 + 600 + 100);
    EXPECT_FALSE(game->noManaInfo);
    EXPECT_FALSE(hasChildNamed(fire->ownGroup, "noManaInfo"));
}

TEST_F(Buttons, TheNoticeStaysWholeOnScreenWhereverTheFingerLifts) {
    auto poison = button("poison", 3);
    hud->manaCurrent = 0;
    // The finger lifts with room to spare, then nearer the right edge, then almost at it. Only
    // where the text would be cut may the notice shift.
    for (const float releaseX : {100.0f, 250.0f, 318.0f}) {
        drag(poison, {{releaseX, 300}});
        ASSERT_TRUE(game->noManaInfo) << releaseX;
        const auto& notice = *game->noManaInfo;
        const engine::Rect b = notice.localBox();
        // The box is in the notice's own coordinates, so its corner is converted to the screen's
        // before it is compared with the edges.
        const engine::Vec2 topLeft = notice.localToContent({b.x, b.y});
        EXPECT_GE(topLeft.x, VELMAR.x) << releaseX;
        EXPECT_LE(topLeft.x + b.w, VELMAR.x + VELMAR.width + 0.5) << "the text is not cut at " << releaseX;
        if (releaseX == 100.0f) {
            EXPECT_FLOAT_EQ(notice.x, 0) << "room enough: the picture stands at the finger";
        }
        // There is one notice at a time, so this one has to be gone before the next release can
        // make its own.
        ms(2000 + 600 + 100);
        ASSERT_FALSE(game->noManaInfo);
    }
}

TEST_F(Buttons, APaymentRefusedAtTheReleaseCastsNothing) {
    auto fire = button("fire", 3);
    const engine::TouchId id = 98;
    harness.touchBegan(id, fire->x, fire->y);
    harness.touchMoved(id, 100, 300);
    ASSERT_TRUE(fire->isDragged);
    // Mana is checked at the start of the drag and paid at the release. The drag began with
    // enough, but 10 no longer covers 40, so nothing is cast, counted or taken.
    hud->manaCurrent = 10; // arrows spent it meanwhile
    harness.touchEnded(id, 100, 300);
    EXPECT_EQ(emitters->find("fireRingEmitter")->starts, 0);
    EXPECT_EQ(statistics.number("magicSpellCast_fire"), 0);
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 10);
    EXPECT_TRUE(game->noManaInfo);
}

TEST_F(Buttons, ALevelWithoutAnAreaSpellOnlySelects) {
    auto fire = button("fire", 1);
    drag(fire, {{100, 300}});
    EXPECT_FALSE(game->interfaceTopGroup->numChildren());
    EXPECT_FALSE(game->noManaInfo) << "no cost, no notice";
    EXPECT_TRUE(fire->isSelected()) << "every release is a tap";
    tap(fire);
    EXPECT_FALSE(fire->isSelected());
}

TEST_F(Buttons, AHoldWhileThePulseRunsOpensTheGesture) {
    auto fire = button("fire", 8);
    fire->powerSpellAnimation();
    harness.touchBegan(5, fire->x, fire->y);
    // The hold completes between 960 and 1030 ms, so the two waits check that it fires neither
    // early nor late.
    ms(960);
    EXPECT_FALSE(game->currentGesture);
    ms(70);
    ASSERT_TRUE(game->currentGesture);
    EXPECT_TRUE(game->blockPowerSpell);
    EXPECT_TRUE(fire->gestureStarted);
    EXPECT_EQ(statistics.number("magicUsed"), 1);
    harness.touchEnded(5, fire->x, fire->y);
    EXPECT_FALSE(fire->isSelected()) << "a completed hold is no tap";
}

TEST_F(Buttons, AHoldWithoutThePulseOrWithAGestureOpenFlashesRed) {
    auto fire = button("fire", 8);
    harness.touchBegan(5, fire->x, fire->y);
    ms(1040);
    EXPECT_FALSE(game->currentGesture);
    EXPECT_TRUE(hasChildNamed(fire->ownGroup, "redFlash"));
    // The completed hold is counted in magicUsed even though it opens no gesture.
    EXPECT_EQ(statistics.number("magicUsed"), 1);
    harness.touchEnded(5, fire->x, fire->y);
    EXPECT_FALSE(fire->isSelected());
    ms(320);
    EXPECT_FALSE(hasChildNamed(fire->ownGroup, "redFlash")) << "0.5 in 80 ms, 0 in 200 ms, removed";

    fire->powerSpellAnimation();
    // Setting the flag by hand stands for a gesture already open. The pulse is running this time,
    // so the block alone makes the hold fail.
    game->blockPowerSpell = true;
    harness.touchBegan(6, fire->x, fire->y);
    ms(1040);
    EXPECT_FALSE(game->currentGesture);
    EXPECT_TRUE(hasChildNamed(fire->ownGroup, "redFlash"));
}

TEST_F(Buttons, AHoldOnAButtonWithoutAPowerSpellIsATap) {
    auto fire = button("fire", 3);
    EXPECT_FALSE(fire->powerSpellOffered());
    harness.touchBegan(5, fire->x, fire->y);
    // Well past the length of a hold, yet without a power spell none is recognised: no flash, no
    // count, and the release is still a tap.
    ms(1500);
    EXPECT_FALSE(hasChildNamed(fire->ownGroup, "redFlash"));
    EXPECT_EQ(statistics.number("magicUsed"), 0);
    harness.touchEnded(5, fire->x, fire->y);
    EXPECT_TRUE(fire->isSelected());
}

TEST_F(Buttons, AtTheLastLevelEveryButtonOffersThePowerSpell) {
    // At this level a button of level 3 offers the power spell, which it does not do in the test
    // before.
    stats.level = 101;
    for (const char* e : {"fire", "ice", "lightning", "poison"}) {
        auto b = button(e, 3);
        EXPECT_TRUE(b->powerSpellOffered()) << e;
        b->powerSpellAnimation();
        harness.touchBegan(7, b->x, b->y);
        ms(1040);
        ASSERT_TRUE(game->currentGesture) << e;
        harness.touchEnded(7, b->x, b->y);
        // Removing the gesture also lifts the block; otherwise the hold on the next button would
        // only flash red.
        game->currentGesture->remove();
        EXPECT_FALSE(game->blockPowerSpell);
    }
}

TEST_F(Buttons, APausedGameSwallowsTouchesAndEndsTheDrag) {
    auto fire = button("fire", 3);
    harness.touchBegan(5, fire->x, fire->y);
    harness.touchMoved(5, 100, 300);
    ASSERT_TRUE(fire->isDragged);
    game->pause();
    // The release comes above the line with enough mana, so without the pause it would have cast
    // the spell.
    harness.touchEnded(5, 100, 300);
    EXPECT_FALSE(fire->isDragged);
    EXPECT_FALSE(game->interfaceTopGroup->numChildren());
    EXPECT_EQ(emitters->find("fireRingEmitter")->starts, 0);
    game->resume();
}

TEST_F(Buttons, ThePulseRepeatsUntilStopped) {
    auto fire = button("fire", 8);
    const auto& indicator = fire->powerSpellActiveIndicator;
    fire->powerSpellAnimation();
    ms(500);
    EXPECT_GT(indicator->alpha, 0.8f);
    // A cycle is 500 ms of waiting and two pulses of 400 each, 1300 in all. By now 1900 ms have
    // passed, which is 100 into the first pulse of the second cycle.
    ms(800 + 500 + 100); // two pulses, the next wait
    EXPECT_GT(indicator->alpha, 0.5f) << "the next cycle's first pulse";
    fire->stopPowerSpellAnimation();
    EXPECT_EQ(indicator->alpha, 0);
    EXPECT_EQ(indicator->xScale, 1);
    EXPECT_FALSE(fire->powerSpellAnimating());
    // Longer than a whole cycle, so a pulse still scheduled after the stop would show.
    ms(2000);
    EXPECT_EQ(indicator->alpha, 0);
}

TEST_F(Buttons, ATracedGestureLaunchesThePowerSpell) {
    auto fire = button("fire", 8);
    fire->powerSpellAnimation();
    harness.touchBegan(5, fire->x, fire->y);
    ms(1040);
    harness.touchEnded(5, fire->x, fire->y);
    ASSERT_TRUE(game->currentGesture);
    // Set by hand so that its change back to false proves the launch.
    game->powerSpellNotUsed = true;

    const engine::Vec2 down{80, 330};
    harness.touchBegan(8, down.x, down.y);
    const GesturePath& path = *gesturePath("fire");
    // The path's points are offsets from where the finger went down. The touch above stands for
    // point 0, so the loop starts at 1.
    for (std::size_t i = 1; i < path.points.size(); ++i) harness.touchMoved(8, down.x + path.points[i].x, down.y + path.points[i].y);
    ms(300); // the white flash
    EXPECT_FALSE(game->currentGesture);
    EXPECT_FALSE(game->blockPowerSpell);
    EXPECT_EQ(statistics.number("magicSuperSpellCast_fire"), 1);
    EXPECT_FALSE(game->powerSpellNotUsed);
    EXPECT_EQ(emitters->find("fireWallEmitter")->starts, 1);
    harness.touchEnded(8, 0, 0);
}

} // namespace
} // namespace velmar::testing
