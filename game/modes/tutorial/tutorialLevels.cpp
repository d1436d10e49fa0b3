/*
 * Builds the list of levels for the lesson: a small set of skeleton definitions and, beside them,
 * a lookup of resistances by enemy kind. build() makes a new list and leaves the global one alone,
 * while run() assigns such a list to TUTORIAL_LEVELS, which starts empty. The resistance tables
 * are made on first use and handed out as pointers to const, so lists built later share them.
 */
#include "game/modes/tutorial/tutorialLevels.hpp"

#include <map>
#include <memory>
#include <string>

namespace velmar {

LevelList TUTORIAL_LEVELS;

namespace tutorialLevels {
namespace {

Resistances table(double regular, double fire, double ice, double lightning, double poison) {
    Resistances r;
    r.regular.value = regular;
    r.fire.value = fire;
    r.ice.value = ice;
    r.lightning.value = lightning;
    r.poison.value = poison;
    return r;
}

using KindTable = std::map<std::string, ResistancesPtr, std::less<>>;

KindTable kindTables() {
    KindTable kinds;
    kinds["knight"] = std::make_shared<const Resistances>(table(0.75, 1.3, 1.3, 1.5, 1));
    kinds["skeleton"] = std::make_shared<const Resistances>(table(1.1, 1, 1.3, 1.3, 0.75));
    kinds["devil"] = std::make_shared<const Resistances>(table(1, 0.75, 1.5, 1.3, 1.3));
    auto ice = table(1, 1, 1, 1, 1);
    ice.ice.resistSpecial = true;
    kinds["ice_monster"] = std::make_shared<const Resistances>(ice);
    const auto neutral = std::make_shared<const Resistances>(table(1, 1, 1, 1, 1));
    for (const char* kind : {"worm", "runner", "creature", "dragon", "dark_boss"}) kinds[kind] = neutral;
    return kinds;
}

const KindTable& kinds() {
    static const KindTable tables = kindTables();
    return tables;
}

EnemyDefinition skeleton(double hp, double speed) {
    EnemyDefinition d;
    d.image = "skeleton";
    d.enemyType = "regular";
    d.enemyName = "";
    d.enemyCount = 50;
    d.hp = hp;
    d.damage = 1;
    d.damageType = 1;
    d.speed = speed;
    d.scale.lowest = d.scale.highest = 0.6;
    d.money = 100;
    d.delayBetweenAttacks = 1000;
    return d;
}

// Plain arrows do nothing to it; every element does full damage.
ResistancesPtr arrowImmune() {
    // A table of its own rather than the shared skeleton row, so the change reaches no other
    // enemy.
    Resistances r = table(0, 1, 1, 1, 1);
    r.regular.resistSpecial = true;
    return std::make_shared<const Resistances>(r);
}

} // namespace

ResistancesPtr defaultResistances(std::string_view kind) {
    // The map's std::less<> lets a string_view be looked up without making a std::string.
    const auto it = kinds().find(kind);
    if (it != kinds().end()) return it->second;
    static const auto neutral = std::make_shared<const Resistances>();
    return neutral;
}

LevelList build() {
    auto level = std::make_shared<LevelDefinition>();
    level->enemies["skeleton"] = skeleton(1, 1);
    level->enemies["skeletonFast"] = skeleton(1, 3);
    level->enemies["skeletonArrowImmune"] = skeleton(5, 1);
    level->enemies["skeletonArrowImmune"].resistances = arrowImmune();
    level->enemies["skeletonSpell"] = skeleton(20, 1);
    level->enemies["skeletonPowerSpell"] = skeleton(100000, 0.5);
    // Runs after arrowImmune() has been assigned and fills null tables alone, so that enemy keeps
    // its own. The lookup goes by image, not by key: skeletonFast has the image skeleton and gets
    // that row, 1.1 for regular and 0.75 for poison.
    for (auto& [key, enemy] : level->enemies) {
        if (!enemy.resistances) enemy.resistances = defaultResistances(enemy.image);
    }
    LevelList list;
    list.push_back(std::move(level));
    return list;
}

void run() { TUTORIAL_LEVELS = build(); }

} // namespace tutorialLevels
} // namespace velmar
