/*
 * Shows the save slots and carries out the choice made there. On entry the scene reads the records
 * once into records_, and the list, the card and a load all work from that copy. A tap on a used
 * slot opens its card, whose button loads or overwrites; a tap on an empty slot saves at once in
 * save mode. listLocked_ holds off further list taps meanwhile, and loading_ blocks closing, going
 * back or a second load. The functions in saveSlots do the actual work on the globals stats,
 * statistics and game, and can run without the screen.
 */
#include "game/scenes/saveGameScene.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/campaignController.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/foundation/gameButton.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/saveGame.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/flowKit.hpp"
#include "game/scenes/loadingScene.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/input/touch.hpp"

#include <cmath>
#include <utility>

namespace velmar {
constexpr double cardFadeMs = 250;

namespace saveSlots {
namespace {

// loadSlot starts a timer only for a value above 0, so this floor keeps a ready or almost
// recovered spell apart from 0, which stands for no recovery.
constexpr double minPowerSpellTimer = 5;
constexpr int menuMusicFadeMs = 3000;

// The static lives inside the function, so it is built on first use whatever the order in which
// other globals are initialised. It stays empty until setMenuMusicFade fills it.
std::function<void(int)>& menuMusicFade() {
    static std::function<void(int)> fade;
    return fade;
}

// A paused timer already holds its rest in remainingTime; for a running one the time since the
// interval began is taken off. With 8000 remaining, a start at 1000 and a clock at 4000, 5000 is
// left. Without a battle runtime the elapsed time counts as 0, and an overdue timer gives 0, not a
// negative value.
double recoveryLeft(const ManagedTimer& timer) {
    if (timer.paused) return timer.remainingTime;
    auto* runtime = battleRuntime();
    const double now = runtime ? runtime->timers().clock().nowMs() : timer.intervalStartTime;
    return std::max(0.0, timer.remainingTime - (now - timer.intervalStartTime));
}

// Uses the open options box if there is one, else opens it. A stored value of another type is
// logged and treated like a missing name.
std::optional<std::string> storedUsername() {
    auto box = options.db ? options.db : openBox("options");
    const auto value = box->retrieve("username");
    if (!value) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    log.error("The stored user name is not a text; it is left unused");
    return std::nullopt;
}

// Needs the new controller in game already: the callback watches it and the timer is stored in it.
// The weak pointer lets the callback do nothing if that controller is gone by then. The timer is
// paused at once, so no recovery time passes while the level is still loading.
void startPausedPowerSpellTimer(double ms) {
    const std::weak_ptr<GameController> weak = game;
    auto timer = tnt.newTimer(
        ms,
        [weak] {
            auto controller = weak.lock();
            if (!controller) return;
            controller->powerSpellReady = true;
            controller->startAnimatingPowerSpell();
        },
        1, std::string("powerSpell"));
    timer->pause();
    game->powerSpellRecoverTimer = std::move(timer);
}

} // namespace

// Level 1 is the state without a bought wall, so it returns before the hp is looked at; otherwise
// a wallHp of 0 there would read as destroyed.
std::optional<std::string> wallFigure(const Stats& slot) {
    const int level = slot.archer.defence.level;
    if (level <= 1) return std::nullopt;
    if (slot.wallHp <= 0) return "(" + VELMAR.l("destroyed") + ")";
    static const ArmoryTable singlePlayerRows = makeArmory();
    const auto row = skillRow(singlePlayerRows, "defence", level);
    // A missing row or an hp of 0 would break the division below, so the figure is left out and
    // the card shows the level alone.
    if (!row || !row->hp || *row->hp <= 0) {
        log.error("Save slot: no fortification row for defence level {}", level);
        return std::nullopt;
    }
    // Rounded down, so a damaged wall does not read as full: 199 of 200 hp is 99.5 and shows 99%.
    // A wall with a last trace of hp can show 0%, which is still distinct from destroyed.
    const auto percent = static_cast<long long>(std::floor(slot.wallHp / *row->hp * 100));
    return "(" + std::to_string(percent) + "%)";
}

double powerSpellTimerToSave(const GameController* controller) {
    if (!controller) return 0;
    // Readiness is checked before the timer, so a leftover timer cannot turn a ready spell into a
    // long recovery. The small value makes the spell ready shortly after the loaded timer runs.
    if (controller->powerSpellReady) return minPowerSpellTimer;
    const auto& timer = controller->powerSpellRecoverTimer;
    if (timer && timer->isRegistered()) return std::max(minPowerSpellTimer, recoveryLeft(*timer));
    return 0;
}

std::vector<SlotEntry> slotEntries(bool loadMode, const std::array<Stats, 6>& records) {
    std::vector<SlotEntry> entries;
    auto entry = [&](int slot, const char* dateKey) {
        // Slots count from 1 and the array from 0, so slot 6 is records[5].
        const auto& r = records[static_cast<std::size_t>(slot - 1)];
        SlotEntry e;
        e.slot = slot;
        e.used = r.level > 0;
        if (e.used) {
            // The stored level is one above the number shown, so a record at level 3 is titled
            // with 2. The card does the same; level 0 marks an empty slot.
            e.title = VELMAR.l("saveGameLevel", r.level - 1);
            e.subtitle = VELMAR.l(dateKey, r.date.value_or(""));
        } else {
            e.title = VELMAR.l("saveGameEmpty");
        }
        entries.push_back(std::move(e));
    };
    if (loadMode) {
        entry(1, "saveGameAutosave");
        // The lambda has just appended the autosave, so back() is that entry.
        entries.back().gapAfter = true;
    }
    for (int slot = 2; slot <= saveSlotCount; ++slot) entry(slot, "saveGameDate");
    return entries;
}

// Fills the date, timer and session into the global stats first, because the save writes that
// object. Without a controller the session is cleared, so that an older one is not stored by
// mistake.
bool saveRunning(int slot) {
    stats.date = flow::localTime(VELMAR.l("dateFormat"), flow::nowSeconds());
    stats.powerSpellTimer = powerSpellTimerToSave(game.get());
    if (game) {
        stats.session = game->session;
    } else {
        stats.session.reset();
    }
    return saveGame::save(slot, stats);
}

// Replaces the running play-through, and the order matters: what belongs to the old one is stopped
// or copied first, then the record and its statistics are installed, then the controller is
// created and given its timer and name. The scene changes last. Without a scene manager the game
// is still installed, but the screen stays.
void loadSlot(int slot, const Stats& record, const SaveSceneParams& params) {
    if (menuMusicFade()) menuMusicFade()(menuMusicFadeMs);
    if (params.beforeLoad) params.beforeLoad();
    if (auto* emitters = battlePlatform().particles) {
        for (const auto name : spellEmitterNames) {
            if (emitters->hasEmitter(name)) emitters->deleteEmitter(name);
        }
    }
    // Comes before restore(slot), so that the copy takes the figures of the play-through being
    // left and not those of the loaded slot.
    statistics.copyToGlobal(false);
    stats = record;
    statistics.restore(slot);
    statistics.log();
    VELMAR.setSinglePlayerLines();
    prepareArmory();
    prepareDeathmatchArmory();
    game = gameController::create(record.session);
    game->resumed = true;
    game->loaded = true;
    // The controller was created from the record's session, so the copy in stats is dropped;
    // saveRunning fills it again from the controller.
    stats.session.reset();
    // Has to follow the creation of the controller, which receives the timer. An absent time or 0
    // starts none.
    if (record.powerSpellTimer && *record.powerSpellTimer > 0) startPausedPowerSpellTimer(*record.powerSpellTimer);
    stats.powerSpellTimer.reset();
    game->username = storedUsername();
    auto* scenes = battleScenes();
    if (!scenes) return;
    if (params.isPopup) scenes->hidePopup();
    scenes->gotoScene("loadingScene", "", LoadingParams{"level", {}, {}});
}

void setMenuMusicFade(std::function<void(int fadeMs)> fade) { menuMusicFade() = std::move(fade); }

} // namespace saveSlots

// ---- the screen ----

namespace {

constexpr float entryStep = 44;
constexpr float slotOneGap = 10;

float cx() { return static_cast<float>(VELMAR.center.x); }
float cy() { return static_cast<float>(VELMAR.center.y); }
float top() { return static_cast<float>(VELMAR.y); }
float bottom() { return static_cast<float>(VELMAR.y + VELMAR.height); }
float left() { return static_cast<float>(VELMAR.x); }

engine::TouchManager* touchManager() { return mediaPlatform().touch; }

// A figure of the card: its icon or label at the left, the value in yellow beside it.
void figure(engine::Group& card, const std::string& name, const std::string& value, float x, float y) {
    auto t = flow::text(card, {value, flow::rowFont, 13, flow::yellow, x, y, engine::ReferencePoint::CenterLeft});
    t->name = "figure_" + name;
}

void iconFigure(engine::Group& card, const std::string& icon, const std::string& name, const std::string& value,
                float x, float y, float scale = 0.5f) {
    flow::frame(card, icon, x, y, scale);
    figure(card, name, value, x + 18, y);
}

// Positions are relative to the 280 by 300 panel that openCard centres on the screen: x0 lies 20
// units inside its left edge. The rows run from 95 above the centre to 78 below it, which leaves
// room for the buttons at 125 below.
void drawCardFigures(engine::Group& card, const Stats& r) {
    const float x0 = cx() - 120;
    const float rowStep = 32;
    float y = cy() - 95;
    flow::text(card, {VELMAR.l("level"), flow::rowFont, 13, flow::white, x0 + 75, y, engine::ReferencePoint::CenterLeft});
    figure(card, "level", std::to_string(r.level - 1), x0 + 145, y);
    y += 20;
    flow::text(card, {VELMAR.l("hudScore"), flow::rowFont, 13, flow::white, x0 + 75, y, engine::ReferencePoint::CenterLeft});
    figure(card, "score", std::to_string(r.score), x0 + 145, y);
    y += 27;
    iconFigure(card, "hud_heart.png", "lifes", std::to_string(r.lifes), x0 + 10, y, 1);
    iconFigure(card, "hud_money.png", "money", std::to_string(r.money), x0 + 110, y, 1);
    y += 30;
    const std::array<std::pair<const char*, int>, 4> skills{{{"strength_shop.png", r.archer.strength.level},
                                                            {"speed_shop.png", r.archer.speed.level},
                                                            {"add_archer_shop.png", r.archer.addarcher.level},
                                                            {"autofire_shop.png", r.archer.autofire.level}}};
    // Matched to skills by index, so both arrays must keep the same order. The same holds for the
    // elements below.
    const std::array<const char*, 4> skillNames{"strength", "speed", "addarcher", "autofire"};
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // Skills count from level 1, so one is taken off: level 1 shows 0. The elements below are
        // shown as stored, without that step.
        iconFigure(card, skills[i].first, skillNames[i], std::to_string(skills[i].second - 1),
                   x0 + 10 + 60 * static_cast<float>(i), y);
    }
    y += rowStep;
    std::string defence = std::to_string(r.archer.defence.level - 1);
    if (const auto wall = saveSlots::wallFigure(r)) defence += " " + *wall;
    iconFigure(card, "defence_shop.png", "defence", defence, x0 + 10, y);
    y += rowStep;
    const std::array<std::pair<const char*, int>, 4> elements{{{"fire_shop.png", r.magic.fire.level},
                                                              {"ice_shop.png", r.magic.ice.level},
                                                              {"lightning_shop.png", r.magic.lightning.level},
                                                              {"poison_shop.png", r.magic.poison.level}}};
    const std::array<const char*, 4> elementNames{"fire", "ice", "lightning", "poison"};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        iconFigure(card, elements[i].first, elementNames[i], std::to_string(elements[i].second),
                   x0 + 10 + 60 * static_cast<float>(i), y);
    }
    y += rowStep;
    iconFigure(card, "arcane_shop.png", "ap", std::to_string(r.magic.ap.level - 1), x0 + 10, y);
    iconFigure(card, "mana_shop.png", "mana", std::to_string(r.magic.mana.level - 1), x0 + 70, y);
}

} // namespace

// Resets the state left by an earlier entry before drawing, since the same scene object can be
// entered again. The pointer form of any_cast gives null for parameters of another type instead of
// throwing, which leads to the fallback.
std::shared_ptr<engine::Group> SaveGameScene::create(const std::any& params) {
    if (const auto* given = std::any_cast<SaveSceneParams>(&params)) {
        params_ = *given;
    } else {
        log.error("saveGameScene: entered without its parameters; opening in load mode");
        params_ = SaveSceneParams{};
        params_.type = "load";
        params_.previousScene = "mainMenuScene";
    }
    // Any type other than "save" counts as load mode, so an unknown one cannot overwrite a slot.
    loadMode_ = params_.type != "save";
    // records_ has six elements, so saveSlotCount must not go above 6.
    for (int slot = 1; slot <= saveSlotCount; ++slot) records_[static_cast<std::size_t>(slot - 1)] = saveGame::load(slot);
    listLocked_ = false;
    loading_ = false;
    card_.reset();
    entries_.clear();

    group_ = engine::Group::create();
    group_->name = "saveGameScene";
    flow::picture(*group_, "achievements_background.jpg", 360, 570, cx(), cy());
    flow::frame(*group_, "blank_achievements_top.png", cx(), top() + 40);
    auto header = flow::text(*group_, {VELMAR.l(loadMode_ ? "loadGameHeader" : "saveGameHeader"), flow::titleFont, 22,
                                       flow::white, cx(), top() + 40});
    header->name = "saveGameHeaderText";
    drawList();
    const std::weak_ptr<SaveGameScene> weak = weak_from_this();
    flow::button(*group_, "button_center.png", "back", 0.5f, left() + 60, bottom() - 30, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    return group_;
}

void SaveGameScene::clean() {
    unregisterEntries();
    card_.reset();
}

// Reads loadMode_ and records_ and inserts into group_, so create sets these first. In load mode
// the entries start at top + 100, and the extra gap puts slot 2 at 154 and slot 3 at 198.
void SaveGameScene::drawList() {
    float y = top() + 100;
    const std::weak_ptr<SaveGameScene> weak = weak_from_this();
    for (const auto& entry : saveSlots::slotEntries(loadMode_, records_)) {
        auto item = engine::Group::create();
        item->name = "slot" + std::to_string(entry.slot);
        item->x = cx();
        item->y = y;
        auto plate = flow::frame(*item, "blank_achievement_earned.png", 0, 0);
        if (entry.used) {
            // Both lines on the plate's wooden face, which lies a little above the plate's middle.
            flow::text(*item, {entry.title, flow::titleFont, 16, flow::white, 0, -7});
            flow::text(*item, {entry.subtitle, flow::rowFont, 10, flow::white, 0, 6});
        } else {
            flow::text(*item, {entry.title, flow::titleFont, 16, flow::white, 0, 0});
        }
        group_->insert(item);
        // Kept so that unregisterEntries can find the plates that took a touch handler.
        entries_.push_back(plate);
        if (auto* touch = touchManager()) {
            // The entry is captured by value, because the list being looped over is gone when the
            // tap comes. Acting on Ended alone makes one tap count once.
            touch->registerTouch(plate, [weak, entry](const engine::TouchEvent& event) {
                auto self = weak.lock();
                if (!self) return false;
                if (event.phase == engine::TouchPhase::Ended) self->entryTouched(entry);
                return true;
            });
        }
        y += entryStep + (entry.gapAfter ? slotOneGap : 0);
    }
}

// An empty slot in load mode has nothing to load, so the tap is ignored. In save mode it is
// written without a card, as nothing would be lost; a used slot goes through the card, which
// serves as the confirmation.
void SaveGameScene::entryTouched(const saveSlots::SlotEntry& entry) {
    if (listLocked_) return;
    if (entry.used) {
        openCard(entry.slot);
    } else if (!loadMode_) {
        listLocked_ = true;
        save(entry.slot);
    }
}

// Locks the list until closeCard has finished fading the card out. The card starts at alpha 0 and
// is faded in once it is complete and inserted.
void SaveGameScene::openCard(int slot) {
    listLocked_ = true;
    const auto& record = records_[static_cast<std::size_t>(slot - 1)];
    card_ = engine::Group::create();
    card_->name = "slotCard";
    card_->alpha = 0;
    flow::cover(*card_, flow::black, 230.0f / 255.0f, true);
    auto panel = engine::Rectangle::create(280, 300);
    panel->setFillColor(20, 16, 12);
    panel->x = cx();
    panel->y = cy();
    card_->insert(panel);
    flow::frame(*card_, "top_credits.png", cx(), cy() - 150 + 30);
    auto lower = flow::frame(*card_, "top_credits.png", cx(), cy() + 150 - 30);
    lower->rotation = 180;
    flow::frame(*card_, "avatar_hero.jpg", cx() - 90, cy() - 85);
    drawCardFigures(*card_, record);
    const std::weak_ptr<SaveGameScene> weak = weak_from_this();
    flow::button(*card_, "button_center.png", "back", 0.5f, cx() - 70, cy() + 125, [weak] {
        if (auto self = weak.lock()) self->closeCard();
    });
    flow::button(*card_, "button_center.png", loadMode_ ? "load" : "overwrite", 0.5f, cx() + 70, cy() + 125,
                 [weak, slot] {
                     auto self = weak.lock();
                     if (!self) return;
                     if (self->loadMode_) {
                         self->load(slot);
                     } else {
                         self->save(slot);
                     }
                 });
    group_->insert(card_);
    tnt.newTransition(card_, flow::alphaTo(1, cardFadeMs));
}

// Refused while a load is under way. The card stays in card_ and the list stays locked until the
// fade ends, so no second card can open over the fading one.
void SaveGameScene::closeCard() {
    if (!card_ || loading_) return;
    auto card = card_;
    const std::weak_ptr<SaveGameScene> weak = weak_from_this();
    tnt.newTransition(card, flow::alphaTo(0, cardFadeMs, [weak, weakCard = std::weak_ptr<engine::Group>(card)](
                                                              engine::DisplayObject&) {
                          auto self = weak.lock();
                          auto card = weakCard.lock();
                          if (card) card->removeSelf();
                          // The state is released only if this card is still the current one;
                          // after a new entry the late callback must leave the new state alone.
                          if (self && self->card_ == card) {
                              self->card_.reset();
                              self->listLocked_ = false;
                          }
                      }));
}

// Slot 1 belongs to the automatic save and is refused here, as is a number past the last slot. The
// list stays locked while the message is shown; after a success the scene is left and needs no
// unlocking.
void SaveGameScene::save(int slot) {
    if (slot < 2 || slot > saveSlotCount) return;
    listLocked_ = true;
    const std::weak_ptr<SaveGameScene> weak = weak_from_this();
    if (!saveSlots::saveRunning(slot)) {
        // Nothing was written: say so, and let the player try again.
        flow::say(VELMAR.l("saveFailed"), [weak] {
            auto self = weak.lock();
            if (!self) return;
            // With a card open, closeCard unlocks the list at the end of its fade; a direct save
            // from the list has no card, so the lock is lifted here.
            if (self->card_) {
                self->closeCard();
            } else {
                self->listLocked_ = false;
            }
        });
        return;
    }
    flow::say(VELMAR.l("gameSaved"), [weak] {
        if (auto self = weak.lock()) self->leave();
    });
}

// The record and parameters are copied into the closure, so it still works if it runs after this
// scene has gone. loading_ is not cleared until the next create.
void SaveGameScene::load(int slot) {
    if (loading_) return;
    loading_ = true;
    const Stats record = records_[static_cast<std::size_t>(slot - 1)];
    const SaveSceneParams params = params_;
    auto run = [record, params, slot] { saveSlots::loadSlot(slot, record, params); };
    // Runs the load directly when the hook is unset or returns false; on true, run is left to the
    // hook.
    if (!VELMAR.showEnemy || !VELMAR.showEnemy(run)) run();
}

void SaveGameScene::leave() {
    auto* scenes = battleScenes();
    if (!scenes) return;
    if (params_.isPopup) {
        scenes->hidePopup();
    } else {
        scenes->gotoScene(params_.previousScene.value_or("mainMenuScene"), "fade");
    }
}

// Has three ways out: a plain scene returns to the previous one, a popup over a suspended battle
// goes through the resume popup, and another popup runs its callback and then hides. The entries
// are unregistered first so that no list tap arrives during the change.
void SaveGameScene::back() {
    if (loading_) return;
    unregisterEntries();
    if (group_) group_->removeSelf();
    auto* scenes = battleScenes();
    if (!params_.isPopup) {
        if (scenes) scenes->gotoScene(params_.previousScene.value_or("mainMenuScene"), "fade");
        return;
    }
    // Copied to a local, so the resume popup's closure can call it without needing this scene.
    auto backCallback = params_.backCallback;
    if (game && game->resumeAfterPopupClosed && scenes) {
        // The battle's enemy sprites were released by a suspend: they come back before the battle does.
        scenes->hidePopup();
        scenes->showPopup("resumeScene", {}, [backCallback] {
            if (backCallback) backCallback();
        });
        return;
    }
    if (backCallback) backCallback();
    if (scenes) scenes->hidePopup();
}

// Clearing the list makes a repeated call harmless, which matters because both back and clean come
// through here.
void SaveGameScene::unregisterEntries() {
    if (auto* touch = touchManager()) {
        for (const auto& entry : entries_) touch->unregisterTouch(*entry);
    }
    entries_.clear();
}

} // namespace velmar
