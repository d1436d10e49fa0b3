/*
 * Builds the wall, shows its damage stage and takes its blows. decorate() loads hit points from
 * the defence row or the saved progress and then picks the matching frame. hit() strikes a melee
 * attacker back, lowers the hit points, lets setProperFrame() update stage and sound, and writes
 * the result to the statistics, from which a later single-player wall can start.
 */
#include "game/combat/obstacle.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/fortificationRules.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include <cmath>

namespace velmar {

namespace {

bool singlePlayer() { return VELMAR.gameType == "single"; }
bool deathmatch() { return VELMAR.gameType == "multi" && VELMAR.multiType == "deathmatch"; }

} // namespace

std::shared_ptr<Obstacle> Obstacle::decorate(const SkillLevelRow& row, int player) {
    const std::string kind = row.image.value_or("");
    const RecordPtr record = game ? findRecord(game->obstacleAnimations, kind) : nullptr;
    const auto sprites = combat::animator();
    if (!record || !sprites) {
        log.error("Fortification {} has no sprite record", kind);
        return nullptr;
    }
    auto o = std::make_shared<Obstacle>();
    o->player = player;
    o->current = row;
    o->hp_ = row.hp.value_or(0);
    o->name = kind;
    // A saved value replaces the row's full hit points, so damage carries over between walls. Zero
    // counts as nothing saved: a row of 500 with wallHp 320 starts at 320, with wallHp 0 at 500.
    if (singlePlayer() && stats.wallHp != 0 && currentSkill("defence")) {
        o->hp_ = stats.wallHp;
        if (game) {
            if (auto hud = game->hud(1)) hud->updateRed();
        }
    }
    o->damage = row.dmg.value_or(0);
    o->img = engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
    // Has to follow the hit point setup, since the stage is worked out from hp_. Without sound,
    // because a wall loaded damaged has not just been struck.
    o->setProperFrame(false);

    // An unset gameType is neither single nor two-player and gets the single-player offsets.
    const bool twoPlayer = !singlePlayer() && VELMAR.gameType.has_value();
    if (record->shadow) {
        o->shadow = VELMAR.img(*record->shadow, 768, 188);
        if (o->shadow) {
            o->shadow->setReferencePoint(engine::ReferencePoint::BottomCenter);
            o->shadow->x = static_cast<float>(VELMAR.center.x);
            // The reference point is the bottom edge, so adding the height fixes the top edge
            // instead: 160 above obstaclesLineBottom, or 140 with two players, whatever the
            // picture's height.
            o->shadow->y = static_cast<float>(VELMAR.obstaclesLineBottom - 100 + o->shadow->height() - (twoPlayer ? 40 : 60));
            o->insert(o->shadow);
        }
    }
    o->img->setReferencePoint(engine::ReferencePoint::BottomCenter);
    o->img->x = static_cast<float>(VELMAR.center.x);
    o->img->y = static_cast<float>(VELMAR.obstaclesLineBottom - 100 + o->img->height() + (twoPlayer ? 20 : 0));
    o->insert(o->img);
    return o;
}

void Obstacle::setProperFrame(bool withSound) {
    const StageChange change = stageChange(wallStage, hp_, current.hp.value_or(0));
    if (change.stage != wallStage) {
        // Stage 4 is final: once there, a different stage is refused, so raising the hit points
        // doesn't bring the wall back.
        if (change.stage == 4 || wallStage != 4) {
            wallStage = change.stage;
            if (withSound && change.soundSuffix) combat::sound(name + *change.soundSuffix);
        }
        if (wallStage == 4) {
            isActive = false;
            if (shadow) {
                shadow->removeSelf();
                shadow.reset();
            }
        }
    }
    if (img) img->setFrame(static_cast<std::size_t>(wallStage));
}

// The picture's anchor is its bottom centre, so half the width is taken off to get the left edge:
// anchor 400 and width 600 give x = 100, while y stays the base line.
ObstacleRect Obstacle::getRect() const {
    if (!img) return {};
    const engine::Vec2 anchor = localToContent({img->x, img->y});
    const double w = img->width() * std::abs(img->xScale * xScale);
    const double h = img->height() * std::abs(img->yScale * yScale);
    return {anchor.x - w / 2, anchor.y, w, h};
}

bool Obstacle::hit(const HitRecord& h) {
    // The counter-blow names no enemy of its own and is dealt before the wall's loss, so it lands
    // even when this blow breaks the wall.
    if (auto attacker = h.enemy.lock(); attacker && attacker->isAlive() &&
                                        !attacker->settings->isLongRangeAttacker && damage != 0) {
        HitRecord back;
        back.amount = damage;
        back.type = ElementCode::regular;
        attacker->hit(back);
    }
    const auto d = static_cast<double>(wallBlow(h.amount, props.dmgModifier, combat::random()));
    hp_ -= d;
    setProperFrame(true);
    // Deathmatch keeps one value per player; other modes share the single one that decorate()
    // reads back.
    if (deathmatch()) deathmatchStats[player].wallHp = hp_;
    else stats.wallHp = hp_;
    if (singlePlayer() && game) {
        if (auto hud = game->hud(1)) hud->depleteRed(d);
    }
    props.wallHit = true;
    return false;
}

void Obstacle::removeObstacle() {
    if (img) img->removeSelf();
    if (shadow) shadow->removeSelf();
    img.reset();
    shadow.reset();
    removeSelf();
}

std::shared_ptr<Obstacle> fortificationOf(int player) {
    if (!game) return nullptr;
    if (!game->levelInstance) return nullptr;
    // Null as well when the stored fortification is not an Obstacle.
    return std::dynamic_pointer_cast<Obstacle>(player == 1 ? game->levelInstance->wall : game->levelInstance->wall2);
}

} // namespace velmar
