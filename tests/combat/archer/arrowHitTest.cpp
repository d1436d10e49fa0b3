// The arrow's hit on real enemies: each element's effect and critical, the regular critical, the
// arcane power bonus, the freeze after an ice critical and the critical star.

#include "archerFixture.hpp"

#include "game/content/magicShopProperties.hpp"

namespace velmar::testing {
namespace {

// Bypasses the arrow's flight: target() and arrowOf() place both at the same point, (160, 200),
// and each test calls hitEnemy itself, so what follows comes from the hit alone.
class ArrowHit : public ArcherFixture {
protected:
    void SetUp() override {
        ArcherFixture::SetUp();
        // GTEST_SKIP or a failed ASSERT in the base SetUp only returns from that function, so the
        // check has to be repeated here before the stats are touched.
        if (IsSkipped() || HasFatalFailure()) return;
        stats.archer.speed.level = 1;
        stats.magic.ap.level = 1;
    }

    // A resistance of 25 makes the element's critical certain (5 % x 25); 0.001 makes it all but
    // impossible, while the element's effects still apply.
    EnemyPtr target(ElementCode element, bool critical, double hp = 1e9) {
        // The element's own entry alone is changed; the others keep their defaults. The edit goes
        // through a pointer into r, so it must come before r is copied into the shared const
        // object below.
        Resistances r;
        Resistance* own = r.find(elementName(element));
        own->value = critical ? 25 : 0.001;
        auto def = definition("skeleton", hp);
        def.resistances = std::make_shared<const Resistances>(r);
        return spawn(def, 160, 200);
    }

    // The type and its table row are set together and must agree. The default damage of 10 is the
    // base on which the tests build their expected values, such as 10 + ap().
    ArrowPtr arrowOf(ElementCode type, double damage = 10) {
        ArrowPtr a = Arrow::decorate(VELMAR.img(getArrowType(type).arrowType + ".png"), 1);
        a->type = type;
        a->arrowTypeTable = getArrowType(type);
        a->damage = damage;
        a->x = 160;
        a->y = 200;
        game->arrowsGroup->insert(a);
        return a;
    }

    // An absent bonus counts as 0, so expectations of the form 10 + ap() hold in that case too.
    static double ap() { return currentSpell("ap")->arrow->value.value_or(0); }
    // Dereferences the element's special row unchecked, so the element needs a level that has one;
    // the caller has set level 4.
    static const ArrowEntry& row(std::string_view element) { return currentSpell(element)->special->arrow; }

    // Looks for the star by image name in the interface layer and skips children already marked as
    // removed. It doesn't tell whose star it is; a test that needs that reads the enemy's own
    // star.
    bool starShown() const {
        for (const auto& child : game->interfaceGroup->children())
            if (child->name == "critical.png" && !child->isRemoved()) return true;
        return false;
    }
};

struct ElementCase {
    ElementCode type;
    bool critical;
};

// One test body serves the eight combinations listed below, each with a fresh SetUp.
class ElementEffects : public ArrowHit, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(ElementEffects, EffectAndCriticalAtLevelFour) {
    const auto [type, critical] = GetParam();
    const std::string element(elementName(type));
    stats.magic.fire.level = stats.magic.ice.level = stats.magic.lightning.level = stats.magic.poison.level = 4;
    EnemyPtr e = target(type, critical);
    e->goTo({160, 460});
    // Both neighbours stand within 15 units of the target, near enough for an effect that spreads.
    // The dead one is killed before the shot, so any effect on it would have come from this hit.
    EnemyPtr near = spawn(definition("skeleton", 1e9), 175, 200);
    EnemyPtr dead = spawn(definition("skeleton", 1), 150, 205);
    dead->death();
    ArrowPtr a = arrowOf(type);
    EXPECT_TRUE(a->hitEnemy(e));
    EXPECT_TRUE(a->isRemoved());
    if (critical) {
        EXPECT_LT(e->settings->hp, 1e9);
    }
    EXPECT_EQ(starShown(), critical);
    const ArrowEntry& A = row(element);
    switch (type) {
    case ElementCode::fire:
        EXPECT_TRUE(e->settings->isBurning);
        // The same product is expected at a resistance of 25 and of 0.001: the burn comes from the
        // table row and the bonus, not from the resistance or the arrow's damage.
        EXPECT_DOUBLE_EQ(e->settings->burnDamage, *A.fireDamage * ap());
        EXPECT_EQ(near->settings->isBurning, critical);
        if (critical) {
            EXPECT_DOUBLE_EQ(near->settings->burnDamage, 10) << "the damage before the bonus";
        }
        EXPECT_FALSE(dead->settings->isBurning) << "no burn for a body";
        break;
    case ElementCode::poison:
        EXPECT_TRUE(e->settings->poisoned);
        EXPECT_DOUBLE_EQ(e->settings->poisonDamage, *A.poisonDamage * ap());
        // As with fire, only a critical spreads, but the neighbour's value differs: with a bonus
        // of 2, say, fire would pass on 10 and poison 12.
        EXPECT_EQ(near->settings->poisoned, critical);
        if (critical) {
            EXPECT_DOUBLE_EQ(near->settings->poisonDamage, 10 + ap()) << "the damage with the bonus";
        }
        EXPECT_FALSE(dead->settings->poisoned);
        break;
    case ElementCode::ice:
        // The slow comes with each ice hit, while the freeze needs the critical and stays with the
        // enemy that was hit.
        EXPECT_EQ(e->currentSpell, std::optional<std::string>("ice")) << "slowed";
        EXPECT_EQ(e->settings->isFrozen, critical);
        EXPECT_FALSE(near->settings->isFrozen);
        break;
    case ElementCode::lightning:
        EXPECT_EQ(e->settings->isShocked, critical);
        // The shock is there at once, but the chain needs frames to reach the neighbour. It is
        // expected without a critical too.
        frames(2);
        EXPECT_LT(near->settings->hp, 1e9) << "the chain reached the neighbour";
        break;
    case ElementCode::regular:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementEffects,
                         ::testing::Values(ElementCase{ElementCode::fire, false}, ElementCase{ElementCode::fire, true},
                                           ElementCase{ElementCode::ice, false}, ElementCase{ElementCode::ice, true},
                                           ElementCase{ElementCode::lightning, false},
                                           ElementCase{ElementCode::lightning, true},
                                           ElementCase{ElementCode::poison, false},
                                           ElementCase{ElementCode::poison, true}),
                         [](const auto& info) {
                             // Gives names such as fireCritical and icePlain, which are unique and
                             // hold only characters GoogleTest accepts.
                             return std::string(elementName(info.param.type)) + (info.param.critical ? "Critical" : "Plain");
                         });

TEST_F(ArrowHit, BelowLevelThreeAnElementArrowOnlyAddsTheBonus) {
    // Level 2 is the last one below the threshold. The resistance of 25 would make a critical
    // certain, so a missing star shows that the level blocks it.
    stats.magic.fire.level = 2;
    EnemyPtr e = target(ElementCode::fire, true, 1e6);
    ArrowPtr a = arrowOf(ElementCode::fire);
    a->hitEnemy(e);
    EXPECT_FALSE(e->settings->isBurning);
    EXPECT_FALSE(starShown());
    EXPECT_DOUBLE_EQ(a->damage, 10 + ap());
}

TEST_F(ArrowHit, AnIceCriticalFreezesAndTheNextHitShatters) {
    stats.magic.ice.level = 4;
    EnemyPtr e = target(ElementCode::ice, true);
    arrowOf(ElementCode::ice)->hitEnemy(e);
    ASSERT_TRUE(e->settings->isFrozen);
    // An arrow of 10 can't use up 1e9 hit points, so the death can only come from the shattering.
    arrowOf(ElementCode::regular)->hitEnemy(e);
    EXPECT_FALSE(e->isAlive());
}

TEST_F(ArrowHit, RegularCriticalTakesNineTenthsAboveHalfAndTheRestBelow) {
    stats.archer.strength.level = 5;
    // Guards the premise: if the table gave no critical at level 5, the checks below would say
    // nothing about the rule.
    ASSERT_TRUE(currentSkill("strength")->critical.value_or(false));
    EnemyPtr e = target(ElementCode::regular, true, 100);
    arrowOf(ElementCode::regular)->hitEnemy(e);
    EXPECT_DOUBLE_EQ(e->settings->hp, 10) << "exactly 0.9 of 100, no resistance, no spread";
    EXPECT_TRUE(starShown());
    ms(400);
    EXPECT_FALSE(starShown()) << "the star goes after its 300 ms";
    EXPECT_FALSE(e->star);

    EnemyPtr half = target(ElementCode::regular, true, 100);
    // Exactly half of the full 100, the boundary itself, already belongs to the case where the
    // critical takes all that is left.
    half->settings->hp = 50;
    arrowOf(ElementCode::regular)->hitEnemy(half);
    EXPECT_FALSE(half->isAlive());
}

TEST_F(ArrowHit, NoRegularCriticalWithoutTheSkillOrWhenTheArrowKillsAnyway) {
    stats.archer.strength.level = 1;
    EnemyPtr e = target(ElementCode::regular, true, 1e6);
    arrowOf(ElementCode::regular)->hitEnemy(e);
    EXPECT_FALSE(starShown());

    stats.archer.strength.level = 5;
    EnemyPtr weak = target(ElementCode::regular, true, 100);
    // With 5 hit points left, the arrow's 10 is enough to kill, so no critical is spent on it
    // although the skill allows one.
    weak->settings->hp = 5;
    arrowOf(ElementCode::regular, 10)->hitEnemy(weak);
    EXPECT_FALSE(starShown());
}

TEST_F(ArrowHit, ANewCriticalReplacesTheEnemysStar) {
    stats.archer.strength.level = 5;
    // The first critical leaves 100000 of 1e6. The arrow alone can't kill that, so the second hit
    // is a critical as well, and the star is replaced.
    EnemyPtr e = target(ElementCode::regular, true, 1e6);
    arrowOf(ElementCode::regular)->hitEnemy(e);
    const auto first = e->star;
    ASSERT_TRUE(first);
    frames(2);
    arrowOf(ElementCode::regular)->hitEnemy(e);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_NE(e->star, first);
    ms(400);
    EXPECT_FALSE(e->star);
}

} // namespace
} // namespace velmar::testing
