/*
 * Tests the panel shown between levels from the inside out: first the models behind its statistics
 * and enemies pages, then the live panel in a running battle fixture, then pictures of both pages.
 * The model tests compare plain strings and numbers and need no stage. The panel tests open it
 * through one helper that counts callbacks, find its parts by name, and press or drag them.
 * Language, stats and props are globals that the pages read when they are built, so a test assigns
 * them before it asks for a model or opens the panel, and one that switches the language puts
 * English back.
 */
#include "tests/battle/battleFixture.hpp"

#include "game/battle/levelLibrary.hpp"
#include "game/battle/levelLibraryPages.hpp"
#include "game/battle/statsPresets.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/texts.hpp"

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar {
namespace {

// ---- the statistics page ----

struct PageCase {
    const char* name;
    // A function rather than a finished Stats, so the preset is built when the test body runs and
    // not when the cases are listed.
    Stats (*preset)();
    std::string strength;
    std::string fortification;
    // fire, lightning, ice, poison: arrow 1, arrow 2, area 1, area 2 ("-": no line)
    std::vector<std::vector<std::string>> elements;
};

// Puts all four elements at level 8 and leaves strength and arcane power as a new game has them,
// so the figures show what the element levels alone add.
Stats everyElementAtTop() {
    Stats s = newGameStats();
    s.magic.fire.level = s.magic.ice.level = s.magic.lightning.level = s.magic.poison.level = 8;
    return s;
}

// Turns an absent second line into "-", so that it can stand in the same vector as real lines and
// stays distinct from a line that reads "locked".
std::string orDash(const std::optional<std::string>& line) { return line.value_or("-"); }

class StatisticsPage : public ::testing::TestWithParam<PageCase> {
protected:
    // Leaves stats alone on purpose: each case brings its own preset, and the test body assigns
    // it.
    void SetUp() override {
        language = "en";
        ASSERT_TRUE(loadTexts());
        prepareArmory();
        prepareMagic();
        props = makeProps();
    }
};

TEST_P(StatisticsPage, LinesAsThePresetGivesThem) {
    const auto& c = GetParam();
    // The model takes no argument and reads the global stats, so the preset has to be in place
    // before the call.
    stats = c.preset();
    const auto model = statisticsPageModel();
    EXPECT_EQ(model.strength, c.strength);
    EXPECT_EQ(model.fortification, c.fortification);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& e = model.elements[i];
        // Names the element in a failure, since the comparison below would otherwise show four
        // strings without saying whose they are.
        SCOPED_TRACE(e.element);
        EXPECT_EQ((std::vector<std::string>{e.arrow1, orDash(e.arrow2), e.area1, orDash(e.area2)}), c.elements[i]);
    }
}

// The figures follow from the damage base. With D = 66 the fire and ice arrows spread a fifth
// either way (52 - 80), poison a half (33 - 99), and lightning runs from 1 to twice the base (1 -
// 132). Strength works like fire: 10 gives 8 - 12 and 50 gives 40 - 60. The last argument puts the
// case name into the test name, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Presets, StatisticsPage,
    ::testing::Values(
        PageCase{"newGame", newGameStats, "Damage: 8 - 12", "locked",
                 {{"Damage: none", "Burn: locked", "locked", "Burning ground: locked"},
                  {"Damage: none", "Chain damage: locked", "locked", "Chain damage: locked"},
                  {"Damage: none", "-", "locked", "-"},
                  {"Damage: none", "Poisoning: locked", "locked", "-"}}},
        // Strength 50 and arcane power's arrow 16 make D = 66; its spell factor is 27.
        PageCase{"prologue", prologueStats, "Damage: 40 - 60", "Durability: 2500 / 2500",
                 {{"Damage: 52 - 80", "Burn: 38 - 58", "Damage: 108 - 162", "Burning ground: 86 - 130"},
                  {"Damage: 1 - 132", "Chain damage: 1 - 32", "Damage: 1 - 216", "Chain damage: 1 - 54"},
                  {"Damage: 52 - 80", "-", "Damage: 21 - 33", "-"},
                  {"Damage: 33 - 99", "Poisoning: 24 - 72", "Poisoning: 54 - 162", "-"}}},
        // Every element at 8 with a new game's strength 10 and arcane power 1 (arrow 2, spell 10).
        PageCase{"everyElementAtTop", everyElementAtTop, "Damage: 8 - 12", "locked",
                 {{"Damage: 9 - 15", "Burn: 6 - 10", "Damage: 48 - 72", "Burning ground: 40 - 60"},
                  {"Damage: 1 - 24", "Chain damage: 1 - 4", "Damage: 1 - 100", "Chain damage: 1 - 20"},
                  {"Damage: 9 - 15", "-", "Damage: 8 - 12", "-"},
                  {"Damage: 6 - 18", "Poisoning: 4 - 12", "Poisoning: 25 - 75", "-"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatisticsPageFormats, RangesRoundOutwards) {
    // A fifth of 66 is 13.2, so the ends are 52.8 and 79.2; the lower goes down to 52 and the
    // upper up to 80. Whole ends, as in the next case, stay as they are, and a zero base still
    // gives a range.
    EXPECT_EQ(rangeText(66, 0.2), "52 - 80");
    EXPECT_EQ(rangeText(10, 0.5), "5 - 15");
    EXPECT_EQ(rangeText(0, 0.2), "0 - 0");
}

// ---- the enemies page ----

EnemyDefinition enemyOf(const std::string& image, int count, double hp, double damage, std::string type = "regular") {
    EnemyDefinition e;
    e.image = image;
    e.enemyCount = count;
    e.hp = hp;
    e.damage = damage;
    e.enemyType = std::move(type);
    return e;
}

// A wave without a count stands for a single line, so its enemies are just its amount; with a
// count they are amount times count.
SpawnWave wave(const std::string& name, int amount, std::optional<int> count) {
    SpawnWave w;
    w.name = name;
    w.amount = amount;
    w.count = count;
    return w;
}

class EnemiesPage : public ::testing::Test {
protected:
    void SetUp() override {
        language = "en";
        ASSERT_TRUE(loadTexts());
    }
};

// The level has five kinds but yields three cards, in the order a, c, d. Kind b has no count of
// its own and e has no wave in the level's order.
TEST_F(EnemiesPage, FiveKindsOneOnlySummonedGiveThreeCardsWithTheirFigures) {
    LevelDefinition level;
    level.enemies["a"] = enemyOf("skeleton", 25, 40, 5);
    level.enemies["b"] = enemyOf("skeleton", 0, 30, 3); // only summoned
    level.enemies["c"] = enemyOf("creature", 2, 900, 0, "summoner");
    // The summoner's own damage is 0, so its attack figure has to come from the kind named here:
    // the model looks up b among the level's enemies and multiplies its damage by the amount
    // summoned.
    level.enemies["c"].enemyToSummon = "b";
    level.enemies["c"].enemyToSummonAmount = 4;
    level.enemies["d"] = enemyOf("dark_boss", 1, 416000, 100, "dark_boss");
    level.enemies["e"] = enemyOf("worm", 3, 50, 2);
    level.order = {wave("a", 4, 3), wave("a", 4, 3), wave("a", 1, std::nullopt), wave("c", 2, std::nullopt),
                   wave("d", 1, std::nullopt)};

    const auto page = enemiesPageModel(&level, 40, 101);
    // The title runs one below the level number passed in: 40 reads "Level 39", and the last
    // level, 101, reads "Level 100".
    EXPECT_EQ(page.title, "Level 39");
    EXPECT_FALSE(page.closing);
    ASSERT_EQ(page.cards.size(), 3u);
    for (const auto& card : page.cards) EXPECT_NE(card.key, "b");
    EXPECT_EQ(page.cards[0].key, "a");
    EXPECT_EQ(page.cards[0].amount, 25); // 3 x 4 + 3 x 4 + 1
    EXPECT_EQ(page.cards[1].key, "c");
    EXPECT_EQ(page.cards[1].attack, "12"); // 4 summoned of attack 3
    EXPECT_EQ(page.cards[2].key, "d");
    // Thousands are shortened: 15000 keeps one decimal, while 416000 in the next figure has none.
    EXPECT_EQ(page.cards[2].attack, "15.0k"); // 100 x 150
    EXPECT_EQ(page.cards[2].hp, "416k");
}

// Two separate conditions close the page: the level number reaching the last one, even with a
// definition at hand, and a missing definition. Level 100 of 101 is still an ordinary page.
TEST_F(EnemiesPage, TheLastLevelAndNoLevelGiveTheClosingPage) {
    LevelDefinition level;
    level.enemies["a"] = enemyOf("skeleton", 1, 1, 1);
    EXPECT_TRUE(enemiesPageModel(&level, 101, 101).closing);
    EXPECT_EQ(enemiesPageModel(&level, 101, 101).title, "Level 100");
    EXPECT_TRUE(enemiesPageModel(nullptr, 102, 101).closing);
    EXPECT_FALSE(enemiesPageModel(&level, 100, 101).closing);
}

// The expected fills are value x 100 / base, held between 0 and 1: 1 on 150 gives 100 / 150, or
// two thirds; 0.5 on 200 gives a quarter; 3 on 150 would be 2 and stops at 1; a negative value
// leaves the bar empty.
TEST(StarBars, FillByValueOverBaseCappedAtTheBar) {
    struct Case { double value, base, fill; };
    for (const auto& c : {Case{1, 150, 2.0 / 3}, Case{1.5, 150, 1}, Case{0.5, 150, 1.0 / 3}, Case{3, 150, 1},
                          Case{0.5, 200, 0.25}, Case{2, 200, 1}, Case{-1, 150, 0}}) {
        EXPECT_NEAR(starFill(c.value, c.base), c.fill, 1e-9) << c.value << " on " << c.base;
    }
}

TEST_F(EnemiesPage, ResistSpecialShowsTheResistIcon) {
    LevelDefinition level;
    auto e = enemyOf("ice_monster", 1, 10, 1);
    Resistances r;
    // The flag beside the factor is the special resistance, and it is what switches the icon. Fire
    // keeps its default and so its plain shop icon.
    r.ice = {0.5, true};
    e.resistances = std::make_shared<const Resistances>(r);
    level.enemies["a"] = e;
    const auto page = enemiesPageModel(&level, 5, 101);
    ASSERT_EQ(page.cards.size(), 1u);
    // Ice is second on the card, whereas the statistics page has lightning second; an index can't
    // be carried over from one page to the other.
    EXPECT_EQ(page.cards[0].effects[1].icon, "ice_shop_resist.png");
    EXPECT_EQ(page.cards[0].effects[0].icon, "fire_shop.png");
}

// ---- the panel ----

class LevelLibraryPanel : public testing::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ASSERT_TRUE(loadTexts());
        levelsLoader::run();
        VELMAR.setSinglePlayerLines();
        stats = newGameStats();
        stats.level = 3;
        (*effects)["gold_arrow"] = otherAnimations::buildEffect("gold_arrow");
    }

    // Opens a panel as the battle would: parameters moved in, init, then insertion into the
    // interface group. The returned pointer keeps the object alive after it leaves the stage, so a
    // test can still ask whether it was removed.
    std::shared_ptr<LevelLibrary> open() {
        LevelLibraryParams params;
        params.callback = [this](const LevelLibraryParams&) { ++callbacks; };
        auto panel = levelLibrary::create(std::move(params));
        panel->init();
        game->interfaceGroup->insert(panel);
        return panel;
    }
    // Searches by name, and the names repeat from panel to panel, so a test that opens several
    // takes the previous one down first.
    std::shared_ptr<engine::DisplayObject> button(const std::string& name) { return harness.find(name); }

    int callbacks = 0;
};

TEST_F(LevelLibraryPanel, ContinueAndShopEachTakeThePanelDownAndCallBackOnce) {
    for (const auto& [name, action] : std::vector<std::pair<std::string, std::string>>{
             {"continue", "level"}, {"goToShop", "chooseShopScene"}}) {
        SCOPED_TRACE(name);
        // Both buttons are tried within one fixture, so the count and the action left by the first
        // round must be cleared before the second.
        callbacks = 0;
        props.levelFinishedAction = "";
        auto panel = open();
        press(button(name));
        EXPECT_EQ(props.levelFinishedAction, action);
        EXPECT_EQ(callbacks, 1);
        EXPECT_TRUE(panel->isRemoved());
        EXPECT_TRUE(panel->fakeBg->isRemoved());
        // A second removal must do nothing more; otherwise the battle would be told twice that the
        // panel has closed.
        panel->removeLevelLibrary();
        EXPECT_EQ(callbacks, 1);
    }
}

TEST_F(LevelLibraryPanel, SaveOpensTheSaveScreenAsAPopupAndThePanelStays) {
    auto panel = open();
    press(button("save"));
    // Gives the scene change frames to run in before the entered scenes are counted.
    harness.stepFrames(2);
    ASSERT_EQ(enteredCount("saveGameScene"), 1);
    // The pointer form of any_cast yields null on a different type instead of throwing, so a wrong
    // parameter type ends in the assertion below.
    const auto* params = std::any_cast<SaveSceneParams>(&enteredParams["saveGameScene"]);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->type, "save");
    EXPECT_TRUE(params->isPopup);
    EXPECT_FALSE(panel->isRemoved());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(LevelLibraryPanel, TheBlockerSwallowsFieldTouchesAndThePauseButtonStaysOnTop) {
    auto panel = open();
    EXPECT_TRUE(harness.tap(160, 30));
    // The first child is drawn furthest back, so the blocker lies under the other members of the
    // interface group and they remain reachable above it.
    EXPECT_EQ(game->interfaceGroup->children().front(), panel->fakeBg);
}

TEST_F(LevelLibraryPanel, APageShowsTheAccuracyOfTheLevelPlayed) {
    // Stored before the panel opens, because the page takes its figures while it is built. Two
    // hits and one miss make 66.7 percent, shown as 67.
    statistics.store("arrowHitOnCurrLevel", 2.0);
    statistics.store("arrowMissOnCurrLevel", 1.0);
    open();
    const auto accuracy = std::dynamic_pointer_cast<engine::Text>(harness.find("accuracy"));
    ASSERT_TRUE(accuracy);
    EXPECT_EQ(accuracy->text(), "67%");
}

// In either language the element figures of the left column end before the right column begins, and
// those of the right column inside the panel.
TEST_F(LevelLibraryPanel, EveryFigureLineStaysInItsColumn) {
    for (const char* lang : {"en", "pl"}) {
        // The two presets bring different texts: a new game mostly "locked" and "none", the
        // prologue long ranges such as "Burning ground: 86 - 130".
        for (auto preset : {newGameStats, prologueStats}) {
            SCOPED_TRACE(lang);
            language = lang;
            ASSERT_TRUE(loadTexts());
            stats = preset();
            // Assigning the preset overwrote the level chosen in the setup, so it is set again.
            stats.level = 3;
            auto panel = open();
            const auto page = harness.find("statisticsPage");
            ASSERT_TRUE(page);
            int lines = 0;
            for (const auto& child : std::static_pointer_cast<engine::Group>(page)->children()) {
                auto line = std::dynamic_pointer_cast<engine::Text>(child);
                if (!line || line->fontSize() != 8 || line->y < 96) continue; // the element blocks only
                ++lines;
                // A line may be squeezed horizontally to fit, so its drawn end is the width times
                // the scale, not the bare width.
                const float end = line->x + line->width() * line->xScale;
                // Where a line starts decides its column: left of 150 it must end by 150,
                // otherwise by 310.
                EXPECT_LE(end, line->x < 150 ? 150.0f : 310.0f) << line->text();
            }
            // Guards the filter above: if the font size or the position of the blocks changed, the
            // loop would skip the lines and pass without checking them.
            EXPECT_GE(lines, 12);
            // Without this the next round's search by name could find the old page.
            panel->removeLevelLibrary();
        }
    }
    language = "en";
    ASSERT_TRUE(loadTexts());
}

// A level of many kinds shows three cards, each below the title and above the panel's buttons.
TEST_F(LevelLibraryPanel, ThreeEnemyCardsFitBetweenTheTitleAndTheButtons) {
    stats.level = 50; // six kinds
    auto panel = open();
    const auto page = std::static_pointer_cast<engine::Group>(harness.find("enemiesPage"));
    ASSERT_TRUE(page);
    const auto continueButton = std::dynamic_pointer_cast<GameButton>(button("continue"));
    ASSERT_TRUE(continueButton && continueButton->normal);
    // The button's picture is centred on its origin, so its top edge is half a height up;
    // converting to content coordinates makes it comparable with cards in another group.
    const float buttonsTop = continueButton->localToContent({0, -continueButton->normal->height() / 2}).y;
    std::shared_ptr<engine::Text> title;
    int cards = 0;
    float previousBottom = 0;
    for (const auto& child : page->children()) {
        // Takes the first text among the children as the title, so the title has to be inserted
        // ahead of the cards, which are measured against it.
        if (!title) title = std::dynamic_pointer_cast<engine::Text>(child);
        if (child->name != "enemyCard") continue;
        ++cards;
        const float top = child->localToContent({0, 0}).y; // anchored at its top left
        const float bottom = child->localToContent({0, child->height()}).y;
        // The first card is held against the title's lower edge, and later ones also against the
        // card before, so this checks for overlaps as well as the top margin.
        EXPECT_GT(top, std::max(previousBottom, title->localToContent({0, title->height() / 2}).y));
        EXPECT_LT(bottom, buttonsTop);
        previousBottom = bottom;
    }
    EXPECT_EQ(cards, 3);
}

// Before the last level the closing picture stands above the panel's buttons.
TEST_F(LevelLibraryPanel, TheClosingPictureClearsTheButtons) {
    // The last level number, which gives the closing page instead of enemy cards.
    stats.level = 101;
    open();
    const auto picture = harness.find("lastLevelPicture");
    ASSERT_TRUE(picture);
    const float bottom = picture->localToContent({0, 0}).y; // anchored at its bottom centre
    for (const char* name : {"continue", "save", "goToShop"}) {
        const auto b = std::dynamic_pointer_cast<GameButton>(button(name));
        ASSERT_TRUE(b && b->normal) << name;
        EXPECT_LT(bottom, b->localToContent({0, -b->normal->height() / 2}).y) << name;
    }
}

// A drag event at x and time t, as the touch manager hands it to the content.
engine::TouchEvent event(engine::TouchPhase phase, float x, double t) {
    engine::TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.timeMs = t;
    return e;
}

struct DragCase {
    const char* name;
    double originX; // the visible area's origin (negative with side borders)
    std::vector<std::pair<float, double>> moves; // finger x, time
    // Where the content stands after the moves, before the finger lifts.
    float expectedAfterMoves;
    bool flings;
};

class LevelLibraryDrag : public LevelLibraryPanel, public ::testing::WithParamInterface<DragCase> {};

// The content starts at 5, its right bound, and follows the finger one to one: from 200 to 160 it
// moves by -40 and ends at -35. On release it may run on, but never past either bound.
TEST_P(LevelLibraryDrag, TheContentFollowsWithinItsBoundsAndFlingsOnlyFromFiveSamples) {
    const auto& c = GetParam();
    // Widens the area by the border on both sides: an origin of -20 gives a width of 360. The
    // bounds checked below stay the same.
    VELMAR.setGeometry(c.originX, 0, 320 - 2 * c.originX, 480);
    auto panel = open();
    EXPECT_FLOAT_EQ(LevelLibrary::minX(), -325);
    panel->dragTouch(event(engine::TouchPhase::Began, 200, 0));
    for (const auto& [x, t] : c.moves) panel->dragTouch(event(engine::TouchPhase::Moved, x, t));
    EXPECT_FLOAT_EQ(panel->content->x, c.expectedAfterMoves);
    const auto& last = c.moves.back();
    // Lifts at the place and time of the last move, so the release itself adds no distance or
    // speed.
    panel->dragTouch(event(engine::TouchPhase::Ended, last.first, last.second));
    harness.stepMs(600);
    if (c.flings) {
        EXPECT_LT(panel->content->x, c.expectedAfterMoves);
    } else {
        EXPECT_FLOAT_EQ(panel->content->x, c.expectedAfterMoves);
    }
    EXPECT_GE(panel->content->x, LevelLibrary::minX());
    EXPECT_LE(panel->content->x, LevelLibrary::maxX);
}

// The cases part the conditions for a fling. Four moves are too few; five at the same instant have
// no time between them to give a speed; five spread over 40 ms do fling. The move to 400 would put
// the content at 205 and is held at 5.
INSTANTIATE_TEST_SUITE_P(
    Drags, LevelLibraryDrag,
    ::testing::Values(
        DragCase{"slowFourMovesStay", 0, {{190, 100}, {180, 200}, {170, 300}, {160, 400}}, -35, false},
        DragCase{"fastStrokeFlingsToTheLeftBound", 0,
                 {{190, 10}, {170, 20}, {150, 30}, {130, 40}, {110, 50}}, -85, true},
        DragCase{"sameInstantSamplesNeverFling", 0,
                 {{190, 10}, {180, 10}, {170, 10}, {160, 10}, {150, 10}}, -45, false},
        DragCase{"pastTheRightBoundStaysAtFive", 0, {{300, 10}, {400, 20}}, 5, false},
        DragCase{"withSideBorders", -20, {{190, 100}, {180, 200}, {170, 300}, {160, 400}}, -35, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLibraryPanel, AFlingAgainstTheLeftBoundStopsThere) {
    auto panel = open();
    panel->dragTouch(event(engine::TouchPhase::Began, 300, 0));
    // Six moves of 40 bring the content from 5 to -235 in 30 ms, leaving 90 to the bound at -325,
    // which the fling must reach and not overrun.
    for (int i = 1; i <= 6; ++i) panel->dragTouch(event(engine::TouchPhase::Moved, 300 - 40.0f * i, i * 5.0));
    panel->dragTouch(event(engine::TouchPhase::Ended, 60, 30));
    harness.stepMs(600);
    EXPECT_FLOAT_EQ(panel->content->x, LevelLibrary::minX());
}

// ---- pictures ----

class LevelLibraryScreenshot : public testing::MediaFixture {
protected:
    LevelLibraryScreenshot() : MediaFixture(drawnSettings()) {}
    // Builds by hand the little of a battle that the panel needs: the platform, the global tables,
    // a game with an interface group, and a plain field inserted first so that it is drawn behind.
    void SetUp() override {
        MediaFixture::SetUp();
        installBattlePlatform({&harness.runtime(), nullptr, audio.get(), nullptr, nullptr});
        ASSERT_TRUE(loadTexts());
        language = "en";
        prepareArmory();
        prepareMagic();
        levelsLoader::run();
        VELMAR.setSinglePlayerLines();
        game = gameController::create(1);
        game->interfaceGroup = engine::Group::create();
        auto field = engine::Rectangle::create(320, 480);
        field->setReferencePoint(engine::ReferencePoint::TopLeft);
        field->setFillColor(70, 110, 60);
        harness.stage()->insert(field);
        harness.stage()->insert(game->interfaceGroup);
        auto effects = std::make_shared<AnimationMap>();
        (*effects)["gold_arrow"] = otherAnimations::buildEffect("gold_arrow");
        game->otherAnimations = effects;
    }
    // Undoes the setup in reverse: the game goes before the platform it was created on, and both
    // before the media fixture.
    void TearDown() override {
        game.reset();
        uninstallBattlePlatform();
        MediaFixture::TearDown();
    }
};

TEST_F(LevelLibraryScreenshot, BothPagesDraw) {
    // The prologue owns its elements, so the second picture shows figures rather than locked
    // lines.
    stats = prologueStats();
    stats.level = 45;
    auto panel = levelLibrary::create({});
    panel->init();
    game->interfaceGroup->insert(panel);
    harness.stepFrames(2);
    EXPECT_TRUE(screenshot("levelLibrary_enemies.png"));
    // Moves the content straight to its left bound, where the statistics page is in view, without
    // a drag or a fling.
    panel->content->x = LevelLibrary::minX();
    harness.stepFrames(1);
    EXPECT_TRUE(screenshot("levelLibrary_statistics.png"));
}

} // namespace
} // namespace velmar
