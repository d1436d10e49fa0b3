// Each element's area cast and each Power Spell in a real level, drawn with the software renderer:
// combat's archers and spell buttons, the spell particle types the loading screen makes on an
// engine particle system updated every frame, and skeletons walking down into the effect. Also
// checks that the area impacts reach the enemies through the particles' deaths.

#include "tests/battle/level/levelFixture.hpp"

#include "game/battle/spellParticleTypes.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/content/arrowAnimations.hpp"
#include "game/content/otherAnimations.hpp"

namespace velmar::testing {
namespace {

// The settings passed to the base fixture turn drawing on, which the screenshots need. Both
// parameterized suites below share this setup and its helpers, and differ in how they start the
// spell.
class SpellScreens : public LevelFixture {
protected:
    SpellScreens() : LevelFixture(drawnSettings()) {}

    // The order matters: the particle types are built from otherAnimations, so both animation maps
    // are loaded first, and automatic updates start once the types exist. The early return keeps
    // the rest from running on a level that the base fixture skipped or failed to build.
    void SetUp() override {
        LevelFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        game->otherAnimations = built(otherAnimations::loadAnimations);
        game->arrowAnimations = built(arrowAnimations::loadAnimations);
        buildEnemyRecords();
        combat::installLevelHooks();
        createSpellParticleTypes(*particles, game->otherAnimations);
        particles->startAutoUpdate(harness.runtime().frameHooks());
        auto def = level(5, 500, 2);
        // With this much health the skeletons outlast the spell, so a fall in hpLeft() comes from
        // damage and not from dead enemies dropping out of the sum.
        def->enemies["skeleton"].hp = 100000;
        // Levels 1 to 3 share the same definition object, so the raised health holds whichever of
        // them is entered.
        for (int i = 1; i <= 3; ++i) setLevel(i, def);
        for (auto* element : {&stats.magic.fire, &stats.magic.ice, &stats.magic.lightning, &stats.magic.poison})
            element->level = 8;
        lines.clear();
    }
    void TearDown() override {
        // Updates are unhooked while the harness runtime still exists, before the base fixture
        // takes the level down.
        engine::particles::ParticleSystem::stopAutoUpdate(harness.runtime().frameHooks());
        LevelFixture::TearDown();
    }
    // Turns a callback-style loader into a plain return value by stepping frames until the
    // callback fills the map. It gives up after 300 frames with a failed expectation. The loader's
    // result is held in a local so that it lives through the loop.
    template <typename Load>
    AnimationMapPtr built(Load load) {
        AnimationMapPtr out;
        auto build = load([&out](AnimationMapPtr map) { out = std::move(map); });
        for (int i = 0; i < 300 && !out; ++i) harness.stepFrames(1);
        EXPECT_TRUE(out);
        return out;
    }

    // The level with its skeletons on the field.
    void play() {
        enterLevel();
        closeHelpAndBanner();
        harness.stepMs(3500);
        ASSERT_GE(enemyCount(), 4);
    }
    // Any name other than fire, ice or lightning selects the poison slot. The result is null when
    // the slot does not hold a SpellButton, so callers assert on it.
    std::shared_ptr<SpellButton> button(const std::string& element) {
        std::shared_ptr<PowerSpellButton> slot = element == "fire"        ? game->fireSpellButton
                                                 : element == "ice"       ? game->iceSpellButton
                                                 : element == "lightning" ? game->lightningSpellButton
                                                                          : game->poisonSpellButton;
        return std::dynamic_pointer_cast<SpellButton>(slot);
    }
    // The mean place of the skeletons on the field.
    engine::Vec2 crowd() const {
        engine::Vec2 sum{};
        const auto all = enemiesOfLayer();
        for (const auto& e : all) sum = {sum.x + e->x, sum.y + e->y};
        // The divisor is at least 1, so an empty field gives (0, 0) instead of a division by zero.
        // Skeletons at x 100 and 140 give 120.
        const auto n = static_cast<float>(std::max<std::size_t>(all.size(), 1));
        return {sum.x / n, sum.y / n};
    }
    double hpLeft() const {
        double hp = 0;
        for (const auto& e : enemiesOfLayer()) hp += e->settings->hp;
        return hp;
    }
    // An unknown emitter name counts as zero particles, so a misspelled name fails the test's
    // greater-than-zero check.
    std::size_t liveParticles(const char* emitter) const {
        const auto info = particles->emitter(emitter);
        return info ? info->liveParticles : 0;
    }
    void castArea(const std::string& element) {
        auto b = button(element);
        ASSERT_TRUE(b) << element;
        auto hud = game->hud(1);
        // Mana is filled up first so that the cost of the spell cannot stop the cast.
        hud->manaCurrent = hud->manaAmount;
        const engine::Vec2 at = crowd();
        b->castSpell(at.x, at.y);
    }
    // Starts the Power Spell on the spell type directly, without going through castSpell or a
    // target point.
    void launchPower(const std::string& element) {
        auto b = button(element);
        ASSERT_TRUE(b && b->spellType) << element;
        ASSERT_TRUE(b->spellType->launchSuperSpell());
    }
};

struct AreaCase {
    const char* element;
    // Milliseconds from the cast to the screenshot, chosen per element because the effects unfold
    // at different speeds.
    double intoEffectMs;
    bool damagesByImpact; // fireballs, ice balls, lightning strikes hit where they die
    const char* area;     // the emitter of the lingering area
};

class SpellAreaScreens : public SpellScreens, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(SpellAreaScreens, TheAreaCastDrawsOnTheCrowdAndItsImpactsLand) {
    const AreaCase c = GetParam();
    play();
    const double before = hpLeft();
    castArea(c.element);
    harness.stepMs(c.intoEffectMs);
    EXPECT_GT(liveParticles(c.area), 0u);
    EXPECT_TRUE(screenshot(std::string("spell_area_") + c.element + ".png"));
    // Impacts can land after the picture, so health is compared later: for fire at 600 + 2000 =
    // 2600 ms after the cast.
    harness.stepMs(2000);
    if (c.damagesByImpact) {
        EXPECT_LT(hpLeft(), before) << "no impact reached an enemy";
    }
    EXPECT_EQ(errorsWith("ERROR"), 0);
}

INSTANTIATE_TEST_SUITE_P(Elements, SpellAreaScreens,
                         ::testing::Values(AreaCase{"fire", 600, true, "fireRingEmitter"},
                                           AreaCase{"ice", 1200, true, "snowEmitter"},
                                           AreaCase{"poison", 1500, false, "swampEmitter"},
                                           AreaCase{"lightning", 250, true, "lightningEmitter"}),
                         [](const auto& info) { return std::string(info.param.element); });

struct PowerCase {
    const char* element;
    double intoEffectMs;
    const char* line; // the emitter of the Power Spell's line or clouds
};

class PowerSpellScreens : public SpellScreens, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerSpellScreens, ThePowerSpellDrawsInPlay) {
    const PowerCase c = GetParam();
    play();
    launchPower(c.element);
    harness.stepMs(c.intoEffectMs);
    EXPECT_GT(liveParticles(c.line), 0u);
    EXPECT_TRUE(screenshot(std::string("power_spell_") + c.element + ".png"));
    EXPECT_EQ(errorsWith("ERROR"), 0);
}

// The last argument names each instance after its element, so a failure reads as fire or ice
// instead of an index. The names must stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(Elements, PowerSpellScreens,
                         ::testing::Values(PowerCase{"fire", 1000, "fireWallEmitter"},
                                           PowerCase{"ice", 600, "snowWallEmitter"},
                                           PowerCase{"poison", 600, "swampLineEmitter"},
                                           PowerCase{"lightning", 1000, "cloudsEmitter"}),
                         [](const auto& info) { return std::string(info.param.element); });

} // namespace
} // namespace velmar::testing
