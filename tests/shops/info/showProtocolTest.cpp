// How the shops open, swap and close their panels: slides, drops, the top-level column, tap-to-close,
// the arcane power list's offset, and the top-level flags of one play-through.

#include "tests/shops/info/shopInfoFixture.hpp"

#include "game/shops/skillInfo.hpp"
#include "game/shops/skillInfoPanel.hpp"

#include "game/battle/gameController.hpp"

#include "engine/display/text.hpp"

#include <gtest/gtest.h>

namespace velmar {
namespace {

// Holds one show per shop over the same layer. Both report through the shared fields of game
// (shopInfoOpened, spellInfoReady, spellInfoTransition), which is why the tests read those fields
// beside the panel itself.
class ShowProtocol : public testing::ShopInfoFixture {
protected:
    void SetUp() override {
        ShopInfoFixture::SetUp();
        armory = std::make_unique<SkillInfoShow>(InfoShop::Armory, layer);
        magic = std::make_unique<SkillInfoShow>(InfoShop::MagicShop, layer);
    }
    void TearDown() override {
        // Both shows are cleaned while game still exists: clean() brings its shared fields back to
        // rest, and the base TearDown resets game. The shows go next, and the base fixture last.
        armory->clean();
        magic->clean();
        armory.reset();
        magic.reset();
        ShopInfoFixture::TearDown();
    }

    // Where an open panel comes to rest: the right edge at x 320 less the shop's inset, so 127 for
    // the armory and 128 for the magic shop.
    static constexpr float armoryX = 320 - 193;
    static constexpr float magicX = 320 - 192;
    InfoTexts texts{150, "A fence", false};
    std::unique_ptr<SkillInfoShow> armory;
    std::unique_ptr<SkillInfoShow> magic;
};

// Follows one panel through its life. With the clock stepped by hand, 50 ms falls inside a slide
// and 150 ms lies past its end, for the way in and the way out alike. spellInfoReady turns true
// only when the slide-in is over.
TEST_F(ShowProtocol, TheFirstPanelSlidesInThenTheSameIconClosesItWithASlide) {
    armory->show("strength", false, texts);
    auto panel = armory->openPanel();
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(panel->y, 95);
    EXPECT_FLOAT_EQ(panel->x, 320) << "it starts outside";
    EXPECT_TRUE(game->shopInfoOpened);
    harness.stepMs(50);
    EXPECT_GT(panel->x, armoryX);
    EXPECT_LT(panel->x, 320);
    harness.stepMs(100);
    EXPECT_FLOAT_EQ(panel->x, armoryX);
    EXPECT_TRUE(game->spellInfoReady);

    // The same kind shown unforced while open means close. shopInfoOpened drops at once, whereas
    // the panel and spellInfoReady last until the slide-out ends; spellInfoTransition holds the
    // running slide and is empty again afterwards.
    armory->show("strength", false, texts);
    EXPECT_FALSE(game->shopInfoOpened);
    EXPECT_TRUE(game->spellInfoTransition);
    harness.stepMs(50);
    EXPECT_FALSE(panel->isRemoved()) << "still sliding out";
    EXPECT_GT(panel->x, armoryX);
    harness.stepMs(100);
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_FALSE(game->spellInfoReady);
    EXPECT_FALSE(game->spellInfoTransition);

    // No time passes between this show and the check, so 320 is the panel's starting place and not
    // a point on its way.
    armory->show("strength", false, texts);
    EXPECT_FLOAT_EQ(armory->openPanel()->x, 320) << "after a slide-out the next panel slides in again";
}

// Swapping kinds has no slide: the old panel is gone and the new one stands at its resting x
// before any frame has run. The single child of the layer shows that the two never pile up.
TEST_F(ShowProtocol, AnotherIconReplacesTheOpenPanelAtOnce) {
    armory->show("strength", false, texts);
    harness.stepMs(200);
    const auto first = armory->openPanel();
    armory->show("speed", false, texts);
    EXPECT_TRUE(first->isRemoved());
    const auto second = armory->openPanel();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind(), "speed");
    EXPECT_FLOAT_EQ(second->x, armoryX);
    EXPECT_EQ(armory->openKind(), "speed");
    EXPECT_EQ(layer->numChildren(), 1u);
}

// A show that comes 30 ms into a slide is lost, not queued: after the slide-in "strength" is still
// the open kind, and after the slide-out the layer is empty. During the slide-out openPanel()
// already gives nothing, although the panel is still moving.
TEST_F(ShowProtocol, AShowDuringASlideIsDropped) {
    armory->show("strength", false, texts);
    harness.stepMs(30);
    armory->show("speed", false, texts);
    EXPECT_EQ(armory->openKind(), "strength") << "dropped during the slide-in";
    harness.stepMs(200);
    armory->show("strength", false, texts);
    harness.stepMs(30);
    armory->show("speed", false, texts);
    EXPECT_FALSE(armory->openPanel()) << "dropped during the slide-out";
    harness.stepMs(200);
    EXPECT_EQ(layer->numChildren(), 0u);
}

// Forcing turns the closing show into a rebuild, so that a panel can take up a new level while it
// is open. The test holds on to the first panel, so the new one cannot sit at the same address and
// the comparison is sound.
TEST_F(ShowProtocol, AForcedShowOfTheOpenKindRebuildsIt) {
    armory->show("addarcher", false, texts);
    harness.stepMs(200);
    const auto first = armory->openPanel();
    stats.archer.addarcher.level = 2;
    armory->show("addarcher", true, texts);
    EXPECT_TRUE(first->isRemoved());
    ASSERT_TRUE(armory->openPanel());
    EXPECT_NE(armory->openPanel(), first);
    EXPECT_FLOAT_EQ(armory->openPanel()->x, armoryX);
}

// The column starts at x 128 and leaves over the right edge at 320. It is still on its way after
// 300 ms and has arrived by 700 ms. From then on the kind's top-level flag makes new panels build
// the column already at 320.
TEST_F(ShowProtocol, TheTopLevelColumnSlidesAwayOnceAndIsAbsentAfterwards) {
    stats.archer.strength.level = 10;
    armory->show("strength", true, texts);
    auto column = armory->openPanel()->column;
    EXPECT_FLOAT_EQ(column->x, 128) << "a forced show keeps the column to slide it";
    harness.stepMs(300);
    EXPECT_GT(column->x, 128);
    EXPECT_LT(column->x, 320);
    harness.stepMs(400);
    EXPECT_FLOAT_EQ(column->x, 320);
    EXPECT_TRUE(SkillInfo::instance().topLevel("strength"));

    // Neither a forced rebuild nor a return from another kind brings the column back, since the
    // flag belongs to the kind and not to the panel.
    armory->show("strength", true, texts);
    EXPECT_FLOAT_EQ(armory->openPanel()->column->x, 320) << "a later forced show has no slide";
    armory->show("speed", false, texts);
    armory->show("strength", false, texts);
    EXPECT_FLOAT_EQ(armory->openPanel()->column->x, 320);
}

// An unforced show at the top sets the flag as well, but builds the column out of sight. The
// forced show that follows therefore has nothing left to slide, even with another panel opened in
// between.
TEST_F(ShowProtocol, AnIconShowAtTheTopUsesUpTheSlide) {
    stats.magic.mana.level = 12;
    magic->show("mana", false, texts);
    EXPECT_TRUE(SkillInfo::instance().topLevel("mana"));
    harness.stepMs(700);
    EXPECT_FLOAT_EQ(magic->openPanel()->column->x, 320) << "out of sight all the way";
    magic->show("ice", false, texts);
    magic->show("mana", true, texts);
    EXPECT_FLOAT_EQ(magic->openPanel()->column->x, 320) << "the up-arrow finds the slide used up";
    EXPECT_FLOAT_EQ(magic->openPanel()->y, 75);
}

// The flag is set by the show itself, before any slide has run, and it lasts as long as the
// play-through. clean() comes before newPlayThrough() so that the open panel is closed against the
// controller it was opened with.
TEST_F(ShowProtocol, ANewPlayThroughFindsTheTopLevelFlagsUnset) {
    stats.archer.strength.level = 10;
    armory->show("strength", true, texts);
    EXPECT_TRUE(SkillInfo::instance().topLevel("strength"));
    armory->clean();
    newPlayThrough();
    EXPECT_FALSE(SkillInfo::instance().topLevel("strength"));
    armory->show("strength", true, texts);
    EXPECT_FLOAT_EQ(armory->openPanel()->column->x, 128) << "it slides again";
}

// Moving 10 across and 5 down already makes the touch a drag, which leaves the panel open. The tap
// closes it and also empties openKind(); otherwise the next show of the same icon would count as a
// second close instead of opening the panel.
TEST_F(ShowProtocol, ATapClosesThePanelAndADragDoesNot) {
    armory->show("addarcher", false, texts);
    harness.stepMs(200);
    const auto panel = armory->openPanel();
    harness.touchBegan(7, 250, 180);
    harness.touchMoved(7, 240, 185);
    harness.touchEnded(7, 240, 185);
    harness.stepMs(200);
    EXPECT_FALSE(panel->isRemoved());
    harness.tap(250, 180, 8);
    harness.stepMs(200);
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_FALSE(game->shopInfoOpened);
    EXPECT_EQ(armory->openKind(), "");
    armory->show("addarcher", false, texts);
    EXPECT_EQ(armory->openKind(), "addarcher") << "the icon opens it again";
}

// A row picture of an element panel opens its description; the tap goes to the picture, not the panel.
TEST_F(ShowProtocol, ARowPictureOpensItsDescriptionAndThePanelStays) {
    // The panel has to stay the same object, not merely some open panel: a tap that went through
    // to it would close it, and a rebuild would give another pointer.
    stats.magic.fire.level = 3;
    magic->show("fire", false, texts);
    harness.stepMs(200);
    const auto panel = magic->openPanel();
    ASSERT_TRUE(panel);
    const auto picture = harness.find("fire_aoe.jpg");
    ASSERT_TRUE(picture);
    harness.tapCentreOf(*picture, 7);
    harness.stepMs(200);
    EXPECT_FALSE(panel->isRemoved());
    EXPECT_EQ(magic->openPanel(), panel);
    EXPECT_TRUE(harness.find("popup_background.jpg")) << "the picture's description";
}

// The one-line texts left of the next-level column (x 128), the column itself and the upgrade group aside.
void currentTexts(const engine::Group& group, std::vector<std::shared_ptr<engine::Text>>& out) {
    for (const auto& child : group.children()) {
        if (child->name == "nextLevelColumn" || child->name == "apUpgrade") continue;
        if (const auto sub = std::dynamic_pointer_cast<engine::Group>(child)) currentTexts(*sub, out);
        if (const auto line = std::dynamic_pointer_cast<engine::Text>(child); line && line->x < 128) out.push_back(line);
    }
}

// In either language the current values end before the next-level column, which would hide their ends
// (the armory's column frame starts 2 units left of the column).
TEST_F(ShowProtocol, CurrentValuesEndBeforeTheNextLevelColumn) {
    // The panels are built directly through SkillInfo and not through a show, so no slide or layer
    // is involved. Each kind has to go to its own builder, because the other one gives no panel
    // for it.
    stats.magic.fire.level = stats.magic.ice.level = stats.magic.lightning.level = stats.magic.poison.level = 3;
    for (const char* lang : {"en", "pl"}) {
        language = lang;
        for (const char* kind : {"strength", "speed", "addarcher", "autofire", "fire", "ice", "lightning", "poison",
                                 "mana", "ap"}) {
            auto& info = SkillInfo::instance();
            const std::string_view k = kind;
            const bool armoryKind = k == "strength" || k == "speed" || k == "addarcher" || k == "autofire";
            const auto panel = armoryKind ? info.getSkillInfo(kind, true, false, false)
                                          : info.getSpellInfo(kind, true, false, false);
            ASSERT_TRUE(panel) << kind;
            std::vector<std::shared_ptr<engine::Text>> lines;
            currentTexts(*panel, lines);
            EXPECT_FALSE(lines.empty()) << kind;
            for (const auto& line : lines) {
                // The description is left out because it runs along the panel's bottom and not in
                // the column of current values. An empty text has no end that could be hidden.
                if (line == panel->description || line->text().empty()) continue;
                // The limit of 126 is the column's x 128 less the 2 units by which the armory's
                // frame stands out. The width is multiplied by xScale because a line may be shrunk
                // to fit.
                EXPECT_LE(line->x + line->width() * line->xScale, 126.0f) << lang << " " << kind << ": " << line->text();
            }
        }
    }
    // language is shared by all tests, so it goes back to what the fixture set.
    language = "en";
}

// A panel that is already gone must not start a slide-out. A slide in spellInfoTransition makes
// the shows drop, so the field has to stay empty here.
TEST_F(ShowProtocol, RemovingTwiceDoesNothing) {
    armory->show("speed", false, texts);
    harness.stepMs(200);
    const auto panel = armory->openPanel();
    panel->onlyRemoveInfo();
    panel->onlyRemoveInfo();
    panel->removeInfo();
    EXPECT_FALSE(game->spellInfoTransition);
    EXPECT_TRUE(panel->isRemoved());
}

// The handle of the running slide is compared before and after: the same handle means that the
// second call neither restarted the slide nor added another.
TEST_F(ShowProtocol, RemoveInfoIsIgnoredWhileAPanelSlidesOut) {
    armory->show("speed", false, texts);
    harness.stepMs(200);
    const auto panel = armory->openPanel();
    panel->removeInfo();
    const auto slide = game->spellInfoTransition;
    panel->removeInfo();
    EXPECT_EQ(game->spellInfoTransition, slide);
}

// A missing price gives an empty text and not "0"; a price of 150 is written as plain digits. The
// wait lets the slide-in finish, as the show of "speed" would otherwise be dropped.
TEST_F(ShowProtocol, PriceAndDescriptionGoIntoThePanel) {
    armory->show("defence", false, {std::nullopt, "Wall", false});
    const auto panel = armory->openPanel();
    EXPECT_EQ(panel->moneyTxt->text(), "");
    EXPECT_EQ(panel->description->text(), "Wall");
    EXPECT_FLOAT_EQ(panel->description->fontSize(), 7);
    harness.stepMs(200);
    armory->show("speed", false, texts);
    EXPECT_EQ(armory->openPanel()->moneyTxt->text(), "150");
}

// The two builders share no kinds: "fire" is unknown to the armory's and "strength" to the magic
// shop's. An unknown name gives an empty pointer, so callers have to check the result.
TEST_F(ShowProtocol, UnknownKindsGiveNoPanel) {
    EXPECT_FALSE(SkillInfo::instance().getSkillInfo("fire", true, false, false));
    EXPECT_FALSE(SkillInfo::instance().getSpellInfo("strength", true, false, false));
    EXPECT_FALSE(SkillInfo::instance().getSpellInfo("wizard", true, false, false));
    EXPECT_TRUE(SkillInfo::instance().getSpellInfo("mana", true, false, false));
}

TEST_F(ShowProtocol, ARebuiltArcanePowerPanelKeepsTheListsOffset) {
    stats.magic.fire.level = 3;
    stats.magic.ice.level = 3;
    stats.magic.lightning.level = 3;
    stats.magic.poison.level = 3;
    magic->show("ap", false, texts);
    harness.stepMs(200);
    auto panel = magic->openPanel();
    // The finger goes up 80 units in eight steps, one frame before each, so that the list follows
    // a real drag. The 2000 ms afterwards let the list come to rest before its offset is read.
    harness.touchBegan(3, 200, 250);
    for (int i = 1; i <= 8; ++i) {
        harness.stepFrames(1);
        harness.touchMoved(3, 200, 250 - 10.0f * static_cast<float>(i));
    }
    harness.touchEnded(3, 200, 170);
    harness.stepMs(2000);
    EXPECT_FALSE(panel->isRemoved()) << "a drag scrolls, it does not close";
    const auto offset = panel->getScrollViewPosition();
    ASSERT_TRUE(offset);
    EXPECT_LT(*offset, -20);

    // The forced rebuild carries the offset over to the new list, so the player keeps the place
    // after a purchase. The old panel answers 0 and not an empty value once its list is gone.
    stats.magic.ap.level = 2;
    magic->show("ap", true, texts);
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_EQ(panel->getScrollViewPosition(), 0.0f) << "the list is gone";
    EXPECT_FLOAT_EQ(*magic->openPanel()->getScrollViewPosition(), *offset);

    harness.tap(200, 200, 4);
    harness.stepMs(200);
    EXPECT_FALSE(magic->openPanel()) << "a tap on the list closes it";
}

// The description along the panel's bottom stays clear of the frame's corner star (centred 8 in from
// the corner, 7 across) and ends before the coin (centred at x 140) and the price.
TEST_F(ShowProtocol, ArcanePowerDescriptionClearsTheCornerAndTheCoin) {
    // The star reaches 8 + 3.5 = 11.5 units in from the corner, so a start at 15 or more clears
    // it. The long text puts the right-hand limit of 132, which is 8 short of the coin's centre,
    // to the test.
    magic->show("ap", false, InfoTexts{100, "Increase Arcane Power and then some more words", false});
    const auto panel = magic->openPanel();
    ASSERT_TRUE(panel && panel->description && panel->moneyTxt);
    const auto& description = *panel->description;
    EXPECT_GE(description.x, 15.0f);
    EXPECT_LE(description.x + description.width(), 132.0f);
    EXPECT_GT(panel->moneyTxt->x, 140.0f);
}

// The first forced show still builds the upgrade group, because it slides away with the column.
// Later panels have none, so description is empty and setDescText has to accept that without
// effect.
TEST_F(ShowProtocol, ArcanePowerAtItsTopLosesItsHeadingPriceAndDescriptionForThePlayThrough) {
    stats.magic.ap.level = 10;
    magic->show("ap", true, texts);
    auto panel = magic->openPanel();
    EXPECT_EQ(panel->description->text(), "A fence");
    harness.stepMs(700);
    EXPECT_FLOAT_EQ(panel->column->x, 320);
    magic->show("ap", true, texts);
    EXPECT_FALSE(magic->openPanel()->description) << "no upgrade group once the flag is set";
    magic->openPanel()->setDescText("ignored");
    magic->clean();
    newPlayThrough();
    magic->show("ap", true, texts);
    ASSERT_TRUE(magic->openPanel()->description) << "a later play-through has them again";
}

// Cleaning 30 ms into the slide-in has to cancel the slide too: its end sets spellInfoReady, which
// would otherwise turn true with no panel open. The last 200 ms give such a leftover slide the
// time to show itself.
TEST_F(ShowProtocol, CleanRemovesThePanelAndClearsTheSharedFields) {
    armory->show("speed", false, texts);
    harness.stepMs(30);
    const auto panel = armory->openPanel();
    armory->clean();
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_FALSE(game->shopInfoOpened);
    EXPECT_FALSE(game->spellInfoReady);
    harness.stepMs(200);
    EXPECT_FALSE(game->spellInfoReady) << "the slide-in was stopped";
}

} // namespace
} // namespace velmar
