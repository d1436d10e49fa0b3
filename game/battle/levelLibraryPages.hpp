#pragma once
// What the between-levels panel's two pages say, worked out without drawing: the statistics page
// (the player's arrow damage, fortification, each element's arrow and area figures, the accuracy of
// the level just played) and the next level's enemies page (up to three cards, or the closing page
// before the last level). The panel draws these lines.

#include "game/content/levelData.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

// "floor(v - v*r) - ceil(v*(1+r))".
std::string rangeText(double value, double spread);

// One element's block: the arrow lines under its arrow icon and the area lines under its area icon.
struct ElementLines {
    std::string element; // "fire", "lightning", "ice", "poison"
    std::string arrow1;
    std::optional<std::string> arrow2;
    std::string area1;
    std::optional<std::string> area2;
};

struct StatisticsPageModel {
    std::string strength;      // "damage" + S - 20 % .. S + 20 %
    std::string fortification; // "fortificationStrength" or "locked"
    std::array<ElementLines, 4> elements; // fire, lightning, ice, poison
    int accuracy = 0;          // percent of the level's touch shots that hit
};

// From `stats`, MAGIC, ARMORY and the per-game counters, in the current language.
StatisticsPageModel statisticsPageModel();

// One enemy kind's card.
struct EnemyCard {
    std::string key;   // the level's id of the definition
    std::string image; // the enemy kind
    int amount = 0;    // what the waves bring
    std::string hp;
    std::string attack;
    // fire, ice, lightning, poison, plain: the star bar's fill (0 to 1) and whether the icon is the
    // "_resist" one.
    struct Effect {
        std::string icon;
        double fill = 0;
        bool resist = false;
    };
    std::array<Effect, 5> effects;
    double speedFill = 0;
};

struct EnemiesPageModel {
    std::string title; // "level" and the next level's number as shown
    bool closing = false; // the last level is next, or there is none
    std::vector<EnemyCard> cards; // at most three
};

// The share of a star bar a value fills on a base (150 for the elements, 200 for speed); the value
// is capped at 2 first, the share at the bar.
double starFill(double value, double base);

// The page for the level at `nextIndex` of LEVELS (null: none), of `lastIndex` levels.
EnemiesPageModel enemiesPageModel(const LevelDefinition* next, int nextIndex, int lastIndex);

} // namespace velmar
