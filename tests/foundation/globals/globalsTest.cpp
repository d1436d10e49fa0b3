/*
 * Checks the starting values handed out by the factories, the screen geometry with the battle
 * lines derived from it, and the way options travel between their fields and the storage box named
 * "options". The factory and geometry tests build their own objects and need no setup. The option
 * tests run over an in-memory database that the fixture installs, and read the box directly to see
 * what init() and save() really stored. Captured log lines show whether a bad value or a failed
 * write was reported. The last test alters the shared globals and rebuilds them.
 */
#include "game/foundation/globals.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/velmar.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using engine::storage::Value;

TEST(StatsStartCopy, HoldsThePrologueValues) {
    const auto s = velmar::makeStats();
    EXPECT_EQ(s.lifes, 10);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.money, 0);
    EXPECT_EQ(s.wallHp, 0);
    // The elements start at level 0, unlike ap, mana and the archer skills, which start at 1.
    // Looping over pointers covers separate fields without copying them.
    for (const auto* element : {&s.magic.fire, &s.magic.ice, &s.magic.lightning, &s.magic.poison}) {
        EXPECT_EQ(element->level, 0);
    }
    EXPECT_EQ(s.magic.ap.level, 1);
    EXPECT_EQ(s.magic.mana.level, 1);
    // value and current are separate numbers: a fresh record has 100 in the first and 0 in the
    // second.
    EXPECT_EQ(s.magic.mana.value, 100);
    EXPECT_EQ(s.magic.mana.current, 0);
    EXPECT_FALSE(s.magic.powerSpell);
    for (const auto* skill : {&s.archer.strength, &s.archer.defence, &s.archer.speed, &s.archer.autofire,
                              &s.archer.addarcher}) {
        EXPECT_EQ(skill->level, 1);
    }
    // A date is text once it is set, so false here means that no text is present, which is not the
    // same as an empty text.
    EXPECT_FALSE(s.date);
    EXPECT_FALSE(s.session);
    EXPECT_FALSE(s.powerSpellTimer);
}

TEST(PropsTable, HoldsEveryTuningConstant) {
    const auto p = velmar::makeProps();
    // Each constant is widened to double so that whole numbers and fractions fit one list. The
    // name beside it only labels a failure.
    const std::vector<std::pair<const char*, double>> values = {
        {"moneyProbability", p.moneyProbability}, {"hammerProbability", p.hammerProbability},
        {"dmgModifier", p.dmgModifier}, {"summonDistance", p.summonDistance},
        {"poisonTimeBetweenTicks", p.poisonTimeBetweenTicks}, {"fireTimeBetweenTicks", p.fireTimeBetweenTicks},
        {"waitBeforeNextShot", p.waitBeforeNextShot}, {"aoeRange", p.aoeRange},
        {"powerSpellRecoverDelay", p.powerSpellRecoverDelay}, {"maxSpellLevel", p.maxSpellLevel},
        {"hudY", p.hudY}, {"attackScoreModifier", p.attackScoreModifier},
        {"area2ScoreModifier", p.area2ScoreModifier}, {"maxFortificationHeight", p.maxFortificationHeight},
        {"fireRnd", p.fireRnd}, {"iceRnd", p.iceRnd}, {"poisonRnd", p.poisonRnd}, {"lightningRnd", p.lightningRnd},
        {"enemyVerticalSpread", p.enemyVerticalSpread}, {"criticalProbabilityHigh", p.criticalProbabilityHigh},
        {"criticalProbabilityMedium", p.criticalProbabilityMedium},
        {"criticalProbabilityLow", p.criticalProbabilityLow}, {"maxSoundsOfSameType", p.maxSoundsOfSameType},
        {"deathmatchHammerProbability", p.deathmatchHammerProbability},
        {"deathmatchSpeedProbability", p.deathmatchSpeedProbability},
        {"deathmatchSpellSpeedProbability", p.deathmatchSpellSpeedProbability}, {"speedUpTimer", p.speedUpTimer},
    };
    // Matched to the list above by position alone, so a constant added or moved there must be
    // added or moved here too. For example, index 9 pairs maxSpellLevel with 8.
    const std::vector<double> expected = {0.1, 0.05, 0.2, 50, 400, 400, 100, 130, 120000, 8, 5, 0.5, 0.7, 100,
                                          0.2, 0.2, 0.5, 1, 50, 5, 3, 1, 4, 0.2, 0.2, 0.2, 10000};
    // Has to stop the test on a mismatch, because the loop indexes expected with positions taken
    // from values and would read past its end.
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i].second, expected[i]) << values[i].first;
    EXPECT_EQ(p.levelFinishedAction, "level");
    EXPECT_FALSE(p.rateAppPopupShown);
    EXPECT_FALSE(p.wallHit);
    // Only the scheme is checked, so the address itself can change without touching this test.
    EXPECT_TRUE(p.homePage.starts_with("https://"));
    EXPECT_TRUE(p.facebookPage.starts_with("https://"));
    EXPECT_FALSE(p.facebookApp.empty());
}

TEST(DeathmatchStatsStart, TwoEqualPlayersButForTheStartingMana) {
    for (const bool withPowerSpell : {false, true}) {
        const auto d = velmar::makeDeathmatchStats(withPowerSpell);
        for (const int player : {1, 2}) {
            // The table is indexed by player number, 1 or 2, not from zero.
            const auto& r = d[player];
            EXPECT_EQ(r.spawnTimer, 5000);
            EXPECT_EQ(r.maxSpawns, 5);
            EXPECT_EQ(r.maxSpawnsTime, 5000);
            EXPECT_EQ(r.spawnDelay, 2000);
            EXPECT_EQ(r.score, 0);
            EXPECT_EQ(r.wallHp, 100);
            EXPECT_EQ(r.magic.spell.level, 1);
            EXPECT_EQ(r.magic.mana.level, 1);
            EXPECT_EQ(r.magic.mana.value, 1000);
            EXPECT_EQ(r.archer.strength.level, 1);
            EXPECT_EQ(r.archer.addarcher.level, 1);
            EXPECT_EQ(r.lifes, 10);
            EXPECT_EQ(r.level, 1);
            EXPECT_EQ(r.enemies, 0);
            EXPECT_EQ(r.money, 500);
            EXPECT_EQ(r.spell, "spell");
            // The power spell is an optional that exists only when the table is built with true.
            // Its value may be read only after this check, hence the condition below.
            EXPECT_EQ(r.magic.powerSpell.has_value(), withPowerSpell);
            if (withPowerSpell) {
                EXPECT_EQ(*r.magic.powerSpell, 100);
            }
        }
        // The one value in which the players differ: the first starts at 0, the second at 900,
        // while both have a mana value of 1000.
        EXPECT_EQ(d[1].magic.mana.startValue, 0);
        EXPECT_EQ(d[2].magic.mana.startValue, 900);
    }
}

TEST(VelmarGeometry, TallScreenHasNegativeOriginAndALargerHeight) {
    // A local object keeps the shared VELMAR out of the test.
    velmar::VelmarNamespace v;
    // Arguments are x, y, width and height. This screen starts 44 above zero and ends at -44 + 568
    // = 524.
    v.setGeometry(0, -44, 320, 568);
    EXPECT_LT(v.y, 0);
    EXPECT_DOUBLE_EQ(v.height, 568);
    EXPECT_GT(v.heightMultiplier, 1);
    // Heights are measured against a base of 480 and widths against 320, so 568 gives about 1.18
    // while 320 gives exactly 1.
    EXPECT_DOUBLE_EQ(v.heightMultiplier, 568.0 / 480);
    EXPECT_DOUBLE_EQ(v.widthMultiplier, 1);
    // The line lies 20 above the lower screen edge: 524 - 20 = 504.
    EXPECT_DOUBLE_EQ(v.spellsLine, -44 + 568 - 20);
    EXPECT_DOUBLE_EQ(v.center.x, 160);
    // The negative origin cancels the extra height: -44 + 568 / 2 = 240, which is also the middle
    // of the 480 base.
    EXPECT_DOUBLE_EQ(v.center.y, 240);
}

TEST(VelmarBattleLines, OneAndTwoPlayerLinesAndModes) {
    velmar::VelmarNamespace v;
    // The geometry comes first because the lines are worked out from y and height. Here the lower
    // screen edge is -20 + 520 = 500.
    v.setGeometry(-10, -20, 340, 520);
    v.setSinglePlayerLines();
    EXPECT_DOUBLE_EQ(v.archersLineTop, -20);
    EXPECT_DOUBLE_EQ(v.archersLineBottom, -20 + 520 - 60);
    // Obstacle lines lie 70 outside the archers' lines: -20 - 70 = -90 at the top and 440 + 70 =
    // 510 at the bottom, which is 10 below the screen edge.
    EXPECT_DOUBLE_EQ(v.obstaclesLineTop, -90);
    EXPECT_DOUBLE_EQ(v.obstaclesLineBottom, 440 + 70);
    EXPECT_EQ(v.gameType, "single");
    EXPECT_FALSE(v.multiType);
    // Called on the same object, so everything set for one player has to be replaced, including
    // the empty multiType.
    v.setTwoPlayerLines();
    // With two players the archers keep 40 from both screen edges, at 20 and 460, and the obstacle
    // lines lie 80 beyond them, at -60 and 540.
    EXPECT_DOUBLE_EQ(v.archersLineTop, 20);
    EXPECT_DOUBLE_EQ(v.archersLineBottom, -20 + 520 - 40);
    EXPECT_DOUBLE_EQ(v.obstaclesLineTop, -60);
    EXPECT_DOUBLE_EQ(v.obstaclesLineBottom, 460 + 80);
    EXPECT_EQ(v.gameType, "multi");
    EXPECT_EQ(v.multiType, "deathmatch");
}

// Options over a fresh in-memory database, with the log captured.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // openBox() works on whatever database was installed last, so each test gets a new one and
        // sees nothing that an earlier test stored.
        velmar::useStorageDatabase(engine::storage::Database::openInMemory());
    }
    void TearDown() override {
        // The installed database is shared state; detaching it keeps it from reaching the tests
        // that follow.
        velmar::useStorageDatabase(nullptr);
    }
    testsupport::GameLogCapture capture;
    // Must be declared after capture, since members are initialised in declaration order and this
    // one refers into it.
    std::vector<std::string>& lines = capture.lines;
};

TEST_F(OptionsTest, InitOnAnEmptyBoxStoresAllFifteenDefaults) {
    velmar::Options o;
    o.init();
    ASSERT_TRUE(o.db);
    // Opened by name instead of taken from o.db, to show that the defaults reached the storage and
    // not just the fields.
    const auto box = velmar::openBox("options");
    // Numbers are kept as double in a box, so the start count is expected as 0.0.
    const std::vector<std::pair<std::string, Value>> defaults = {
        {"help", false}, {"multiplayerHelp", true}, {"multiplayerIpadHelp", true}, {"walkthroughMagicShop", true},
        {"walkthroughArmory", true}, {"sound", true}, {"music", true}, {"vibrations", true}, {"storyInfo", true},
        {"storyline", true}, {"tutorial", true}, {"highFps", false}, {"appRated", false}, {"timesStarted", 0.0},
        {"highRes", std::string("high")},
    };
    // Equal sizes rule out extra keys; together with the loop this proves that the box holds
    // exactly these entries.
    EXPECT_EQ(box->items().size(), defaults.size());
    for (const auto& [key, value] : defaults) {
        const auto stored = box->retrieve(key);
        ASSERT_TRUE(stored) << key;
        EXPECT_EQ(*stored, value) << key;
    }
    EXPECT_EQ(velmar::Options::keys().size(), 15u);
    // A missing key is the normal first start, so filling it in is not logged.
    EXPECT_TRUE(lines.empty());
}

TEST_F(OptionsTest, SettingsAlreadyInTheBoxSurviveInit) {
    const auto box = velmar::openBox("options");
    box->store("music", false);
    box->store("highRes", std::string("low"));
    box->store("timesStarted", 4.0);
    // Not one of the option keys: init() has to leave foreign entries of the box alone.
    box->store("username", std::string("Ala"));
    box->save();
    velmar::Options o;
    o.init();
    EXPECT_FALSE(o.music);
    EXPECT_EQ(o.highRes, "low");
    EXPECT_EQ(o.timesStarted, 4);
    // sound was missing from the box and takes its default, so stored and default values mix key
    // by key.
    EXPECT_TRUE(o.sound);
    EXPECT_EQ(box->retrieve("username"), Value(std::string("Ala")));
    EXPECT_EQ(box->retrieve("music"), Value(false));
}

TEST_F(OptionsTest, AnUnknownHighResReadsAsLowSoATapStoresHigh) {
    const auto box = velmar::openBox("options");
    // The byte 0xFF cannot occur in UTF-8, so reporting this value also has to cope with broken
    // text.
    box->store("highRes", std::string("ultra\xff"));
    box->save();
    velmar::Options o;
    o.init();
    EXPECT_EQ(o.highRes, "low"); // shown unticked; the options screen's tap turns any other value into "high"
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ERROR"), std::string::npos);
    EXPECT_NE(lines[0].find("highRes"), std::string::npos);
    // setValue() refuses a text outside the known ones and leaves the field as it was.
    EXPECT_FALSE(o.setValue("highRes", std::string("medium")));
    EXPECT_EQ(o.highRes, "low");
    EXPECT_TRUE(o.setValue("highRes", std::string("high")));
    EXPECT_EQ(o.highRes, "high");
}

TEST_F(OptionsTest, SaveStoresTheAssignedFieldOfThatKeyOnly) {
    velmar::Options o;
    o.init();
    o.timesStarted += 1;
    // Changed but not saved: save() takes one key, so this assignment must stay out of the box.
    o.sound = false;
    o.save("timesStarted");
    const auto box = velmar::openBox("options");
    EXPECT_EQ(box->retrieve("timesStarted"), Value(1.0));
    EXPECT_EQ(box->retrieve("sound"), Value(true));
    // A second object over the same database plays the part of the next program start.
    velmar::Options again;
    again.init();
    EXPECT_EQ(again.timesStarted, 1);
    EXPECT_TRUE(again.sound);
}

TEST_F(OptionsTest, MistypedValueInTheBoxKeepsTheFieldAndIsReported) {
    const auto box = velmar::openBox("options");
    // No save() follows here, yet init() sees both values, so they reach a later opening of the
    // same box without one.
    box->store("sound", std::string("loud"));
    box->store("timesStarted", true);
    velmar::Options o;
    o.init();
    EXPECT_TRUE(o.sound);
    EXPECT_EQ(o.timesStarted, 0);
    EXPECT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_NE(line.find("wrong type"), std::string::npos) << line;
    EXPECT_EQ(box->retrieve("sound"), Value(std::string("loud"))); // nothing stored over it
}

TEST_F(OptionsTest, StartCountThatNoCounterCanHoldIsRefused) {
    // The values are far too large, negative, and 2^31, one more than a 32-bit int can hold.
    // Converting a double outside the range of an int is undefined in C++, so the range has to be
    // checked before the conversion.
    for (const double damaged : {1e300, -3.0, 2147483648.0}) {
        // A new database for each value drops the previous one, and clearing the lines keeps the
        // expected count at one per round.
        velmar::useStorageDatabase(engine::storage::Database::openInMemory());
        lines.clear();
        const auto box = velmar::openBox("options");
        box->store("timesStarted", damaged);
        velmar::Options o;
        o.init();
        EXPECT_EQ(o.timesStarted, 0) << damaged;
        ASSERT_EQ(lines.size(), 1u) << damaged;
        EXPECT_NE(lines[0].find("timesStarted"), std::string::npos) << lines[0];
    }
}

TEST_F(OptionsTest, UnknownKeyIsReportedAndStoresNothing) {
    velmar::Options o;
    o.init();
    EXPECT_FALSE(o.save("volume"));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(velmar::openBox("options")->retrieve("volume"));
}

TEST_F(OptionsTest, SaveAnswersWhetherTheWriteSucceeded) {
    velmar::Options o;
    // The box is opened by init(), so until then there is nowhere to write and the answer is
    // false.
    EXPECT_FALSE(o.save("sound")); // before init
    o.init();
    EXPECT_TRUE(o.save("sound"));
    // Drops whatever the early save logged, so that the search below finds only reports of the
    // second failure.
    lines.clear();
    velmar::useStorageDatabase(engine::storage::Database::openInMemory()); // the box's database is gone
    o.sound = false;
    EXPECT_FALSE(o.save("sound"));
    // Searches all lines for one naming both the level and the key, as the storage may log lines
    // of its own.
    bool reported = false;
    for (const auto& line : lines) reported = reported || (line.find("ERROR") != std::string::npos &&
                                                           line.find("sound") != std::string::npos);
    EXPECT_TRUE(reported);
}

TEST(BuildGlobals, ReplacesTheTablesWithFreshOnes) {
    // One changed value in each of the four globals reveals a table that the rebuild leaves out.
    velmar::stats.money = 999;
    velmar::props.levelFinishedAction = "chooseShopScene";
    velmar::deathmatchStats[2].score = 5;
    velmar::options.sound = false;
    velmar::buildGlobals();
    EXPECT_EQ(velmar::stats.money, 0);
    EXPECT_EQ(velmar::props.levelFinishedAction, "level");
    EXPECT_EQ(velmar::deathmatchStats[2].score, 0);
    EXPECT_TRUE(velmar::options.sound);
    // Rebuilt options have no box, so init() has to run again before a save can succeed.
    EXPECT_FALSE(velmar::options.db);
}

} // namespace
