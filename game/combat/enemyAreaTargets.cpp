/*
 * Turns enemies into plain values for the area rules and turns the rules' answer back into hit
 * calls. A layer member is cast to Enemy, its state is copied into a view, and the chosen action
 * is later applied to the live enemy. The adapter keeps no state, so a view is a snapshot that
 * does not follow later hits. Members that are not enemies give no view and ignore actions.
 */
#include "game/combat/enemyAreaTargets.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/combat/enemy.hpp"
#include "game/foundation/globals.hpp"

#include <cmath>

namespace velmar::combat {
namespace {

const Enemy* asEnemy(const engine::DisplayObject& member) { return dynamic_cast<const Enemy*>(&member); }

class EnemyAreaTargets final : public SpellAreaTargets {
public:
    std::optional<AreaEnemy> areaView(const engine::DisplayObject& member) const override {
        const Enemy* e = asEnemy(member);
        if (!e || !e->settings) return std::nullopt;
        const EnemySettings& s = *e->settings;
        AreaEnemy v;
        v.x = e->x;
        v.y = e->y;
        v.contentHeight = e->contentHeight();
        const Box core = e->getCore();
        // The rules get a centre and a size instead of edges: left 10, right 30, top 40, bottom 60
        // becomes centre (20, 50), 20 wide and 20 high.
        v.core = {(core.left + core.right) / 2, (core.top + core.bottom) / 2, core.right - core.left,
                  core.bottom - core.top};
        v.isAlive = s.isAlive;
        v.maxHp = s.maxHp;
        v.name = s.name;
        v.iceResistSpecial = s.resistances && s.resistances->ice.resistSpecial;
        v.isFrozen = s.isFrozen;
        v.slowed = s.slowed;
        v.isBurning = s.isBurning;
        v.burnDamage = s.burnDamage;
        v.poisoned = s.poisoned;
        v.poisonDamage = s.poisonDamage;
        v.powerSpellHit = s.powerSpellHit;
        return v;
    }

    void applyArea(engine::DisplayObject& member, const AreaAction& a) override {
        auto* e = dynamic_cast<Enemy*>(&member);
        if (!e || !e->settings) return;
        // The parameter is a bare reference, so this share keeps the enemy valid until the switch
        // ends, even if a hit drops its last other owner.
        const auto keep = std::static_pointer_cast<Enemy>(e->shared_from_this());
        // Set before the switch, so the hit call already sees the flag; markOnly relies on this
        // line alone.
        if (a.markPowerSpellHit) e->settings->powerSpellHit = true;
        StatusHit s;
        s.dmg = a.dmg;
        s.tickTime = a.tickTime;
        s.slow.speed = a.slowSpeed;
        s.slow.time = a.slowTime;
        switch (a.effect) {
        case AreaEffect::fireHit: e->fireHit(s); break;
        case AreaEffect::poisonHit: e->poisonHit(s); break;
        case AreaEffect::iceHit: e->iceHit(s); break;
        case AreaEffect::freeze:
            e->freezeEnemy(a.freezeMs);
            if (a.vibrate && options.vibrations)
                if (auto* native = battlePlatform().native) native->vibrate();
            break;
        case AreaEffect::chainLightning:
            // The jump count is the number of factors: a chain of three gives 3 jumps.
            e->chainLightning(1, a.dmg, static_cast<int>(a.chain.size()), a.chain, a.distance);
            break;
        case AreaEffect::markOnly:
        case AreaEffect::none: break;
        }
    }

    std::optional<DepthView> depthView(const engine::DisplayObject& member) const override {
        const Enemy* e = asEnemy(member);
        if (!e) return std::nullopt;
        DepthView v;
        v.y = e->y;
        v.contentHeight = e->contentHeight();
        v.sortPoint = e->sortPoint;
        v.yScale = e->yScale;
        // A removed enemy still gets a depth view, but with settings gone it counts as no living
        // flyer.
        v.livingFlyer = e->settings && e->settings->isAlive && e->settings->enemyType == "flying";
        return v;
    }
};

} // namespace

std::shared_ptr<SpellAreaTargets> enemyAreaTargets() { return std::make_shared<EnemyAreaTargets>(); }

} // namespace velmar::combat
