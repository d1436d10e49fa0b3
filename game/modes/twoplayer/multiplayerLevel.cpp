/*
 * Runs the field of a two-player match from its set-up until one player loses. create builds the
 * layers and publishes them on the controller, then startLevel adds HUDs, walls, archers and spell
 * buttons and either shows the help or releases the schedule, which spawns enemies in pairs. A
 * killed enemy reports to a HUD, whose sends come back to createEnemy as extra enemies for the
 * opponent. An enemy that reaches its player's edge ends in declareLoser, which cleans up and
 * moves to the game over scene. Once cleaned_ is set, no more enemies are created and late
 * callbacks do nothing.
 */
#include "game/modes/twoplayer/multiplayerLevel.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/combat/archer.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/obstacle.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/matchSchedule.hpp"
#include "game/modes/twoplayer/multiplayerButton.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/multiplayerHud.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"
#include "game/modes/twoplayer/twoPlayerStart.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"

#include <algorithm>

namespace velmar::twoplayer {
namespace {

constexpr float smallScale = 0.1f;
constexpr double portalShrinkMs = 1000;
constexpr double helpFadeMs = 500;
constexpr double musicVolume = 0.3;
constexpr double musicFadeMs = 200;

// The eight layers, bottom to top, as published on the controller.
std::vector<std::shared_ptr<engine::Group>*> layerSlots(MultiplayerGameController& c) {
    // Gives the addresses of the controller's members, so build can fill them and cleanupLevel can
    // empty them through the same list. The order must match the names in build and decides what
    // is drawn over what.
    return {&c.portalsGroup,  &c.obstaclesGroup,  &c.collectablesGroup, &c.enemiesGroup,
            &c.arrowsGroup,   &c.archersGroup,    &c.objectilesGroup,   &c.interfaceGroup};
}

// Actors of a layer from the last to the first.
void removeLastFirst(const std::shared_ptr<engine::Group>& layer) {
    auto actors = actorsOf(layer);
    for (auto it = actors.rbegin(); it != actors.rend(); ++it) {
        // Skips an actor that is already gone, for instance because removing an earlier one took
        // it along.
        if (!(*it)->isRemoved()) (*it)->removeActor();
    }
}

} // namespace

std::shared_ptr<MultiplayerLevel> MultiplayerLevel::create() {
    auto controller = matchController();
    if (!controller) {
        log.error("multiplayerLevel entered without the two-player controller in game");
        return nullptr;
    }
    auto level = std::shared_ptr<MultiplayerLevel>(new MultiplayerLevel());
    // Both calls need the finished shared_ptr, because they hand out weak references to the level;
    // startLevel also needs the layers and the schedule that build makes.
    level->build();
    level->startLevel();
    return level;
}

void MultiplayerLevel::build() {
    auto controller = matchController();
    group_ = engine::Group::create();
    group_->name = "multiplayerLevel";
    auto background = VELMAR.img("background_grass.jpg", static_cast<float>(VELMAR.width),
                                 static_cast<float>(VELMAR.height));
    background->name = "background";
    background->x = static_cast<float>(VELMAR.center.x);
    background->y = static_cast<float>(VELMAR.center.y);
    group_->insert(background);
    background_ = background;
    if (auto* touch = battleTouch()) {
        // The background is the touch surface for both players' shots. Being inserted first, it
        // lies below all layers.
        touch->registerTouch(background_, [w = weakSelf()](const engine::TouchEvent& event) {
            auto self = w.lock();
            return self ? self->touch(event) : true;
        });
    }
    static const char* names[] = {"portalsGroup", "obstaclesGroup", "collectablesGroup", "enemiesGroup",
                                  "arrowsGroup",  "archersGroup",   "objectilesGroup",   "interfaceGroup"};
    const auto slots = layerSlots(*controller);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        *slots[i] = engine::Group::create();
        (*slots[i])->name = names[i];
        group_->insert(*slots[i]);
    }
    controller->levelInstance = shared_from_this();
    controller->archers.clear();

    std::vector<double> stageTimes;
    for (const auto& stage : MULTIPLAYER_LEVELS) stageTimes.push_back(stage.timeBeforeLevel);
    // Only prepared here: it waits for releaseEnemies, which leaves time for the help. The stages
    // supply just their waiting times; the enemy of a stage is looked up in createEnemy.
    schedule_ = MatchSchedule::create(std::move(stageTimes), MULTIPLAYER_SPAWNS, [w = weakSelf()] {
        if (auto self = w.lock()) self->spawnPair();
    });
}

// Stages count from 1, also before the schedule exists.
int MultiplayerLevel::currentLevel() const { return schedule_ ? schedule_->currentLevel() : 1; }

// ---- the start ----

void MultiplayerLevel::startLevel() {
    auto controller = matchController();
    if (!controller) return;
    // Both HUDs must be registered before the loop below, since prepareSpells fetches the player's
    // HUD from the controller.
    for (int player : {1, 2}) {
        auto hud = MultiplayerHud::create(player, [w = weakSelf()](int opponent) {
            if (auto self = w.lock()) self->createEnemy(opponent);
        });
        controller->interfaceGroup->insert(hud);
        controller->setHud(player, hud);
    }
    for (int player : {1, 2}) {
        prepareObstacles(player);
        prepareArchers(player);
        prepareSpells(player);
    }
    // With the help on, the release is left to dismissHelp.
    if (options.multiplayerHelp) {
        showHelp();
    } else {
        releaseEnemies();
    }
    addEnterFrame();
}

void MultiplayerLevel::prepareObstacles(int player) {
    auto controller = matchController();
    const auto row = currentMultiplayerSkill("defence", player);
    // A player without a defence row simply plays without a wall.
    if (!row || !controller) return;
    auto wall = Obstacle::decorate(*row, player);
    if (!wall) return;
    wall->player = player;
    if (player == 2) {
        turnTowardsPlayerTwo(*wall);
        wall2 = wall;
    } else {
        this->wall = wall;
    }
    controller->obstaclesGroup->insert(wall);
}

void MultiplayerLevel::prepareArchers(int player) {
    auto controller = matchController();
    if (!controller) return;
    auto archer = Archer::create(Archer::newHeroSprite(), currentMultiplayerSkill("autofire", player), false,
                                 [](Archer&) { return true; }, player);
    archer->x = static_cast<float>(VELMAR.center.x);
    if (player == 2) {
        // Each archer stands 20 units behind his line, towards his own edge; player 2's is turned
        // to face down the screen.
        archer->y = static_cast<float>(VELMAR.archersLineTop - 20);
        archer->rotation = 180;
    } else {
        archer->y = static_cast<float>(VELMAR.archersLineBottom + 20);
    }
    archer->player = player;
    archer->arrowsAnimations = controller->arrowAnimations;
    const auto speed = currentMultiplayerSkill("speed", player);
    const auto strength = currentMultiplayerSkill("strength", player);
    if (!speed || !speed->value || !strength || !strength->value) {
        log.error("Two-player archer {}: no speed or strength row; it shoots slowly and weakly", player);
    }
    const double speedValue = speed && speed->value ? *speed->value : 0.5;
    archer->speed = speedValue;
    archer->damage = strength && strength->value ? *strength->value : 1;
    // The speed value works as a waiting time, so a larger one shoots more slowly: 0.5 waits 0.5 *
    // 8 = 4 times the basic delay, 0.25 only twice.
    archer->waitBeforeNextShot = speedValue * props.waitBeforeNextShot * 8;
    controller->archersGroup->insert(archer);
    controller->archers[player] = archer;
}

void MultiplayerLevel::prepareSpells(int player) {
    auto controller = matchController();
    if (!controller) return;
    MultiplayerButton::Params params;
    params.player = player;
    params.rotation = player == 2 ? 180.0f : 0.0f;
    // A hundred units to the right of the centre for player 1 and to the left for player 2, which
    // each of them sees on his own right.
    params.x = static_cast<float>(VELMAR.center.x + (player == 2 ? -100 : 100));
    params.y = static_cast<float>(player == 2 ? VELMAR.archersLineTop - 20 : VELMAR.archersLineBottom + 20);
    params.type = "fire";
    params.spellLevel = currentMultiplayerSpell("spell", player);
    params.hud = std::dynamic_pointer_cast<MultiplayerHud>(controller->hud(player));
    params.interfaceGroup = controller->interfaceGroup;
    auto button = MultiplayerButton::create(std::move(params));
    button->spellAnimation = findRecord(controller->otherAnimations, "fire");
    button->spellTime = 2000;
    button->casts = 5;
    controller->interfaceGroup->insert(button);
    // cleanupLevel removes the spell buttons through this map, so a button not entered here would
    // miss its own remove.
    controller->buttons[player] = button;
}

// ---- touches ----

bool MultiplayerLevel::touch(const engine::TouchEvent& event) {
    // Only the start of a touch shoots, and none does while the match is paused. The touch counts
    // as handled in every case.
    if (event.phase != engine::TouchPhase::Began || !game || game->paused || cleaned_) return true;
    // The height of the touch tells whose it is, so both players can tap at the same time without
    // the fingers being told apart.
    const int player = determinePlayer(event.y);
    if (!inShootingZone(player, event.y)) return true;
    for (const auto& actor : actorsOf(game->archersGroup)) {
        auto archer = std::dynamic_pointer_cast<Archer>(actor);
        // The first ready archer of that player takes the shot. If none is ready the tap is lost;
        // it is not kept for later.
        if (archer && archer->player == player && archer->isReady) {
            archer->shoot({event.x, event.y});
            break;
        }
    }
    return true;
}

// ---- the help ----

void MultiplayerLevel::showHelp() {
    auto controller = matchController();
    if (!controller) return;
    // The field is already complete behind the help but stands still until dismissHelp resumes it.
    controller->pause();
    help_ = buildMatchHelp();
    controller->interfaceGroup->insert(help_.bottom);
    controller->interfaceGroup->insert(help_.top);
    if (auto* touch = battleTouch()) {
        touch->registerTouch(help_.dim, [w = weakSelf()](const engine::TouchEvent& event) {
            auto self = w.lock();
            return self ? self->onHelpTouch(event) : true;
        });
    }
}

bool MultiplayerLevel::onHelpTouch(const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Ended) dismissHelp();
    return true;
}

void MultiplayerLevel::dismissHelp() {
    if (helpDismissed_ || cleaned_) return;
    // Set at once, because the halves take another 500 ms to fade and a second tap in that time
    // must not release the enemies or play the fanfare again.
    helpDismissed_ = true;
    // Without this the fading cover would go on catching taps meant for the archers.
    if (auto* touch = battleTouch(); touch && help_.dim) touch->unregisterTouch(*help_.dim);
    TransitionParams fade;
    fade.time = helpFadeMs;
    fade.alpha = 0;
    tnt.newTransition(help_.bottom, fade);
    // Added only after the bottom half's fade has been started, so just the top half's fade has a
    // callback, and that one removes both halves.
    fade.onComplete = [w = weakSelf()](engine::DisplayObject&) {
        auto self = w.lock();
        if (!self) return;
        if (self->help_.bottom) self->help_.bottom->removeSelf();
        if (self->help_.top) self->help_.top->removeSelf();
    };
    tnt.newTransition(help_.top, fade);
    if (game) game->resume();
    releaseEnemies();
    VELMAR.sound(
        "fanfare",
        [w = weakSelf()] {
            // This local variable hides the global options that startLevel reads.
            auto options = std::make_shared<SoundOptions>();
            options->onComplete = [w](const engine::audio::PlayEnd&) {
                if (auto self = w.lock()) self->playBattleMusic();
            };
            return options;
        }(),
        [w = weakSelf()](engine::audio::Channel channel) {
            // No fanfare (sounds off, or the limit of equal sounds): the music starts at once.
            if (!channel) {
                if (auto self = w.lock()) self->playBattleMusic();
            }
        });
}

void MultiplayerLevel::playBattleMusic() {
    // The music can be asked for both at the fanfare's end and when there is no fanfare; a channel
    // already held makes a further call do nothing.
    if (bgMusic || cleaned_ || levelMusic.empty()) return;
    // Draws from 1 and subtracts 1 for the index: with three tracks, 1 to 3 becomes 0 to 2.
    const auto pick = battleRandom().integer(1, static_cast<double>(levelMusic.size()));
    SoundOptions play;
    play.volume = musicVolume;
    play.loops = 0;
    if (auto music = VELMAR.music(levelMusic[static_cast<std::size_t>(pick - 1)], play)) {
        bgMusic = music->channel;
        bgMusicHandle = music->stream;
    }
}

// ---- the schedule and the enemies ----

void MultiplayerLevel::releaseEnemies() {
    if (schedule_) schedule_->release();
}

void MultiplayerLevel::spawnPair() {
    // The schedule always serves both players together; only kills sent from a HUD make the
    // numbers differ.
    createEnemy(1);
    createEnemy(2);
}

// Returns the enemy at once, still tiny and not alive, while a chain of timers and transitions
// goes on: the portal opens, a pause follows, the enemy grows and starts walking, and after
// another pause the portal shrinks away. Returns null after the clean-up or when there is no stage
// or no enemy.
std::shared_ptr<Enemy> MultiplayerLevel::createEnemy(int player) {
    auto controller = matchController();
    if (cleaned_ || !controller || !controller->enemiesGroup || MULTIPLAYER_LEVELS.empty()) return nullptr;
    // Turns the stage into an index and stays on the last one: with four stages, stage 1 gives 0
    // and stage 6 gives 5, cut to 3.
    const auto index = std::clamp<std::size_t>(static_cast<std::size_t>(currentLevel() - 1), 0,
                                               MULTIPLAYER_LEVELS.size() - 1);
    const EnemyDefinition& def = MULTIPLAYER_LEVELS[index].enemy;
    const std::weak_ptr<Hud> hud = controller->hud(player);
    // The kill is credited to the player this enemy walks towards, whose HUD can then send one to
    // the other side. The HUD is held weakly, so enemies do not keep it alive.
    auto enemy = Enemy::create(def, {}, {}, [hud](const std::shared_ptr<Enemy>&) {
        if (auto h = std::dynamic_pointer_cast<MultiplayerHud>(hud.lock())) h->addKill();
    });
    if (!enemy) return nullptr;
    // Without limits of its own the enemy appears at least 30 units from either side: 30 to 290 on
    // a field 320 wide starting at 0.
    const double minX = def.minX.value_or(VELMAR.x + 30);
    const double maxX = def.maxX.value_or(VELMAR.x + VELMAR.width - 30);
    enemy->x = static_cast<float>(battleRandom().integer(minX, maxX));
    enemy->y = static_cast<float>(VELMAR.center.y + (player == 2 ? -10 : 10));
    enemy->rotation = player == 2 ? 180.0f : 0.0f;
    enemy->player = player;
    // Off until the enemy has its full size; growEnemy's completion switches it on just before the
    // walk.
    enemy->settings->isAlive = false;
    // The definition's own scale is remembered as the goal of the growth: an enemy of scale 0.8
    // starts at 0.08 and grows back to 0.8.
    const float fullScale = enemy->xScale;
    enemy->xScale = enemy->yScale = fullScale * smallScale;
    controller->enemiesGroup->insert(enemy);
    // A newcomer starts behind the enemies already walking.
    controller->enemiesGroup->toBack(enemy);

    std::shared_ptr<engine::Sprite> portal;
    if (auto record = findRecord(controller->otherAnimations, "portal"); record && mediaPlatform().animator) {
        portal = engine::Sprite::create(mediaPlatform().animator, record->imageSheet, record->sequenceData);
        portal->name = "portal";
        portal->x = enemy->x;
        portal->y = enemy->y;
        portal->xScale = portal->yScale = smallScale;
        portal->play();
        controller->portalsGroup->insert(portal);
    } else {
        log.error("createEnemy: no portal animation");
    }

    // The enemy can be killed or cleaned away during the waits, so each step looks it up again
    // instead of keeping it alive.
    const std::weak_ptr<Enemy> weakEnemy = enemy;
    const std::weak_ptr<engine::Sprite> weakPortal = portal;
    auto growEnemy = [this_ = weakSelf(), weakEnemy, weakPortal, fullScale, player] {
        auto e = weakEnemy.lock();
        if (!e || !e->exists()) return;
        TransitionParams grow;
        grow.time = enemyGrowMs;
        grow.xScale = grow.yScale = fullScale;
        grow.onComplete = [this_, weakEnemy, weakPortal, player](engine::DisplayObject&) {
            auto self = this_.lock();
            auto e = weakEnemy.lock();
            if (!self || !e || !e->exists() || self->cleaned_) return;
            e->settings->isAlive = true;
            // The goal is the edge of the player under attack, top for player 2 and bottom for
            // player 1. Keeping x makes the path straight.
            const double edge = player == 2 ? VELMAR.y : VELMAR.y + VELMAR.height;
            e->goTo({e->x, edge}, [this_, weakEnemy, player] {
                if (auto self = this_.lock()) self->arrive(weakEnemy, player);
            });
            tnt.newTimer(portalWaitMs, [weakPortal] {
                auto p = weakPortal.lock();
                if (!p || p->isRemoved()) return;
                TransitionParams shrink;
                shrink.time = portalShrinkMs;
                shrink.xScale = shrink.yScale = smallScale;
                shrink.onComplete = [weakPortal](engine::DisplayObject&) {
                    if (auto p = weakPortal.lock()) {
                        p->pause();
                        p->removeSelf();
                    }
                };
                tnt.newTransition(p, shrink, std::string("portal_remove_transition"));
            });
        };
        tnt.newTransition(e, grow);
    };
    auto waitThenGrow = [growEnemy](engine::DisplayObject&) { tnt.newTimer(portalWaitMs, growEnemy); };
    if (portal) {
        TransitionParams open;
        open.time = portalGrowMs;
        open.xScale = open.yScale = 1;
        open.onComplete = waitThenGrow;
        tnt.newTransition(portal, open);
    } else {
        // Without a portal the same two waits run one after the other, so the enemy appears no
        // earlier than it would with one.
        tnt.newTimer(portalGrowMs, [growEnemy] { tnt.newTimer(portalWaitMs, growEnemy); });
    }
    return enemy;
}

// The player whose edge was reached is the loser, whichever enemy got there.
void MultiplayerLevel::arrive(const std::weak_ptr<Enemy>& /*enemy*/, int player) { declareLoser(player); }

// Counts once: a second enemy arriving after the first changes nothing. The order matters: the
// match is paused, the field is cleaned, the loser is stored on the controller, and only then does
// the scene change, so the result is in place when the next scene needs it.
void MultiplayerLevel::declareLoser(int player) {
    if (lost_ || cleaned_) return;
    lost_ = true;
    removeEnterFrame();
    auto controller = matchController();
    if (controller) controller->pause();
    if (bgMusic) {
        if (auto* audio = battlePlatform().audio) audio->fadeOut(*bgMusic, static_cast<int>(musicFadeMs));
        bgMusic.reset();
    }
    // cleanupLevel drops the controller's reference, which may be the last one; this keeps the
    // level alive until the function ends.
    auto keep = shared_from_this();
    cleanupLevel();
    if (controller) controller->deathmatchLooser = player;
    if (auto* scenes = battleScenes()) scenes->gotoScene(gameOverSceneName);
}

// ---- per frame ----

void MultiplayerLevel::addEnterFrame() {
    if (enterFrame_.on() || cleaned_) return;
    enterFrame_.start([w = weakSelf()](const engine::FrameEvent&) {
        if (auto self = w.lock()) self->enterFrame();
    });
}

void MultiplayerLevel::removeEnterFrame() { enterFrame_.stop(); }

void MultiplayerLevel::enterFrame() {
    sortEnemiesCheck = !sortEnemiesCheck;
    // The flag flips each frame, so the enemies are sorted on every second frame only.
    if (sortEnemiesCheck && game && game->enemiesGroup && game->enemiesGroup->numChildren() > 0) sortEnemies();
}

void MultiplayerLevel::sortEnemies() {
    const auto layer = game ? game->enemiesGroup : nullptr;
    if (!layer) return;
    struct Keyed {
        std::shared_ptr<engine::DisplayObject> member;
        double key;
    };
    // The members are collected first, because toFront changes the order of the very list being
    // read.
    std::vector<Keyed> members;
    for (const auto& member : layer->children()) {
        auto enemy = std::dynamic_pointer_cast<Enemy>(member);
        if (!enemy || !enemy->exists()) {
            // Members that are not enemies, or no longer exist, get the fixed key 1.
            members.push_back({member, 1});
            continue;
        }
        members.push_back({member, depthKey(enemy->isAlive(), enemy->y, enemy->contentHeight())});
    }
    // Each member is brought to the front in turn, so the last one ends on top: keys 5, 1, 3 are
    // handled as 5, 3, 1 and the 1 covers the others. The stable sort keeps equal keys in their
    // present order, so they do not swap places from one sort to the next.
    std::stable_sort(members.begin(), members.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    for (const auto& m : members) layer->toFront(m.member);
}

// ---- clean-up ----

void MultiplayerLevel::cleanupLevel() {
    if (cleaned_) return;
    // Set before any removal, so that a callback triggered below cannot create an enemy, declare a
    // loser or clean up a second time.
    cleaned_ = true;
    auto keep = shared_from_this();
    if (auto* touch = battleTouch()) {
        if (background_) touch->unregisterTouch(*background_);
        if (help_.dim) touch->unregisterTouch(*help_.dim);
    }
    removeEnterFrame();
    // Stops the steps createEnemy has pending before their enemies and portals disappear. This
    // reaches all timers of the shared tnt, not just those started here.
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    if (schedule_) schedule_->cancel();
    // Only lets go of the level's own references; the walls leave the display with their layer
    // further down.
    wall.reset();
    wall2.reset();
    auto controller = matchController();
    if (controller) {
        for (const auto& layer : {controller->objectilesGroup, controller->archersGroup, controller->arrowsGroup,
                                  controller->collectablesGroup, controller->enemiesGroup}) {
            removeLastFirst(layer);
        }
        // The HUDs and spell buttons go before their layer, since their own remove also does work
        // beyond the display, such as unregistering the HUD's touch listeners.
        for (auto it = controller->huds().rbegin(); it != controller->huds().rend(); ++it) {
            if (it->second) it->second->remove();
        }
        for (auto& [player, button] : controller->buttons) {
            if (button) button->remove();
        }
        controller->buttons.clear();
        if (controller->portalsGroup) {
            for (const auto& portal : controller->portalsGroup->children()) {
                // The transition that would have stopped and removed an open portal was cancelled
                // above, so its animation is stopped here.
                if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(portal)) sprite->pause();
            }
        }
        for (auto* layer : layerSlots(*controller)) {
            if (*layer) (*layer)->removeSelf();
            // Empties the controller's member itself, so that later checks such as the one on
            // enemiesGroup in createEnemy find no layer.
            layer->reset();
        }
        controller->archers.clear();
        // Clears the entry only if it still points here; a level that has taken this place in the
        // meantime stays registered.
        if (controller->levelInstance.get() == this) controller->levelInstance.reset();
    }
    // The fade that removes the help may have been cancelled above, so both halves are taken away
    // here.
    if (help_.bottom) help_.bottom->removeSelf();
    if (help_.top) help_.top->removeSelf();
    if (group_) group_->removeSelf();
}

} // namespace velmar::twoplayer
