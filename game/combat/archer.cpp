/*
 * Runs an archer's cycle of aim, draw, release and reload. Starting a shot only plays the sprite's
 * draw; the arrow leaves when the sprite's Ended event reaches drawEnded(), and the reload that
 * follows ends in reloadEnded(), which asks the ready callback and rearms automatic fire. userShot
 * decides at the release whether the target was fixed by a touch or is taken from the chosen
 * enemy. Timers and listeners hold weak references, so they do not keep the archer alive, and
 * removed_ makes late calls return early.
 */
#include "game/combat/archer.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/combat/archerRules.hpp"
#include "game/combat/combatServices.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"

#include <cmath>

namespace velmar {

namespace {

constexpr double nearestStart = 10000000;

// Gives 0 when there is no battle runtime, so shootArrow() can still record a time.
double engineNow() {
    engine::Runtime* runtime = battleRuntime();
    return runtime ? runtime->clock().nowMs() : 0;
}

// The pointer to member lets one table serve whichever game is current: the button is looked up
// only when getArrowType() runs.
struct ElementButton {
    std::shared_ptr<PowerSpellButton> GameController::*slot;
    ElementCode code;
    const char* counter;
};

// The row order decides when two buttons are selected at once: with ice and poison both selected,
// ice is used and only its counter rises.
const ElementButton elementButtons[] = {
    {&GameController::fireSpellButton, ElementCode::fire, "magicArrowShotFire"},
    {&GameController::iceSpellButton, ElementCode::ice, "magicArrowShotIce"},
    {&GameController::lightningSpellButton, ElementCode::lightning, "magicArrowShotLightning"},
    {&GameController::poisonSpellButton, ElementCode::poison, "magicArrowShotPoison"},
};

} // namespace

std::shared_ptr<engine::Sprite> Archer::newHeroSprite() {
    const RecordPtr record = game ? findRecord(game->otherAnimations, "hero") : nullptr;
    const auto sprites = combat::animator();
    if (!record || !sprites) {
        log.error("Archer has no hero sprite record");
        return nullptr;
    }
    return engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
}

std::shared_ptr<Archer> Archer::create(std::shared_ptr<engine::Sprite> sprite, SkillRowPtr autofireRow,
                                       bool withShadow, ReadyFunc archerReadyFunc, std::optional<int> player) {
    auto a = std::make_shared<Archer>();
    a->name = "archer";
    a->deathmatchRecord_ = VELMAR.gameType == "multi" && VELMAR.multiType == "deathmatch";
    a->recordPlayer_ = player.value_or(1);
    if (player) a->player = *player;
    a->autofireRow_ = std::move(autofireRow);
    // The whole row is dropped, not just its interval, so autofireOn() turns false and
    // shootArrow() treats the archer as one without a row when it decides on the release sound.
    if (a->autofireRow_ && a->autofireRow_->activated.value_or(false) && a->autofireRow_->value.value_or(0) <= 0) {
        log.error("Autofire row without a positive interval; automatic fire stays off");
        a->autofireRow_.reset();
    }
    a->archerReadyFunc = std::move(archerReadyFunc);
    a->animation = std::move(sprite);
    if (a->animation) a->insert(a->animation);
    if (withShadow) {
        a->shadow = VELMAR.img("hero_shadow.png", 50, 50);
        if (a->shadow) {
            a->shadow->x = 0;
            a->shadow->y = 3;
            a->insert(a->shadow);
        }
    }
    // listen() needs the animation in place to hook the sprite, and weakSelf() needs an archer
    // already owned by a shared_ptr, so this setup cannot move into a constructor.
    a->listen();
    if (a->autofireOn()) a->startAutoShootTimer();
    return a;
}

std::weak_ptr<Archer> Archer::weakSelf() { return std::static_pointer_cast<Archer>(shared_from_this()); }

bool Archer::autofireOn() const { return autofireRow_ && autofireRow_->activated.value_or(false); }

double Archer::autofireInterval() const { return autofireRow_ ? autofireRow_->value.value_or(0) : 0; }

int Archer::speedLevel() const {
    return deathmatchRecord_ ? deathmatchStats[recordPlayer_].archer.speed.level : stats.archer.speed.level;
}

// ---------------------------------------------------------------- listeners

void Archer::listen() {
    // The zero checks allow repeated calls. After a pause only the frame listener is added again,
    // because unlisten() leaves the sprite listener in place until removeArcher().
    if (frameListener_ == 0) {
        frameListener_ = combat::addEnterFrame([weak = weakSelf()](const engine::FrameEvent&) {
            if (auto a = weak.lock()) a->onEnterFrame();
        });
    }
    if (spriteListener_ == 0 && animation) {
        spriteListener_ = animation->addListener([weak = weakSelf()](const engine::SpriteEvent& event) {
            if (auto a = weak.lock()) a->onSprite(event);
        });
    }
}

void Archer::unlisten() {
    combat::removeEnterFrame(frameListener_);
    frameListener_ = 0;
}

// The box is centred on the archer and follows both the sprite's and the archer's own scale.
// Without a sprite it has no size.
bool Archer::checkCollisionWithEnemy(const Box& enemyBox) const {
    const double w = animation ? animation->width() * std::abs(animation->xScale * xScale) : 0;
    const double h = animation ? animation->height() * std::abs(animation->yScale * yScale) : 0;
    return boxesOverlap(centredBox(x, y, w, h), enemyBox);
}

void Archer::onEnterFrame() {
    if (removed_) return;
    bool covered = false;
    for (const EnemyPtr& e : enemiesOfLayer()) {
        const double h = e->contentHeight();
        // The whole height counts, mirrored for player 2. With the bottom line at 400 and a height
        // of 40, player 1's enemy is past it once its y exceeds 360.
        const bool past = player == 2 ? e->player == 2 && e->y - h < VELMAR.archersLineTop
                                      : e->player == 1 && e->y + h > VELMAR.archersLineBottom;
        if (past && checkCollisionWithEnemy(e->getCore())) {
            covered = true;
            break;
        }
    }
    alpha = covered ? 0.5f : 1.0f;
}

void Archer::onSprite(const engine::SpriteEvent& event) {
    if (removed_ || event.phase != engine::SpritePhase::Ended) return;
    drawEnded();
}

// ---------------------------------------------------------------- aiming and fire

EnemyPtr Archer::chooseNearestEnemy() const {
    EnemyPtr best;
    double nearest = nearestStart;
    for (const EnemyPtr& e : enemiesOfLayer()) {
        // Both bounds are strict, so an enemy level with the archer is passed over. An enemy 30
        // across and 40 up is 50 away; at equal distances the earlier one in the layer's order
        // stays chosen.
        if (!e->isAlive() || e->y <= props.hudY || e->y >= y) continue;
        const double d = std::hypot(e->x - x, e->y - y);
        if (d < nearest) {
            nearest = d;
            best = e;
        }
    }
    return best;
}

void Archer::startAutoShootTimer() {
    if (autoShootTimer) autoShootTimer->cancel();
    autoShootTimer = tnt.newTimer(autofireInterval(), [weak = weakSelf()] {
        if (auto a = weak.lock()) a->autoShoot();
    });
}

void Archer::autoShoot() {
    if (removed_) return;
    // A draw already under way (a touch shot) keeps its target; try again later.
    const bool drawing = animation && animation->isPlaying();
    const EnemyPtr e = drawing ? nullptr : chooseNearestEnemy();
    // Without a shot there is no reload, and so no reloadEnded() to rearm the timer; it has to be
    // started again here or automatic fire would stop.
    if (!e) {
        if (autofireOn()) startAutoShootTimer();
        return;
    }
    isReady = false;
    userShot = false;
    // Only the enemy and a fallback point are stored now. Aiming waits for drawEnded(), so the
    // shot follows an enemy that moves during the draw.
    autoShootEnemy = e;
    autoShootPoint = Position{e->x, e->y};
    if (animation) animation->play();
}

void Archer::shoot(Position point, std::function<void()> callback) {
    if (removed_) return;
    // A touch shot replaces the pending automatic one; reloadEnded() starts the timer again once
    // the archer is ready.
    if (autoShootTimer) autoShootTimer->cancel();
    autoShootTimer.reset();
    target = point;
    userShot = true;
    isReady = false;
    onComplete = std::move(callback);
    // The target must be set before this call, and the aim sequence must be chosen before play()
    // so that the draw shows the new direction.
    rotateArcher();
    if (animation) animation->play();
}

void Archer::rotateArcher() {
    angle = aimAngle(player, {x, y}, target);
    if (animation) animation->setSequence(aimSequence(angle));
}

void Archer::drawEnded() {
    // shoot() has already set the target and the angle, so a touch shot goes straight to the
    // release.
    if (userShot) {
        shootArrow();
        return;
    }
    // A chosen enemy removed during the draw is shot at where it was last seen.
    if (EnemyPtr e = autoShootEnemy.lock(); e && e->exists()) {
        target = {e->x, e->y};
        // A living, moving enemy above player 1's archer is aimed at half its scaled height
        // further down: at y 200 with height 40 and scale 1 the target is y 220.
        if (e->isAlive() && player == 1 && e->y < y && e->settings->isMoving) {
            target.y += e->height() * std::abs(e->yScale) / 2;
        }
    } else if (autoShootPoint) {
        target = *autoShootPoint;
    }
    rotateArcher();
    shootArrow();
    // Cleared only after shootArrow(), which copies the reference into the arrow.
    autoShootEnemy.reset();
}

// Although const, each call that finds a selected button raises its counter, so call it once per
// arrow. The count comes before payForElement() decides whether the mana is there.
ElementCode Archer::getArrowType() const {
    if (!game) return ElementCode::regular;
    for (const ElementButton& b : elementButtons) {
        const auto& button = (*game).*b.slot;
        if (button && button->isSelected()) {
            statistics.statIncrement(b.counter);
            return b.code;
        }
    }
    return ElementCode::regular;
}

ElementCode Archer::payForElement(ElementCode element) const {
    if (element == ElementCode::regular) {
        statistics.statStore("arrowsUsed", 1);
        return element;
    }
    // The velmar:: prefix is needed because the member function of the same name hides the free
    // one.
    const SpellRowPtr row = currentSpell(velmar::getArrowType(element).spellType);
    const std::shared_ptr<Hud> hud = game ? game->hud(player) : nullptr;
    // depleteMana() stands last so that mana is asked for only when the spell row, its special
    // part and the HUD all exist. If any is missing or the HUD refuses, the arrow becomes a
    // regular one.
    const bool paid = row && row->special && hud && hud->depleteMana(row->special->arrow.manaPerHit.value_or(0));
    if (!paid) {
        statistics.statStore("arrowsUsed", 1);
        return ElementCode::regular;
    }
    statistics.statStore("magicUsed", 1);
    return element;
}

std::shared_ptr<engine::DisplayObject> Archer::arrowBody(const ArrowKind& kind) const {
    // From speed level 6 the arrow is a still image and needs no sprite record; below it the same
    // image is the fallback when the record or the animator is missing.
    if (speedLevel() >= 6) return VELMAR.img(kind.arrowType + ".png");
    const RecordPtr record = findRecord(arrowsAnimations, kind.arrowType);
    const auto sprites = combat::animator();
    if (!record || !sprites) {
        log.error("Arrow sprite {} not found; a still arrow flies", kind.arrowType);
        return VELMAR.img(kind.arrowType + ".png");
    }
    return engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
}

void Archer::shootArrow() {
    if (removed_) return;
    // Keeps the archer alive to the end of the function, even if a call below drops its last other
    // owner.
    auto keep = std::static_pointer_cast<Archer>(shared_from_this());
    const ElementCode element = payForElement(getArrowType());
    const ArrowKind& kind = velmar::getArrowType(element);

    const ArrowPtr arrow = Arrow::decorate(arrowBody(kind), player);
    arrow->userShot = userShot;
    arrow->type = element;
    arrow->arrowTypeTable = kind;
    arrow->speed = speed * VELMAR.heightMultiplier;
    arrow->damage = damage;
    // Player 2's arrow is turned by half a circle against the aim angle: 200 becomes 20. It also
    // starts 5 units below its archer, player 1's 5 units above.
    arrow->rotation = static_cast<float>(player == 2 ? angle - 180 : angle);
    arrow->x = x;
    arrow->y = y + (player == 2 ? 5.0f : -5.0f);

    // Archers with an autofire row share one flag on the game: the first to release plays the
    // sound and the others stay silent until a reload ends and clears it. Archers without a row
    // play it on every shot.
    if (!autofireRow_ || (game && !game->bowReleaseSound)) {
        combat::sound("bow_release", 0.4);
        if (autofireRow_ && game) game->bowReleaseSound = true;
    }
    if (userShot) {
        statistics.statIncrement("arrowShotNum");
    } else {
        arrow->enemy = autoShootEnemy;
    }
    if (game && game->arrowsGroup) game->arrowsGroup->insert(arrow);
    // The callback belongs to this shot alone.
    std::function<void()> callback = std::move(onComplete);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly; a
    // following automatic shot must not carry this callback.
    onComplete = nullptr;
    arrow->shootTo(target, std::move(callback));
    timeOfLastShot = engineNow();
    startReload();
}

// ---------------------------------------------------------------- reload

void Archer::startReload() {
    if (reloadTimer) reloadTimer->cancel();
    reloadTimer.reset();
    const auto ended = [weak = weakSelf()] {
        if (auto a = weak.lock()) a->reloadEnded();
    };
    if (speedLevel() >= 6) {
        reloadTimer = tnt.newTimer(waitBeforeNextShot, ended);
        return;
    }
    // The bar is built on the first reload and reused later. Its duration is read from
    // waitBeforeNextShot here, so the creator must set that field before the first shot.
    if (!progressBar) {
        const float h = animation ? animation->height() : 0;
        auto fill = engine::Rectangle::create(4, h);
        fill->fillColor = engine::Color{0, 255, 0, 255};
        const auto& assets = mediaAssets();
        progressBar::MaskedVBarParams params;
        params.toMask = fill;
        params.mask = assets ? engine::Mask::create(*assets, "mask_progress_bar_v.png") : nullptr;
        params.loc = {-14, 9};
        params.colorBg = engine::Color{0, 0, 0, 255};
        params.time = waitBeforeNextShot;
        params.callback = ended;
        progressBar = progressBar::newMaskedVBar(std::move(params));
        progressBar->xScale = 1;
        progressBar->yScale = 0.6f;
        insert(progressBar);
        return;
    }
    // One reload at a time: a bar still running is restarted, not doubled.
    if (progressBar->progressBarTransition) progressBar->progressBarTransition->cancel();
    progressBar->runTransition(true);
}

void Archer::reloadEnded() {
    if (removed_) return;
    // The ready callback below may remove the archer; this reference keeps the object valid, and
    // removed_ is tested again afterwards.
    auto keep = std::static_pointer_cast<Archer>(shared_from_this());
    reloadTimer.reset();
    if (game) game->bowReleaseSound = false;
    if (animation) animation->setFrame(1);
    timeOfLastShot.reset();
    if (progressBar) {
        progressBar->progressBarTransition.reset();
        // The bar is hidden rather than removed, because startReload() restarts the same one.
        progressBar->alpha = 0;
    }
    isReady = archerReadyFunc ? archerReadyFunc(*this) : true;
    if (removed_) return;
    // When the callback returns false it has made the archer shoot again, and that shot's own
    // reload will rearm the timer.
    if (isReady && autofireOn()) startAutoShootTimer();
}

// ---------------------------------------------------------------- layer contract

void Archer::pauseArcher() {
    if (removed_) return;
    isPaused = true;
    unlisten();
    if (animation && animation->isPlaying()) {
        // Set but not cleared here, so a second pause does not forget the interrupted draw.
        // resumeArcher() plays the draw on and then clears it.
        wasAnimating = true;
        animation->pause();
    }
}

void Archer::resumeArcher() {
    if (removed_ || !isPaused) return;
    listen();
    if (wasAnimating && animation) animation->play();
    wasAnimating = false;
    isPaused = false;
    // shoot() empties autoShootTimer, so this starts a timer only when a touch shot had dropped
    // the earlier one.
    if (!autoShootTimer && autofireOn()) startAutoShootTimer();
}

void Archer::removeArcher() {
    if (removed_) return;
    // Set before the teardown, so that a callback arriving during it, or a second removal, returns
    // at once.
    removed_ = true;
    unlisten();
    if (progressBar) progressBar->remove();
    progressBar.reset();
    if (autoShootTimer) autoShootTimer->cancel();
    autoShootTimer.reset();
    if (reloadTimer) reloadTimer->cancel();
    reloadTimer.reset();
    if (animation) {
        if (spriteListener_ != 0) animation->removeListener(spriteListener_);
        spriteListener_ = 0;
        animation->removeSelf();
    }
    isReady = false;
    removeSelf();
}

} // namespace velmar
