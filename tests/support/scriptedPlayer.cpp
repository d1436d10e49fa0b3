#include "tests/support/scriptedPlayer.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/battle/money.hpp"
#include "game/combat/enemy.hpp"
#include "game/foundation/velmar.hpp"

#include <limits>

namespace velmar::testing {

ScriptedPlayer::ScriptedPlayer(ProgramRun& run, std::uint32_t seed, PlayerStyle chosen)
    : style(chosen), run_(run), random_(seed) {}

bool ScriptedPlayer::tapObject(const std::shared_ptr<engine::DisplayObject>& object, float dx, float dy) {
    if (!object) return false;
    const auto at = object->localToContent({0, 0});
    run_.tap(at.x + dx, at.y + dy, ++touches_);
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
        if (tapObject(drop->picture())) {
            ++pickups_;
            return true;
        }
    }
    return false;
}

bool ScriptedPlayer::shootNearest() {
    if (!style.shoots || !game || !game->enemiesGroup || game->paused) return false;
    if (cooldown_ > 0) {
        --cooldown_;
        return false;
    }
    // The nearest enemy is the one furthest down the field, closest to the wall.
    EnemyPtr nearest;
    float lowest = -std::numeric_limits<float>::infinity();
    for (const auto& enemy : enemiesOfLayer()) {
        if (!enemy->isAlive()) continue;
        const float y = enemy->localToContent({0, 0}).y;
        if (y < static_cast<float>(VELMAR.archersLineBottom) && y > lowest) {
            lowest = y;
            nearest = enemy;
        }
    }
    if (!nearest) return false;
    const auto spread = [&] { return static_cast<float>(random_.integer(-style.aimSpread, style.aimSpread)); };
    cooldown_ = static_cast<int>(random_.integer(style.shotEveryFrames / 2, style.shotEveryFrames * 3 / 2));
    ++shots_;
    return tapObject(nearest, spread(), spread());
}

void ScriptedPlayer::playFrame() {
    if (run_.scene() == "level" || run_.scene() == "tutorialLevel") {
        if (!closeHelp() && !readConversation() && !pressContinue() && !collectDrop()) shootNearest();
    }
    run_.stepFrames(1);
}

bool ScriptedPlayer::playUntil(const std::function<bool()>& done, int frameLimit) {
    for (int i = 0; i < frameLimit; ++i) {
        if (done()) return true;
        playFrame();
    }
    return done();
}

bool ScriptedPlayer::startFromMenu(const std::string& start, int frameLimit) {
    const auto pressWhenShown = [&](std::string_view name) {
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
    run_.stepFrames(1);
    return run_.scene() == "level" && LevelInstance::current() != nullptr;
}

} // namespace velmar::testing
