#pragma once
// The fortification: a wall in front of the archers that shows one of four damage stages, takes
// blows, projectiles, rays and splashes, strikes melee attackers back, and keeps its hit points in
// the player's progress record. Inactive for good once its hit points reach 0.

#include "game/battle/actor.hpp"
#include "game/battle/levelScene.hpp"
#include "game/combat/damage.hpp"
#include "game/content/armoryProperties.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"

#include <memory>
#include <string>

namespace velmar {

// {left edge, base line, width, height} in content units.
struct ObstacleRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class Obstacle : public Actor, public Fortification {
public:
    // Makes a fortification of a defence row; the creator sets `player`, inserts it into the
    // obstacles layer and turns a second player's one. Null without the kind's sprite record.
    static std::shared_ptr<Obstacle> decorate(const SkillLevelRow& row, int player = 1);

    // Sets the stage and frame from hp; with `withSound` entering stages 2 to 4 plays its sound.
    void setProperFrame(bool withSound) override;
    ObstacleRect getRect() const;
    // Takes a blow (counter-damage to a living melee attacker first); always false.
    bool hit(const HitRecord& h);
    void removeObstacle();
    void removeActor() override { removeObstacle(); }

    double hp() const override { return hp_; }
    void setHp(double hp) override { hp_ = hp; }

    bool isActive = true;
    SkillLevelRow current;
    std::string name;
    int wallStage = 1;
    double damage = 0;
    int player = 1;
    std::shared_ptr<engine::Sprite> img;
    std::shared_ptr<engine::Image> shadow;

private:
    double hp_ = 0;
};

// The fortification of a player: `wall` of the battle scene for player 1, else `wall2`; null when none.
std::shared_ptr<Obstacle> fortificationOf(int player);

} // namespace velmar
