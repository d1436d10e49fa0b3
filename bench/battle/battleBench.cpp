// A heavy battle frame on the software renderer, built from the real combatants: 120 enemies walking
// down to a wall and striking it, 40 arrows in flight (topped up as they land), four spell emitters
// holding about 2000 particles, and the HUD. Each frame is split into its update (one runtime step
// with drawing off: timers, tweens, sprites, the enemies' and arrows' frame listeners, the particles)
// and its draw. Reports the median update and draw times and the process's peak memory.

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/spellParticleTypes.hpp"
#include "game/combat/archer.hpp"
#include "game/combat/arrow.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/obstacle.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/arrowAnimations.hpp"
#include "game/content/enemyAnimations.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/content/obstacleAnimations.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/content/sheetDescriptions.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/particles/particleSystem.hpp"
#include "engine/storage/storage.hpp"
#include "engine/testing/harness.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace velmar;

// Each benchmark function builds its own Battle, whose constructor fills the global game state
// (stores, stats, battle platform, game, tnt), creates the combatants and runs 90 updates before
// anything is timed. NoLevel and BenchController stand in for the level scene and the controller,
// so the real combat code can call them without effect. The timed loops then go through
// Battle::update() and Battle::draw(), and report() reads the counts after the last frame. Since
// that state is global and the destructor takes it down, two Battles must not be alive at once.
constexpr int kEnemies = 120;
constexpr int kArrows = 40;
// A double, so that the rate worked out in buildEmitters is not cut by integer division. It is a
// target, not a cap: the count reached is reported as "particles".
constexpr double kParticles = 2000;

// Linux gives ru_maxrss in kilobytes, hence the single division by 1024. The figure is the
// high-water mark of the whole process, so a benchmark that runs later also carries the peak of
// those before it.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Takes a copy because nth_element reorders its input. An even count gives the upper of the two
// middle values: 300 samples give index 150, the 151st smallest. Empty input gives 0, which is how
// benchmarks that collect no samples show up in the report.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

class NoLevel : public LevelScene {
public:
    void addEnterFrame() override {}
    void removeEnterFrame() override {}
    void removeTouchesToFollow() override {}
    void cleanupLevel() override {}
};

// Pausing, resuming and leaving the game do nothing here, so no combat event can stop the run
// through them, and createMoney returns null, so no drop joins the scene.
class BenchController : public GameController {
public:
    void pause() override {}
    void resume() override {}
    bool pauseScreen(std::function<void()>, std::optional<int>) override { return false; }
    void attachCallbacks() override {}
    void detachCallbacks() override {}
    void exitGame(bool, std::optional<std::string>) override {}
    void remove() override {}
    std::shared_ptr<Drop> createMoney(const DropRequest&) override { return nullptr; }
    void showAchievementsCards(std::function<void()> callback) override {
        // Run at once, so that whatever the caller has chained behind the cards still happens
        // although none are shown.
        if (callback) callback();
    }
    void startAnimatingPowerSpell() override {}
    void resetSpellButton(PowerSpellButton&) override {}
    void resetPowerSpellTimer() override {}
    void resetStats() override {}
    void resetStatsToZero() override {}
};

class Battle {
public:
    Battle() {
        const std::filesystem::path assets = VELMAR_ASSET_DIR;
        engine::AssetSettings settings;
        settings.assetDir = assets;
        useGameAssets(std::make_shared<engine::AssetStore>(settings));
        setSheetDescriptionFolder(assets);
        // Whatever goes through the storage database stays in memory, so a run neither starts from
        // a saved game nor leaves one behind.
        useStorageDatabase(engine::storage::Database::openInMemory());
        stats = makeStats();
        props = makeProps();
        options = makeOptions();
        options.sound = false;
        deathmatchStats = makeDeathmatchStats();
        VELMAR.setSinglePlayerLines();
        velmar::log.setAppender([](const engine::log::Message&) { return true; }); // quiet
        particles_ = engine::particles::ParticleSystem::create(3);
        // The platform holds raw pointers to members of this Battle, so it must be uninstalled
        // before they are destroyed; the destructor does that.
        BattlePlatform platform;
        platform.runtime = &harness_.runtime();
        platform.random = &random_;
        platform.particles = particles_.get();
        installBattlePlatform(platform);
        // Ties the particles to the runtime's step, so their cost falls within update(). The hook
        // holds a bare pointer; particles_ is the owner and must outlive the last step.
        harness_.runtime().setParticlesHook(
            [p = particles_.get()](const engine::FrameEvent& e) { p->update(e.deltaMs); });
        tnt.attach(harness_.runtime().timers(), harness_.runtime().tweens());
        game = controller_;
        // The loop goes over the addresses of the controller's fields, so each assignment fills
        // the field itself. All these layers must exist before the builders below insert into
        // them, and the list gives their order as children of the stage.
        for (auto* layer : {&game->interfaceBottomGroup, &game->obstaclesGroup, &game->spellEffectGround,
                            &game->enemiesGroup, &game->arrowsGroup, &game->archersGroup, &game->spellEffectAir,
                            &game->objectilesGroup, &game->interfaceGroup}) {
            *layer = engine::Group::create();
            harness_.stage()->insert(*layer);
        }
        // Records are built only if the sheets loaded. On failure the constructor stops with the
        // layers made but empty, so callers must check ready() before the first update; the
        // destructor still works on such a half-built battle.
        ready_ = loadSheets() && buildRecords();
        if (!ready_) return;
        prepareMagic();
        prepareArmory();
        buildWall();
        buildHud();
        for (int i = 0; i < kEnemies; ++i) spawn(i);
        // Five archers, at x = 40, 100, 160, 220 and 280.
        for (int i = 0; i < 5; ++i) archers_.push_back(makeArcher(40.0 + 60.0 * i));
        buildEmitters();
        // From here a runtime step no longer draws, which is what lets update() and draw() be
        // timed apart.
        harness_.runtime().setDrawEveryFrame(false);
        for (int i = 0; i < 90; ++i) update(); // into the steady state: walkers, strikers, particles
    }

    // Order matters: the actors are removed while game still points at the controller, then tnt's
    // timers and transitions are cancelled while it is still attached to this harness's runtime,
    // and only then is it detached. What follows resets the remaining globals for the next Battle.
    ~Battle() {
        for (const auto& layer : {game->enemiesGroup, game->arrowsGroup, game->archersGroup}) {
            if (layer) forEachActor(layer, [](Actor& a) { a.removeActor(); });
        }
        game.reset();
        tnt.cancelAllTimers();
        tnt.cancelAllTransitions();
        tnt.detach();
        uninstallBattlePlatform();
        velmar::log.resetAppender();
        VELMAR.staticImageSheet = {};
        VELMAR.bitmapFontSheet = {};
        useStorageDatabase(nullptr);
        forgetSheetDescriptions();
    }

    bool ready() const { return ready_; }

    // One frame without drawing: arrows topped up to kArrows, then the runtime's step.
    void update() {
        // Shooting comes before the step, so a new arrow already takes part in this frame. On the
        // first update the layer is empty and all 40 are made at once.
        topUpArrows();
        harness_.runtime().step();
    }
    void draw() { harness_.runtime().renderer().render(*harness_.stage()); }

    std::size_t enemies() const { return game->enemiesGroup->numChildren(); }
    // Read after a step, so arrows that landed during it may be gone and the count can be below
    // kArrows.
    std::size_t arrows() const { return game->arrowsGroup->numChildren(); }
    std::size_t liveParticles() const { return particles_->liveParticles(); }
    // Shows how much of the crowd has reached the striking stage; actors that are not enemies, or
    // have no settings, are passed over.
    std::size_t attacking() const {
        std::size_t n = 0;
        for (const auto& actor : actorsOf(game->enemiesGroup)) {
            if (auto e = std::dynamic_pointer_cast<Enemy>(actor); e && e->settings && e->settings->isAttacking) ++n;
        }
        return n;
    }

private:
    // Turns a loader that answers through a callback into a plain call: it steps the harness a
    // frame at a time until the map arrives. After 200 frames without one it returns null, which
    // buildRecords turns into a failed start.
    template <typename Load>
    AnimationMapPtr built(Load load) {
        AnimationMapPtr out;
        auto build = load([&out](AnimationMapPtr map) { out = std::move(map); });
        for (int i = 0; i < 200 && !out; ++i) harness_.stepFrames(1);
        return out;
    }

    // otherAnimations has to be there before the enemies, since buildKind takes it for every kind;
    // the null check therefore stands ahead of that loop.
    bool buildRecords() {
        game->otherAnimations = built(otherAnimations::loadAnimations);
        game->arrowAnimations = built(arrowAnimations::loadAnimations);
        game->obstacleAnimations = built(obstacleAnimations::loadAnimations);
        if (!game->otherAnimations || !game->arrowAnimations || !game->obstacleAnimations) return false;
        auto enemies = std::make_shared<AnimationMap>();
        for (const EnemyKind& kind : enemyKinds())
            (*enemies)[kind.name] = enemyAnimations::buildKind(kind, game->otherAnimations);
        game->animations = enemies;
        return true;
    }

    void buildWall() {
        SkillLevelRow row;
        row.hp = 1e12; // stands for the whole run
        row.dmg = 0;
        row.image = "wall";
        wall_ = Obstacle::decorate(row);
        game->obstaclesGroup->insert(wall_);
        // The level is published with its wall already set, and before any enemy is spawned.
        level_->wall = wall_;
        game->levelInstance = level_;
    }

    void buildHud() {
        hud_ = Hud::create();
        game->setHud(1, hud_);
        game->interfaceGroup->insert(hud_);
        hud_->setLife(stats.lifes);
    }

    // Walkers on the ground kinds, spread over the field; the lower ones reach the wall first.
    void spawn(int i) {
        static const char* kinds[] = {"skeleton", "knight", "worm", "devil", "ice_monster", "creature"};
        EnemyDefinition d;
        // The 120 enemies split evenly, 20 of each kind. The 6 must match the length of the list
        // above.
        d.image = kinds[i % 6];
        // Against arrows of damage 1 this is practically endless, so hits do not thin the crowd
        // during a run.
        d.hp = 1e12;
        d.money = 1;
        d.damage = 1;
        d.speed = 1;
        d.delayBetweenAttacks = 1000;
        d.resistances = std::make_shared<const Resistances>();
        EnemyPtr e = Enemy::create(d);
        if (!e) return;
        // 37 and 280 share no factor, so the 120 enemies get 120 different x values between 20 and
        // 299: i = 1 gives 57, i = 8 gives 296 % 280 + 20 = 36.
        e->x = static_cast<float>(20 + (i * 37) % 280);
        // Rows 40 apart, five enemies to each of 24 rows, from 20 to 940 above the spells line.
        // The staggered start spreads their arrival at the wall.
        e->y = static_cast<float>(VELMAR.spellsLine - 20 - (i % 24) * 40); // some start above the field
        game->enemiesGroup->insert(e);
        e->goTo({e->x, VELMAR.spellsLine});
    }

    ArcherPtr makeArcher(double x) {
        ArcherPtr a = Archer::create(Archer::newHeroSprite(), nullptr, true, [](Archer&) { return true; });
        a->x = static_cast<float>(x);
        a->y = static_cast<float>(VELMAR.archersLineBottom);
        a->arrowsAnimations = game->arrowAnimations;
        game->archersGroup->insert(a);
        return a;
    }

    void topUpArrows() {
        for (std::size_t n = game->arrowsGroup->numChildren(); n < kArrows; ++n) {
            // The type follows the arrow's place in the layer, not a running count. Filling an
            // empty layer gives 10 fire arrows out of 40, while topping up from 38 gives two
            // regular ones (38 and 39).
            const ElementCode type = n % 4 == 0 ? ElementCode::fire : ElementCode::regular;
            ArrowPtr a = Arrow::decorate(VELMAR.img(getArrowType(type).arrowType + ".png"), 1);
            a->userShot = true;
            a->type = type;
            a->arrowTypeTable = getArrowType(type);
            a->speed = 0.3;
            a->damage = 1;
            // Kept between calls, so successive shots sweep the field rather than repeat one path.
            // Starts run from x = 20 to 308 while targets run the other way, from 300 to 12: shot
            // 1 flies from 23 to 297.
            shot_ = (shot_ + 1) % 97;
            a->x = static_cast<float>(20 + shot_ * 3);
            a->y = static_cast<float>(VELMAR.archersLineBottom - 5);
            game->arrowsGroup->insert(a);
            a->shootTo({static_cast<double>(300 - shot_ * 3), 20.0});
        }
    }

    // Four spell emitters, each type at the rate that keeps a quarter of the particles alive.
    void buildEmitters() {
        // Must come first: the loop below looks the types up by name, and attaches them by name.
        createSpellParticleTypes(*particles_, game->otherAnimations);
        struct Spot {
            const char* type;
            float x, y;
            std::shared_ptr<engine::Group> layer;
        };
        const Spot spots[] = {{"fireWallParticleType", 80, 200, game->spellEffectGround},
                              {"swampParticleType", 240, 160, game->spellEffectGround},
                              {"snowParticleType", 160, 120, game->spellEffectAir},
                              {"cloudsParticleType", 120, 80, game->spellEffectAir}};
        int i = 0;
        for (const Spot& s : spots) {
            const std::string name = "bench" + std::to_string(i++);
            const auto* type = particles_->particleType(s.type);
            // The floor of 100 ms limits the rate for very short-lived types to 5000 a second; a
            // type that is not found counts as living 1000 ms.
            const double life = type ? std::max(100.0, type->lifeTime) : 1000.0;
            particles_->newEmitter(name, {.x = s.x, .y = s.y});
            particles_->putEmitterInto(name, s.layer);
            // Rate times life gives the number alive. With a life of 2000 ms this is 2000 / 4 / 2
            // = 250 a second, and 250 a second for 2 seconds keeps 500 alive.
            particles_->attachParticleType(name, s.type, kParticles / 4 / (life / 1000.0), 0);
            particles_->startEmitter(name);
        }
    }

    // Declared first and so destroyed last: the particles, wall, HUD and archers are released
    // while the runtime and the renderer still exist.
    engine::Harness harness_{engine::HarnessSettings{.renderer = engine::RendererKind::Software}};
    // The fixed seed makes the platform's random numbers start from the same point in each Battle.
    engine::Random random_{42};
    std::shared_ptr<engine::particles::ParticleSystem> particles_;
    std::shared_ptr<BenchController> controller_ = std::make_shared<BenchController>();
    std::shared_ptr<NoLevel> level_ = std::make_shared<NoLevel>();
    std::shared_ptr<Obstacle> wall_;
    std::shared_ptr<Hud> hud_;
    std::vector<ArcherPtr> archers_;
    int shot_ = 0;
    bool ready_ = false;
};

// Counts are those of the last frame, not averages. An update_ms or draw_ms of 0 means that the
// benchmark passed no samples.
void report(benchmark::State& state, const Battle& battle, const std::vector<double>& update,
            const std::vector<double>& draw) {
    state.counters["update_ms"] = median(update);
    state.counters["draw_ms"] = median(draw);
    state.counters["enemies"] = static_cast<double>(battle.enemies());
    state.counters["attacking"] = static_cast<double>(battle.attacking());
    state.counters["arrows"] = static_cast<double>(battle.arrows());
    state.counters["particles"] = static_cast<double>(battle.liveParticles());
    state.counters["peak_MB"] = peakMegabytes();
}

// Frame by frame: the update and the draw timed apart.
void heavyFrame(benchmark::State& state) {
    Battle battle;
    if (!battle.ready()) {
        state.SkipWithError("no generated assets");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> update, draw;
    // The time the library prints covers update and draw together; the split is found only in the
    // two median counters.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        battle.update();
        const auto t1 = Clock::now();
        battle.draw();
        const auto t2 = Clock::now();
        update.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    report(state, battle, update, draw);
}

// The update alone and the draw alone, for a profiler (valgrind --tool=callgrind).
void heavyUpdate(benchmark::State& state) {
    Battle battle;
    if (!battle.ready()) return state.SkipWithError("no generated assets");
    for (auto _ : state) battle.update();
    report(state, battle, {}, {});
}

void heavyDraw(benchmark::State& state) {
    Battle battle;
    if (!battle.ready()) return state.SkipWithError("no generated assets");
    // Nothing is updated between draws, so every iteration renders the same standing frame.
    for (auto _ : state) battle.draw();
    report(state, battle, {}, {});
}

// One frame's draw on its own, for a profiler: valgrind --tool=callgrind --toggle-collect='*measuredDraw*'.
[[gnu::noinline]] void measuredDraw(Battle& battle) { battle.draw(); }

// Frame by frame once the turned pictures are made (30 frames in): the draws alone are measuredDraw.
void heavySteadyDraw(benchmark::State& state) {
    Battle battle;
    if (!battle.ready()) return state.SkipWithError("no generated assets");
    // The updates run by the constructor do not draw, so the pictures that drawing makes on first
    // use have to be made here, outside the timed loop.
    for (int i = 0; i < 30; ++i) {
        battle.update();
        battle.draw();
    }
    // The printed time includes the update. The cost of the draw alone comes from a profiler that
    // collects only inside measuredDraw, which is why that function must not be inlined.
    for (auto _ : state) {
        battle.update();
        measuredDraw(battle);
    }
    report(state, battle, {}, {});
}

} // namespace

BENCHMARK(heavyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
// With no fixed iteration count the library may call the function several times while it looks for
// one, and each call builds a fresh Battle.
BENCHMARK(heavyUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(heavyDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(heavySteadyDraw)->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
