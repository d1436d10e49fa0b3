/*
 * Plays the running game through touches alone, choosing each move from what is on the screen, the
 * chosen style and a seeded generator. playFrame() is the heart: it either carries on a planned
 * drag or lets the helpers try in order until one uses the frame, then steps the program once and
 * advances frame_. Casting only queues steps in plan_, which runPlan() sends when frame_ reaches
 * them, so a cast needs further playFrame() calls to happen. Waits and aim come from random_ in
 * call order, so one draw more or less changes the play that follows from the same seed.
 */
#include "tests/support/scriptedPlayer.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/battle/money.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/gesture.hpp"
#include "game/combat/spellButton.hpp"
#include "game/foundation/velmar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace velmar::testing {

namespace {

// castSpells() draws its starting index from 0 to 3, which has to match the length of this list.
constexpr std::array<const char*, 4> elements{"fire", "ice", "lightning", "poison"};

// Null covers an unknown element, no running game, a slot that holds another type of button, and a
// button already removed, so callers need only one check.
std::shared_ptr<SpellButton> buttonOf(std::string_view element) {
    if (!game) return nullptr;
    const std::shared_ptr<PowerSpellButton> slot = element == "fire"        ? game->fireSpellButton
                                                   : element == "ice"       ? game->iceSpellButton
                                                   : element == "lightning" ? game->lightningSpellButton
                                                   : element == "poison"    ? game->poisonSpellButton
                                                                            : nullptr;
    auto button = std::dynamic_pointer_cast<SpellButton>(slot);
    return button && !button->isRemoved() ? button : nullptr;
}

// The living enemies in the field, above the archers' line and inside the visible area.
std::vector<std::pair<EnemyPtr, engine::Vec2>> enemiesInField() {
    std::vector<std::pair<EnemyPtr, engine::Vec2>> out;
    if (!game || !game->enemiesGroup) return out;
    const auto top = static_cast<float>(VELMAR.y);
    for (const auto& enemy : enemiesOfLayer()) {
        if (!enemy->isAlive()) continue;
        const auto at = enemy->localToContent({0, 0});
        if (at.y < static_cast<float>(VELMAR.archersLineBottom) && at.y > top) out.emplace_back(enemy, at);
    }
    return out;
}

} // namespace

ScriptedPlayer::ScriptedPlayer(ProgramRun& run, std::uint32_t seed, PlayerStyle chosen)
    : style(chosen), run_(run), random_(seed) {}

bool ScriptedPlayer::onPauseButton(float x, float y) const {
    const auto pause = run_.find("hudPause");
    if (!pause || pause->isRemoved()) return false;
    const auto at = pause->localToContent({0, 0});
    constexpr float margin = 6;
    // Half the button's size plus the margin on each side: a button 40 wide blocks taps less than
    // 26 from its middle.
    return std::abs(x - at.x) < pause->width() / 2 + margin && std::abs(y - at.y) < pause->height() / 2 + margin;
}

// The offset is part of the pause button check, since a tap that strays onto it would stop the
// game. False means nothing was sent, which lets the caller try something else.
bool ScriptedPlayer::tapObject(const std::shared_ptr<engine::DisplayObject>& object, float dx, float dy) {
    if (!object) return false;
    const auto at = object->localToContent({0, 0});
    // A player aiming at the field keeps clear of the pause button.
    if (onPauseButton(at.x + dx, at.y + dy)) return false;
    run_.tap(at.x + dx, at.y + dy, ++touches_);
    return true;
}

bool ScriptedPlayer::resumeFromPause() {
    if (!style.resumes || !game || !game->paused || !run_.find("pauseScreen")) return false;
    // One chance in ten per frame, so about ten frames on average. Returning true while waiting
    // uses up the frame and keeps the other moves from running.
    if (random_.integer(0, 9) != 0) return true; // a moment's look first
    run_.tapNamed("resumeGame");
    return true;
}

bool ScriptedPlayer::closeHelp() {
    const auto battle = LevelInstance::current();
    if (!battle || !battle->help || battle->help->children().empty()) return false;
    return tapObject(battle->help->children().front());
}

bool ScriptedPlayer::readConversation() {
    const auto catcher = run_.find("storylineCatcher");
    const auto panel = catcher ? catcher->parent() : nullptr;
    if (!panel) return false;
    // Reads a page for a moment, then taps it on.
    if (cooldown_ > 0) {
        --cooldown_;
        return true;
    }
    // A draw of 10 lets ten calls pass and taps on the eleventh.
    cooldown_ = static_cast<int>(random_.integer(10, 30));
    const auto at = panel->localToContent({60, 40});
    run_.tap(at.x, at.y, ++touches_);
    return true;
}

bool ScriptedPlayer::pressContinue() {
    if (!style.continues || !run_.find("levelLibrary")) return false;
    const auto button = run_.find("continue");
    // A moment's reading before the press, drawn from the seed.
    if (!button || random_.integer(0, 9) != 0) return false;
    return tapObject(button);
}

bool ScriptedPlayer::collectDrop() {
    if (!style.collects || !game || !game->collectablesGroup || game->paused) return false;
    for (const auto& actor : actorsOf(game->collectablesGroup)) {
        const auto drop = std::dynamic_pointer_cast<Drop>(actor);
        if (!drop || drop->collected || drop->isThrown || !drop->picture()) continue;
        // A drop under the pause button is refused by tapObject() and the search goes on to the
        // next; at most one is picked up per call.
        if (tapObject(drop->picture())) {
            ++pickups_;
            return true;
        }
    }
    return false;
}

// The filled part of the mana, 30 of 120 giving 0.25. Without a HUD or with no capacity it is 0,
// which also avoids dividing by zero.
double manaShare() {
    const auto hud = game ? game->hud(1) : nullptr;
    return hud && hud->manaAmount > 0 ? hud->manaCurrent / hud->manaAmount : 0.0;
}

EnemyPtr ScriptedPlayer::nextTarget() const {
    // The nearest enemy is the one furthest down the field, closest to the wall; a summoner that stands
    // calling comes first for a player who knows its calls never end, and a flyer before both for one
    // who knows it costs a life; a rainbow enemy after a flyer, while the arrows are of its element.
    EnemyPtr nearest;
    EnemyPtr summoner;
    EnemyPtr flyer;
    EnemyPtr rainbow;
    float lowest = -std::numeric_limits<float>::infinity();
    float lowestSummoner = lowest;
    float lowestFlyer = lowest;
    for (const auto& enemy : enemiesOfLayer()) {
        if (!enemy->isAlive()) continue;
        const float y = enemy->localToContent({0, 0}).y;
        if (y >= static_cast<float>(VELMAR.archersLineBottom)) continue;
        // y grows down the field, so of enemies at 100 and 240 the second is nearest. This one may
        // still be above the visible top, while the three special choices below must be past it.
        if (y > lowest) {
            lowest = y;
            nearest = enemy;
        }
        const bool calling = enemy->settings->enemyType == "summoner" && !enemy->settings->isMoving;
        if (style.summonersFirst && calling && y > static_cast<float>(VELMAR.y) && y > lowestSummoner) {
            lowestSummoner = y;
            summoner = enemy;
        }
        const bool flying = enemy->settings->enemyType == "flying";
        if (style.flyersFirst && flying && y > static_cast<float>(VELMAR.y) && y > lowestFlyer) {
            lowestFlyer = y;
            flyer = enemy;
        }
        // The first rainbow enemy in the layer's order is kept, not the lowest one. The mana share
        // is asked for last, only when the rest holds.
        if (style.rainbowsFirst && enemy->settings->rainbow && y > static_cast<float>(VELMAR.y) && !rainbow &&
            manaShare() >= 0.1) // enough for a volley of element arrows
            rainbow = enemy;
    }
    return flyer ? flyer : rainbow ? rainbow : summoner ? summoner : nearest;
}

bool ScriptedPlayer::shootNearest() {
    if (!style.shoots || !game || !game->enemiesGroup || game->paused) return false;
    if (cooldown_ > 0) {
        --cooldown_;
        return false;
    }
    const EnemyPtr nearest = nextTarget();
    if (!nearest) return false;
    // A target that is gone locks to null and so counts as changed too.
    if (target_.lock() != nearest) {
        // A new target: a moment to react before the first shot.
        target_ = nearest;
        if (style.reactionFrames > 0) {
            // With reactionFrames at 12 the wait is 4 to 12 calls. The shot itself comes from a
            // later call, which finds the target unchanged.
            cooldown_ = static_cast<int>(random_.integer(style.reactionFrames / 3, style.reactionFrames));
            return false;
        }
    }
    const auto spread = [&] { return static_cast<float>(random_.integer(-style.aimSpread, style.aimSpread)); };
    // With shotEveryFrames at 20 this gives 10 to 30. The wait and the shot count are set before
    // the tap, so a tap refused beside the pause button uses up both.
    cooldown_ = static_cast<int>(random_.integer(style.shotEveryFrames / 2, style.shotEveryFrames * 3 / 2));
    ++shots_;
    return tapObject(nearest, spread(), spread());
}

// ---- the shops ----

bool ScriptedPlayer::enterShop(int frameLimit) {
    for (int i = 0; i < frameLimit; ++i) {
        if (run_.scene() == "chooseShopScene") {
            // A moment for the hub to come in.
            run_.stepFrames(static_cast<int>(random_.integer(10, 20)));
            return run_.scene() == "chooseShopScene";
        }
        // Presses on passes 10, 30, 50 and so on, leaving the program time to react before another
        // try.
        if (i % 20 == 10 && run_.find("levelLibrary")) run_.tapNamed("goToShop");
        playFrame();
    }
    return false;
}

// Steps the program directly rather than through playFrame(), so frame_ stands still and no
// planned step runs here.
bool ScriptedPlayer::leaveShop(int frameLimit) {
    for (int i = 0; i < frameLimit; ++i) {
        if (run_.scene() == "level" && LevelInstance::current()) return true;
        if (const auto catcher = run_.find("storylineCatcher")) {
            // A conversation is tapped on before any swipe is tried, as its catcher is looked for
            // first.
            if (i % 15 == 0 && catcher->parent()) {
                const auto at = catcher->parent()->localToContent({60, 40});
                run_.tap(at.x, at.y, ++touches_);
            }
        } else if (run_.scene() == "chooseShopScene" && i % 30 == 0) {
            // An upward swipe of 120 through the middle, from 60 below it to 60 above, sent whole
            // within one frame. It is repeated every 30 passes until the scene changes.
            const engine::TouchId id = ++touches_;
            const float x = static_cast<float>(VELMAR.center.x);
            const float y = static_cast<float>(VELMAR.center.y) + 60;
            touch(engine::TouchPhase::Began, id, x, y);
            touch(engine::TouchPhase::Moved, id, x, y - 60);
            touch(engine::TouchPhase::Ended, id, x, y - 120);
        }
        run_.stepFrames(1);
    }
    return false;
}

// ---- spells ----

void ScriptedPlayer::touch(engine::TouchPhase phase, engine::TouchId id, float x, float y) {
    run_.runtime().dispatch(engine::TouchInput{phase, id, {x, y}});
}

float ScriptedPlayer::jitter(float most) {
    // Whole units only: 2.6 gives -3 to 3, while 0.4 rounds to 0 and draws nothing from the
    // generator.
    const auto whole = static_cast<long long>(std::lround(most));
    return whole > 0 ? static_cast<float>(random_.integer(-whole, whole)) : 0.0f;
}

bool ScriptedPlayer::tapSpellButton(const std::string& element) {
    const auto button = buttonOf(element);
    if (!button || busy()) return false;
    const auto at = button->localToContent({0, 0});
    run_.tap(at.x, at.y, ++touches_);
    return true;
}

bool ScriptedPlayer::castArea(const std::string& element) {
    const auto button = buttonOf(element);
    if (!button || busy() || !button->castable() || !button->spellLevel || !button->spellLevel->special) return false;
    // A spell without a radius counts as 0, and then a group is just the enemies standing on the
    // same point.
    const double radius = button->spellLevel->special->spell.radius.value_or(0) * VELMAR.widthMultiplier;
    const auto field = enemiesInField();
    // The enemy with the most others inside the radius; the cast goes to the middle of that group.
    std::size_t best = 0;
    engine::Vec2 aim{};
    // Each enemy is tried as the centre and counts itself, so inside is at least 1 and the
    // division is sound. With enemies at x 100, 120 and 300 on one line and a radius of 50, the
    // first two both find 2; the earlier one is kept and the aim is x 110.
    for (const auto& [enemy, at] : field) {
        std::size_t inside = 0;
        engine::Vec2 sum{};
        for (const auto& [other, there] : field) {
            if (std::hypot(there.x - at.x, there.y - at.y) > radius) continue;
            ++inside;
            sum = {sum.x + there.x, sum.y + there.y};
        }
        if (inside > best) {
            best = inside;
            aim = {sum.x / static_cast<float>(inside), sum.y / static_cast<float>(inside)};
        }
    }
    // An areaGroup below 1 is taken as 1, and best is 0 only for an empty field.
    if (best == 0 || best < static_cast<std::size_t>(std::max(1, style.areaGroup))) return false;
    aim.x += jitter(style.aimSpread);
    // Capped after the jitter, so a low group or a stray aim still ends 4 above the archers' line.
    aim.y = std::min(aim.y + jitter(style.aimSpread), static_cast<float>(VELMAR.archersLineBottom) - 4);

    const auto from = button->localToContent({0, 0});
    const engine::TouchId id = ++touches_;
    const int moves = static_cast<int>(random_.integer(4, 8));
    // Queued from within playFrame(), the press is first reached one frame later, when the first
    // move is due too, so both go out together.
    plan_.push_back({frame_, [this, id, from] {
                         touch(engine::TouchPhase::Began, id, from.x, from.y);
                         return true;
                     }});
    // Even steps along a straight line: with 4 moves the finger is at 25, 50, 75 and 100 percent
    // of the way.
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        const engine::Vec2 p{from.x + (aim.x - from.x) * t, from.y + (aim.y - from.y) * t};
        plan_.push_back({frame_ + i, [this, id, p] {
                             touch(engine::TouchPhase::Moved, id, p.x, p.y);
                             return true;
                         }});
    }
    plan_.push_back({frame_ + moves + 1, [this, id, aim] {
                         touch(engine::TouchPhase::Moved, id, aim.x, aim.y);
                         touch(engine::TouchPhase::Ended, id, aim.x, aim.y);
                         return true;
                     }});
    ++areaCasts_;
    return true;
}

bool ScriptedPlayer::castPowerSpell(const std::string& element) {
    const auto button = buttonOf(element);
    if (!button || busy() || !button->powerSpellAnimating() || !game || game->blockPowerSpell) return false;
    const auto at = button->localToContent({0, 0});
    const engine::TouchId id = ++touches_;
    plan_.push_back({frame_, [this, id, at] {
                         touch(engine::TouchPhase::Began, id, at.x, at.y);
                         return true;
                     }});
    // Held still until the recogniser opens (a second), then lifted and the path traced.
    const int patience = 90;
    // This step returns false to be asked again each frame, up to 90 times. When patience reaches
    // 0 it lifts the finger anyway, and no trace follows if no gesture has opened.
    plan_.push_back({frame_ + 1,
                     [this, id, at, element] {
                         // runPlan() leaves a step at the front while it acts, so front() is this
                         // very step and its patience is the one being counted down.
                         if (!(game && game->currentGesture) && plan_.front().patience > 0) return false;
                         touch(engine::TouchPhase::Ended, id, at.x, at.y);
                         if (game && game->currentGesture) planTrace(element);
                         return true;
                     },
                     patience});
    // Counts presses queued, whether or not a gesture opens.
    ++traces_;
    return true;
}

void ScriptedPlayer::planTrace(const std::string& element) {
    const auto gesture = game ? std::dynamic_pointer_cast<Gesture>(game->currentGesture) : nullptr;
    const GesturePath* path = gesturePath(element);
    if (!gesture || !gesture->grp() || !path || path->points.empty()) return;
    // The path's image is taken as centred on the screen: 200 wide around x 160 its left edge is
    // 60, and a ref.x of 20 puts the start at 80 before the group's own transform.
    const float left = static_cast<float>(VELMAR.center.x) - path->imageWidth / 2;
    const float top = static_cast<float>(VELMAR.center.y) - path->imageHeight / 2;
    const auto start = gesture->grp()->localToContent({left + path->ref.x, top + path->ref.y});
    const engine::TouchId id = ++touches_;
    int frame = frame_ + static_cast<int>(random_.integer(3, 10));
    plan_.push_back({frame, [this, id, start] {
                         touch(engine::TouchPhase::Began, id, start.x, start.y);
                         return true;
                     }});
    // The points are offsets from the start, and the first is skipped because the press stands for
    // it. With the press in frame 50, three points give moves in 51 and 52 and the release in 54.
    for (std::size_t i = 1; i < path->points.size(); ++i) {
        const engine::Vec2 p{start.x + path->points[i].x + jitter(style.traceJitter),
                             start.y + path->points[i].y + jitter(style.traceJitter)};
        plan_.push_back({++frame, [this, id, p] {
                             touch(engine::TouchPhase::Moved, id, p.x, p.y);
                             return true;
                         }});
    }
    // Without jitter, so the stroke ends exactly on the path's last point.
    const engine::Vec2 end{start.x + path->points.back().x, start.y + path->points.back().y};
    plan_.push_back({frame + 2, [this, id, end] {
                         touch(engine::TouchPhase::Ended, id, end.x, end.y);
                         return true;
                     }});
}

void ScriptedPlayer::runPlan() {
    // Only the front is looked at, so steps have to be queued in rising frame order. Steps that
    // are overdue or share a frame run one after another in the same call.
    while (!plan_.empty() && plan_.front().frame <= frame_) {
        // The act may append to plan_ while this reference is in use, so the container must keep
        // its front in place on push_back.
        Step& step = plan_.front();
        if (!step.act()) {
            // Waiting: the step stays first and tries again next frame.
            --step.patience;
            step.frame = frame_ + 1;
            return;
        }
        // The step may have planned more behind it; it is still the first.
        plan_.pop_front();
    }
}

bool ScriptedPlayer::castSpells() {
    if ((!style.castsAreas && !style.castsPowerSpells) || !game || game->paused) return false;
    if (spellWait_ > 0) {
        --spellWait_;
        return false;
    }
    // Set before anything is tried, so a failed attempt also waits 5 to 15 calls. Those calls
    // return false and leave the frame to shooting.
    spellWait_ = static_cast<int>(random_.integer(5, 15));
    const auto field = enemiesInField();
    if (field.empty()) return false;
    // Here areaGroup is held against the whole field, while castArea() holds it against the
    // enemies within one radius.
    if (style.castsPowerSpells && static_cast<int>(field.size()) >= std::max(1, style.areaGroup)) {
        for (const char* element : elements)
            if (castPowerSpell(element)) return true;
    }
    // A rainbow enemy in the field: what mana there is goes to the arrows of its one element.
    const bool rainbowInField = style.rainbowsFirst && std::any_of(field.begin(), field.end(), [](const auto& entry) {
        return entry.first->settings && entry.first->settings->rainbow;
    });
    if (style.castsAreas && !rainbowInField) {
        // Starting at a random element spreads the casts: from 2 the order is lightning, poison,
        // fire, ice.
        const auto first = static_cast<std::size_t>(random_.integer(0, 3));
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (castArea(elements[(first + i) % elements.size()])) return true;
    }
    return false;
}

void ScriptedPlayer::playFrame() {
    const bool inBattle = run_.scene() == "level" || run_.scene() == "tutorialLevel";
    // Steps left from a battle aim at things that are gone with its scene.
    if (!inBattle) plan_.clear();
    if (busy()) {
        runPlan();
    } else if (inBattle) {
        // Each helper returns true when it has used the frame, so the order is the priority and
        // shooting comes last.
        if (!resumeFromPause() && !closeHelp() && !readConversation() && !pressContinue() && !collectDrop() &&
            !castSpells())
            shootNearest();
    }
    run_.stepFrames(1);
    ++frame_;
}

// The condition is asked before each frame and once after the last, so one that holds at the start
// plays nothing and a limit of 0 only asks.
bool ScriptedPlayer::playUntil(const std::function<bool()>& done, int frameLimit) {
    for (int i = 0; i < frameLimit; ++i) {
        if (done()) return true;
        playFrame();
    }
    return done();
}

bool ScriptedPlayer::startFromMenu(const std::string& start, int frameLimit) {
    const auto pressWhenShown = [&](std::string_view name) {
        // The limit applies to each button separately. One that disappears during the short wait
        // makes the tap fail, and the search goes on.
        for (int i = 0; i < frameLimit; ++i) {
            if (run_.find(name)) {
                run_.stepFrames(static_cast<int>(random_.integer(5, 15)));
                if (run_.tapNamed(name)) return true;
            }
            run_.stepFrames(1);
        }
        return false;
    };
    if (!pressWhenShown("info_close.png") || !pressWhenShown("startSingle") || !pressWhenShown(start)) return false;
    for (int i = 0; i < frameLimit && run_.scene() != "level"; ++i) run_.stepFrames(1);
    // One more frame after the scene has changed, before the level instance is asked for.
    run_.stepFrames(1);
    return run_.scene() == "level" && LevelInstance::current() != nullptr;
}

} // namespace velmar::testing
