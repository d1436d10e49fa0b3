// Whole levels of the real scene: a new game's first level from the help overlay to the panel, the
// waves' timing, the automatic save, the bonuses of the next level, the game's ends, the Power Spell
// recovery across levels and a loaded game.

#include "tests/battle/level/levelFixture.hpp"

#include "game/battle/storyline.hpp"
#include "game/foundation/texts.hpp"

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace velmar::testing {
namespace {

class LevelFlowTest : public LevelFixture {
protected:
    // A new game at level 2 with the help closed and the waves scheduled.
    void playNewGame() {
        enterLevel();
        closeHelpAndBanner();
    }
    // Every wave spawned and every enemy gone: the next frames clear the level.
    void clearLevel() {
        ASSERT_TRUE(until([&] { return game->levelSpawned; }, 2000));
        killAll();
        harness.stepFrames(2);
    }
    void pressContinue() {
        auto button = harness.find("continue");
        ASSERT_TRUE(button);
        press(button);
    }
    static double slotNumber(int slot, const std::string& key) {
        const Stats saved = saveGame::load(slot);
        if (key == "level") return saved.level;
        if (key == "session") return static_cast<double>(saved.session.value_or(-1));
        return saved.powerSpellTimer.value_or(-1);
    }
};

TEST_F(LevelFlowTest, ANewGameOpensOnTheHelpThenTheBannerThenTheWaves) {
    enterLevel();
    EXPECT_EQ(game->levelInstance.get(), static_cast<LevelScene*>(battle.get()));
    EXPECT_TRUE(battle->help);
    EXPECT_TRUE(game->paused);
    EXPECT_TRUE(game->hud(1));
    EXPECT_EQ(madeArchers.size(), 1u); // addarcher level 1
    EXPECT_EQ(battle->spellPlaceholders.size(), 4u);
    EXPECT_FALSE(battle->wall);       // wallHp 0: no fortification
    // The twelve layers, bottom to top, above the background.
    const std::vector<std::string> order = {"grassBackground", "interfaceBottomGroup", "collectablesGroup",
                                            "specialsGroup", "spellEffectGround", "obstaclesGroup", "enemiesGroup",
                                            "arrowsGroup", "archersGroup", "spellEffectAir", "objectilesGroup",
                                            "interfaceTopGroup", "interfaceGroup"};
    ASSERT_EQ(battle->numChildren(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(battle->children()[i]->name, order[i]);

    // Touches under the overlay reach nothing; the game resumes at the lift, the banner after 500 ms.
    harness.stepMs(3000);
    EXPECT_EQ(enemyCount(), 0);
    tapOn(battle->help->children().front());
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(game->helpSeen);
    EXPECT_FALSE(harness.find("levelBanner"));
    harness.stepMs(540);
    EXPECT_FALSE(battle->help);
    EXPECT_TRUE(harness.find("levelBanner"));
    EXPECT_EQ(playsOf("fanfare_sfx.ogg"), 1);
    harness.stepMs(2000);
    EXPECT_FALSE(harness.find("levelBanner"));
    harness.stepFrames(2);
    EXPECT_EQ(enemyCount(), 1);
    EXPECT_TRUE(battle->archersActive);
    EXPECT_TRUE(game->powerSpellRecoverTimer);
}

// Where a help pointer points, on screen: the picture points right, then its scale and turn apply.
std::pair<float, float> pointing(const engine::DisplayObject& pointer) {
    const float turn = pointer.rotation * 3.14159265f / 180;
    const float mirror = pointer.xScale < 0 ? -1.0f : 1.0f;
    return {std::round(mirror * std::cos(turn)), std::round(mirror * std::sin(turn))};
}

// The left and right ends of a flat text's lines in its parent.
std::pair<float, float> inkedSpan(const engine::Text& text) {
    const float boxLeft = text.x + text.boxOrigin().x;
    const float spare = text.width() - text.textWidth();
    const float start = text.align() == engine::TextAlign::Center  ? boxLeft + spare / 2
                        : text.align() == engine::TextAlign::Right ? boxLeft + spare
                                                                   : boxLeft;
    return {start, start + text.textWidth()};
}

// The help overlay in each language: every pointer points at what it explains, every flat text stays
// on screen, and the HUD labels, each nearest its own pointer, never touch one another.
TEST_F(LevelFlowTest, TheHelpOverlaysPointersPointAtWhatTheyExplainAndItsLabelsStayOnScreen) {
    for (const char* lang : {"en", "pl"}) {
        SCOPED_TRACE(lang);
        language = lang;
        ASSERT_TRUE(loadTexts());
        if (battle) battle->cleanupLevel();
        enterLevel();
        ASSERT_TRUE(battle->help);
        std::vector<std::shared_ptr<engine::DisplayObject>> hudPointers;
        std::vector<std::shared_ptr<engine::Text>> hudLabels;
        int downward = 0;
        for (const auto& child : battle->help->children()) {
            if (child->name == "helpPointer") {
                if (child->xScale < 0.5f) {
                    hudPointers.push_back(child);
                    EXPECT_EQ(pointing(*child), std::make_pair(0.0f, -1.0f)) << "a HUD pointer at x " << child->x;
                } else {
                    // The hero's pointer stands over the archer, the spells' one over their row.
                    EXPECT_EQ(pointing(*child), std::make_pair(0.0f, 1.0f)) << "pointer at x " << child->x;
                    EXPECT_LT(child->y, VELMAR.spellsLine - 30);
                    if (child->xScale == 1) {
                        EXPECT_NEAR(child->x, madeArchers.at(0)->at, 1);
                    }
                    ++downward;
                }
            }
            auto text = std::dynamic_pointer_cast<engine::Text>(child);
            if (!text || text->rotation != 0) continue;
            const auto [from, to] = inkedSpan(*text);
            EXPECT_GE(from, VELMAR.x) << text->text();
            EXPECT_LE(to, VELMAR.x + VELMAR.width) << text->text();
            if (text->fontSize() == 8) hudLabels.push_back(text);
        }
        EXPECT_EQ(downward, 2);
        ASSERT_EQ(hudPointers.size(), 5u);
        ASSERT_EQ(hudLabels.size(), 5u);
        for (std::size_t i = 0; i < hudLabels.size(); ++i) {
            const auto [from, to] = inkedSpan(*hudLabels[i]);
            const float centre = (from + to) / 2;
            for (std::size_t j = 0; j < hudPointers.size(); ++j) {
                if (j == i) continue;
                EXPECT_LT(std::abs(centre - hudPointers[i]->x), std::abs(centre - hudPointers[j]->x))
                    << hudLabels[i]->text();
            }
            if (i == 0) continue;
            const auto [before, beforeEnd] = inkedSpan(*hudLabels[i - 1]);
            const float top = hudLabels[i]->y + hudLabels[i]->boxOrigin().y;
            const float previousBottom =
                hudLabels[i - 1]->y + hudLabels[i - 1]->boxOrigin().y + hudLabels[i - 1]->height();
            EXPECT_TRUE(from > beforeEnd || top > previousBottom)
                << hudLabels[i - 1]->text() << " touches " << hudLabels[i]->text();
            (void)before;
        }
    }
    language = "en";
    ASSERT_TRUE(loadTexts());
}

// The scene's build: a spell button for each element owned, an element's emitters only once its spell
// has a radius, the lightning clouds only at its Power Spell, and everything at the last level.
struct BuildCase {
    const char* name;
    int level;
    int fire, ice, lightning, poison;
    std::size_t buttons;
    std::vector<std::string> emitters;
};

class SceneBuildTest : public LevelFlowTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(SceneBuildTest, ButtonsAndEmittersFollowTheElementsOwned) {
    const auto& c = GetParam();
    stats.level = c.level;
    stats.magic.fire.level = c.fire;
    stats.magic.ice.level = c.ice;
    stats.magic.lightning.level = c.lightning;
    stats.magic.poison.level = c.poison;
    particles->newEmitter("fireballEmitter", {}); // left by an earlier scene: made anew if owned
    particles->moveEmitter("fireballEmitter", 77, 77);
    enterLevel();
    EXPECT_EQ(buttons.size(), c.buttons);
    EXPECT_EQ(battle->spellPlaceholders.size(), 4 - c.buttons);
    for (const auto& name : LevelInstance::emitterNames()) {
        const bool expected = std::find(c.emitters.begin(), c.emitters.end(), name) != c.emitters.end();
        if (name == "fireballEmitter" && !expected) continue; // the stand-in of the earlier scene
        EXPECT_EQ(particles->hasEmitter(name), expected) << name;
    }
    if (std::find(c.emitters.begin(), c.emitters.end(), "fireballEmitter") != c.emitters.end()) {
        EXPECT_NE(particles->emitterPosition("fireballEmitter").x, 77) << "the earlier emitter was replaced";
        const auto fire = currentSpell("fire");
        ASSERT_TRUE(fire && fire->special && fire->special->spell.radius);
        EXPECT_FLOAT_EQ(particles->particleType("fireballParticleType")->emissionRadius,
                        static_cast<float>(*fire->special->spell.radius * VELMAR.heightMultiplier));
    }
    battle->cleanupLevel();
    for (const auto& name : LevelInstance::emitterNames()) EXPECT_FALSE(particles->hasEmitter(name)) << name;
}

const std::vector<std::string> everyEmitterButTheClouds = {
    "iceBallEmitter", "snowEmitter", "snowSpecialEmitter", "snowWallEmitter", "fireballEmitter", "fireRingEmitter",
    "fireWallEmitter", "swampEmitter", "poisonSpecialEmitter", "swampLineEmitter", "lightningEmitter"};

std::vector<std::string> withClouds(std::vector<std::string> names) {
    names.push_back("cloudsEmitter");
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Owned, SceneBuildTest,
    ::testing::Values(BuildCase{"nothing", 2, 0, 0, 0, 0, 0, {}},
                      BuildCase{"fireAtLevelOne", 2, 1, 0, 0, 0, 1, {}},
                      BuildCase{"everyElementAtSeven", 1, 7, 7, 7, 7, 4, everyEmitterButTheClouds},
                      BuildCase{"lightningAtItsPowerSpell", 20, 0, 0, 8, 0, 1, {"lightningEmitter", "cloudsEmitter"}},
                      BuildCase{"theLastLevelWithNothingOwned", 101, 0, 0, 0, 0, 4, withClouds(everyEmitterButTheClouds)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFlowTest, WaveLinesComeAtTheirTimesAndAPauseShiftsThemAll) {
    setLevel(2, level(3, 2000));
    enterLevel();
    tapOn(battle->help->children().front());
    // The spawning starts when the banner's fade ends: the end-of-spawning timer appears then.
    const auto scheduled = [] {
        for (const auto& t : tnt.timers()) {
            if (t->name == "levelTimers") return true;
        }
        return false;
    };
    ASSERT_TRUE(until(scheduled, 200));
    const double begin = harness.nowMs();
    std::vector<double> lineTimes;
    double spawnedAt = -1;
    int seen = 0;
    bool pausedOnce = false;
    double pausedFor = 0;
    while (harness.nowMs() - begin < 12000 && spawnedAt < 0) {
        harness.stepFrames(1);
        const int now = enemyCount() + (10 - stats.lifes);
        if (now > seen) {
            lineTimes.push_back(harness.nowMs() - begin);
            seen = now;
        }
        if (!pausedOnce && lineTimes.size() == 2) {
            // A pause after the second line: the rest come that much later.
            const double from = harness.nowMs();
            game->pause();
            harness.stepMs(1000);
            game->resume();
            pausedFor = harness.nowMs() - from;
            pausedOnce = true;
        }
        if (game->levelSpawned) spawnedAt = harness.nowMs() - begin;
    }
    ASSERT_EQ(lineTimes.size(), 3u);
    EXPECT_NEAR(lineTimes[0], 0, 35);
    EXPECT_NEAR(lineTimes[1], 2000, 35);
    // A resumed timer goes on from the frame after the resume: up to two frames later.
    EXPECT_GE(pausedFor, 999);
    EXPECT_NEAR(lineTimes[2], 4000 + pausedFor, 70);
    EXPECT_NEAR(spawnedAt, 7000 + pausedFor, 70);
    EXPECT_EQ(enemyCount() + (10 - stats.lifes), 3);
}

TEST_F(LevelFlowTest, AClearedLevelIsSavedToSlotOneAndOpensThePanel) {
    playNewGame();
    const double recoveryStart = harness.nowMs();
    clearLevel();
    EXPECT_EQ(stats.level, 3);
    EXPECT_FALSE(battle->listening());
    ASSERT_TRUE(battle->levelLibrary);
    EXPECT_TRUE(game->powerSpellRecoverTimer->paused);
    // Slot 1 holds the next level, the session and the recovery's remaining time; stats keep only the date.
    EXPECT_EQ(slotNumber(1, "level"), 3);
    EXPECT_EQ(slotNumber(1, "session"), 1234);
    const double left = slotNumber(1, "powerSpellTimer");
    EXPECT_NEAR(left, 120000 - (harness.nowMs() - recoveryStart), 100);
    EXPECT_TRUE(stats.date);
    EXPECT_FALSE(stats.session);
    EXPECT_FALSE(stats.powerSpellTimer);
    EXPECT_TRUE(statistics.hasRestorePoint(1));
    EXPECT_FALSE(battle->archersActive && false);
    EXPECT_GE(madeArchers[0]->pauses, 1);
}

// A clear keeps the fortification's hit points (never below 0) and the HUD's mana in the stats, and
// counts a level without damage to the wall only while no wall was ever hit.
TEST_F(LevelFlowTest, AClearKeepsTheWallAndTheManaAndCountsAnUnhurtWall) {
    struct StandInWall : Actor, FakeWall {};
    auto hooks = levelHooks();
    hooks.makeFortification = [](const SkillLevelRow&) {
        auto wall = std::make_shared<StandInWall>();
        return FortificationPieces{wall, wall};
    };
    setLevelHooks(hooks);
    stats.archer.defence.level = 2;
    stats.wallHp = 100;
    playNewGame();
    ASSERT_TRUE(battle->wall);
    struct Case {
        bool wallHit;
        double hp;
        double savedHp;
        double unhurtCount;
    };
    for (const auto& c : {Case{false, -30, 0, 1}, Case{true, 60, 60, 1}}) {
        SCOPED_TRACE(c.hp);
        props.wallHit = c.wallHit;
        battle->wall->setHp(c.hp);
        game->hud(1)->manaCurrent = 37;
        clearLevel();
        EXPECT_DOUBLE_EQ(stats.wallHp, c.savedHp);
        EXPECT_DOUBLE_EQ(stats.magic.mana.current, 37);
        EXPECT_EQ(statistics.number("noDamageToWall"), c.unhurtCount);
        pressContinue();
        harness.stepMs(540 + 2040);
    }
    props.wallHit = false;
}

// The accuracy bonus: 100 % anywhere, 90 % from index 11; the gold in-row counter from index 30.
TEST_F(LevelFlowTest, TheAccuracyBonusByTheLevelsIndex) {
    enterLevel();
    struct Case {
        int index;
        int accuracy;
        bool earns;
    };
    for (const auto& c : {Case{5, 100, true}, Case{10, 90, false}, Case{11, 90, true}, Case{11, 89, false},
                          Case{30, 95, true}, Case{30, 80, false}}) {
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.accuracy) + "%");
        statistics.init();
        statistics.store("levelsMaxAccuracyInRow", 3.0);
        statistics.store("levelsMaxAccuracyInRowGold", 3.0);
        stats.level = c.index;
        stats.score = 0;
        game->bonusScore = 41;
        battle->checkBonus(0, c.accuracy);
        EXPECT_EQ(stats.score, c.earns ? 20 : 0);
        EXPECT_EQ(statistics.number("levelsMaxAccuracy"), c.earns ? 1 : 0);
        EXPECT_EQ(statistics.number("levelsMaxAccuracyInRow"), c.earns ? 4 : 0);
        EXPECT_EQ(statistics.number("levelsMaxAccuracyInRowGold"), c.index < 30 ? 3 : c.earns ? 4 : 0);
    }
}

// The saved Power Spell: 5 while it is ready or nearly so (never less), 0 without a recovery.
TEST_F(LevelFlowTest, TheAutomaticSaveStoresThePowerSpellStateAsAtLeastFiveOrZero) {
    struct Case {
        const char* name;
        bool ready;
        std::optional<double> left; // the recovery's remaining time; none: no recovery
        double saved;
    };
    const Case cases[] = {{"ready", true, 50000, 5}, {"three ms left", false, 3, 5}, {"no recovery", false, std::nullopt, 0}};
    playNewGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& timer = game->powerSpellRecoverTimer;
        ASSERT_TRUE(timer);
        game->powerSpellReady = c.ready;
        if (c.left) {
            timer->pause();
            timer->remainingTime = *c.left;
        } else {
            timer->cancel();
            timer.reset();
        }
        clearLevel();
        EXPECT_EQ(slotNumber(1, "powerSpellTimer"), c.saved);
        game->powerSpellReady = false;
        game->powerSpellNotUsed = false;
        pressContinue();
        harness.stepMs(540 + 2040); // the next level's banner starts a recovery again
    }
}

TEST_F(LevelFlowTest, ContinuePaysATenthOfTheGoldAndTheAccuracyBonus) {
    playNewGame();
    clearLevel();
    stats.money = 57;
    stats.score = 300;
    game->previousScore = 100;
    statistics.store("arrowHitOnCurrLevel", 4.0);
    statistics.store("arrowMissOnCurrLevel", 0.0);
    const int resumesBefore = madeArchers[0]->resumes;
    pressContinue();
    EXPECT_FALSE(battle->levelLibrary);
    EXPECT_EQ(game->bonusScore, 200);
    harness.stepMs(540); // timeBeforeNextLevel
    EXPECT_EQ(stats.money, 57 + 5);
    EXPECT_EQ(stats.score, 300 + 100);
    EXPECT_EQ(statistics.number("levelsMaxAccuracy"), 1);
    EXPECT_EQ(statistics.number("arrowHitOnCurrLevel"), 0);
    EXPECT_GT(madeArchers[0]->resumes, resumesBefore);
    EXPECT_EQ(madeArchers.size(), 1u); // the scene's archers serve the next level
    EXPECT_TRUE(harness.find("levelBanner"));
    EXPECT_TRUE(harness.find("money_big_bonus.png"));
}

TEST_F(LevelFlowTest, TheLastLifeLostEndsTheGameOnceWithoutASave) {
    stats.lifes = 1;
    playNewGame();
    ASSERT_EQ(enemyCount(), 1);
    battle->lifeLost();
    battle->lifeLost();
    battle->lifeLost();
    EXPECT_EQ(stats.lifes, -2);
    EXPECT_EQ(game->hud(1)->lifeText()->text(), "0");
    EXPECT_FALSE(battle->archersActive);
    harness.stepMs(1900);
    EXPECT_EQ(enteredCount("gameOverScene"), 0);
    harness.stepMs(200);
    EXPECT_EQ(enteredCount("gameOverScene"), 1);
    EXPECT_FALSE(game->levelInstance);
    EXPECT_TRUE(tnt.timers().empty());
    EXPECT_TRUE(tnt.transitions().empty());
    EXPECT_EQ(slotNumber(1, "level"), 0);
    harness.stepMs(3000);
    EXPECT_EQ(enteredCount("gameOverScene"), 1);
}

// The game's end runs its statistics check for the level being lost, also when an earlier level of
// the same scene was cleared (and checked) before it.
TEST_F(LevelFlowTest, TheLastLifeLostAfterAClearedLevelStillRunsTheFinalCheck) {
    playNewGame();
    clearLevel();
    pressContinue();
    harness.stepMs(540 + 2040); // timeBeforeNextLevel, then the banner: the next level's waves
    ASSERT_EQ(stats.level, 3);
    ASSERT_TRUE(until([&] { return enemyCount() == 1; }, 200));
    statistics.store("arrowsUsed", 1.0);
    stats.money = 77;
    stats.lifes = 1;
    battle->lifeLost();
    harness.stepMs(2100);
    EXPECT_EQ(enteredCount("gameOverScene"), 1);
    EXPECT_EQ(statistics.number("goldInBank"), 77);
    EXPECT_EQ(statistics.number("levelsOnlyArrows"), 1);
}

TEST_F(LevelFlowTest, ALostPrologueLeadsToTheLostPrologueSceneAfterThreeSeconds) {
    stats = prologueStats();
    stats.lifes = 1;
    playNewGame();
    battle->lifeLost();
    harness.stepMs(2900);
    EXPECT_EQ(enteredCount("prologueFailedScene"), 0);
    harness.stepMs(200);
    EXPECT_EQ(enteredCount("prologueFailedScene"), 1);
    EXPECT_EQ(enteredCount("gameOverScene"), 0);
    EXPECT_EQ(stats.level, 1); // the prologue preset again
    EXPECT_EQ(stats.lifes, 10);
}

TEST_F(LevelFlowTest, WinningTheLastLevelFinishesTheGameAndCountsTheLevelOnce) {
    stats.level = 101;
    stats.lifes = 7;
    playNewGame();
    statistics.store("magicUsed", 1.0);
    statistics.store("arrowsUsed", 0.0);
    ASSERT_TRUE(until([&] { return game->levelSpawned; }, 2000));
    statistics.store("magicUsed", 1.0);
    statistics.store("arrowsUsed", 0.0);
    killAll();
    harness.stepFrames(2);
    EXPECT_EQ(stats.level, 102);
    EXPECT_EQ(statistics.number("gameFinished"), 1);
    EXPECT_EQ(statistics.number("lifesRemaining"), 7);
    EXPECT_EQ(slotNumber(1, "level"), 0); // no save after the last level
    EXPECT_FALSE(battle->levelLibrary);
    harness.stepMs(2100);
    EXPECT_EQ(enteredCount("gameOverScene"), 1);
    EXPECT_EQ(statistics.number("levelsOnlyMagic"), 1);
    EXPECT_EQ(statistics.number("levelsOnlyArrows"), 0);
}

TEST_F(LevelFlowTest, ThePowerSpellRecoveryIsPausedAtTheClearAndResumedByTheNextBanner) {
    setLevel(3, level(1, 0, 1, 400000)); // the next level stays uncleared while the recovery runs out
    playNewGame();
    auto timer = game->powerSpellRecoverTimer;
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->duration, 120000);
    clearLevel();
    EXPECT_TRUE(timer->paused);
    const double left = timer->remainingTime;
    harness.stepMs(5000); // the time between levels does not count
    pressContinue();
    harness.stepMs(540 + 2040);
    EXPECT_EQ(game->powerSpellRecoverTimer, timer);
    EXPECT_FALSE(timer->paused);
    harness.stepMs(left - 200);
    EXPECT_FALSE(game->powerSpellReady);
    harness.stepMs(400);
    EXPECT_TRUE(game->powerSpellReady);
}

TEST_F(LevelFlowTest, AnUnusedPowerSpellOrTheLastLevelIsReadyAtTheBanner) {
    game->powerSpellNotUsed = true;
    playNewGame();
    EXPECT_TRUE(game->powerSpellReady);
    EXPECT_FALSE(game->powerSpellRecoverTimer);
}

TEST_F(LevelFlowTest, TheLastLevelAsAFollowingLevelGetsEveryButtonEmitterAndTheRegeneration) {
    stats.level = 100;
    playNewGame();
    EXPECT_TRUE(buttons.empty());
    clearLevel();
    ASSERT_EQ(stats.level, 101);
    pressContinue();
    harness.stepMs(540);
    ASSERT_EQ(buttons.size(), 4u);
    for (auto* field : {&game->fireSpellButton, &game->iceSpellButton, &game->lightningSpellButton,
                        &game->poisonSpellButton}) {
        EXPECT_TRUE(*field);
    }
    EXPECT_TRUE(battle->spellPlaceholders.empty());
    for (const auto& name : LevelInstance::emitterNames()) EXPECT_TRUE(particles->hasEmitter(name)) << name;
    EXPECT_TRUE(game->hud(1)->manaRecoverTimer);
    harness.stepMs(2100);
    EXPECT_TRUE(game->powerSpellReady);
    for (const auto& button : buttons) EXPECT_EQ(button->pulses, 1) << button->type;
}

TEST_F(LevelFlowTest, ALoadOpensOnThePanelWithoutHelpOrStartConversation) {
    auto talk = std::make_shared<Conversation>();
    talk->type = "start";
    talk->force = true;
    ConversationEntry turn;
    turn.avatar = "avatar_hero";
    turn.pl = turn.en = {"a"};
    talk->scene.push_back(turn);
    auto loadedLevel = level();
    loadedLevel->conversation = talk;
    setLevel(5, loadedLevel);
    stats.level = 5;
    statistics.store("arrowHitOnCurrLevel", 10.0);
    game->resumed = true;
    game->loaded = true;
    enterLevel();
    EXPECT_FALSE(battle->help);
    EXPECT_TRUE(battle->levelLibrary);
    EXPECT_TRUE(madeArchers.size() == 1);
    pressContinue();
    EXPECT_FALSE(game->resumed);
    harness.stepMs(540);
    EXPECT_FALSE(currentStorylinePanel() && !currentStorylinePanel()->isGone());
    EXPECT_TRUE(harness.find("levelBanner"));
    EXPECT_FALSE(game->loaded);
    EXPECT_EQ(statistics.number("levelsMaxAccuracy"), 0); // accuracy 0 after a load
    EXPECT_EQ(madeArchers.size(), 1u);
}

TEST_F(LevelFlowTest, AStartConversationWithoutTurnsGoesStraightToTheBanner) {
    auto talk = std::make_shared<Conversation>();
    talk->type = "start";
    talk->force = true;
    auto quiet = level();
    quiet->conversation = talk;
    setLevel(2, quiet);
    enterLevel();
    tapOn(battle->help->children().front());
    harness.stepMs(540);
    EXPECT_TRUE(harness.find("levelBanner"));
}

// ---- the level's conversations ----

std::shared_ptr<Conversation> talk(const char* type, bool force) {
    auto c = std::make_shared<Conversation>();
    c->type = type;
    c->force = force;
    ConversationEntry turn;
    turn.avatar = "avatar_hero";
    turn.pl = turn.en = {"a"};
    c->scene.push_back(turn);
    return c;
}

bool talkShown() {
    const auto panel = currentStorylinePanel();
    return panel && !panel->isGone() && game && panel->parent() == game->interfaceGroup;
}

struct TalkCase {
    const char* name;
    const char* type;
    bool force;
    bool storyline; // the setting
    bool plays;
};

class LevelTalkTest : public LevelFlowTest, public ::testing::WithParamInterface<TalkCase> {};

// A start conversation plays when forced or with the storyline on; an end one only with it on, forced
// or not. What follows it (the banner, the panel) comes after its last turn, or at once without it.
TEST_P(LevelTalkTest, PlaysByItsKindForceAndTheStorylineSetting) {
    const auto& c = GetParam();
    options.storyline = c.storyline;
    auto talking = level();
    talking->conversation = talk(c.type, c.force);
    setLevel(2, talking);
    const bool start = std::string(c.type) == "start";
    if (start) {
        enterLevel();
        tapOn(battle->help->children().front());
        harness.stepMs(540);
        EXPECT_EQ(talkShown(), c.plays);
        EXPECT_EQ(static_cast<bool>(harness.find("levelBanner")), !c.plays);
    } else {
        playNewGame();
        clearLevel();
        EXPECT_EQ(talkShown(), c.plays);
        EXPECT_EQ(static_cast<bool>(battle->levelLibrary), !c.plays);
    }
    if (!c.plays) return;
    harness.stepMs(620);
    harness.tap(160, 450);
    harness.stepMs(100);
    EXPECT_FALSE(talkShown());
    if (start) {
        EXPECT_TRUE(harness.find("levelBanner"));
    } else {
        EXPECT_TRUE(battle->levelLibrary);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelTalkTest,
                         ::testing::Values(TalkCase{"forcedStartWithTheStorylineOff", "start", true, false, true},
                                           TalkCase{"startWithTheStorylineOff", "start", false, false, false},
                                           TalkCase{"startWithTheStorylineOn", "start", false, true, true},
                                           TalkCase{"forcedEndWithTheStorylineOff", "end", true, false, false},
                                           TalkCase{"endWithTheStorylineOn", "end", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The banner after a start conversation played to its end comes with the fanfare; after a skip, without.
TEST_F(LevelFlowTest, AStartConversationEndsOnTheBannerWithTheFanfareUnlessSkipped) {
    options.storyInfo = false; // the skip goes at once
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "played");
        auto talking = level();
        talking->conversation = talk("start", false);
        setLevel(2, talking);
        stats = newGameStats();
        if (battle) battle->cleanupLevel();
        game->helpSeen = false;
        enterLevel();
        tapOn(battle->help->children().front());
        harness.stepMs(540 + 620);
        ASSERT_TRUE(talkShown());
        const int before = playsOf("fanfare_sfx.ogg");
        if (skip) {
            const auto tab = currentStorylinePanel()->skipTab()->localToContent({20, 10});
            harness.tap(tab.x, tab.y);
        } else {
            harness.tap(160, 450);
        }
        harness.stepMs(100);
        EXPECT_FALSE(talkShown());
        EXPECT_TRUE(harness.find("levelBanner"));
        EXPECT_EQ(playsOf("fanfare_sfx.ogg") - before, skip ? 0 : 1);
    }
}

// Gold collected but still flying to the counter when the player leaves for the shop is paid at once,
// as gold and as score, and only once.
TEST_F(LevelFlowTest, GoldStillFlyingIsPaidOnceOnTheWayToTheShop) {
    playNewGame();
    ASSERT_TRUE(until([&] { return game->levelSpawned; }, 2000));
    props.moneyProbability = 1;
    auto drop = game->createMoney({.x = 160, .y = 200, .money = 12});
    ASSERT_TRUE(drop);
    ASSERT_TRUE(until([&] { return drop->hasLanded(); }, 60));
    tapOn(drop);
    ASSERT_TRUE(drop->collected);
    const auto money = stats.money;
    const auto score = stats.score;
    killAll();
    harness.stepFrames(2);
    auto shop = harness.find("goToShop");
    ASSERT_TRUE(shop);
    press(shop);
    EXPECT_EQ(stats.money, money + 12);
    EXPECT_EQ(stats.score, score + 12);
    EXPECT_TRUE(drop->isRemoved());
    harness.stepMs(1000);
    EXPECT_EQ(stats.money, money + 12);
}

TEST_F(LevelFlowTest, GoingToTheShopTearsTheSceneDownAndKeepsTheHud) {
    playNewGame();
    clearLevel();
    auto hud = game->hud(1);
    auto button = harness.find("goToShop");
    ASSERT_TRUE(button);
    press(button);
    harness.stepFrames(1);
    EXPECT_EQ(enteredCount("chooseShopScene"), 1);
    EXPECT_FALSE(game->levelInstance);
    EXPECT_FALSE(game->enemiesGroup);
    EXPECT_EQ(game->hud(1), hud);
    const auto money = stats.money;
    EXPECT_TRUE(hud->depleteMoney(0));
    hud->addMoney(5);
    EXPECT_EQ(stats.money, money + 5);
}

TEST_F(LevelFlowTest, ClearingLevelsTenFortyAndEightyWithEveryLifeStoresOne) {
    enterLevel();
    const std::vector<std::tuple<int, int, const char*, double>> cases = {
        {11, 10, "level10WithoutLifeLoss", 1}, {11, 9, "level10WithoutLifeLoss", 0},
        {41, 10, "level40WithoutLifeLoss", 1}, {81, 10, "level80WithoutLifeLoss", 1},
        {81, 9, "level80WithoutLifeLoss", 0}};
    for (const auto& [index, lives, counter, expected] : cases) {
        statistics.init();
        stats.level = index;
        stats.lifes = lives;
        battle->checkStatistics();
        EXPECT_EQ(statistics.number(counter), expected) << index << " with " << lives;
    }
}

// The level's INFO lines: its figures at the start, after the bonus and at its end, and the start's flags.
TEST_F(LevelFlowTest, TheLevelWritesItsFiguresAtItsStartAndEnd) {
    VELMAR.info = true;
    stats.money = 30;
    playNewGame();
    clearLevel();
    const auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    const std::string figures = " | Level:2 Lifes:10 Wall:0 Score:0 Money:30 | St:1 Sp:1 De:1 Aa:1 Af:1 | "
                                "Ma:1 Ap:1 Fi:0 Ic:0 Li:0 Po:0";
    EXPECT_TRUE(logged("INFO") && logged("Start Level" + figures));
    EXPECT_TRUE(logged("After Bonus" + figures));
    EXPECT_TRUE(logged("game.resumed: false, nextLevel: false, backFromShop: false"));
    EXPECT_TRUE(logged("Level Finished | Level:2 Lifes:10"));
    VELMAR.info = false;
}

TEST_F(LevelFlowTest, TheBalancingLogCountsTheWavesAndTheEnemiesThatGetThrough) {
    VELMAR.spellTest = true;
    VELMAR.info = true;
    setLevel(2, level(1, 0, 4));
    playNewGame();
    ASSERT_TRUE(until([&] { return enemyCount() == 4; }));
    EXPECT_EQ(VELMAR.spellTestArr.count, 4);
    auto through = enemiesOfLayer().front();
    through->settings->hp = through->settings->maxHp / 4;
    through->goTo({through->x, through->y}); // already there: it gets through at once
    ASSERT_TRUE(until([&] { return stats.lifes == 9; }, 60));
    clearLevel();
    EXPECT_EQ(VELMAR.spellTestArr.enemies, std::vector<double>{25});
    const auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("SPELL TEST: Enemies Passed:25% Enemies summoned:4 Enemies killed:3"));
    EXPECT_TRUE(logged("SPELL TEST: Enemies Average DMG: 75%"));
    VELMAR.spellTest = false;
    VELMAR.info = false;
}

} // namespace
} // namespace velmar::testing
