/*
 * Keeps the battle display in step with play in two ways: numbers are written again as text, while
 * the balls and the fuse change by sliding a mask over a fixed picture. `create` copies the
 * starting amounts from `stats` and then calls `build`, which places the pictures, registers the
 * pause button and starts the regeneration. Gold and score are written straight to `stats`, but
 * mana and wall points change in the HUD's own fields, so `stats` holds older values for them
 * until somebody copies them back. The timer and the touch listener hold weak pointers, so neither
 * keeps a HUD alive.
 */
#include "game/battle/hud.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"

#include <string>

namespace velmar {
namespace {

// Mask offsets of the fuse picture: it starts at -50 and has burnt down at -344, a travel of 294
// to the left.
constexpr float fuseStart = -50;
constexpr float fuseEnd = -344;
constexpr float flameOffset = 358; // flame x = fuse mask offset + 358
constexpr float textY = 22;
constexpr float scoreRight = 167;
constexpr float moneyRight = 240;
constexpr float lifeRight = 275;

// The full hit points of the current fortification, when there is one.
std::optional<double> defenceHp() {
    // A defence row that has no hp value counts as no fortification as well.
    if (auto row = currentSkill("defence"); row && row->hp) return *row->hp;
    return std::nullopt;
}

bool anyElementOwned() {
    const auto& m = stats.magic;
    return m.fire.level > 0 || m.ice.level > 0 || m.poison.level > 0 || m.lightning.level > 0;
}

// Sets the position before inserting and hands the same image back, so the caller can keep it and
// add a name or a mask. The image must not be null.
std::shared_ptr<engine::Image> place(const std::shared_ptr<engine::Group>& group, std::shared_ptr<engine::Image> image,
                                     float x, float y) {
    image->x = x;
    image->y = y;
    group->insert(image);
    return image;
}

std::shared_ptr<engine::Text> hudText(const std::string& text, const std::string& font, float size) {
    engine::TextParams params;
    params.text = text;
    params.font = font;
    params.fontSize = size;
    params.color = engine::Color{0, 0, 0, 255};
    auto t = engine::Text::create(mediaAssets(), params);
    // Centred vertically on y, so the label in size 12 and the numbers in size 10 line up on the
    // same textY.
    t->anchorY = 0.5f;
    return t;
}

// Gives null when there are no media assets, so the HUD can still be built, with unmasked
// pictures.
std::shared_ptr<const engine::Mask> loadMask(std::string_view file) {
    const auto& assets = mediaAssets();
    return assets ? engine::Mask::create(*assets, file) : nullptr;
}

} // namespace

std::shared_ptr<Hud> Hud::create() {
    auto hud = std::make_shared<Hud>();
    hud->name = "hud";
    // Without a fortification the full amount equals the present wall points, so the ball starts
    // full, or empty when both are 0.
    hud->redAmount = defenceHp().value_or(stats.wallHp);
    hud->redCurrent = stats.wallHp;
    hud->manaAmount = stats.magic.mana.value;
    hud->manaCurrent = stats.magic.mana.current;
    if (auto row = currentSpell("mana"); row && row->special) {
        hud->recoveryDelay = row->special->spell.recoveryDelay.value_or(0);
        hud->fullRecoverTime = row->special->spell.fullRecoverTime.value_or(0);
    } else {
        log.error("HUD: no mana row at level {}; mana does not regenerate", stats.magic.mana.level);
    }
    // Must come after the amounts and the recovery values are set, since build draws both balls
    // from them and starts the regeneration timer with them.
    hud->build();
    return hud;
}

void Hud::build() {
    const float top = static_cast<float>(VELMAR.y);
    const float cx = static_cast<float>(VELMAR.center.x);
    // The group itself is moved to the top of the visible area, so the children's y values count
    // from there. The pause button is not a child and has to add `top` itself.
    y = top;
    auto self = std::static_pointer_cast<engine::Group>(shared_from_this());

    place(self, VELMAR.img("hud_wood_bar.png"), cx, 22);
    place(self, VELMAR.img("hud_score_bar.png"), 126, 22);
    place(self, VELMAR.img("hud_money_bar.png"), 218, 22);
    place(self, VELMAR.img("hud_money.png"), 183, 22);
    place(self, VELMAR.img("hud_life_bar.png"), 265, 22);
    place(self, VELMAR.img("hud_heart.png"), 249, 22);
    place(self, VELMAR.img("hud_progress_bar.png"), cx, 4);

    fuse_ = place(self, VELMAR.img("hud_progress_bar_green.png"), cx, 4);
    fuse_->name = "hudFuse";
    fuse_->mask = loadMask("mask_hud_progress_bar.png");
    fuse_->maskX = fuseStart;
    fuse_->maskY = 2;

    const auto& effects = game ? game->otherAnimations : nullptr;
    if (auto record = findRecord(effects, "fire_drawing"); record && mediaPlatform().animator) {
        auto flame = engine::Sprite::create(mediaPlatform().animator, record->imageSheet, record->sequenceData);
        flame->xScale = flame->yScale = 0.5f;
        flame->play();
        flame_ = flame;
    } else {
        log.error("HUD: no fire_drawing animation; the fuse burns without its flame");
        // An empty group stands in for the flame, because levelTimer does nothing at all when
        // flame_ is null and the fuse would then not burn either.
        flame_ = engine::Group::create();
    }
    flame_->name = "hudFuseFlame";
    flame_->x = fuseStart + flameOffset;
    flame_->y = 4;
    insert(flame_);

    // Both balls can share one mask because the offset is stored on each ball, not in the mask.
    const auto ballMask = loadMask("mask_hud_ball.png");
    wallBall_ = place(self, VELMAR.img("hud_life_ball.png"), 36, 26);
    wallBall_->name = "hudWallBall";
    wallBall_->mask = ballMask;
    manaBall_ = place(self, VELMAR.img("hud_mana_ball.png"), 67, 25);
    manaBall_->name = "hudManaBall";
    manaBall_->mask = ballMask;
    // The glass and the ornaments go in after the balls so that they lie over them.
    place(self, VELMAR.img("hud_glass.png"), 36, 26);
    place(self, VELMAR.img("hud_glass.png"), 67, 26);
    place(self, VELMAR.img("hud_gold_ornaments.png"), cx, 18);

    auto label = hudText(VELMAR.l("hudScore"), "EngrvrsOldEngEU-Normal", 12);
    label->anchorX = 0;
    label->x = 82;
    label->y = textY;
    insert(label);

    score_ = hudText("", "Roboto-Regular", 10);
    money_ = hudText("", "Roboto-Regular", 10);
    life_ = hudText("", "Roboto-Regular", 10);
    score_->name = "hudScoreText";
    money_->name = "hudMoneyText";
    life_->name = "hudLifeText";
    for (const auto& t : {score_, money_, life_}) insert(t);
    // This first call with `anchor` true fixes the right edge; later calls may leave it out and
    // just change the text.
    showText(score_, std::to_string(stats.score), scoreRight, true);
    showText(money_, std::to_string(stats.money), moneyRight, true);
    showText(life_, std::to_string(stats.lifes), lifeRight, true);

    pause = VELMAR.img("hud_pause_button.png");
    pause->name = "hudPause";
    pause->x = 293;
    pause->y = top + 26;
    if (game && game->interfaceGroup) game->interfaceGroup->insert(pause);
    registerPause();

    updateMana();
    updateRed();

    startRegeneration();

    const float bottom = static_cast<float>(VELMAR.y + VELMAR.height);
    bottomBricks_ = VELMAR.img("hud_single_bottom_bricks.png", 360, 94);
    bottomBricks_->setReferencePoint(engine::ReferencePoint::BottomCenter);
    bottomBricks_->x = cx;
    bottomBricks_->y = bottom - 20;
    if (game && game->interfaceBottomGroup) game->interfaceBottomGroup->insert(bottomBricks_);
    bottomFrame_ = VELMAR.img("hud_single_bottom.png", 360, 100);
    bottomFrame_->setReferencePoint(engine::ReferencePoint::BottomCenter);
    bottomFrame_->x = cx;
    bottomFrame_->y = bottom + 7;
    if (game && game->interfaceGroup) {
        game->interfaceGroup->insert(bottomFrame_);
        game->interfaceGroup->toBack(bottomFrame_);
    }
}

void Hud::showText(const std::shared_ptr<engine::Text>& text, const std::string& value, float rightX, bool anchor) {
    if (!text) return;
    text->setText(value);
    if (anchor) {
        text->anchorX = 1;
        text->x = rightX;
        text->y = textY;
    }
}

// Works after `remove` too: money_ still holds the text object, although it is no longer on
// display.
void Hud::addMoney(long long amount) {
    stats.money += amount;
    showText(money_, std::to_string(stats.money), moneyRight, true);
}

bool Hud::depleteMoney(long long amount) {
    // Spending everything is allowed: with 50 gold, a price of 50 leaves 0 and a price of 51 is
    // refused.
    if (stats.money - amount < 0) return false;
    stats.money -= amount;
    showText(money_, std::to_string(stats.money), moneyRight, false);
    return true;
}

void Hud::scoreUp(long long amount) {
    stats.score += amount;
    showText(score_, std::to_string(stats.score), scoreRight, true);
}

bool Hud::depleteMana(double fraction) {
    // The cost depends on the full mana, not on what is left: with 120 full, a fraction of 0.25
    // costs 30, and exactly 30 left is enough.
    const double cost = manaAmount * fraction;
    if (manaCurrent < cost) return false;
    manaCurrent -= cost;
    updateMana();
    return true;
}

void Hud::recoverMana(double amount) {
    manaCurrent += amount;
    updateMana();
}

bool Hud::depleteRed(double amount) {
    // The upper limit is read from the defence row at every call, so it follows an upgrade. For
    // example, with 50 points and an hp of 80, an amount of -40 would give 90 and is cut to 80.
    // Without a row there is no upper limit.
    const auto full = defenceHp();
    if (redCurrent < amount) {
        redCurrent = 0;
    } else if (full && *full < redCurrent - amount) {
        redCurrent = *full;
    } else {
        redCurrent -= amount;
    }
    updateRed();
    return true;
}

void Hud::setLife(int count) { showText(life_, std::to_string(count < 0 ? 0 : count), lifeRight, true); }

float Hud::ballMaskY(double current, double full) {
    // A full amount of 0 (no fortification yet) shows an empty ball rather than dividing by 0.
    if (full <= 0) return ballTop + ballTravel;
    // Example: 75 of 100 gives 29 * 25 / 100 - 15 = -7.75, a quarter of the way from the full
    // offset -15 to the empty offset 14.
    return static_cast<float>(ballTravel * (full - current) / full + ballTop);
}

void Hud::updateMana() {
    if (manaBall_) manaBall_->maskY = ballMaskY(manaCurrent, manaAmount);
}

void Hud::updateRed() {
    if (wallBall_) wallBall_->maskY = ballMaskY(redCurrent, redAmount);
}

void Hud::levelTimer(double durationMs) {
    if (!fuse_ || !flame_) return;
    // Both transitions carry the same name, so one call stops fuse and flame together. It has to
    // come before the reset, or a burn still running would move them away from the start again.
    tnt.cancelAllTransitionsWithName("hudFuse");
    fuse_->maskX = fuseStart;
    flame_->x = fuseStart + flameOffset;
    TransitionParams burn;
    burn.time = durationMs;
    burn.maskX = fuseEnd;
    tnt.newTransition(fuse_, burn, std::string("hudFuse"));
    TransitionParams ride;
    ride.time = durationMs;
    // The flame rides from 308 to 15 in the same time as the mask moves, which keeps it at the
    // burning end.
    ride.x = fuseStart + 65;
    tnt.newTransition(flame_, ride, std::string("hudFuse"));
}

void Hud::registerPause() {
    auto* touch = battleTouch();
    if (!touch || !pause) return;
    // The listener is stored outside the HUD, so a weak pointer is used; a strong one would keep
    // the HUD alive through its own button.
    const std::weak_ptr<Hud> weak = std::static_pointer_cast<Hud>(shared_from_this());
    touch->registerTouch(pause, [weak](const engine::TouchEvent& event) {
        auto hud = weak.lock();
        return hud ? hud->onPauseTouch(event) : true;
    });
}

bool Hud::onPauseTouch(const engine::TouchEvent& event) {
    if (event.phase != engine::TouchPhase::Ended) return true;
    VELMAR.sound("menu_click");
    // Unregistered before the pause screen opens, so a second tap cannot open another one. The
    // screen gets `reRegister` to make the button work again.
    if (auto* touch = battleTouch(); touch && pause) touch->unregisterTouch(*pause);
    const std::weak_ptr<Hud> weak = std::static_pointer_cast<Hud>(shared_from_this());
    const auto reRegister = [weak] {
        // The HUD may still be held by somebody after it has left the display, so being alive is
        // not enough to register the button again.
        if (auto hud = weak.lock(); hud && !hud->isRemoved()) hud->registerPause();
    };
    // A refused pause screen would leave the button dead for the rest of the battle.
    if (!game || !game->pauseScreen(reRegister)) reRegister();
    return true;
}

void Hud::startRegeneration() {
    // Safe to call repeatedly, as a running timer is kept. The zero tests also guard the tick's
    // division by fullRecoverTime.
    if (manaRecoverTimer || !anyElementOwned() || recoveryDelay <= 0 || fullRecoverTime <= 0) return;
    const std::weak_ptr<Hud> weak = std::static_pointer_cast<Hud>(shared_from_this());
    manaRecoverTimer = tnt.newTimer(
        recoveryDelay,
        [weak] {
            auto hud = weak.lock();
            // Full mana skips the tick but leaves the timer running, so mana spent later refills.
            // With 100 full and a fullRecoverTime of 20, a tick adds 100 / 20 / 10 = 0.5.
            if (hud && hud->manaCurrent < hud->manaAmount) {
                hud->recoverMana(hud->manaAmount / hud->fullRecoverTime / 10);
            }
        },
        0, std::string("recover"));
}

void Hud::remove() {
    // The pause button lies in interfaceGroup, so taking the HUD off the display does not remove
    // it; its touch has to be released here.
    if (auto* touch = battleTouch(); touch && pause) touch->unregisterTouch(*pause);
    if (manaRecoverTimer) {
        manaRecoverTimer->cancel();
        manaRecoverTimer.reset();
    }
    removeSelf();
}

} // namespace velmar
