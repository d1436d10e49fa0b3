/*
 * Checks the save screen and the functions behind it: what a save stores, what a load restores,
 * the slot list, the card of a used slot and the ways out by back. The fixture enters a bare scene
 * first, and the tests then open the save screen over it as a popup or in its place as a scene.
 * Slots are written through `saveGame` or `saveSlots`, and the tests act on objects found by name.
 * Results are read from the global record, the game object, the statistics and the storage, so
 * these must be set before the screen opens.
 */
#include "tests/scenes/flowFixture.hpp"

#include "game/battle/pauseScreen.hpp"
#include "game/scenes/saveGameScene.hpp"
#include "tests/foundation/persistenceFixture.hpp"

#include "engine/testing/harness.hpp"

namespace velmar::testing {
namespace {

class SaveGameTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // A stand-in for the battle under a popup and the previous scene of a scene opening.
        harness.runtime().scenes().registerScene("battleStandIn", engine::makeScene([](const std::any&) {
            return engine::Group::create();
        }));
        enter("battleStandIn");
    }

    // With `isPopup` left alone the screen runs as a scene of its own, and back leads to
    // `previousScene`.
    SaveSceneParams loadAsScene() {
        SaveSceneParams p;
        p.type = "load";
        p.previousScene = "mainMenuScene";
        return p;
    }
    SaveSceneParams asPopup(const std::string& type) {
        SaveSceneParams p;
        p.type = type;
        p.isPopup = true;
        return p;
    }
    void openPopup(SaveSceneParams params) {
        harness.runtime().scenes().showPopup("saveGameScene", std::move(params));
        harness.stepFrames(1);
    }
    // A slot written with a record of that level, defence and wall.
    void writeSlot(int slot, int level, long long session, int defence = 1, double wallHp = 0) {
        Stats record = makeStats();
        record.level = level;
        record.archer.defence.level = defence;
        record.wallHp = wallHp;
        record.session = session;
        record.date = "01-02-2027 10:00:00";
        ASSERT_TRUE(saveGame::save(slot, record));
    }
    // Looks the entries up by name and leaves out slots without one, so the result also tells
    // which slots are on show. The title is read as child 1, right after the plate at child 0, so
    // a change in the order of an entry's children breaks this helper.
    std::vector<std::string> entryTexts() {
        std::vector<std::string> out;
        for (int slot = 1; slot <= saveSlotCount; ++slot) {
            auto entry = std::dynamic_pointer_cast<engine::Group>(harness.find("slot" + std::to_string(slot)));
            if (!entry) continue;
            auto title = std::dynamic_pointer_cast<engine::Text>(entry->children()[1]);
            out.push_back(std::to_string(slot) + ":" + (title ? title->text() : ""));
        }
        return out;
    }
    void tapSlot(int slot) {
        tapOn(harness.find("slot" + std::to_string(slot)));
        harness.stepFrames(1);
    }
    // Searches inside the card only, because the screen itself has a control called `back` as
    // well. The result is null while no card is open.
    std::shared_ptr<engine::DisplayObject> cardButton(const std::string& name) {
        auto card = harness.find("slotCard");
        if (!card) return nullptr;
        auto found = engine::findAllByName(card, name);
        return found.empty() ? nullptr : found.front();
    }
};

// ---- what a save stores ----

TEST_F(SaveGameTest, PowerSpellTimerIsFiveWhenReadyTheTimeLeftAtLeastFiveOrZero) {
    EXPECT_EQ(saveSlots::powerSpellTimerToSave(game.get()), 0) << "no recovery ran";
    game->powerSpellRecoverTimer = tnt.newTimer(40000, [] {});
    advance(10000);
    // 10,000 ms of the 40,000 are gone, and the tolerance of 40 ms allows for time passing in
    // whole frames.
    EXPECT_NEAR(saveSlots::powerSpellTimerToSave(game.get()), 30000, 40);
    game->powerSpellRecoverTimer->pause();
    EXPECT_NEAR(saveSlots::powerSpellTimerToSave(game.get()), 30000, 40) << "a paused recovery keeps its time";
    game->powerSpellRecoverTimer->resume();
    // About 30,000 - 29,957 = 43 ms should be left. The bounds of 5 and 80 leave room for frame
    // steps on either side.
    advance(29997 - 40);
    const double left = saveSlots::powerSpellTimerToSave(game.get());
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 80);
    game->powerSpellRecoverTimer = tnt.newTimer(3, [] {});
    EXPECT_EQ(saveSlots::powerSpellTimerToSave(game.get()), 5) << "3 ms left is raised to 5";
    game->powerSpellReady = true;
    EXPECT_EQ(saveSlots::powerSpellTimerToSave(game.get()), 5);
}

TEST_F(SaveGameTest, ASaveStoresTheRunningRecordWithDateTimerAndSession) {
    stats.level = 7;
    stats.score = 4321;
    game->powerSpellReady = true;
    ASSERT_TRUE(saveSlots::saveRunning(3));
    const auto slot = saveGame::load(3);
    EXPECT_EQ(slot.level, 7);
    EXPECT_EQ(slot.score, 4321);
    EXPECT_EQ(slot.session, 1234);
    EXPECT_EQ(slot.powerSpellTimer, 5);
    ASSERT_TRUE(slot.date);
    EXPECT_FALSE(slot.date->empty());
}

// ---- loading a slot ----

class LoadSlotTest : public SaveGameTest, public ::testing::WithParamInterface<double> {};

TEST_P(LoadSlotTest, KeepsTheSessionRevertsTheRestorePointAndRecreatesAPausedTimerOnlyAboveZero) {
    const double timer = GetParam();
    stats.level = 12;
    // The save keeps this 5 as the slot's restore point. The 99 stored later stands for play after
    // the save, which the load has to undo.
    statistics.store("monstersKilled", 5.0);
    game->session = 777;
    // The 3 ms of the second case lie below the least time a save writes, so they are stored as 5.
    game->powerSpellRecoverTimer = timer > 0 ? tnt.newTimer(timer, [] {}) : nullptr;
    ASSERT_TRUE(saveSlots::saveRunning(4));
    // Unpaused, these 3 ms would run out during the frames that open the popup.
    if (timer > 0) game->powerSpellRecoverTimer->pause();
    statistics.store("monstersKilled", 99.0);
    const auto record = saveGame::load(4);
    const auto old = game;
    int beforeLoads = 0;
    auto params = asPopup("load");
    params.beforeLoad = [&beforeLoads] { ++beforeLoads; };
    openPopup(params);
    saveSlots::loadSlot(4, record, params);
    harness.stepFrames(1);
    EXPECT_EQ(beforeLoads, 1);
    ASSERT_NE(game, old);
    EXPECT_EQ(game->session, 777);
    EXPECT_TRUE(game->resumed);
    EXPECT_TRUE(game->loaded);
    EXPECT_EQ(stats.level, 12);
    // The session and the timer travel in the saved record only. After a load the session belongs
    // to the game object and the time left to a real timer, so both fields are empty again.
    EXPECT_FALSE(stats.session);
    EXPECT_FALSE(stats.powerSpellTimer);
    EXPECT_EQ(statistics.number("monstersKilled"), 5) << "restore point 4 reverted";
    EXPECT_EQ(VELMAR.gameType, "single");
    EXPECT_EQ(currentPopup(), "");
    EXPECT_EQ(currentScene(), "loadingScene");
    // Counting by name shows that the load made exactly one such timer, or none when the stored
    // time was 0.
    int named = 0;
    for (const auto& t : tnt.timers()) named += t->name == "powerSpell" ? 1 : 0;
    if (timer > 0) {
        EXPECT_EQ(named, 1);
        ASSERT_TRUE(game->powerSpellRecoverTimer);
        EXPECT_TRUE(game->powerSpellRecoverTimer->paused);
        // The 3 ms were raised to 5 by the save, and the load takes the stored value as the full
        // duration.
        EXPECT_EQ(game->powerSpellRecoverTimer->duration, 5);
        // The timer comes back paused, so the spell becomes ready only after this call. 100 ms are
        // ample for a duration of 5.
        game->powerSpellRecoverTimer->resume();
        advance(100);
        EXPECT_TRUE(game->powerSpellReady);
    } else {
        EXPECT_EQ(named, 0);
        EXPECT_FALSE(game->powerSpellRecoverTimer);
    }
}

INSTANTIATE_TEST_SUITE_P(Timers, LoadSlotTest, ::testing::Values(0.0, 3.0));

TEST_F(SaveGameTest, LoadFromTheCardGoesThroughTheAdvertGateAndKeepsTheName) {
    writeSlot(2, 9, 555);
    auto box = openBox("options");
    // The name lives in the options box and is not part of the slot written above, so the loaded
    // game has to fetch it from there.
    box->store("username", std::string("Ola"));
    box->save();
    enter("saveGameScene", loadAsScene());
    tapSlot(2);
    advance(300);
    press(cardButton("load"));
    harness.stepFrames(1);
    EXPECT_EQ(advertGates, 1);
    EXPECT_EQ(currentScene(), "loadingScene");
    EXPECT_EQ(game->session, 555);
    EXPECT_EQ(game->username, "Ola");
}

// ---- the list ----

TEST_F(SaveGameTest, WithNothingSavedLoadModeShowsSixEmptySlotsThatTakeNoTouch) {
    enter("saveGameScene", loadAsScene());
    const std::vector<std::string> empty{"1:Empty slot", "2:Empty slot", "3:Empty slot",
                                         "4:Empty slot", "5:Empty slot", "6:Empty slot"};
    EXPECT_EQ(entryTexts(), empty);
    EXPECT_GT(harness.find("slot2")->y - harness.find("slot1")->y,
              harness.find("slot3")->y - harness.find("slot2")->y) << "the automatic save stands apart";
    for (int slot = 1; slot <= 6; ++slot) tapSlot(slot);
    EXPECT_FALSE(harness.find("slotCard"));
    EXPECT_EQ(popupText(), "");
    // Each slot's box has a `level` by now although nothing was saved, so a missing key is no sign
    // of an empty slot.
    for (int slot = 1; slot <= saveSlotCount; ++slot) EXPECT_TRUE(openBox(saveSlotBoxName(slot))->retrieve("level"));
}

class SlotPlateTest : public SaveGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SlotPlateTest, AUsedSlotsTextsStayInsideItsPlate) {
    setLanguage(GetParam());
    ASSERT_TRUE(loadTexts());
    stats.level = 23;
    ASSERT_TRUE(saveSlots::saveRunning(2)); // the date as a save writes it in this language
    // Slot 1 gets a copy of the same record, so the automatic save's entry is measured with the
    // same level and date as an ordinary one.
    Stats autosave = saveGame::load(2);
    ASSERT_TRUE(saveGame::save(1, autosave));
    enter("saveGameScene", loadAsScene());
    // The plate's wooden face, inside its ribbons and its gold frame, from the plate's top left.
    constexpr float faceLeft = 21, faceRight = 210, faceTop = 7, faceBottom = 33;
    for (int slot : {1, 2}) {
        auto entry = std::dynamic_pointer_cast<engine::Group>(harness.find("slot" + std::to_string(slot)));
        ASSERT_TRUE(entry);
        const auto plate = entry->children()[0];
        // The plate's top left corner in content coordinates. Every text is measured from it, so
        // the limits hold wherever the entry stands in the list.
        const auto corner = plate->localToContent({plate->localBox().x, plate->localBox().y});
        for (const auto& child : entry->children()) {
            auto text = std::dynamic_pointer_cast<engine::Text>(child);
            if (!text) continue;
            const auto box = text->localBox();
            // The middle of the text's left edge. The height of the box is not used further, as it
            // may be larger than the letters: a font size of 20 counts as 8 units above and 8
            // below this point.
            const auto from = text->localToContent({box.x, box.y + box.h / 2});
            const float glyphs = text->fontSize() * 0.4f; // half the height of the letters
            const std::string what = std::string(GetParam()) + ": " + text->text();
            EXPECT_GE(from.x - corner.x, faceLeft) << what;
            // The text's own width is added to a content coordinate, which is right only while the
            // entry is shown at its natural size.
            EXPECT_LE(from.x + box.w - corner.x, faceRight) << what;
            EXPECT_GE(from.y - glyphs - corner.y, faceTop) << what;
            EXPECT_LE(from.y + glyphs - corner.y, faceBottom) << what;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Languages, SlotPlateTest, ::testing::Values("en", "pl"));

TEST_F(SaveGameTest, SaveModeShowsFiveAndSavesIntoAnEmptyOneAtOnce) {
    // Slot 1 is filled here so that its absence from the list below comes from the save mode and
    // not from its being empty.
    writeSlot(1, 5, 1);
    openPopup(asPopup("save"));
    EXPECT_EQ(entryTexts(), (std::vector<std::string>{"2:Empty slot", "3:Empty slot", "4:Empty slot",
                                                      "5:Empty slot", "6:Empty slot"}));
    stats.level = 6;
    tapSlot(3);
    advance(300);
    EXPECT_EQ(popupText(), "Game saved");
    EXPECT_EQ(saveGame::load(3).level, 6);
    pressPopupOk();
    EXPECT_EQ(currentPopup(), "");
}

TEST_F(SaveGameTest, AUsedSlotOpensItsCardAndOnlyOverwriteWrites) {
    writeSlot(5, 3, 42);
    openPopup(asPopup("save"));
    // Save mode starts at slot 2, so index 3 is slot 5. The record's level 3 is shown as 2, one
    // less than stored.
    EXPECT_EQ(entryTexts()[3], "5:Level 2");
    stats.level = 20;
    tapSlot(5);
    advance(300);
    ASSERT_TRUE(harness.find("slotCard"));
    // Opening the card must not write yet. The running level is 20 by now, so an early save would
    // show here.
    EXPECT_EQ(saveGame::load(5).level, 3);
    press(cardButton("back"));
    advance(300);
    EXPECT_FALSE(harness.find("slotCard"));
    tapSlot(5);
    advance(300);
    press(cardButton("overwrite"));
    advance(300);
    EXPECT_EQ(popupText(), "Game saved");
    EXPECT_EQ(saveGame::load(5).level, 20);
}

TEST_F(SaveGameTest, AFailedWriteShowsNoSuccessAndLeavesTheSlotAlone) {
    openPopup(asPopup("save"));
    {
        // The lock lives to the end of this block. The tap and the 300 ms belong inside it, so
        // that the attempt to write meets a locked file. The retry below runs after the lock is
        // gone.
        WriteLock lock(file);
        ASSERT_TRUE(lock.locked());
        tapSlot(2);
        advance(300);
    }
    EXPECT_EQ(popupText(), "The game could not be saved. Please try again.");
    EXPECT_EQ(errorsWith("Could not write save slot 2"), 1);
    // A newly opened database replaces the one in use, so the load below cannot be answered from
    // values the old one still held in memory.
    useStorageDatabase(engine::storage::Database::open(file, quickLock)); // what reached the disk
    EXPECT_EQ(saveGame::load(2).level, 0);
    pressPopupOk();
    EXPECT_EQ(currentPopup(), "saveGameScene") << "the player may try again";
    tapSlot(2);
    advance(300);
    EXPECT_EQ(popupText(), "Game saved");
}

// ---- the card's figures ----

struct WallCase {
    int defence;
    double wallHp;
    // Empty when the card shows no wall figure at all, which differs from the text for a destroyed
    // wall.
    std::optional<std::string> figure;
};

class WallFigureTest : public SaveGameTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallFigureTest, ReadsTheSinglePlayerRowsEvenAfterATwoPlayerMatch) {
    const auto& c = GetParam();
    Stats slot = makeStats();
    slot.archer.defence.level = c.defence;
    slot.wallHp = c.wallHp;
    EXPECT_EQ(saveSlots::wallFigure(slot), c.figure);
    // The shop's table is first overwritten and then both tables are emptied, so a figure that
    // depended on either of them would change.
    ARMORY = DEATHMATCH_ARMORY;
    ARMORY.clear();
    DEATHMATCH_ARMORY.clear();
    EXPECT_EQ(saveSlots::wallFigure(slot), c.figure);
}

// 1250 at defence 4 reads 50%, so a full wall there has 2500. 2499 is 99.96% and reads 99, which
// shows that the figure is rounded down and that 100% means an undamaged wall. With 0 points,
// defence 1 gives no figure while defence 3 gives a destroyed wall.
INSTANTIATE_TEST_SUITE_P(Walls, WallFigureTest,
                         ::testing::Values(WallCase{1, 0, std::nullopt}, WallCase{4, 1250, "(50%)"},
                                           WallCase{4, 2499, "(99%)"}, WallCase{3, 0, "(destroyed)"},
                                           WallCase{2, 50, "(100%)"}, WallCase{6, 25000, "(100%)"}));

TEST_F(SaveGameTest, TheCardShowsLevelsAsTheShopDoesAfterATwoPlayerMatch) {
    Stats record = makeStats();
    record.level = 8;
    record.archer.defence.level = 4;
    record.wallHp = 1250;
    record.magic.fire.level = 0;
    record.magic.ice.level = 3;
    record.archer.strength.level = 1;
    ASSERT_TRUE(saveGame::save(2, record));
    ARMORY.clear();
    DEATHMATCH_ARMORY.clear();
    enter("saveGameScene", loadAsScene());
    tapSlot(2);
    advance(300);
    // Level, defence and strength are shown one lower than stored (8 as 7, 4 as 3, 1 as 0), while
    // the spells are shown as they are (3 as 3, 0 as 0).
    EXPECT_EQ(textOf("figure_level"), "7");
    EXPECT_EQ(textOf("figure_defence"), "3 (50%)");
    EXPECT_EQ(textOf("figure_fire"), "0");
    EXPECT_EQ(textOf("figure_ice"), "3");
    EXPECT_EQ(textOf("figure_strength"), "0");
    EXPECT_EQ(textOf("figure_ap"), "0");
}

// ---- leaving by back ----

TEST_F(SaveGameTest, BackFromAPopupRunsItsCallbackAndCloses) {
    int backs = 0;
    auto params = asPopup("load");
    params.backCallback = [&backs] { ++backs; };
    openPopup(params);
    press(harness.find("back"));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(currentPopup(), "");
}

TEST_F(SaveGameTest, BackWhileAReturnIsPendingOpensTheResumePopupFirst) {
    loadAllAnimations();
    int backs = 0;
    auto params = asPopup("load");
    params.backCallback = [&backs] { ++backs; };
    openPopup(params);
    // Sets by hand the flag that a suspension leaves behind while a popup is open. The test after
    // this one gets it through a real suspend and resume.
    game->resumeAfterPopupClosed = true;
    press(harness.find("back"));
    EXPECT_EQ(currentPopup(), "resumeScene");
    EXPECT_EQ(backs, 0) << "the battle's buttons wait for the sprites";
    // Long enough for the resume popup to close by itself. The callback may run only then, and the
    // flag must be cleared so that the next back does not open the popup again.
    advance(1100);
    EXPECT_EQ(currentPopup(), "");
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(game->resumeAfterPopupClosed);
}

TEST_F(SaveGameTest, BackFromThePauseScreensLoadAfterAReturnKeepsItsButtonsOffUntilTheResumeCloses) {
    loadAllAnimations();
    auto battle = controllerOf();
    game->interfaceGroup = engine::Group::create();
    harness.stage()->insert(0, game->interfaceGroup); // under the popups, as the battle's layers are
    ASSERT_TRUE(game->pauseScreen());
    auto screen = battle->currentPauseScreen();
    ASSERT_TRUE(screen);
    press(harness.find("loadGameHeader"));
    ASSERT_EQ(currentPopup(), "saveGameScene");
    // Opening the load popup takes the pause screen off the stage. The test follows when it comes
    // back.
    EXPECT_FALSE(screen->isAttached());
    harness.suspend();
    harness.resume();
    harness.stepFrames(2);
    EXPECT_TRUE(game->resumeAfterPopupClosed);
    press(harness.find("back"));
    ASSERT_EQ(currentPopup(), "resumeScene");
    // A few frames more, since a pause screen that returned too early might do so just after the
    // popup opened.
    harness.stepFrames(3);
    EXPECT_FALSE(screen->isAttached()) << "the pause screen's buttons wait for the sprites";
    // At most 100 steps of 100 ms. The loop ends as soon as the resume popup closes, and the check
    // after it fails if the popup is still open after 10 s.
    for (int i = 0; i < 100 && currentPopup() == "resumeScene"; ++i) {
        EXPECT_FALSE(screen->isAttached());
        advance(100);
    }
    EXPECT_EQ(currentPopup(), "");
    EXPECT_TRUE(screen->isAttached());
    EXPECT_FALSE(battle->suspensionHandled());
}

TEST_F(SaveGameTest, BackFromASceneFadesToThePreviousScene) {
    enter("saveGameScene", loadAsScene());
    press(harness.find("back"));
    harness.stepFrames(1);
    EXPECT_EQ(currentScene(), "mainMenuScene");
}

// ---- screenshots ----

class SaveScreenshotTest : public FlowFixture {
protected:
    SaveScreenshotTest() : FlowFixture(drawnSettings()) {}
};

TEST_F(SaveScreenshotTest, TheSaveScreenAndACard) {
    Stats record = makeStats();
    record.level = 15;
    record.score = 18250;
    record.money = 740;
    record.archer.defence.level = 4;
    record.wallHp = 1250;
    record.magic.fire.level = 3;
    record.date = "14-03-2027 18:42:07";
    ASSERT_TRUE(saveGame::save(1, record));
    // Slots 1 and 3 are filled and the others left empty, so one picture shows both kinds of
    // entry.
    record.level = 12;
    ASSERT_TRUE(saveGame::save(3, record));
    SaveSceneParams params;
    params.type = "load";
    params.previousScene = "mainMenuScene";
    enter("saveGameScene", params);
    harness.stepFrames(2);
    EXPECT_TRUE(screenshot("save_screen.png"));
    tapOn(harness.find("slot3"));
    advance(400);
    EXPECT_TRUE(screenshot("save_card.png"));
}

} // namespace
} // namespace velmar::testing
