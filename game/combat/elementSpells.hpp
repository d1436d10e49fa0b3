#pragma once
// The element spell objects: each keeps its element's magic row of the moment it was built and does
// the element's magic through the named spell emitters. `createSpecial` casts the area spell at a
// point (the spell button pays for it); `launchSuperSpell` launches the Power Spell. What an active
// area or line does each frame is the battle's area step; what is done here are the impacts, strikes,
// novas, the fire wall's sweep and the storm.

#include "game/combat/enemy.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/display/sprite.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace velmar {

struct SpellCast {
    double x = 0;
    double y = 0;
    int player = 1;
};

class ElementSpell : public engine::Group {
public:
    // The element's current row; a row without `special` casts nothing.
    explicit ElementSpell(std::string element);
    ~ElementSpell() override;

    virtual void createSpecial(const SpellCast& at) = 0;
    // True when launched.
    virtual bool launchSuperSpell() = 0;

    const std::string& element() const { return element_; }
    const SpellRowPtr& level() const { return level_; }
    // The spell and Power Spell entries (null without `special`).
    const SpellEntry* spell() const;
    const PowerSpellEntry* power() const;
    // The spell strength: `value` of `spell` of the current arcane power row (0 without one).
    static double ap();

protected:
    // The level still stands: a controller with a level scene and its enemies layer.
    static bool levelLive();
    // Every living enemy of the layer at the call whose box meets the 20 x 20 square around (px, py).
    static std::vector<EnemyPtr> struckAt(double px, double py);
    std::weak_ptr<ElementSpell> weakSpell();

    std::string element_;
    SpellRowPtr level_;
};

class FireSpell final : public ElementSpell {
public:
    FireSpell() : ElementSpell("fire") {}
    ~FireSpell() override { endSweep(); }
    void createSpecial(const SpellCast& at) override;
    bool launchSuperSpell() override;
    // One fireball impact.
    void damageEnemyAoe(const EnemyPtr& enemy) const;
    bool sweeping() const { return sweepListener_ != 0; }

private:
    void sweep();
    void endSweep();
    engine::ListenerId sweepListener_ = 0;
    std::shared_ptr<ManagedTransition> wallTween_;
};

class PoisonSpell final : public ElementSpell {
public:
    PoisonSpell() : ElementSpell("poison") {}
    void createSpecial(const SpellCast& at) override;
    bool launchSuperSpell() override;

private:
    std::shared_ptr<engine::Sprite> nova_;
};

class IceSpell final : public ElementSpell {
public:
    IceSpell() : ElementSpell("ice") {}
    void createSpecial(const SpellCast& at) override;
    bool launchSuperSpell() override;
    // One ice-ball impact.
    void damageEnemyAoe(const EnemyPtr& enemy) const;

private:
    std::shared_ptr<engine::Sprite> nova_;
};

class LightningSpell final : public ElementSpell {
public:
    LightningSpell() : ElementSpell("lightning") {}
    void createSpecial(const SpellCast& at) override;
    bool launchSuperSpell() override;
    // One strike on one enemy: damage, then the shock push for a survivor that can be pushed.
    void damageEnemyAoe(const EnemyPtr& enemy) const;
    // A chain from a struck enemy, or from a strike point that struck nothing.
    void createChainLightning(const std::variant<EnemyPtr, Position>& start) const;
    // One storm bolt on an enemy, and the storm's hit when the bolt ends.
    void animateSpell(const EnemyRef& enemy);
    void damageEnemySuperSpell(const EnemyPtr& enemy) const;

private:
    RecordPtr boltRecord_;
};

// The spell object of an element word; null for an unknown one.
std::shared_ptr<ElementSpell> makeSpell(std::string_view element);

} // namespace velmar
