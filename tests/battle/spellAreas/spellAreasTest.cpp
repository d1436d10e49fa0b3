// The spell-area rules on plain data: the circle test, the bands, the first matching rule, the freeze
// draws, the gathering from the emitters and the magic rows, and the depth order.

#include "game/battle/spellAreas.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"

#include <gtest/gtest.h>

#include <map>

namespace velmar {
namespace {

// A living enemy of height 40 centred on the point, so its lower edge is at y + 20. The core holds
// its own copy of the centre: a test that changes y afterwards must move core.y too if a circle
// rule is to see it.
AreaEnemy enemyAt(double x, double y) {
    AreaEnemy e;
    e.x = x;
    e.y = y;
    e.contentHeight = 40;
    e.core = {x, y, 30, 40};
    e.isAlive = true;
    e.maxHp = 250;
    e.name = "skeleton";
    return e;
}

TEST(CircleHitsRect, ClampsTheCentreAndIsStrict) {
    const AreaRect rect{100, 100, 20, 20}; // 90..110
    EXPECT_TRUE(circleHitsRect({100, 100, 1}, rect)) << "centre inside";
    // The nearest point of the rectangle is its right edge at 110, 5 away, so a radius of 5 only
    // touches and 5.01 overlaps.
    EXPECT_TRUE(circleHitsRect({115, 100, 5.01}, rect));
    EXPECT_FALSE(circleHitsRect({115, 100, 5}, rect)) << "touching is not overlapping";
    // The nearest point is the corner (110, 110), 3 across and 4 down, which makes the distance
    // exactly 5.
    EXPECT_FALSE(circleHitsRect({113, 114, 5}, rect)) << "3-4-5 to the corner";
    EXPECT_TRUE(circleHitsRect({113, 114, 5.001}, rect));
}

// The enemy's y alone is held against the band. At 202.5 it misses, although its body of height 40
// still lies across the line.
TEST(SpellAreaRules, TheLinesCatchTheirBandWithBothEnds) {
    engine::Random random{1};
    SpellAreas areas;
    areas.fireWall = FireWallArea{{198, 202}, 2000};
    struct Case {
        double y;
        bool hit;
    };
    for (const Case c : {Case{198, true}, Case{202, true}, Case{202.5, false}, Case{197.9, false}, Case{200, true}}) {
        const AreaAction a = chooseAreaAction(areas, enemyAt(100, c.y), random);
        EXPECT_EQ(a.effect == AreaEffect::fireHit, c.hit) << "y " << c.y;
        if (c.hit) {
            EXPECT_EQ(a.dmg, 250) << "the full maxHp";
            EXPECT_EQ(a.tickTime, 2000);
            EXPECT_TRUE(a.markPowerSpellHit);
        }
    }
}

// The swamp line and the snow wall share one band here, so the order of the rules decides between
// them, while the clouds have a band of their own at 50 to 54. The mark set by one line shuts out
// the others, which is why an enemy walking down the field is caught once.
TEST(SpellAreaRules, AMarkedEnemyCrossesTheOtherLinesUntouched) {
    engine::Random random{1};
    SpellAreas areas;
    areas.swampLine = SwampLineArea{{58, 62}, 3600, 0.4};
    areas.snowWall = SnowWallArea{{58, 62}, 100, 12000, 0.2, 120000};
    areas.clouds = CloudsArea{{50, 54}, {0.3, 0.5}, 150};
    AreaEnemy e = enemyAt(100, 60);
    EXPECT_EQ(chooseAreaAction(areas, e, random).rule, 2) << "the swamp line comes first";
    e.powerSpellHit = true;
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::none);
    // Moves y into the clouds' band and leaves the core behind, which is enough because the lines
    // look at y. The first check there still has the mark and gets nothing; clearing it lets the
    // clouds act.
    e.y = 52;
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::none);
    e.powerSpellHit = false;
    const AreaAction clouds = chooseAreaAction(areas, e, random);
    EXPECT_EQ(clouds.effect, AreaEffect::chainLightning);
    EXPECT_EQ(clouds.dmg, 100);
    EXPECT_EQ(clouds.chain.size(), 2u);
    EXPECT_EQ(clouds.distance, 150);
}

TEST(SpellAreaRules, NothingActsAboveTheTopOrOnTheDead) {
    engine::Random random{1};
    SpellAreas areas;
    // The ring covers all the positions tried below, so what changes the outcome is the lower edge
    // or the enemy's life, not the distance.
    areas.fireRing = FireRingArea{{100, -10, 50}, 12, 2000};
    AreaEnemy e = enemyAt(100, -20); // lower edge at 0
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::none);
    // The lower edge is now at 0.5, just inside the top. The core follows, since the ring is
    // tested against it.
    e.y = -19.5;
    e.core.y = e.y;
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::fireHit);
    e.isAlive = false;
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::none);
}

TEST(SpellAreaRules, TheSnowWallFreezesSlowsOrOnlyMarksTheDarkBoss) {
    engine::Random random{1};
    SpellAreas areas;
    // After the band come the freeze chance, the freeze time, and the slow's speed and time used
    // when the enemy is not frozen.
    areas.snowWall = SnowWallArea{{58, 62}, 100, 12000, 0.2, 120000};
    AreaEnemy e = enemyAt(100, 60);
    AreaAction a = chooseAreaAction(areas, e, random);
    EXPECT_EQ(a.effect, AreaEffect::freeze);
    EXPECT_EQ(a.freezeMs, 12000);
    EXPECT_TRUE(a.vibrate);
    EXPECT_TRUE(a.markPowerSpellHit);

    // The boss is told by its name. It still gets the mark, so the wall is done with it although
    // nothing else happens.
    e.name = "dark_boss";
    a = chooseAreaAction(areas, e, random);
    EXPECT_EQ(a.effect, AreaEffect::markOnly) << "neither frozen nor slowed";
    EXPECT_TRUE(a.markPowerSpellHit);

    e.name = "skeleton";
    // The special ice resistance rules out the freeze even at a chance of 100, and the enemy is
    // slowed instead.
    e.iceResistSpecial = true;
    a = chooseAreaAction(areas, e, random);
    EXPECT_EQ(a.effect, AreaEffect::iceHit);
    EXPECT_EQ(a.slowSpeed, 0.2);
    EXPECT_EQ(a.slowTime, 120000);
    EXPECT_TRUE(a.markPowerSpellHit);

    areas.snowWall->freezeChance = 0;
    e.iceResistSpecial = false;
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::iceHit);
}

TEST(SpellAreaRules, AFreezeChanceOfThirtyPassesThirtyOneNumbersOfAHundredAndOne) {
    SpellAreas areas;
    areas.snowWall = SnowWallArea{{58, 62}, 30, 12000, 0.2, 1000};
    const AreaEnemy e = enemyAt(100, 60);
    // Two generators with the same seed: one feeds the rule, the other repeats its draws. They
    // stay in step only while the rule draws exactly once per enemy, so an added or dropped draw
    // shows up here too.
    engine::Random draws{7}, replay{7};
    for (int i = 0; i < 500; ++i) {
        const bool frozen = chooseAreaAction(areas, e, draws).effect == AreaEffect::freeze;
        // The draw runs from 0 to 100 with both ends, and a draw equal to the chance still
        // freezes, so 0 to 30 pass.
        EXPECT_EQ(frozen, replay.integer(0, 100) <= 30) << "draw " << i;
    }
}

// Snow area and fire ring lie on the same circle, and the snow comes first. An enemy already
// slowed falls through to the ring, and the ring acts again only if it would burn harder than the
// present burn: 12 over 10 does, 10 over 10 doesn't.
TEST(SpellAreaRules, TheCircleAreasActAgainOnlyWhenTheirEffectIsDue) {
    engine::Random random{1};
    SpellAreas areas;
    areas.snowArea = SnowArea{{100, 200, 50}, 0, 0, 0.5, 5000};
    areas.fireRing = FireRingArea{{100, 200, 50}, 12, 2000};
    AreaEnemy e = enemyAt(100, 200);
    EXPECT_EQ(chooseAreaAction(areas, e, random).rule, 5) << "the centre's own y is inside";
    e.slowed = true;
    const AreaAction burn = chooseAreaAction(areas, e, random);
    EXPECT_EQ(burn.rule, 6) << "slowed: the fire ring next";
    EXPECT_EQ(burn.dmg, 12);
    e.isBurning = true;
    e.burnDamage = 10;
    EXPECT_EQ(chooseAreaAction(areas, e, random).rule, 6) << "a weaker burn is renewed";
    areas.fireRing->damage = 10;
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::none) << "an equal burn is left alone";

    areas = {};
    areas.swamp = SwampArea{{100, 200, 50}, 8, 3000, 0.6};
    // Besides the circle test, the enemy's own y must be closer than the radius: 49.9 passes and
    // 50 doesn't, though the core still reaches up to 230, well inside the circle.
    e = enemyAt(100, 249.9);
    const AreaAction p = chooseAreaAction(areas, e, random);
    EXPECT_EQ(p.effect, AreaEffect::poisonHit);
    EXPECT_EQ(p.slowSpeed, 0.6);
    e = enemyAt(100, 250);
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::none) << "vertical distance below the radius";
    e = enemyAt(170, 200); // core 155..185: 55 away
    EXPECT_EQ(chooseAreaAction(areas, e, random).effect, AreaEffect::none);
}

// Unlike the snow wall, the area leaves no mark, and it slows the boss instead of passing it over.
TEST(SpellAreaRules, TheSnowAreaFreezesByItsCriticalButNeverTheDarkBoss) {
    engine::Random random{1};
    SpellAreas areas;
    areas.snowArea = SnowArea{{100, 200, 50}, 100, 6000, 0.15, 8500};
    AreaEnemy e = enemyAt(100, 200);
    AreaAction a = chooseAreaAction(areas, e, random);
    EXPECT_EQ(a.effect, AreaEffect::freeze);
    EXPECT_EQ(a.freezeMs, 6000);
    EXPECT_FALSE(a.markPowerSpellHit);
    e.name = "dark_boss";
    a = chooseAreaAction(areas, e, random);
    EXPECT_EQ(a.effect, AreaEffect::iceHit);
    EXPECT_EQ(a.slowTime, 8500);
}

// A member without a view gets 1 and so falls behind the enemies on the field. A living flyer gets
// 1000 on top of its place, which lifts it over those on the ground.
TEST(DepthKey, FeetAndLivingFlyersInFront) {
    EXPECT_EQ(depthKey(std::nullopt), 1);
    EXPECT_EQ(depthKey(DepthView{200, 40, 5, 2, false}), 210);
    EXPECT_EQ(depthKey(DepthView{200, 40, 5, 2, true}), 1210);
}

// A layer whose members carry their depth views by name.
class NamedTargets : public SpellAreaTargets {
public:
    std::map<std::string, DepthView> views;
    std::optional<AreaEnemy> areaView(const engine::DisplayObject&) const override { return std::nullopt; }
    void applyArea(engine::DisplayObject&, const AreaAction&) override {}
    // A name without an entry gives no view, which is how the test brings a foreign member into
    // the layer.
    std::optional<DepthView> depthView(const engine::DisplayObject& m) const override {
        const auto it = views.find(m.name);
        return it == views.end() ? std::nullopt : std::optional<DepthView>(it->second);
    }
};

// The flyer has the smallest y and still ends last, in front, while the dead one, its flag off, is
// sorted by its place between "high" and "low". The members go in out of order so that the sort
// has work to do.
TEST(SortEnemies, LowestOnTheFieldIsDrawnLastAndFlyersAboveAll) {
    auto layer = engine::Group::create();
    NamedTargets targets;
    targets.views = {{"low", {300, 40, 0, 1, false}},
                     {"high", {100, 40, 0, 1, false}},
                     {"flyer", {50, 40, 0, 1, true}},
                     {"deadFlyer", {150, 40, 0, 1, false}}};
    for (const char* n : {"flyer", "low", "other", "deadFlyer", "high"}) {
        auto m = engine::Group::create();
        m->name = n;
        layer->insert(m);
    }
    sortEnemies(*layer, targets);
    std::vector<std::string> order;
    for (const auto& c : layer->children()) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string>{"other", "high", "deadFlyer", "low", "flyer"}));
}

// Emitters by name with a place and an activity.
class StillEmitters : public SpellEmitters {
public:
    // The transparent comparison lets the map be searched with a string_view without building a
    // string.
    std::map<std::string, std::pair<engine::Vec2, bool>, std::less<>> at;
    bool exists(std::string_view n) const override { return at.count(n) != 0; }
    bool isActive(std::string_view n) const override { return exists(n) && at.find(n)->second.second; }
    std::optional<engine::Vec2> position(std::string_view n) const override {
        if (!exists(n)) return std::nullopt;
        return at.find(n)->second.first;
    }
    // Gathering only asks about emitters, so the calls that would change them do nothing.
    void move(std::string_view, float, float) override {}
    void start(std::string_view, bool) override {}
    void stop(std::string_view) override {}
    void attachSound(std::string_view, engine::particles::EmitterSound) override {}
    void setDeathListener(std::string_view, engine::particles::DeathListener) override {}
};

// Each area left out fails on one condition alone: the swamp's poison is owned but its emitter is
// idle, while snow and clouds have running emitters but no level in their element.
TEST(GatherSpellAreas, OnlyActiveEmittersWithTheCurrentRows) {
    stats = makeStats();
    props = makeProps();
    prepareMagic();
    VELMAR.setGeometry(0, 0, 320, 480);
    stats.magic.fire.level = 8;
    stats.magic.poison.level = 3;
    StillEmitters emitters;
    emitters.at["fireRingEmitter"] = {{100, 200}, true};
    emitters.at["fireWallEmitter"] = {{160, 300}, true};
    emitters.at["swampEmitter"] = {{50, 60}, false};
    emitters.at["snowEmitter"] = {{50, 60}, true}; // ice not owned
    emitters.at["cloudsEmitter"] = {{160, 10}, true};

    const SpellAreas areas = gatherSpellAreas(&emitters, 2);
    ASSERT_TRUE(areas.fireRing);
    EXPECT_EQ(areas.fireRing->circle.r, 140);
    EXPECT_EQ(areas.fireRing->damage, 10) << "ap damage x spell damage";
    EXPECT_EQ(areas.fireRing->tickTime, 3200);
    ASSERT_TRUE(areas.fireWall);
    // The wall's emitter stands at 300 and the band reaches 2 to either side.
    EXPECT_EQ(areas.fireWall->band.top, 298);
    EXPECT_EQ(areas.fireWall->band.bottom, 302);
    EXPECT_FALSE(areas.swamp) << "not active";
    EXPECT_FALSE(areas.snowArea) << "no ice row";
    EXPECT_FALSE(areas.clouds) << "no lightning row";
    // Without emitters the result is an empty set of areas, not a failure.
    EXPECT_FALSE(gatherSpellAreas(nullptr, 2).any());
}

} // namespace
} // namespace velmar
