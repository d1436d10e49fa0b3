// A whole campaign level played headless by the real program in this process (the null renderer,
// the manual clock), from its first frame until it is won (the between-levels panel) or lost (the
// game over scene). A seeded shooter taps towards the enemy nearest the wall and collects the drops;
// the archers' automatic fire does the rest. Reports game seconds per wall second: for the whole
// loop, and for the program's share alone (its touches and frames; the shooter's looking excluded).

#include "tests/support/programRun.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/battle/money.hpp"
#include "game/battle/storyline.hpp"
#include "game/combat/enemy.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/core/random.hpp"
#include "engine/display/shapes.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace velmar;
using velmar::testing::ProgramRun;
using Clock = std::chrono::steady_clock;

constexpr int framesPerMinute = 60 * 30;
constexpr int frameLimit = 30 * framesPerMinute;
// Enemies above this line are still under the HUD (a tap there would press its pause button).
constexpr float fieldTop = 80;

// A player some thirty levels in: upgraded archers and wall, no elements (the shooter casts nothing).
void midCampaignRecord(int level) {
    stats.level = level;
    stats.lifes = 10;
    stats.wallHp = 1500;
    stats.archer.strength.level = 4;
    stats.archer.defence.level = 3;
    stats.archer.speed.level = 4;
    stats.archer.autofire.level = 2;
    stats.archer.addarcher.level = 3;
}

bool pressWhenShown(ProgramRun& run, std::string_view name) {
    for (int i = 0; i < framesPerMinute; ++i) {
        if (run.find(name)) {
            run.stepFrames(10);
            if (run.tapNamed(name)) return true;
        }
        run.stepFrames(1);
    }
    return false;
}

// Through the menu to a new game, the record replaced before the level scene is made.
bool startLevel(ProgramRun& run, int level) {
    if (!pressWhenShown(run, "info_close.png") || !pressWhenShown(run, "startSingle") ||
        !pressWhenShown(run, "startGame")) {
        return false;
    }
    for (int i = 0; i < framesPerMinute && run.scene() != "loadingScene"; ++i) run.stepFrames(1);
    midCampaignRecord(level);
    for (int i = 0; i < framesPerMinute && run.scene() != "level"; ++i) run.stepFrames(1);
    run.stepFrames(1);
    return run.scene() == "level" && LevelInstance::current() != nullptr;
}

class Shooter {
public:
    explicit Shooter(std::uint32_t seed) : random_(seed) {}

    // One frame's look at the field: where to tap this frame, if anywhere.
    std::optional<engine::Vec2> look() {
        const auto battle = LevelInstance::current();
        if (!battle || !game) return std::nullopt;
        if (battle->help && !battle->help->children().empty()) {
            return at(*battle->help->children().front()); // the help overlay pauses the game until closed
        }
        if (game->paused) return std::nullopt;
        if (const auto panel = conversationPanel()) {
            if (--cooldown_ > 0 || !panel->catcher()) return std::nullopt;
            cooldown_ = 20; // reads a page, then taps it on
            return at(*panel->catcher());
        }
        if (const auto drop = collect()) return drop;
        return shoot();
    }

private:
    // A conversation turn's panel on the interface layer, if one is up.
    static std::shared_ptr<StorylinePanel> conversationPanel() {
        if (!game->interfaceGroup) return nullptr;
        for (const auto& child : game->interfaceGroup->children()) {
            if (auto panel = std::dynamic_pointer_cast<StorylinePanel>(child); panel && !panel->isGone()) return panel;
        }
        return nullptr;
    }
    static engine::Vec2 at(const engine::DisplayObject& object, float dx = 0, float dy = 0) {
        const auto point = object.localToContent({0, 0});
        return {point.x + dx, point.y + dy};
    }
    static std::optional<engine::Vec2> collect() {
        if (!game->collectablesGroup) return std::nullopt;
        for (const auto& actor : actorsOf(game->collectablesGroup)) {
            const auto drop = std::dynamic_pointer_cast<Drop>(actor);
            if (!drop || drop->collected || drop->isThrown || !drop->picture()) continue;
            return at(*drop->picture());
        }
        return std::nullopt;
    }
    std::optional<engine::Vec2> shoot() {
        if (--cooldown_ > 0 || !game->enemiesGroup) return std::nullopt;
        EnemyPtr nearest;
        float lowest = -std::numeric_limits<float>::infinity();
        for (const auto& enemy : enemiesOfLayer()) {
            if (!enemy->isAlive()) continue;
            const float y = enemy->localToContent({0, 0}).y;
            if (y > fieldTop && y < static_cast<float>(VELMAR.archersLineBottom) && y > lowest) {
                lowest = y;
                nearest = enemy;
            }
        }
        if (!nearest) return std::nullopt;
        cooldown_ = static_cast<int>(random_.integer(2, 6));
        return at(*nearest, static_cast<float>(random_.integer(-6, 6)), static_cast<float>(random_.integer(-6, 6)));
    }

    engine::Random random_;
    int cooldown_ = 0;
};

struct Play {
    double gameSeconds = 0;
    double wallSeconds = 0; // the shooter's looks, its touches and the frames
    double stepSeconds = 0; // the touches and the frames: the program's own share
    int frames = 0;
};

// The level from its first frame to its end (or the frame limit). Profile the update path with
// callgrind's --toggle-collect on this function.
[[gnu::noinline]] Play playToTheEnd(ProgramRun& run, Shooter& shooter) {
    const double startMs = run.nowMs();
    Clock::duration wall{}, steps{};
    engine::TouchId touch = 1;
    int frame = 0;
    for (; frame < frameLimit; ++frame) {
        const auto battle = LevelInstance::current();
        if (run.scene() != "level" || !battle || battle->levelLibrary) break;
        const auto t0 = Clock::now();
        const auto target = shooter.look();
        const auto t1 = Clock::now();
        if (target) run.tap(target->x, target->y, ++touch);
        run.stepFrames(1);
        const auto t2 = Clock::now();
        wall += t2 - t0;
        steps += t2 - t1;
    }
    return {(run.nowMs() - startMs) / 1000.0, std::chrono::duration<double>(wall).count(),
            std::chrono::duration<double>(steps).count(), frame};
}

void wholeLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const auto data = std::filesystem::temp_directory_path() / ("velmar-levelBench-" + std::to_string(::getpid()));
    double gameSeconds = 0, wallSeconds = 0, stepSeconds = 0, frames = 0, won = 0, lives = 0, errors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<ProgramRun>(data, 7);
        if (!run->started() || !startLevel(*run, level)) {
            run.reset();
            std::filesystem::remove_all(data);
            state.SkipWithError("the level did not start");
            return;
        }
        Shooter shooter(11);
        state.ResumeTiming();

        const Play play = playToTheEnd(*run, shooter);
        gameSeconds += play.gameSeconds;
        wallSeconds += play.wallSeconds;
        stepSeconds += play.stepSeconds;
        frames += play.frames;
        const auto battle = LevelInstance::current();
        won += battle && battle->levelLibrary ? 1 : 0;
        lives += stats.lifes;
        errors += static_cast<double>(run->errors());

        state.PauseTiming();
        run.reset();
        std::filesystem::remove_all(data);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / n;
    state.counters["frames"] = frames / n;
    state.counters["x_real"] = gameSeconds / std::max(1e-9, wallSeconds);
    state.counters["x_real_steps"] = gameSeconds / std::max(1e-9, stepSeconds);
    state.counters["won"] = won / n;
    state.counters["lives_left"] = lives / n;
    state.counters["errors"] = errors / n; // ERROR lines in the game's log: a clean run has none
}

} // namespace

// The campaign's levels 30 and 90 (indices 31 and 91; index 1 is the prologue).
BENCHMARK(wholeLevel)->Arg(31)->Arg(91)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
