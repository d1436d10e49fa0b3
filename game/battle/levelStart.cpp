// The level's start: counters, the first level's population, the four ways a level opens, the
// banner with the music, the waves and the Power Spell recovery, the bonuses, the conversations and
// the spawning of enemies.

#include "game/battle/levelInstance.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/conversation.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelParts.hpp"
#include "game/battle/storyline.hpp"
#include "game/battle/waves.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/text.hpp"

#include <cmath>

namespace velmar {

using namespace levelParts;

namespace {

constexpr const char* bannerFont = "EngrvrsOldEngEU-Normal";
constexpr double bannerShowMs = 1000;
constexpr double bannerFadeMs = 1000;
constexpr double noticeShowMs = 2000;
constexpr double noticeFadeMs = 1000;
constexpr double musicDelayMs = 2000;
constexpr double spawnedAfterMs = 1000;
constexpr double musicVolume = 0.6;

// Zeroed at every level start, so whatever needs the finished level's figures must read them
// before that loop.
const char* const levelCounters[] = {"arrowMissOnCurrLevel", "arrowHitOnCurrLevel", "monstersKillPerLevel",
                                     "magicUsed", "arrowsUsed"};

std::shared_ptr<engine::Text> bannerText(const std::string& text, float size) {
    engine::TextParams params;
    params.text = text;
    params.font = bannerFont;
    params.fontSize = size;
    return engine::Text::create(mediaAssets(), params);
}

// True only if the level's conversation is of type "start" and the help has been seen; a forced
// one plays even with the storyline option off.
bool startConversation(const LevelPtr& level, bool helpSeen) {
    const auto& talk = level ? level->conversation : nullptr;
    return talk && talk->type == "start" && helpSeen && (options.storyline || talk->force);
}

} // namespace

// With `nextLevel` the running scene is reused: archers and HUD stay. Otherwise, or when resuming
// a game, they are built first. After that the level opens with its banner or conversation, shows
// the between-levels panel, or, while the help is up, waits.
void LevelInstance::startLevel(bool nextLevel) {
    if (!game) return;
    // Has to come before the element check and the arcane power lookup below, because it changes
    // the levels they read.
    replaceMagicForLastLevel();
    log.info("{}", statsLine("Start Level"));
    game->previousScore = stats.score;
    // Taken before the loop below clears both counters; checkBonus needs it at the end of this
    // method.
    const int levelAccuracy =
        waves::accuracy(statistics.number("arrowHitOnCurrLevel"), statistics.number("arrowMissOnCurrLevel"));
    for (const char* counter : levelCounters) statistics.store(counter, 0.0);
    game->levelSpawned = false;
    game->achievements.clear();
    statisticsChecked = false;

    auto hud = game->hud(1);
    if (anyElementOwned()) {
        // A reused scene has a HUD that must redraw its mana. In a fresh scene buildHud comes
        // later, so the full value goes into `stats`.
        if (nextLevel && hud) {
            hud->manaCurrent = 100;
            hud->updateMana();
        } else {
            stats.magic.mana.current = 100;
        }
    }

    level = LEVELS.at(stats.level);
    game->level = level;
    // shared_from_this needs the scene to be owned by a shared_ptr already, so startLevel can't be
    // called from its constructor.
    game->levelInstance = std::static_pointer_cast<LevelInstance>(shared_from_this());
    // Stopping here leaves the counters already cleared and the scene without its per-frame
    // listener.
    if (!level) {
        log.error("Start Level: no level at index {} (the campaign has {}); nothing starts", stats.level,
                  LEVELS.size());
        return;
    }
    const auto strength = currentSkill("strength");
    currentDamage = strength && strength->value ? *strength->value : 0;
    const auto ap = currentSpell("ap");
    currentAPDamage = ap && ap->spell && ap->spell->value ? *ap->spell->value : 0;
    game->numberOfEnemies = level->numberOfEnemies();

    // A resumed game builds everything even with `nextLevel` set, as there is no earlier level in
    // this scene to take over from.
    if (!nextLevel || game->resumed) {
        prepareArchers();
        prepareSpells();
        buildHud();
        prepareObstacles();
        if (!game->helpSeen && !game->resumed && !game->backFromShop) showHelp();
    } else {
        forEachActor(game->archersGroup, [](Actor& archer) { archer.resumeActor(); });
        // The last level raises every element, including ones the player never owned, so their
        // spells may not exist yet in a reused scene.
        if (stats.level == lastLevel) makeMissingSpells();
    }
    log.info("game.resumed: {}, nextLevel: {}, backFromShop: {}", game->resumed, nextLevel, game->backFromShop);

    // Coming back from the shop takes precedence over resuming. The flag is cleared only here
    // because the help check above still reads it.
    if ((nextLevel && !game->resumed) || game->backFromShop) {
        game->backFromShop = false;
        openLevel();
        // The gold bonus is a tenth of the money, rounded down: 257 gives 25. The accuracy is that
        // of the level just finished.
        checkBonus(static_cast<long long>(std::floor(static_cast<double>(stats.money) / 10)), levelAccuracy);
    } else if (game->resumed) {
        registerTouches();
        // If the help is showing, no branch runs and the level stays unopened when this method
        // returns.
        showLevelLibrary();
    } else if (game->helpSeen && !help) {
        // A fresh scene whose play-through has seen its help: nothing else would open the level.
        openLevel();
    }
    addEnterFrame();
    log.info("{}", statsLine("After Bonus"));
}

void LevelInstance::buildHud() {
    auto hud = Hud::create();
    game->setHud(1, hud);
    game->interfaceGroup->insert(hud);
    if (hud->pause && hud->pause->parent()) hud->pause->parent()->toFront(hud->pause);
    hud->setLife(stats.lifes);
}

// The start conversation when it plays, else the banner (after the help, with the fanfare).
void LevelInstance::openLevel(bool withFanfare) {
    // On the conversation route no fanfare sounds here; storyOver plays it once the talk ends
    // unskipped, then shows the banner.
    if (startConversation(level, game && game->helpSeen)) {
        displayStory("start");
        return;
    }
    if (withFanfare) VELMAR.sound("fanfare");
    showLevelInfo();
}

// ---- the banner ----

void LevelInstance::showLevelInfo() {
    // The level really begins at the end of a chain: the banner stands for 1 s, fades for 1 s, and
    // only then are the waves scheduled. Music follows 2 s later, about 4 s after the banner
    // appeared.
    if (!game || !game->interfaceGroup) return;
    // One-shot flag: cleared here so that later banners don't repeat this fanfare.
    if (game->loaded) {
        VELMAR.sound("fanfare");
        game->loaded = false;
    }
    auto banner = engine::Group::create();
    banner->name = "levelBanner";
    auto picture = VELMAR.img("level_number.png");
    picture->x = static_cast<float>(VELMAR.center.x);
    picture->y = static_cast<float>(VELMAR.center.y - 100);
    banner->insert(picture);
    // Index 1 is the prologue, and later levels show one less than their index, so index 2 reads
    // "1".
    auto text = stats.level == 1 ? bannerText(VELMAR.l("prologue"), 24) : bannerText(std::to_string(stats.level - 1), 32);
    text->name = "levelBannerText";
    text->x = static_cast<float>(VELMAR.center.x);
    text->y = static_cast<float>(VELMAR.center.y - 110);
    banner->insert(text);
    game->interfaceGroup->insert(banner);

    // Timer and fade may outlive the scene, so they hold weak references. If the banner is gone
    // when the timer fires, the chain ends and no waves are scheduled.
    const auto weak = weakSelf();
    const std::weak_ptr<engine::Group> weakBanner = banner;
    tnt.newTimer(bannerShowMs, [weak, weakBanner] {
        auto banner = weakBanner.lock();
        if (!banner) return;
        TransitionParams fade;
        fade.time = bannerFadeMs;
        fade.alpha = 0;
        fade.easing = engine::Easing::InExpo;
        fade.onComplete = [weak](engine::DisplayObject& object) {
            // Removed before the scene is checked, so the banner disappears even if the scene no
            // longer exists.
            object.removeSelf();
            auto self = weak.lock();
            if (!self) return;
            self->playBgMusic(musicDelayMs);
            self->prepareEnemies();
            self->settlePowerSpell();
        };
        tnt.newTransition(banner, std::move(fade));
    });
}

void LevelInstance::settlePowerSpell() {
    if (!game) return;
    // Makes sure a recovery timer exists unless powerSpellNotUsed is set; a timer that was already
    // there simply resumes.
    if (!game->powerSpellRecoverTimer && !game->powerSpellNotUsed) game->resetPowerSpellTimer();
    if (game->powerSpellRecoverTimer) game->powerSpellRecoverTimer->resume();
    // In these two cases recovery is skipped: the timer is cancelled and dropped, even one made
    // just above, and the spell is ready at once.
    if (game->powerSpellNotUsed || stats.level == lastLevel) {
        if (game->powerSpellRecoverTimer) game->powerSpellRecoverTimer->cancel();
        game->powerSpellRecoverTimer.reset();
        game->powerSpellReady = true;
        game->startAnimatingPowerSpell();
    }
}

void LevelInstance::playBgMusic(std::optional<double> delayMs) {
    if (bgMusic) return;
    const auto weak = weakSelf();
    auto start = [weak] {
        auto self = weak.lock();
        // Checked again because another call may have started music during the delay. The empty
        // test must precede the pick, as size() - 1 wraps around on an empty list.
        if (!self || self->bgMusic || levelMusic.empty()) return;
        const auto pick = battleRandom().integer(0, static_cast<double>(levelMusic.size() - 1));
        SoundOptions play;
        play.loops = -1;
        play.volume = musicVolume;
        // If no music comes back, bgMusic stays empty and a later call can try again.
        if (auto music = VELMAR.music(levelMusic[static_cast<std::size_t>(pick)], play)) {
            self->bgMusic = music->channel;
            self->bgMusicHandle = music->stream;
        }
    };
    if (delayMs) {
        tnt.newTimer(*delayMs, std::move(start));
    } else {
        start();
    }
}

// ---- bonuses ----

void LevelInstance::showNotice(const std::string& image, long long amount, double dy) {
    if (!game || !game->interfaceGroup) return;
    auto notice = engine::Group::create();
    notice->name = image;
    notice->x = static_cast<float>(VELMAR.center.x);
    notice->y = static_cast<float>(VELMAR.center.y + dy);
    auto picture = VELMAR.img(image);
    picture->x = -30;
    notice->insert(picture);
    auto text = bannerText(std::to_string(amount), 24);
    // Anchored at its left edge, the number grows to the right and never runs into the picture,
    // however many digits it has.
    text->anchorX = 0;
    text->x = 10;
    notice->insert(text);
    game->interfaceGroup->insert(notice);
    const std::weak_ptr<engine::Group> weakNotice = notice;
    // The notice needs nothing from the scene after this point: it stands 2 s, fades for 1 s and
    // removes itself.
    tnt.newTimer(noticeShowMs, [weakNotice] {
        auto notice = weakNotice.lock();
        if (!notice) return;
        TransitionParams fade;
        fade.time = noticeFadeMs;
        fade.alpha = 0;
        fade.easing = engine::Easing::InQuad;
        fade.onComplete = [](engine::DisplayObject& object) { object.removeSelf(); };
        tnt.newTransition(notice, std::move(fade));
    });
}

void LevelInstance::checkBonus(long long gold, int levelAccuracy) {
    if (!game) return;
    auto hud = game->hud(1);
    if (gold > 0) {
        // Without a HUD no money is added, though the notice still appears.
        if (hud) hud->addMoney(gold);
        showNotice("money_big_bonus.png", gold, -50);
    }
    const bool gold30 = stats.level >= 30;
    // stats.level is already the level being opened. At index 5 an accuracy of 95 earns nothing,
    // at index 12 it does; a full 100 counts at any index.
    if (levelAccuracy == 100 || (stats.level >= 11 && levelAccuracy >= 90)) {
        statistics.statIncrement("levelsMaxAccuracy");
        statistics.statIncrement("levelsMaxAccuracyInRow");
        if (gold30) statistics.statIncrement("levelsMaxAccuracyInRowGold");
        // Half of bonusScore, rounded down: 75 gives 37.
        const auto bonus = static_cast<long long>(std::floor(static_cast<double>(game->bonusScore) / 2));
        if (hud) hud->scoreUp(bonus);
        showNotice("points_bonus.png", bonus, 10);
    } else {
        // A miss of the target ends the streak; the gold streak is touched, up or down, only from
        // index 30.
        statistics.statStore("levelsMaxAccuracyInRow", 0);
        if (gold30) statistics.statStore("levelsMaxAccuracyInRowGold", 0);
    }
}

// ---- conversations ----

void LevelInstance::displayStory(const std::string& kind) {
    if (!game) return;
    // 0 means the conversation is on but no turn has been shown. It must be set before
    // playConversation, since stillPlaying takes an empty value as a skip.
    currentStoryText = 0;
    const auto weak = weakSelf();
    ConversationPlayback playback;
    playback.layer = game->interfaceGroup;
    playback.conversation = level ? level->conversation : nullptr;
    playback.onTurn = [weak](int turn) {
        auto self = weak.lock();
        if (!self) return;
        // Each turn drops the touches being followed, so a drag begun earlier doesn't carry on
        // under the talk.
        self->removeTouchesToFollow();
        self->currentStoryText = turn;
    };
    playback.stillPlaying = [weak] {
        auto self = weak.lock();
        return self && self->currentStoryText.has_value();
    };
    playback.done = [weak, kind] {
        auto self = weak.lock();
        if (!self) return;
        self->storyline.reset();
        // An empty currentStoryText is the only sign of a skip, so it is read here and passed on.
        self->storyOver(kind, !self->currentStoryText.has_value());
    };
    playConversation(std::move(playback));
    if (currentStoryText) storyline = currentStorylinePanel();
}

void LevelInstance::storyOver(const std::string& kind, bool skipped) {
    if (!game) return;
    game->resume();
    // The end conversation leads to the between-levels panel; any other kind goes on to the banner
    // and so to the waves.
    if (kind == "end") {
        showLevelLibrary();
        return;
    }
    if (!skipped) VELMAR.sound("fanfare");
    showLevelInfo();
}

// ---- the waves ----

void LevelInstance::prepareEnemies() {
    if (!game || !level) return;
    if (VELMAR.spellTest) {
        VELMAR.spellTestArr = {};
        for (const auto& wave : level->order) VELMAR.spellTestArr.count += wave.enemies();
    }
    const double end = waves::spawnEnd(level->order);
    for (const auto& wave : level->order) {
        const auto weak = weakSelf();
        // Each wave travels as the timer's user data, so the callback needs only a weak scene. The
        // pointer form of any_cast gives null on a type mismatch instead of throwing.
        tnt.newTimer(
            wave.start,
            [weak](const TimerEvent& event) {
                auto self = weak.lock();
                const auto* wave = std::any_cast<SpawnWave>(&event.userData);
                if (self && wave) self->beginWave(*wave);
            },
            1, std::string("prepareEnemies"), wave);
    }
    if (auto hud = game->hud(1)) hud->levelTimer(end);
    const std::weak_ptr<GameController> controller = game;
    // levelSpawned turns true 1 s after the last spawn: with an end of 30000 ms, at 31000 ms. Only
    // the controller is captured because the flag lives there.
    tnt.newTimer(
        end + spawnedAfterMs,
        [controller] {
            if (auto g = controller.lock()) g->levelSpawned = true;
        },
        1, std::string("levelTimers"));
}

void LevelInstance::beginWave(const SpawnWave& wave) {
    // The first line comes at once and the timer brings the rest: 4 lines with a delay of 500 ms
    // appear at 0, 500, 1000 and 1500 ms. An absent delay counts as 0.
    makeLine(wave);
    archersActive = true;
    if (wave.lines() <= 1) return;
    const auto weak = weakSelf();
    tnt.newTimer(
        wave.delay.value_or(0),
        [weak](const TimerEvent& event) {
            auto self = weak.lock();
            const auto* wave = std::any_cast<SpawnWave>(&event.userData);
            if (self && wave) self->makeLine(*wave);
        },
        wave.lines() - 1, std::string("prepareEnemiesLine"), wave);
}

void LevelInstance::makeLine(const SpawnWave& wave) {
    for (const double x : waves::linePositions(wave, battleRandom())) createEnemy(wave.name, x, std::nullopt, false);
}

// Used both for wave enemies, which get a random starting height, and for summoned ones, which the
// maker's second callback sends back here with their position.
void LevelInstance::createEnemy(const std::string& key, double x, std::optional<double> y, bool summoned) {
    if (!game || !level || !game->enemiesGroup) return;
    const auto* def = level->enemy(key);
    if (!def) {
        log.error("Level {}: no enemy '{}' in the level's enemies; it is not made", stats.level, key);
        return;
    }
    const auto& make = levelHooks().makeEnemy;
    if (!make) {
        log.error("Level scene: no enemy maker; '{}' is not made", key);
        return;
    }
    const auto weak = weakSelf();
    auto enemy = make(
        *def, [weak] {
            if (auto self = weak.lock()) self->lifeLost();
        },
        [weak](const std::string& summonedKey, double sx, double sy) {
            if (auto self = weak.lock()) self->createEnemy(summonedKey, sx, sy, true);
        });
    if (!enemy || !enemy->actor()) return;
    auto actor = enemy->actor();
    const double height = enemy->contentHeight();
    const double width = enemy->contentWidth();
    // Wave enemies start around half their height above VELMAR.y, moved up by a random amount so
    // that a line looks uneven. With VELMAR.y at 0, a height of 60 and a roll of 5, y is -25.
    actor->y = static_cast<float>(
        summoned && y ? *y
                      : VELMAR.y - height / 2 + 10 -
                            static_cast<double>(battleRandom().integer(1, props.enemyVerticalSpread)));
    enemy->setFlags(def->darkBoss, def->rainbow, summoned);
    // Clamped with the enemy's width before goTo reads actor->x, so the target lies straight below
    // the corrected position.
    actor->x = static_cast<float>(waves::clampX(x, width, VELMAR.x, VELMAR.x + VELMAR.width));
    enemy->goTo(actor->x, VELMAR.spellsLine + height / 2);
    game->enemiesGroup->insert(actor);
    // Each new walking enemy goes behind those already there, while flying ones stay on top where
    // insert put them.
    if (enemy->enemyType() != "flying") game->enemiesGroup->toBack(actor);
}

} // namespace velmar
