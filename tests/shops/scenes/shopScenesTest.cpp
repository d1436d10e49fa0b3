/*
 * Drives the hub, the armory and the magic shop through the real scene manager with simulated
 * touches. Swipes lead from scene to scene; the first tap on an arrow chooses an item, and the
 * next one buys, offers a repair or does nothing. The scenes share stats, game, options and the
 * music channel, so the tests set these before entering and read them back after. Simulated time
 * has to be stepped for scene changes, popups, fades and conversations to finish before the next
 * touch or check.
 */
#include "tests/shops/shopFixture.hpp"

#include "game/battle/levelLibrary.hpp"
#include "game/battle/storyline.hpp"
#include "game/shops/armoryShopScene.hpp"
#include "game/shops/magicShopScene.hpp"
#include "game/shops/swipe.hpp"

#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"
#include "engine/scene/sceneManager.hpp"

#include <gtest/gtest.h>

namespace velmar {
namespace {

class ShopScenes : public testing::ShopFixture {
protected:
    ShopScenes() = default;

    engine::SceneManager& scenes() { return harness.runtime().scenes(); }

    // Enters a scene and lets its effect finish.
    void enter(const std::string& name) {
        scenes().gotoScene(name);
        settle();
    }
    // Long enough for the effect of a scene change to end, so that the next touch reaches the new
    // scene.
    void settle() { harness.stepMs(700); }

    template <typename T>
    std::shared_ptr<T> current() {
        // Gives an empty pointer when the scene on screen has no object of type T, so a test that
        // lands in the wrong scene can notice it.
        return std::dynamic_pointer_cast<T>(scenes().sceneObject(scenes().currentSceneName()));
    }

    // A finger from (x, y) moved by (dx, dy).
    void swipe(float x, float y, float dx, float dy) {
        // A fresh id for each gesture keeps it apart from earlier touches. The distance between
        // beginning and end is exactly (dx, dy), which the checks at 50 and 51 rely on; the point
        // halfway only makes it a moving finger.
        const auto id = ++touchIds;
        harness.touchBegan(id, x, y);
        harness.touchMoved(id, x + dx / 2, y + dy / 2);
        harness.touchEnded(id, x + dx, y + dy);
        settle();
    }

    // A tap on an item's arrow or icon, with the frames the sounds need.
    void tapArrow(ShopScene& shop, const std::string& key) {
        tapOn(shop.item(key)->arrow, ++touchIds);
        harness.stepFrames(2);
    }
    void tapIcon(ShopScene& shop, const std::string& key) {
        tapOn(shop.item(key)->icon, ++touchIds);
        harness.stepFrames(2);
    }

    // Reads every conversation panel to its end.
    void readConversations() {
        // The wait comes before the look, because a panel may need time to appear or to go after
        // the last tap. The limit of 20 rounds ends the loop if a conversation never closes.
        for (int guard = 0; guard < 20; ++guard) {
            harness.stepMs(600);
            const auto panel = currentStorylinePanel();
            if (!panel || panel->isGone()) return;
            harness.tap(160, 100, ++touchIds);
        }
    }

    // The stand-in link, telling the test every panel request.
    class RecordingLink : public ShopInfoLink {
    public:
        // The link belongs to the shop and may be gone before the test reads the requests, so it
        // writes into a list that the test owns.
        explicit RecordingLink(std::vector<ShopPanelRequest>& requests) : requests_(requests) {}
        void showSkillInfo(const ShopPanelRequest& request) override { requests_.push_back(request); }
        void attachOverlay(engine::Group& scene) override { standIn_->attachOverlay(scene); }
        void showOverlay() override { standIn_->showOverlay(); }
        void clean() override { standIn_->clean(); }

    private:
        std::vector<ShopPanelRequest>& requests_;
        std::unique_ptr<ShopInfoLink> standIn_ = standInShopInfoLink();
    };

    std::vector<ShopPanelRequest> panelRequests;
    std::vector<std::string> linkedShops;
    // To be called before a shop scene is entered, because the shop gets its link from the
    // function installed here. The function also notes the shop's name for each link it makes.
    void recordPanels() {
        installShopInfoLinks([this](const std::string& shop, std::shared_ptr<engine::Group>) {
            linkedShops.push_back(shop);
            return std::make_unique<RecordingLink>(panelRequests);
        });
    }
};

// ---- the hub and the swipes ----

TEST_F(ShopScenes, HubStartsTheMusicOnceAndMarksTheVisit) {
    // The second entry finds the music already playing and leaves it alone, hence a single play
    // for two visits to the hub. The three hints match the three ways out: armory, magic shop and
    // next level.
    enter("chooseShopScene");
    EXPECT_EQ(scenes().currentSceneName(), "chooseShopScene");
    EXPECT_TRUE(shopMusic);
    EXPECT_TRUE(game->inTheShop);
    EXPECT_TRUE(game->inShopChoose);
    EXPECT_EQ(current<ChooseShopScene>()->hints().size(), 3u);
    enter("chooseShopScene");
    EXPECT_EQ(playsOf("shop_music.mp3"), 1);
}

// In either language the hints' labels stay whole on the screen ("Zbrojownia" under the right edge's hint).
TEST_F(ShopScenes, HubLabelsStayInsideTheVisibleArea) {
    for (const char* lang : {"en", "pl"}) {
        language = lang;
        enter("chooseShopScene");
        const auto hub = current<ChooseShopScene>();
        ASSERT_EQ(hub->labels().size(), 3u);
        for (const auto& label : hub->labels()) {
            // The label's box is in its own coordinates, so both ends are turned into screen
            // coordinates before they are held against the visible area. That area begins at
            // VELMAR.x, which need not be 0.
            const auto box = label->localBox();
            const float left = label->localToContent({box.x, 0}).x;
            const float right = label->localToContent({box.x + box.w, 0}).x;
            EXPECT_GE(left, static_cast<float>(VELMAR.x)) << lang << " " << label->text();
            EXPECT_LE(right, static_cast<float>(VELMAR.x + VELMAR.width)) << lang << " " << label->text();
        }
    }
    language = "en";
}

// Walks the whole map of swipes. The finger moves against the direction of travel: to the left for
// the armory, to the right for the magic shop, and the opposite way back to the hub. Directions
// without a neighbour leave the scene as it is.
TEST_F(ShopScenes, SwipesOfFiftyDoNothingAndFiftyOneMove) {
    enter("chooseShopScene");
    swipe(200, 300, -50, 0);
    EXPECT_EQ(scenes().currentSceneName(), "chooseShopScene");
    swipe(200, 300, -51, 0);
    EXPECT_EQ(scenes().currentSceneName(), "armoryShopScene");
    swipe(150, 450, -80, 0); // left in the armory: nothing
    swipe(150, 450, 0, -80); // up in the armory: nothing
    EXPECT_EQ(scenes().currentSceneName(), "armoryShopScene");
    swipe(100, 450, 51, 0);
    EXPECT_EQ(scenes().currentSceneName(), "chooseShopScene");
    swipe(100, 300, 51, 0);
    EXPECT_EQ(scenes().currentSceneName(), "magicShopScene");
    swipe(100, 450, 80, 0); // right in the magic shop: nothing
    swipe(150, 450, 0, 80);  // down: nothing
    EXPECT_EQ(scenes().currentSceneName(), "magicShopScene");
    swipe(150, 465, -51, 0);
    EXPECT_EQ(scenes().currentSceneName(), "chooseShopScene");
    swipe(200, 200, 0, 80); // down: nothing
    EXPECT_EQ(scenes().currentSceneName(), "chooseShopScene");
    EXPECT_EQ(playsOf("shop_music.mp3"), 1); // the music plays on across the visit
}

TEST_F(ShopScenes, UpwardDiagonalEndsTheVisitAndSavesTheTutorialOff) {
    useStorage();
    enter("chooseShopScene");
    // The channel is copied while the visit lasts, because leaving empties shopMusic at once,
    // whereas the sound itself fades for about a second. Without the copy the end of the fade
    // could not be checked.
    const auto channel = *shopMusic;
    // Both distances are 60. A tie counts as vertical, so this leaves for the level and does not
    // turn left into the armory.
    swipe(200, 300, -60, -60); // dx == dy: vertical
    EXPECT_EQ(enteredCount("level"), 1);
    EXPECT_FALSE(options.tutorial);
    EXPECT_EQ(openBox("options")->retrieve("tutorial"), std::optional<engine::storage::Value>(false));
    EXPECT_FALSE(shopMusic);
    harness.stepMs(1100); // the fade
    EXPECT_FALSE(audio->isPlaying(channel));
    EXPECT_FALSE(game->inTheShop);
    EXPECT_TRUE(game->backFromShop);
}

// Ending the visit must not depend on a music channel: without one there is nothing to fade, yet
// the tutorial is still switched off and backFromShop is set.
TEST_F(ShopScenes, LeavingWithMusicOffChangesTheFlagsAllTheSame) {
    useStorage();
    options.music = false;
    enter("chooseShopScene");
    EXPECT_FALSE(shopMusic);
    swipe(200, 300, 0, -80);
    EXPECT_EQ(enteredCount("level"), 1);
    EXPECT_FALSE(options.tutorial);
    EXPECT_TRUE(game->backFromShop);
}

// The same swipe is made twice. It is ignored while the greeting is open and works once the
// greeting has been read, which also clears the flag that asked for it.
TEST_F(ShopScenes, HubGreetingHoldsTheSwipesUntilRead) {
    game->tutorialShopChoose = true;
    enter("chooseShopScene");
    ASSERT_TRUE(current<ChooseShopScene>()->conversationShown());
    swipe(200, 300, -80, 0);
    EXPECT_EQ(scenes().currentSceneName(), "chooseShopScene");
    readConversations();
    EXPECT_FALSE(game->tutorialShopChoose);
    swipe(200, 300, -80, 0);
    EXPECT_EQ(scenes().currentSceneName(), "armoryShopScene");
}

TEST_F(ShopScenes, TouchThatBeganOnTheButtonIsNoSwipe) {
    enter("chooseShopScene");
    swipe(200, 300, -80, 0);
    ASSERT_EQ(scenes().currentSceneName(), "armoryShopScene");
    const auto button = current<ShopScene>()->nextEnemiesButton();
    const auto at = button->localToContent({0, 0});
    const auto id = ++touchIds;
    harness.touchBegan(id, at.x, at.y);
    // The finger ends 120 across and 150 down from the button, well over the 50 that a swipe
    // needs, so the starting point alone rules it out.
    harness.touchEnded(id, at.x + 120, at.y + 150);
    settle();
    EXPECT_EQ(scenes().currentSceneName(), "armoryShopScene");
}

// ---- the armory ----

TEST_F(ShopScenes, TwoTapPurchase) {
    // The recording has to be installed before the scene is entered. The first tap on an arrow
    // only chooses the item: it plays the tap sound, starts the arrow and asks for the panel with
    // forced set, while level and gold stay as they are.
    recordPanels();
    newGame();
    stats.money = 1000;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(game->inTheArmory);

    tapArrow(*shop, "strength");
    EXPECT_EQ(playsOf("tap_sfx.ogg"), 1);
    EXPECT_TRUE(shop->item("strength")->isChosen);
    EXPECT_TRUE(shop->item("strength")->arrow->isPlaying());
    EXPECT_EQ(stats.archer.strength.level, 1);
    ASSERT_EQ(panelRequests.size(), 1u);
    EXPECT_TRUE(panelRequests.back().forced);

    // The price is read before the second tap, since nextSkill looks one level past the current
    // one and would give the following price afterwards. The purchase plays the chime in place of
    // another tap sound.
    const auto price = nextSkill("strength")->money;
    tapArrow(*shop, "strength");
    EXPECT_EQ(playsOf("chime_sfx.ogg"), 1);
    EXPECT_EQ(playsOf("tap_sfx.ogg"), 1);
    EXPECT_EQ(stats.archer.strength.level, 2);
    EXPECT_EQ(stats.money, 1000 - price);
    EXPECT_EQ(shop->goldText()->text(), std::to_string(1000 - price));
    EXPECT_EQ(shop->item("strength")->caption->text(), "Strength 1");

    // A tap on another icon moves the choice; its arrow's next tap buys.
    tapIcon(*shop, "speed");
    EXPECT_FALSE(shop->item("strength")->isChosen);
    EXPECT_TRUE(shop->item("speed")->isChosen);
    // A tap on an icon asks without force, so that a second tap on it can close the panel; a tap
    // on an arrow forces the panel to stay and be rebuilt. 95 and 193 are the armory's top and
    // right inset.
    EXPECT_FALSE(panelRequests.back().forced);
    EXPECT_EQ(panelRequests.back().top, 95);
    EXPECT_EQ(panelRequests.back().rightInset, 193);
}

// The first tap chooses and the second tries to buy. With 5 gold the refusal shows only in the
// panel's text: no chime, no change of level or gold.
TEST_F(ShopScenes, ShortGoldIsSilentAndTellsThePanel) {
    recordPanels();
    newGame();
    stats.money = 5;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    tapArrow(*shop, "strength");
    tapArrow(*shop, "strength");
    EXPECT_EQ(playsOf("chime_sfx.ogg"), 0);
    EXPECT_EQ(stats.money, 5);
    EXPECT_EQ(stats.archer.strength.level, 1);
    EXPECT_EQ(panelRequests.back().text, "Not enough gold!");
}

// The touch begins 30 below the arrow and is released on it. A release alone must not count as a
// tap, so the item stays unchosen and silent.
TEST_F(ShopScenes, TouchThatBeganElsewhereDoesNotTap) {
    newGame();
    stats.money = 1000;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    const auto arrow = shop->item("strength")->arrow->localToContent({0, 0});
    const auto id = ++touchIds;
    harness.touchBegan(id, arrow.x, arrow.y + 30);
    harness.touchEnded(id, arrow.x, arrow.y);
    harness.stepFrames(2);
    EXPECT_FALSE(shop->item("strength")->isChosen);
    EXPECT_EQ(playsOf("tap_sfx.ogg"), 0);
}

// A touch that began on the arrow and was released elsewhere leaves no mark for a later touch that begins
// elsewhere and ends on the arrow, whether the later touch has a new id or the same one (a mouse).
TEST_F(ShopScenes, AnAbandonedTouchLeavesNoTapForTheNextTouch) {
    newGame();
    stats.money = 1000;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    const auto arrow = shop->item("strength")->arrow->localToContent({0, 0});
    const engine::Vec2 away{250, 160};
    // The first gesture begins on the arrow and ends away from it, the second the other way round.
    // If the arrow kept the beginning of the first, the release of the second would complete a
    // tap; with the id used again, even a check of ids would not catch it.
    for (const bool sameId : {false, true}) {
        const auto first = ++touchIds;
        harness.touchBegan(first, arrow.x, arrow.y);
        harness.touchMoved(first, away.x, away.y);
        harness.touchEnded(first, away.x, away.y);
        const auto second = sameId ? first : ++touchIds;
        harness.touchBegan(second, away.x, away.y);
        harness.touchEnded(second, arrow.x, arrow.y);
        harness.stepFrames(2);
        EXPECT_FALSE(shop->item("strength")->isChosen) << (sameId ? "same id" : "new id");
        EXPECT_EQ(playsOf("tap_sfx.ogg"), 0) << (sameId ? "same id" : "new id");
    }
    EXPECT_EQ(scenes().currentSceneName(), "armoryShopScene");
}

// A dimmed arrow still takes the first tap, so its panel can be opened. The second tap finds
// nothing to buy and makes no sound, which leaves one tap sound in all.
TEST_F(ShopScenes, TopLevelArrowIsDimmedAndStillSelects) {
    newGame();
    stats.archer.strength.level = 10;
    stats.money = 100000;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    EXPECT_FLOAT_EQ(shop->item("strength")->arrow->alpha, 0.2f);
    EXPECT_FLOAT_EQ(shop->item("speed")->arrow->alpha, 1.0f);
    tapArrow(*shop, "strength");
    tapArrow(*shop, "strength");
    EXPECT_EQ(playsOf("tap_sfx.ogg"), 1);
    EXPECT_EQ(playsOf("chime_sfx.ogg"), 0);
}

// Going from 9 to 10 reaches the top while the shop is open, so the arrow has to fade there and
// then. The 250 ms let the fade reach its end value of 0.2.
TEST_F(ShopScenes, BuyingTheTopLevelFadesTheArrow) {
    newGame();
    stats.archer.strength.level = 9;
    stats.money = 100000;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    tapArrow(*shop, "strength");
    tapArrow(*shop, "strength");
    harness.stepMs(250);
    EXPECT_FLOAT_EQ(shop->item("strength")->arrow->alpha, 0.2f);
}

// The flag in game asks for the conversation as the scene is built, and it is cleared by the time
// the conversation has been read. Until then the panel takes the taps, so the arrow below it stays
// unchosen.
TEST_F(ShopScenes, ArmoryTutorialPlaysAtBuildAndClearsItsFlag) {
    game->tutorialArmory = true;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    EXPECT_TRUE(shop->conversationShown());
    ASSERT_TRUE(currentStorylinePanel());
    EXPECT_EQ(currentStorylinePanel()->avatar, "avatar_armory");
    // Taps go to the conversation, not to the arrows.
    tapArrow(*shop, "strength");
    EXPECT_FALSE(shop->item("strength")->isChosen);
    readConversations();
    EXPECT_FALSE(shop->conversationShown());
    EXPECT_FALSE(game->tutorialArmory);
}

// The purchase is complete before the hint starts: autofire is already at 2 while the conversation
// is on screen.
TEST_F(ShopScenes, ConstantFireWalkthroughPlaysAfterThePurchase) {
    newGame();
    stats.money = 100000;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    tapArrow(*shop, "autofire");
    tapArrow(*shop, "autofire");
    EXPECT_EQ(stats.archer.autofire.level, 2);
    EXPECT_TRUE(shop->conversationShown());
    readConversations();
    EXPECT_FALSE(shop->conversationShown());
}

// The second tap on the arrow offers a repair in place of a purchase. The repair takes 19 of the
// 100 gold and brings the wall from 0 to 13; the level stays at 2 and there is no chime, since
// nothing new was bought. The gold text has to follow without the scene being entered again.
TEST_F(ShopScenes, RepairPopupMendsTheFenceAndClosesThePanel) {
    recordPanels();
    newGame();
    stats.archer.defence.level = 2;
    stats.wallHp = 0;
    stats.money = 100;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    tapArrow(*shop, "defence");
    tapArrow(*shop, "defence");
    harness.stepMs(200); // the popup's dim layer, then its body
    const auto repair = harness.find("repairWall");
    const auto rebuild = harness.find("rebuildWall");
    ASSERT_TRUE(repair) << harness.dumpTree();
    ASSERT_TRUE(rebuild);
    EXPECT_TRUE(panelRequests.back().text.ends_with("\nDurability: 0 / 50")) << panelRequests.back().text;
    tapOn(repair, ++touchIds);
    harness.stepFrames(3);
    EXPECT_EQ(stats.wallHp, 13);
    EXPECT_EQ(stats.money, 81);
    EXPECT_EQ(stats.archer.defence.level, 2);
    EXPECT_EQ(playsOf("chime_sfx.ogg"), 0);
    EXPECT_EQ(shop->goldText()->text(), "81");
    EXPECT_FALSE(panelRequests.back().forced); // the unforced request closes the defence panel
}

// The same tap is made twice at the same place. The first is swallowed by the visible overlay and
// only starts its fade; once alpha is back at 0, the second reaches the arrow. An overlay that
// kept taking touches while invisible would block the whole shop.
TEST_F(ShopScenes, NextEnemiesOverlaySwallowsTouchesUntilTapped) {
    newGame();
    stats.money = 1000;
    enter("armoryShopScene");
    auto shop = current<ShopScene>();
    press(shop->nextEnemiesButton());
    harness.stepMs(150);
    const auto overlay = harness.find("nextEnemiesHolder");
    ASSERT_TRUE(overlay);
    EXPECT_FLOAT_EQ(overlay->alpha, 1.0f);
    tapArrow(*shop, "strength"); // taken by the overlay, which fades out
    EXPECT_FALSE(shop->item("strength")->isChosen);
    harness.stepMs(150);
    EXPECT_FLOAT_EQ(overlay->alpha, 0.0f);
    tapArrow(*shop, "strength");
    EXPECT_TRUE(shop->item("strength")->isChosen);
}

// ---- the magic shop ----

TEST_F(ShopScenes, MagicShopDimsTheHeldElementAndFadesBothOnTheTopPurchase) {
    recordPanels();
    newGame();
    stats.magic.fire.level = 7;
    stats.magic.ice.level = 7;
    stats.money = 1000000;
    enter("magicShopScene");
    auto shop = current<ShopScene>();
    EXPECT_TRUE(game->inTheMagicShop);
    EXPECT_FLOAT_EQ(shop->item("ice")->arrow->alpha, 1.0f);
    tapArrow(*shop, "fire");
    tapArrow(*shop, "fire");
    // The hint has to be read first, because an open conversation would take the taps that follow;
    // the time it needs also lets the arrows finish fading.
    readConversations(); // the Power Spell's walkthrough
    EXPECT_EQ(stats.magic.fire.level, 8);
    EXPECT_TRUE(game->powerSpellAcuired);
    EXPECT_FLOAT_EQ(shop->item("fire")->arrow->alpha, 0.2f);
    EXPECT_FLOAT_EQ(shop->item("ice")->arrow->alpha, 0.2f);
    EXPECT_FLOAT_EQ(shop->item("poison")->arrow->alpha, 1.0f);
    EXPECT_EQ(shop->item("fire")->caption->text(), "Fire 8");

    // The held element can still be looked at through its icon. The request then carries the
    // reason and price 0, along with the magic shop's own top of 75 and inset of 192.
    tapIcon(*shop, "ice");
    EXPECT_EQ(panelRequests.back().text, "Only one element may reach level 8");
    EXPECT_EQ(panelRequests.back().price, 0);
    EXPECT_EQ(linkedShops.back(), "magic");
    EXPECT_EQ(panelRequests.back().top, 75);
    EXPECT_EQ(panelRequests.back().rightInset, 192);
}

// ---- a whole visit ----

TEST_F(ShopScenes, FromTheBetweenLevelsPanelThroughBothShopsToTheNextLevel) {
    useStorage();
    newGame();
    stats.level = 3;
    stats.money = 2000;
    // The between-levels panel's "goToShop"; the level scene (here a stand-in) then goes to the hub.
    LevelLibraryParams params;
    // Takes the place of the level scene: the panel leaves its choice in
    // props.levelFinishedAction, and the callback turns that into the scene change. It is set
    // before create, which receives these params.
    params.callback = [this](const LevelLibraryParams&) {
        if (props.levelFinishedAction == "chooseShopScene") scenes().gotoScene("chooseShopScene");
    };
    auto library = levelLibrary::create(params);
    library->init();
    game->interfaceGroup->insert(library);
    harness.stepFrames(2);
    const auto goToShop = harness.find("goToShop");
    ASSERT_TRUE(goToShop) << harness.dumpTree();
    press(goToShop);
    settle();
    ASSERT_EQ(scenes().currentSceneName(), "chooseShopScene");

    swipe(250, 300, -100, 0);
    ASSERT_EQ(scenes().currentSceneName(), "armoryShopScene");
    auto armory = current<ShopScene>();
    // The first tap chooses the defence and the second buys the fence for 150, which leaves 1850
    // gold for the magic shop and puts the wall at 50.
    tapArrow(*armory, "defence");
    tapArrow(*armory, "defence");
    EXPECT_EQ(stats.wallHp, 50);
    swipe(100, 450, 100, 0);
    ASSERT_EQ(scenes().currentSceneName(), "chooseShopScene");
    swipe(100, 300, 100, 0);
    ASSERT_EQ(scenes().currentSceneName(), "magicShopScene");
    auto magic = current<ShopScene>();
    tapArrow(*magic, "fire");
    tapArrow(*magic, "fire");
    // The first element level brings a hint, and it has to be read before the swipe back, as an
    // open conversation holds the touches.
    readConversations();
    EXPECT_EQ(stats.magic.fire.level, 1);
    swipe(150, 465, -100, 0);
    ASSERT_EQ(scenes().currentSceneName(), "chooseShopScene");
    swipe(160, 350, 0, -120);

    EXPECT_EQ(enteredCount("level"), 1);
    // The bill covers both shops: 150 for the fence and the price of fire's first row. The gold
    // text has to agree with it, and the visit itself must not move the player on from level 3.
    EXPECT_EQ(stats.money, 2000 - 150 - spellRow("fire", 1)->money);
    EXPECT_EQ(hud->moneyText()->text(), std::to_string(stats.money));
    EXPECT_TRUE(game->backFromShop);
    EXPECT_FALSE(game->inTheShop);
    EXPECT_EQ(stats.level, 3);
}

} // namespace
} // namespace velmar
