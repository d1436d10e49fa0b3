// The element spells on real enemies: impacts through triggered particle deaths, the fire wall's
// sweep, the poison and ice novas' strikes, lightning strikes with push-back and chains, the storm,
// and the per-frame areas applied through the enemy adapter.

#include "magicFixture.hpp"

#include "game/battle/spellAreas.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/combat/enemyAreaTargets.hpp"

#include <algorithm>

namespace velmar::testing {
namespace {

class Spells : public MagicFixture {
protected:
    template <typename T>
    std::shared_ptr<T> spellAt(const std::string& element, int level) {
        // The level has to be in the stats before makeSpell runs. The cast below is unchecked, so
        // T must be the class that belongs to the element.
        setLevel(element, level);
        return std::static_pointer_cast<T>(makeSpell(element));
    }
    // Sets resistSpecial for the named element alone; the other resistances keep their defaults,
    // so the enemy is still open to other spells.
    EnemyPtr resistant(double x, double y, const std::string& element) {
        EnemyDefinition d = definition("skeleton", 100);
        auto r = std::make_shared<Resistances>();
        if (element == "fire") r->fire.resistSpecial = true;
        if (element == "ice") r->ice.resistSpecial = true;
        if (element == "lightning") r->lightning.resistSpecial = true;
        d.resistances = r;
        return spawn(d, x, y);
    }
};

TEST_F(Spells, FireballImpactsDamageEveryLivingEnemyTheyTouchOnce) {
    auto fire = spellAt<FireSpell>("fire", 3);
    EnemyPtr a = spawn(definition("skeleton", 100), 100, 200);
    EnemyPtr b = spawn(definition("skeleton", 100), 112, 200);
    EnemyPtr far = spawn(definition("skeleton", 100), 250, 200);
    fire->createSpecial({100, 200, 1});
    const auto& ring = *emitters->find("fireRingEmitter");
    EXPECT_EQ(ring.starts, 1);
    ASSERT_TRUE(ring.sound);
    EXPECT_EQ(ring.sound->name, "blaze");
    const auto& balls = *emitters->find("fireballEmitter");
    // The emitter stands away from the target: (100, 200) plus (130, 140) gives (230, 340).
    EXPECT_EQ(balls.at.x, 230);
    EXPECT_EQ(balls.at.y, 340);
    EXPECT_EQ(balls.starts, 1);

    // The impact lies 6 units from both a (x 100) and b (x 112) but 144 from the far enemy, so a
    // single particle death has to damage two enemies and spare the third.
    emitters->die("fireballEmitter", 106, 200);
    EXPECT_EQ(soundCount("fireball-hit"), 1);
    EXPECT_LT(a->settings->hp, 100);
    EXPECT_LT(b->settings->hp, 100);
    EXPECT_EQ(far->settings->hp, 100);
    emitters->die("fireballEmitter", 10, 10); // an empty spot
    EXPECT_EQ(soundCount("fireball-hit"), 2);
}

TEST_F(Spells, ImpactsAfterTheLevelIsGoneDoNothing) {
    auto ice = spellAt<IceSpell>("ice", 3);
    EnemyPtr a = spawn(definition("skeleton", 100), 100, 200);
    ice->createSpecial({100, 200, 1});
    // The emitter outlives the level, so a ball may still land afterwards. Checking the sound as
    // well as the hit points shows that the impact is dropped as a whole.
    game->levelInstance.reset(); // cleanupLevel
    emitters->die("iceBallEmitter", 100, 200);
    EXPECT_EQ(a->settings->hp, 100);
    EXPECT_EQ(soundCount("ice_rock_drop"), 0);
}

TEST_F(Spells, TheFireWallKillsEveryVulnerableEnemyBelowItWithinThreeSeconds) {
    auto fire = spellAt<FireSpell>("fire", 8);
    // The x set here has to survive the launch: the sweep changes y alone, and the last check
    // finds 160 again.
    emitters->move("fireWallEmitter", 160, 500);
    std::vector<EnemyPtr> vulnerable;
    // With 5000 hit points, a death here means the wall's kill and not ordinary spell damage. The
    // heights are spread because the wall travels upwards, towards smaller y, and reaches y 60
    // last.
    for (double y : {60.0, 150.0, 300.0, 400.0}) vulnerable.push_back(spawn(definition("skeleton", 5000), 100, y));
    EnemyPtr immune = resistant(200, 250, "fire");
    EXPECT_TRUE(fire->launchSuperSpell());
    EXPECT_EQ(soundCount("superspell_fire"), 1);
    EXPECT_EQ(emitters->find("fireWallEmitter")->at.y, VELMAR.archersLineBottom - 40);
    EXPECT_TRUE(emitters->isActive("fireWallEmitter"));
    frames(2);
    EXPECT_FALSE(vulnerable[3]->isAlive()) << "380 is below the wall at once";
    EXPECT_TRUE(vulnerable[0]->isAlive());
    ms(3000);
    for (const EnemyPtr& e : vulnerable) EXPECT_FALSE(e->isAlive());
    EXPECT_TRUE(immune->isAlive());
    // Four kills for five enemies: the resistant one neither dies nor counts.
    EXPECT_EQ(statistics.number("magicSpellKill_fire"), 4);
    EXPECT_GT(hud->money, 0);
    EXPECT_FALSE(fire->sweeping());
    EXPECT_EQ(emitters->find("fireWallEmitter")->at.y, VELMAR.y + 40);
    EXPECT_EQ(emitters->find("fireWallEmitter")->at.x, 160);
}

TEST_F(Spells, ASecondFireWallStopsTheFirstAndSweepsAgain) {
    auto fire = spellAt<FireSpell>("fire", 8);
    fire->launchSuperSpell();
    // By 3100 ms the first sweep is over and the wall rests near the top. The late enemy at y 300
    // can therefore die only if the second launch brings the wall back to the bottom.
    ms(3100);
    EnemyPtr late = spawn(definition("skeleton", 5000), 100, 300);
    fire->launchSuperSpell();
    EXPECT_EQ(emitters->find("fireWallEmitter")->stops, 1);
    EXPECT_EQ(emitters->find("fireWallEmitter")->at.y, VELMAR.archersLineBottom - 40);
    ms(1500);
    EXPECT_FALSE(late->isAlive());
}

TEST_F(Spells, ThePoisonNovaStrikesAtOneSecondWithinTheArchersLines) {
    auto poison = spellAt<PoisonSpell>("poison", 8);
    EnemyPtr inside = spawn(definition("skeleton", 1000), 100, 200);
    // Five units past the archers' bottom line, which is enough to be left out of the strike.
    EnemyPtr below = spawn(definition("skeleton", 1000), 150, VELMAR.archersLineBottom + 5);
    EnemyPtr dead = spawn(definition("skeleton", 1000), 200, 250);
    // The dead enemy lies well inside the lines, so its position cannot be what spares it.
    dead->death();
    EXPECT_TRUE(poison->launchSuperSpell());
    EXPECT_TRUE(emitters->isActive("swampLineEmitter"));
    // The two waits add up to 1000 ms: at 520 the burst has been seen but nobody is poisoned, and
    // 480 later the strike has landed.
    ms(520);
    EXPECT_EQ(emitters->find("poisonSpecialEmitter")->bursts, 1);
    EXPECT_FALSE(inside->settings->poisoned);
    ms(480);
    EXPECT_TRUE(inside->settings->poisoned);
    EXPECT_FALSE(below->settings->poisoned);
    EXPECT_FALSE(dead->settings->poisoned);
    EXPECT_EQ(soundCount("superspell_ice_flyby"), 1);
}

TEST_F(Spells, TheIceNovaFreezesSilentlyAtEightHundredMs) {
    auto ice = spellAt<IceSpell>("ice", 8);
    EnemyPtr a = spawn(definition("skeleton", 1000), 100, 200);
    EnemyPtr b = spawn(definition("skeleton", 1000), 150, 300);
    EnemyPtr immune = resistant(200, 250, "ice");
    immune->goTo({200, 460});
    EXPECT_TRUE(ice->launchSuperSpell());
    // The waits add up to 320, 780 and 820 ms, which puts the burst before the first check and the
    // freeze between the last two.
    ms(320);
    EXPECT_EQ(emitters->find("snowSpecialEmitter")->bursts, 1);
    ms(460);
    EXPECT_FALSE(a->settings->isFrozen);
    ms(40);
    EXPECT_TRUE(a->settings->isFrozen);
    EXPECT_TRUE(b->settings->isFrozen);
    EXPECT_FALSE(immune->settings->isFrozen);
    EXPECT_TRUE(immune->settings->slowed) << "the 0.04 slow instead";
    EXPECT_EQ(soundCount("freeze"), 1) << "one freeze sound, the enemies' own silent";
    // The freeze began at about 800 ms and lasts 12000, so it ends near 12800; this wait runs to
    // 12820.
    ms(12000);
    EXPECT_FALSE(a->settings->isFrozen) << "freezeTime 12000";
}

TEST_F(Spells, TheIceNovaFreezesTheDarkBossLikeAnyEnemyAndTakesItsRay) {
    // The wall needs enough hit points to outlast the boss's ray during the wait of up to two
    // seconds, and to show any further loss afterwards.
    auto wall = buildWall(1000000);
    EnemyPtr boss = spawn(definition("dark_boss", 1000), 160, 150);
    boss->goTo({160, VELMAR.spellsLine});
    // The nova is launched only once the ray attack is running; otherwise the missing ray below
    // would prove nothing.
    ASSERT_TRUE(until([&] { return boss->settings->darkBossAttack; }, 2000));
    ASSERT_TRUE(boss->canBeAttacked());
    auto ice = spellAt<IceSpell>("ice", 8);
    EXPECT_TRUE(ice->launchSuperSpell());
    ms(850);
    EXPECT_TRUE(boss->settings->isFrozen);
    EXPECT_FALSE(boss->darkBossRay);
    // Taken after the freeze, so damage done earlier does not matter; ten more frames must leave
    // the value exactly as it is.
    const double hp = wall->hp();
    frames(10);
    EXPECT_DOUBLE_EQ(wall->hp(), hp) << "no ray while frozen";
}

TEST_F(Spells, ALightningStrikePushesBackAndChains) {
    auto lightning = spellAt<LightningSpell>("lightning", 3);
    EnemyPtr struck = spawn(definition("skeleton", 1000), 100, 200);
    struck->goTo({100, 460});
    // About 54 units from the strike (50 across, 20 down): outside the impact itself but within
    // reach of a chain. A chained enemy loses hit points without being pushed.
    EnemyPtr near = spawn(definition("skeleton", 1000), 150, 220);
    lightning->createSpecial({100, 200, 1});
    EXPECT_EQ(emitters->find("lightningEmitter")->starts, 1);
    emitters->die("lightningEmitter", 100, 200);
    EXPECT_LT(struck->settings->hp, 1000);
    EXPECT_TRUE(struck->settings->isShocked) << "pushed back by moveAfterShock";
    EXPECT_LT(near->settings->hp, 1000) << "the chain jumped to the enemy in reach";
    EXPECT_FALSE(near->settings->isShocked);
}

TEST_F(Spells, AStrikeOnNothingChainsFromItsPointAndTheBossIsNotPushed) {
    auto lightning = spellAt<LightningSpell>("lightning", 3);
    EnemyPtr near = spawn(definition("skeleton", 1000), 150, 220);
    lightning->createSpecial({100, 200, 1});
    // Nobody stands at (100, 200), so the chain has no struck enemy to start from and has to
    // measure its reach from the point itself.
    emitters->die("lightningEmitter", 100, 200);
    EXPECT_LT(near->settings->hp, 1000);

    EnemyPtr boss = spawn(definition("dark_boss", 5000), 250, 150);
    boss->goTo({250, 460});
    // Called directly, without an emitter, to look at the push-back rule alone: the boss takes the
    // damage but is not shocked.
    lightning->damageEnemyAoe(boss);
    EXPECT_LT(boss->settings->hp, 5000);
    EXPECT_FALSE(boss->settings->isShocked);
    EnemyPtr immune = resistant(40, 100, "lightning");
    immune->goTo({40, 460});
    lightning->damageEnemyAoe(immune);
    EXPECT_FALSE(immune->settings->isShocked);
}

TEST_F(Spells, TheStormsBoltsComeTwentyMsApartFromTheTopOfTheLayerDown) {
    auto lightning = spellAt<LightningSpell>("lightning", 8);
    std::vector<EnemyPtr> line;
    for (int i = 0; i < 10; ++i) line.push_back(spawn(definition("skeleton", 1000), 20 + 30 * i, 40 + 35 * i));
    EnemyPtr resists = resistant(300, 60, "lightning"); // on top of the layer: the first bolt
    // Raised to 10000 so the two rules are easy to tell apart: losing 0.9 of it would leave 1000,
    // far below the bound checked at the end.
    resists->settings->maxHp = resists->settings->hp = 10000;
    EXPECT_TRUE(lightning->launchSuperSpell());
    EXPECT_EQ(emitters->find("cloudsEmitter")->starts, 1);
    std::vector<double> delays;
    for (const auto& t : tnt.timers())
        if (t->name == "lightningSuperSpellTimer") delays.push_back(t->duration);
    // Ten enemies in the line and the resistant one make eleven timers, from 20 to 220 ms.
    ASSERT_EQ(delays.size(), 11u);
    for (std::size_t k = 0; k < delays.size(); ++k) EXPECT_EQ(delays[k], 20.0 * static_cast<double>(k + 1));
    // The first frame (33 ms) fires the top member's bolt only.
    frames(1);
    EXPECT_EQ(soundCount("thunder"), 1);
    // A reference to the live list, so its back is the newest child: the bolt, drawn 5 units below
    // the enemy's y.
    const auto& stage = harness.stage()->children();
    ASSERT_FALSE(stage.empty());
    EXPECT_EQ(stage.back()->x, resists->x);
    EXPECT_EQ(stage.back()->y, resists->y + 5);

    // Bolts go from the top of the layer down, so the enemies spawned first are struck last:
    // line[1] at 200 ms and line[0] at 220. After one frame there is still time to change both.
    line[0]->removeEnemy();                        // gone before its bolt
    line[1]->y = VELMAR.archersLineBottom + 10;    // walks out before its bolt ends
    ms(1000);
    // Eleven bolts less the removed enemy's. The bolt for line[1] still sounds, but does no damage
    // because its target has left the area by then.
    EXPECT_EQ(soundCount("thunder"), 10) << "no bolt for the removed enemy";
    EXPECT_EQ(line[1]->settings->hp, 1000);
    EXPECT_LE(line[5]->settings->hp, 100 + 1e-9) << "0.9 of its hit points, and maybe a chain";
    EXPECT_LT(resists->settings->hp, 10000);
    EXPECT_GE(resists->settings->hp, 10000 - 2 * ElementSpell::ap() * 5) << "AP x damage (and its spread) instead";
}

TEST_F(Spells, StormBoltsOutlivingTheLevelStrikeNothing) {
    auto lightning = spellAt<LightningSpell>("lightning", 8);
    EnemyPtr e = spawn(definition("skeleton", 1000), 100, 200);
    lightning->launchSuperSpell();
    // One frame (33 ms) is past the 20 ms timer, so the bolt is already under way when the level
    // goes; it must not strike when it ends.
    frames(1);
    game->levelInstance.reset();
    ms(1000);
    EXPECT_EQ(e->settings->hp, 1000);
}

TEST_F(Spells, TheAreaStepAppliesTheRulesToTheLayerAndSortsEverySecondFrame) {
    stats.magic.fire.level = 3;
    stats.magic.ice.level = 3;
    emitters->move("fireRingEmitter", 100, 200);
    emitters->start("fireRingEmitter", false);
    emitters->move("snowEmitter", 100, 200);
    emitters->start("snowEmitter", false);
    EnemyPtr front = spawn(definition("skeleton", 1000), 100, 200);
    EnemyPtr back = spawn(definition("skeleton", 1000), 300, 100);
    // The same step object serves the three runs, since it remembers between them which area is
    // next and whether this frame sorts.
    SpellAreaStep step(combat::enemyAreaTargets());
    step.run(1);
    EXPECT_TRUE(front->settings->slowed) << "the snow area first";
    EXPECT_FALSE(front->settings->isBurning);
    EXPECT_EQ(game->enemiesGroup->children().front(), back) << "sorted: higher up drawn first";
    // Spawned on top of the layer although y 50 should put it first. It stays at the back through
    // the second run, which does not sort, and moves to the front in the third.
    EnemyPtr top = spawn(definition("skeleton", 1000), 250, 50);
    frames(1);
    step.run(1);
    EXPECT_TRUE(front->settings->isBurning) << "the fire ring the next frame";
    EXPECT_EQ(game->enemiesGroup->children().back(), top) << "every second frame only";
    step.run(1);
    EXPECT_EQ(game->enemiesGroup->children().front(), top);
    // At (300, 100) this enemy is far from both areas at (100, 200), so three runs leave it
    // untouched.
    EXPECT_FALSE(back->settings->slowed);
}

} // namespace
} // namespace velmar::testing
