// The level's end: the clearing sequence with its statistics and automatic save, the between-levels
// panel and what its choice leads to, life loss, and the game's end.

#include "game/battle/levelInstance.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/conversation.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelLibrary.hpp"
#include "game/battle/levelParts.hpp"
#include "game/battle/money.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/saveGame.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/shapes.hpp"
#include "engine/scene/sceneManager.hpp"

#include <algorithm>
#include <ctime>

namespace velmar {

using namespace levelParts;

namespace {

constexpr double gameOverFadeMs = 2000;
constexpr double prologueFadeMs = 3000;
constexpr double shopMusicFadeMs = 1000;
constexpr double endMusicFadeMs = 200;
// The least value saved for a power spell that is ready or still recovering, in the unit of the
// timer's remainingTime.
constexpr double readyPowerSpellTimer = 5;

std::string dateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    const std::string format = VELMAR.l("dateFormat");
    const auto n = std::strftime(text, sizeof text, format.empty() ? "%c" : format.c_str(), &local);
    // strftime returns 0 when the text does not fit into the buffer, which then gives an empty
    // date instead of undefined characters.
    return std::string(text, n);
}

// Expects stats.level to be the next level to play: once the last one is cleared and the counter
// raised, it is above the number of levels.
bool campaignOver() { return stats.level > LEVELS.size() || stats.lifes <= 0; }

void fadeMusic(LevelScene& scene, int ms) {
    // Dropping the music below makes a second call do nothing, so the several steps of an ending
    // can each ask for the fade.
    if (!scene.bgMusic) return;
    if (auto* audio = battlePlatform().audio) audio->fadeOut(*scene.bgMusic, ms);
    scene.bgMusic.reset();
    scene.bgMusicHandle.reset();
}

} // namespace

// ---- clearing ----

void LevelInstance::levelCleared() {
    if (!game) return;
    log.info("{}", statsLine("Level Finished"));
    // The per-frame test would find the enemies group still empty in the next frame and clear the
    // level again.
    removeEnterFrame();
    if (wall) {
        stats.wallHp = std::max(0.0, wall->hp());
        if (!props.wallHit) statistics.statIncrement("noDamageToWall");
    }
    // During play the HUD counts mana in its own field, so it must be copied back before the save
    // below or the save would hold the old amount.
    if (auto hud = game->hud(1)) stats.magic.mana.current = hud->manaCurrent;
    if (game->powerSpellRecoverTimer) game->powerSpellRecoverTimer->pause();
    // Has to run before the level counter goes up, because its tests compare stats.level with the
    // level just played. It also fills the list of achievements read further down.
    checkStatistics();
    writeSpellTest();
    forEachActor(game->archersGroup, [](Actor& archer) { archer.pauseActor(); });
    ++stats.level;
    game->levelSpawned = false;
    // The save names the next level as the one to play, so nothing is saved when there is no next
    // level.
    if (stats.level <= LEVELS.size()) autoSave();
    // Touches stay off while the cards are shown; afterCards registers them again on both paths.
    unregisterTouches();
    const auto weak = weakSelf();
    if (!game->achievements.empty()) {
        game->showAchievementsCards([weak] {
            if (auto self = weak.lock()) self->afterCards();
        });
    } else {
        afterCards();
    }
}

void LevelInstance::autoSave() {
    stats.date = dateNow();
    stats.session = game->session;
    // A ready spell is saved as 5. A recovering one keeps its remaining time but not less than 5,
    // so 12 stays 12 and 2 becomes 5. With neither, 0 is saved.
    if (game->powerSpellReady) {
        stats.powerSpellTimer = readyPowerSpellTimer;
    } else if (game->powerSpellRecoverTimer) {
        stats.powerSpellTimer = std::max(readyPowerSpellTimer, game->powerSpellRecoverTimer->remainingTime);
    } else {
        stats.powerSpellTimer = 0;
    }
    if (!saveGame::autoSave(stats)) log.error("Level end: the automatic save failed; slot 1 keeps its last state");
    // Session and timer value are put into `stats` just for the save and taken out again, whether
    // it succeeded or not.
    stats.session.reset();
    stats.powerSpellTimer.reset();
}

void LevelInstance::afterCards() {
    registerTouches();
    const auto& talk = level ? level->conversation : nullptr;
    // The closing story needs both a conversation of type "end" and the storyline option;
    // otherwise the panel comes at once.
    if (talk && talk->type == "end" && options.storyline) {
        displayStory("end");
    } else {
        showLevelLibrary();
    }
}

void LevelInstance::writeSpellTest() const {
    if (!VELMAR.spellTest) return;
    const auto& record = VELMAR.spellTestArr;
    const auto passed = static_cast<double>(record.enemies.size());
    // Each entry of `enemies` stands for one that got through and holds the percentage it had
    // left. With 8 summoned and the entries 40 and 60, 25% passed, 6 were killed, and the average
    // damage is 100 - 50 = 50%. With no entries the damage reads 100%.
    const double passedShare = record.count > 0 ? passed / record.count * 100 : 0;
    log.info("SPELL TEST: Enemies Passed:{}% Enemies summoned:{} Enemies killed:{}", numberText(passedShare),
             record.count, numberText(record.count - passed));
    double sum = 0;
    for (const double left : record.enemies) sum += left;
    const double mean = record.enemies.empty() ? 0 : sum / passed;
    log.info("SPELL TEST: Enemies Average DMG: {}%", numberText(100 - mean));
}

void LevelInstance::checkStatistics() {
    // Tells finishGame that this is done, so a level that was cleared before the game ended is not
    // counted twice.
    statisticsChecked = true;
    const int index = stats.level;
    if (stats.lifes == 10) {
        if (index == 11) statistics.statStore("level10WithoutLifeLoss", 1);
        if (index == 41) statistics.statStore("level40WithoutLifeLoss", 1);
        if (index == 81) statistics.statStore("level80WithoutLifeLoss", 1);
    }
    if (index == lastLevel && stats.lifes > 0) {
        statistics.statStore("gameFinished", 1);
        statistics.statStore("lifesRemaining", stats.lifes);
    }
    const double magicUsed = statistics.number("magicUsed");
    const double arrowsUsed = statistics.number("arrowsUsed");
    if (magicUsed == 1 && arrowsUsed == 0) statistics.statIncrement("levelsOnlyMagic");
    if (arrowsUsed == 1 && magicUsed == 0) statistics.statIncrement("levelsOnlyArrows");
    statistics.statStore("goldInBank", static_cast<double>(stats.money));
    statistics.save();
    // The earned achievements are moved into the controller's list, whose content decides in
    // levelCleared whether cards are shown.
    for (auto& earned : achievements.check()) {
        if (game) game->achievements.push_back(std::move(earned));
    }
}

// ---- between levels ----

void LevelInstance::showLevelLibrary() {
    if (!game) return;
    removeTouchesToFollow();
    if (game->noManaInfo) {
        game->noManaInfo->removeSelf();
        game->noManaInfo.reset();
    }
    game->levelSpawned = false;
    if (campaignOver()) {
        // Only starts a fade here; the teardown happens when the fade completes, so the code below
        // still has `game` and its buttons.
        gameFinished();
    } else if (game->interfaceGroup) {
        const auto weak = weakSelf();
        LevelLibraryParams params;
        params.callback = [weak](const LevelLibraryParams&) {
            auto self = weak.lock();
            if (!self) return;
            // The panel is released before going on, so cleanupLevel does not find it and take it
            // down again.
            self->levelLibrary.reset();
            self->levelFinished();
        };
        auto panel = levelLibrary::create(std::move(params));
        panel->init();
        game->interfaceGroup->insert(panel);
        levelLibrary = panel;
    }
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        auto* field = buttonField(element);
        if (!field || !*field || elementLevel(element) <= 0) continue;
        const auto built = builtButtons_.find(element);
        // The record is used only if it still belongs to the button now in the controller's field.
        if (built != builtButtons_.end() && built->second.button == *field && built->second.resetDragState) {
            built->second.resetDragState();
        }
    }
    if (game->currentGesture) {
        // Moved out first, so the field is already empty while the gesture removes itself.
        auto gesture = std::move(game->currentGesture);
        gesture->remove();
    }
}

void LevelInstance::levelFinished() {
    if (!game) return;
    stopSpells();
    archersActive = false;
    removeTouchesToFollow();
    // Points gained since previousScore: 5200 now and 4000 before give 1200.
    game->bonusScore = stats.score - game->previousScore;
    if (campaignOver()) {
        gameEnding = true;
        fadeMusic(*this, static_cast<int>(endMusicFadeMs));
        // The campaign can be over at level 1 through lost lives. That case has its own longer
        // fade and then passes true, so that gameFinished leaves the game instead of fading again.
        if (stats.level == 1) {
            const auto weak = weakSelf();
            whiteFade(prologueFadeMs, [weak](engine::DisplayObject&) {
                if (auto self = weak.lock()) self->gameFinished(true);
            });
        } else {
            gameFinished();
        }
        return;
    }
    // Any value other than "level" is used as the name of the scene to go to.
    if (props.levelFinishedAction != "level") {
        goToShop();
    } else {
        const auto weak = weakSelf();
        const double wait = game->level ? game->level->timeBeforeNextLevel : 0;
        tnt.newTimer(wait, [weak] {
            if (auto self = weak.lock()) self->startLevel(true);
        });
    }
    game->resumed = false;
}

void LevelInstance::goToShop() {
    // Copied, because it is needed after cleanupLevel has let go of the level.
    const std::string destination = props.levelFinishedAction;
    auto hud = game->hud(1);
    for (const auto& actor : actorsOf(game->collectablesGroup)) {
        auto drop = std::dynamic_pointer_cast<Drop>(actor);
        // Drops already collected are paid out at once, to both gold and score, with fractions cut
        // off (12.7 counts 12). Their transition is cancelled first. Drops not collected are
        // skipped and bring nothing here.
        if (!drop || !drop->collected) continue;
        if (drop->transition) drop->transition->cancel();
        if (hud) {
            hud->addMoney(static_cast<long long>(drop->value));
            hud->scoreUp(static_cast<long long>(drop->value));
        }
        drop->remove();
    }
    fadeMusic(*this, static_cast<int>(shopMusicFadeMs));
    cleanupLevel();
    if (auto* scenes = battleScenes()) scenes->gotoScene(destination);
}

// ---- life loss and the game's end ----

void LevelInstance::lifeLost() {
    --stats.lifes;
    if (game) {
        if (auto hud = game->hud(1)) hud->setLife(stats.lifes);
    }
    // Several enemies may get through after the last life is gone; the flag lets the first of them
    // end the game and the rest just lower the count. This path skips levelCleared, so no
    // automatic save is made.
    if (stats.lifes <= 0 && !gameEnding) {
        gameEnding = true;
        removeEnterFrame();
        levelFinished();
    }
}

void LevelInstance::whiteFade(double ms, std::function<void(engine::DisplayObject&)> then) {
    auto cover = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    cover->name = "gameOverFade";
    cover->x = static_cast<float>(VELMAR.center.x);
    cover->y = static_cast<float>(VELMAR.center.y);
    cover->alpha = 0;
    // The cover starts invisible and lies in the scene itself, not in a battle layer. It is passed
    // to `then`, which may remove it.
    insert(cover);
    TransitionParams fade;
    fade.time = ms;
    fade.alpha = 1;
    fade.onComplete = [then = std::move(then)](engine::DisplayObject& cover) {
        if (then) then(cover);
    };
    tnt.newTransition(cover, std::move(fade));
}

void LevelInstance::finishGame() {
    if (!game) return;
    const auto controller = game;
    controller->pause();
    if (!statisticsChecked) checkStatistics();
    // Everything timed is stopped before the teardown, so no callback can run on a level that is
    // half taken down.
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    // Cancelled and dropped here, because cleanupLevel would merely pause it and leave it for a
    // following level.
    if (controller->powerSpellRecoverTimer) controller->powerSpellRecoverTimer->cancel();
    controller->powerSpellRecoverTimer.reset();
    cleanupLevel();
    fadeMusic(*this, static_cast<int>(endMusicFadeMs));
}

void LevelInstance::gameFinished(bool prologueLost) {
    if (!game) return;
    gameEnding = true;
    if (prologueLost) {
        // Kept in a local so that the exit call below does not depend on the scene's state after
        // the teardown.
        const auto controller = game;
        finishGame();
        controller->exitGame(true, std::string(exitPrologueFailed));
        return;
    }
    const auto weak = weakSelf();
    whiteFade(gameOverFadeMs, [weak](engine::DisplayObject& cover) {
        auto self = weak.lock();
        if (!self) return;
        // The level is taken down behind the full cover, and the scene changes after that.
        self->finishGame();
        cover.removeSelf();
        if (auto* scenes = battleScenes()) scenes->gotoScene("gameOverScene");
    });
}

} // namespace velmar
