/*
 * Turns the active spell emitters and the current magic rows into the areas of one frame, applies
 * at most one area effect to each enemy, and keeps the enemies in depth order. SpellAreaStep::run
 * drives it: it gathers a snapshot of the areas, passes each member's view through the rules,
 * hands the chosen action to the targets adapter, and sorts the layer on every other call. The
 * line rules are tried before the circle rules, so a Power Spell band wins over a lingering circle
 * at the same spot. The rules change no enemy themselves: state such as powerSpellHit comes in
 * with the view and goes out as a mark in the action.
 */
#include "game/battle/spellAreas.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/foundation/velmar.hpp"

#include <algorithm>
#include <cmath>

namespace velmar {
namespace {

// Half the height of a wall or line band: an emitter at y 200 gives the band 198 to 202.
constexpr double bandHalf = 2;

// The result points into the row instead of copying it, so it is good only as long as that row
// exists.
const SpecialEntry* specialOf(std::string_view element) {
    const SpellRowPtr row = currentSpell(element);
    return row && row->special ? &*row->special : nullptr;
}

// A null service, an unknown name and an idle emitter all give nothing, so without a particle
// system no area is gathered.
std::optional<engine::Vec2> activeAt(const SpellEmitters* emitters, std::string_view name) {
    if (!emitters || !emitters->exists(name) || !emitters->isActive(name)) return std::nullopt;
    return emitters->position(name);
}

AreaBand bandAround(double y) { return {y - bandHalf, y + bandHalf}; }

// A row without a radius gives r 0, and such a circle hits nothing because both tests in inCircle
// are strict.
AreaCircle circleAt(engine::Vec2 p, const SpellEntry& spell) {
    return {p.x, p.y, spell.radius.value_or(0) * VELMAR.heightMultiplier};
}

// The enemy's own y must be within r of the centre as well, so a tall core reaching into the
// circle is not enough. With r 50 and centre y 300, an enemy at y 350 is out even if its core
// starts at 320.
bool inCircle(const AreaCircle& circle, const AreaEnemy& e) {
    return std::abs(e.y - circle.y) < circle.r && circleHitsRect(circle, e.core);
}

// The freeze draw: a whole number 0 to 100 at most `chance`.
bool draws(engine::Random& random, double chance) { return static_cast<double>(random.integer(0, 100)) <= chance; }

// Shared by the snow wall (rule 3) and the snow area (rule 5). The result carries either the
// freeze time or the slow values, and the other set keeps its defaults.
AreaAction freezeOrSlow(int rule, bool frozen, double freezeMs, double slowdown, double slowTime) {
    AreaAction a;
    a.rule = rule;
    if (frozen) {
        a.effect = AreaEffect::freeze;
        a.freezeMs = freezeMs;
        a.vibrate = true;
    } else {
        a.effect = AreaEffect::iceHit;
        a.slowSpeed = slowdown;
        a.slowTime = slowTime;
    }
    return a;
}

// An enemy already marked gets no line effect, and each action returned here asks for the mark.
// Without it, an enemy would be hit again on every frame it stands in the band.
std::optional<AreaAction> lineRule(const SpellAreas& areas, const AreaEnemy& e, engine::Random& random) {
    if (e.powerSpellHit) return std::nullopt;
    AreaAction a;
    a.markPowerSpellHit = true;
    if (areas.fireWall && areas.fireWall->band.holds(e.y)) {
        a.rule = 1;
        a.effect = AreaEffect::fireHit;
        // The damage is the enemy's own maximum health, so it grows with the enemy and ignores
        // apDamage.
        a.dmg = e.maxHp;
        a.tickTime = areas.fireWall->tickTime;
        return a;
    }
    if (areas.swampLine && areas.swampLine->band.holds(e.y)) {
        a.rule = 2;
        a.effect = AreaEffect::poisonHit;
        a.dmg = e.maxHp;
        a.tickTime = areas.swampLine->tickTime;
        a.slowSpeed = areas.swampLine->slowdown;
        return a;
    }
    if (areas.snowWall && areas.snowWall->band.holds(e.y)) {
        const SnowWallArea& w = *areas.snowWall;
        // The draw stands last so that a random number is used only for an enemy that can be
        // frozen. Both ends count: a chance of 20 passes for 0 to 20, which is 21 of 101 numbers.
        // Chance 0 is ruled out first, since a drawn 0 would pass.
        const bool freeze = w.freezeChance > 0 && !e.isFrozen && !e.iceResistSpecial && draws(random, w.freezeChance);
        // A dark_boss whose draw passes is neither frozen nor slowed, but it is still marked, so
        // the wall is spent on it. When the draw fails it is slowed like the others.
        if (freeze && e.name == "dark_boss") {
            a.rule = 3;
            a.effect = AreaEffect::markOnly;
            return a;
        }
        // freezeOrSlow starts a fresh action, so the mark already set on `a` has to be set again.
        AreaAction f = freezeOrSlow(3, freeze, w.freezeTime, w.slowdown, w.slowTime);
        f.markPowerSpellHit = true;
        return f;
    }
    if (areas.clouds && areas.clouds->band.holds(e.y)) {
        a.rule = 4;
        a.effect = AreaEffect::chainLightning;
        a.dmg = cloudChainDamage;
        a.chain = areas.clouds->cloudChain;
        a.distance = areas.clouds->distance;
        return a;
    }
    return std::nullopt;
}

// Tried only when no line rule applied. Overlapping circles give one effect a frame: an enemy
// slowed by the snow area fails that test on a later frame and can then take the fire ring or the
// swamp.
std::optional<AreaAction> circleRule(const SpellAreas& areas, const AreaEnemy& e, engine::Random& random) {
    if (areas.snowArea && inCircle(areas.snowArea->circle, e) && !e.slowed && !e.isFrozen) {
        const SnowArea& s = *areas.snowArea;
        // Here the name is tested after the draw, so a dark_boss still uses up a random number and
        // is then slowed, unlike in the snow wall.
        const bool freeze = s.critical > 0 && !e.iceResistSpecial && draws(random, s.critical) && e.name != "dark_boss";
        return freezeOrSlow(5, freeze, s.criticalTime, s.slowdown, s.slowTime);
    }
    // A burning enemy is lit again only by a stronger ring: with burnDamage 12, a ring of 12 is
    // passed over and one of 15 applies. The swamp treats poison the same way.
    if (areas.fireRing && inCircle(areas.fireRing->circle, e) &&
        (!e.isBurning || e.burnDamage < areas.fireRing->damage)) {
        AreaAction a;
        a.rule = 6;
        a.effect = AreaEffect::fireHit;
        a.dmg = areas.fireRing->damage;
        a.tickTime = areas.fireRing->tickTime;
        return a;
    }
    if (areas.swamp && inCircle(areas.swamp->circle, e) && (!e.poisoned || e.poisonDamage < areas.swamp->damage)) {
        AreaAction a;
        a.rule = 7;
        a.effect = AreaEffect::poisonHit;
        a.dmg = areas.swamp->damage;
        a.tickTime = areas.swamp->tickTime;
        a.slowSpeed = areas.swamp->slowdown;
        return a;
    }
    return std::nullopt;
}

} // namespace

bool circleHitsRect(const AreaCircle& circle, const AreaRect& rect) {
    const double left = rect.x - rect.width / 2, right = rect.x + rect.width / 2;
    const double top = rect.y - rect.height / 2, bottom = rect.y + rect.height / 2;
    // std::clamp needs its low bound not to exceed the high one; the min and max keep that true
    // even for a negative width or height.
    const double cx = std::clamp(circle.x, std::min(left, right), std::max(left, right));
    const double cy = std::clamp(circle.y, std::min(top, bottom), std::max(top, bottom));
    const double dx = circle.x - cx, dy = circle.y - cy;
    // Squares spare the root. If the nearest point is 3 and 4 units away and r is 5, 25 < 25
    // fails, so touching is no hit.
    return dx * dx + dy * dy < circle.r * circle.r;
}

// A missing row drops both areas of its element, even while the emitters run. Circle damage scales
// with apDamage; the lines take no damage from here.
SpellAreas gatherSpellAreas(const SpellEmitters* emitters, double apDamage) {
    SpellAreas areas;
    const SpecialEntry* fire = specialOf("fire");
    const SpecialEntry* ice = specialOf("ice");
    const SpecialEntry* poison = specialOf("poison");
    const SpecialEntry* lightning = specialOf("lightning");

    if (ice) {
        if (auto p = activeAt(emitters, "snowEmitter")) {
            const SpellEntry& s = ice->spell;
            areas.snowArea = SnowArea{circleAt(*p, s), s.critical.value_or(0), s.criticalTime.value_or(0),
                                      s.slowdown.value_or(1), s.slowTime.value_or(0)};
        }
        if (auto p = activeAt(emitters, "snowWallEmitter")) {
            const PowerSpellEntry& w = ice->powerSpell;
            areas.snowWall = SnowWallArea{bandAround(p->y), w.freezeChance.value_or(0), w.freezeTime.value_or(0),
                                          w.slowdown.value_or(1), w.slowTime.value_or(0)};
        }
    }
    if (fire) {
        if (auto p = activeAt(emitters, "fireRingEmitter"))
            areas.fireRing = FireRingArea{circleAt(*p, fire->spell), apDamage * fire->spell.damage.value_or(0),
                                          fire->spell.tickTime.value_or(0)};
        if (auto p = activeAt(emitters, "fireWallEmitter"))
            areas.fireWall = FireWallArea{bandAround(p->y), fire->powerSpell.tickTime.value_or(0)};
    }
    if (poison) {
        if (auto p = activeAt(emitters, "swampEmitter"))
            areas.swamp = SwampArea{circleAt(*p, poison->spell), apDamage * poison->spell.poisonDamage.value_or(0),
                                    poison->spell.tickTime.value_or(0), poison->spell.slowdown.value_or(1)};
        if (auto p = activeAt(emitters, "swampLineEmitter"))
            areas.swampLine = SwampLineArea{bandAround(p->y), poison->powerSpell.tickTime.value_or(0),
                                            poison->powerSpell.slowdown.value_or(1)};
    }
    if (lightning) {
        // The clouds strike below their emitter, not around it: an emitter at y 10 gives the band
        // 50 to 54.
        if (auto p = activeAt(emitters, "cloudsEmitter"))
            areas.clouds = CloudsArea{AreaBand{p->y + 40, p->y + 44}, lightning->powerSpell.cloudChain.value_or(ChainList{}),
                                      lightning->powerSpell.distance.value_or(0)};
    }
    return areas;
}

AreaAction chooseAreaAction(const SpellAreas& areas, const AreaEnemy& e, engine::Random& random) {
    // An enemy 40 high has its lower edge at exactly 0 when y is -20 and is still skipped; at y
    // -19 it can be hit.
    if (!e.isAlive || e.y + e.contentHeight / 2 <= 0) return {};
    if (auto a = lineRule(areas, e, random)) return *a;
    if (auto a = circleRule(areas, e, random)) return *a;
    return {};
}

double depthKey(const std::optional<DepthView>& view) {
    if (!view) return 1;
    const double feet = view->y + view->contentHeight / 2 - view->sortPoint * view->yScale;
    // The 1000 sorts a living flyer in front of ground enemies standing up to that much lower;
    // once it dies it sorts by its feet again.
    return view->livingFlyer ? feet + 1000 : feet;
}

void applySpellAreas(const engine::Group& layer, const SpellAreas& areas, SpellAreaTargets& targets,
                     engine::Random& random) {
    if (!areas.any()) return;
    const auto members = layer.children();
    for (const auto& member : members) {
        // The list was taken before the loop, so it still holds a member that an earlier applyArea
        // removed.
        if (member->isRemoved()) continue;
        const std::optional<AreaEnemy> view = targets.areaView(*member);
        if (!view) continue;
        const AreaAction action = chooseAreaAction(areas, *view, random);
        if (action.effect != AreaEffect::none) targets.applyArea(*member, action);
    }
}

void sortEnemies(engine::Group& layer, const SpellAreaTargets& targets) {
    struct Keyed {
        double key;
        std::shared_ptr<engine::DisplayObject> member;
    };
    // Keys and members are collected first because the inserts below reorder the layer.
    std::vector<Keyed> list;
    list.reserve(layer.numChildren());
    for (const auto& member : layer.children()) list.push_back({depthKey(targets.depthView(*member)), member});
    // The stable sort keeps members with equal keys in their present order, so they do not swap
    // places from one sort to the next.
    std::stable_sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (const Keyed& k : list) layer.insert(k.member);
}

void SpellAreaStep::run(double currentAPDamage) {
    if (!game || !game->enemiesGroup || !targets_) return;
    const auto layer = game->enemiesGroup;
    applySpellAreas(*layer, gatherSpellAreas(spellEmitters(), currentAPDamage), *targets_, battleRandom());
    // The flag starts false, so the first, third and fifth calls sort. A call that returns early
    // above leaves it as it was.
    sortEnemiesCheck = !sortEnemiesCheck;
    if (sortEnemiesCheck && layer->numChildren() > 0) sortEnemies(*layer, *targets_);
}

} // namespace velmar
