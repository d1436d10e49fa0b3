// The optional hit listener: what each hit took from an enemy, never more than it had, and nothing
// once the enemy is dead or the listener gone.

#include "combatFixture.hpp"

#include "game/combat/hitListener.hpp"

#include <vector>

namespace velmar::testing {
namespace {

// Each test hits a real enemy and then compares what the listener put in heard with the change in
// the enemy's own hit points. SetUp installs the listener and TearDown clears it, both around the
// base fixture's own steps. An entry keeps only the loss, whether the hit was an arrow and whether
// it was a power spell.
class HitListening : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        combat::setHitListener([this](const HitRecord& hit, double lost) {
            heard.push_back({lost, hit.hitType == HitType::arrow, hit.powerSpell});
        });
    }
    void TearDown() override {
        // The listener is set through a free function and captures this, so one left in place
        // would write into a destroyed fixture during a later test.
        combat::setHitListener({});
        CombatFixture::TearDown();
    }
    static HitRecord blow(double amount, bool arrow = false, bool power = false) {
        HitRecord h;
        h.amount = amount;
        h.type = ElementCode::regular;
        if (arrow) h.hitType = HitType::arrow;
        h.powerSpell = power;
        return h;
    }

    struct Heard {
        double lost;
        bool arrow;
        bool power;
    };
    std::vector<Heard> heard;
};

TEST_F(HitListening, ReportsWhatEachHitTookCappedAtTheHitPointsLeft) {
    EnemyPtr e = spawn(definition("skeleton", 10), 100, 100);
    e->hit(blow(4, true));
    // An arrow's loss varies with its spread, so the test reads what is left instead of expecting
    // 10 - 4 = 6.
    const double left = e->settings->hp;
    ASSERT_LT(left, 10);
    // A hit of 100 must be reported as left, the few points the enemy still had.
    e->hit(blow(100));
    e->hit(blow(5));
    ASSERT_EQ(heard.size(), 2u) << "a dead enemy's hit is not heard";
    EXPECT_DOUBLE_EQ(heard[0].lost, 10 - left) << "an arrow's spread included";
    EXPECT_TRUE(heard[0].arrow);
    EXPECT_DOUBLE_EQ(heard[1].lost, left) << "the overkill is not damage";
    EXPECT_FALSE(heard[1].arrow);
}

TEST_F(HitListening, APowerSpellsHitIsHeardAsOne) {
    EnemyPtr e = spawn(definition("skeleton", 1000), 100, 100);
    e->hit(blow(3, false, true));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].power);
    EXPECT_DOUBLE_EQ(heard[0].lost, 1000 - e->settings->hp);
}

TEST_F(HitListening, AHitThatTakesNothingAndARemovedListenerReportNothing) {
    EnemyPtr e = spawn(definition("skeleton", 10), 100, 100);
    e->hit(blow(0));
    EXPECT_TRUE(heard.empty());
    combat::setHitListener({});
    e->hit(blow(3));
    EXPECT_TRUE(heard.empty());
    EXPECT_DOUBLE_EQ(e->settings->hp, 7) << "the hit itself is the same with or without a listener";
}

} // namespace
} // namespace velmar::testing
