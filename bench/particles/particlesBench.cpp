// 5000 living particles, updated and drawn once per frame on the software renderer: the update
// alone, the drawing alone, and both together, plain and additive.

#include "engine/display/render/softwareRenderer.hpp"
#include "engine/particles/particleSystem.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;
using namespace engine::particles;

// Each benchmark builds a Scene whose constructor runs a single emitter until births and deaths
// balance and then draws once. The timed loops therefore start from a full population with the
// first draw behind them. They call the particle update, the renderer or both, and report() adds
// the living count, which tells whether the load really was near kLive.
constexpr int kLive = 5000;
constexpr double kFrameMs = 1000.0 / 30.0;

struct Scene {
    SoftwareRenderer renderer{{.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480}};
    std::shared_ptr<Group> stage = Group::create();
    std::shared_ptr<ParticleSystem> particles = ParticleSystem::create(3);

    explicit Scene(bool additive, bool turned = true) {
        UniqueSurface surface = makeRgbaSurface(16, 16);
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 160, 40, 200));
        ParticleType t;
        t.bitmap = Bitmap::fromSurface(std::move(surface));
        t.lifeTime = 2000;
        t.speedMin = 20;
        t.speedMax = 60;
        t.directionSpread = 360;
        t.gravityY = 10;
        t.emissionRadius = 150;
        t.scaleStart = 0.5f;
        t.scaleSpeed = 0.4f;
        t.fadeOutSpeed = 0.5f;
        t.fadeOutDelay = 1000;
        // With turned off, both the starting angle and the spin are zero, so every particle stays
        // upright.
        t.rotationVariation = turned ? 360.0f : 0.0f;
        t.rotationSpeed = turned ? 90.0f : 0.0f;
        t.additive = additive;
        particles->newParticleType("spark", t);
        // 2500 per second for 2000 ms of life: 5000 alive once the first lives end.
        particles->newEmitter("sparks", {.x = 160, .y = 240});
        particles->putEmitterInto("sparks", stage);
        particles->attachParticleType("sparks", "spark", kLive / 2.0, 0);
        particles->startEmitter("sparks");
        // 70 steps of 33.3 ms make about 2333 ms, past the 2000 ms life, so the first particles
        // have already died.
        for (int i = 0; i < 70; ++i) particles->update(kFrameMs);
        renderer.render(*stage);
    }
};

void report(benchmark::State& state, const Scene& scene) {
    state.counters["live"] = static_cast<double>(scene.particles->liveParticles());
    // kIsRate divides the iteration count by the measured time.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void updateOnly(benchmark::State& state) {
    Scene scene(false);
    for (auto _ : state) scene.particles->update(kFrameMs);
    report(state, scene);
}

void drawOnly(benchmark::State& state) {
    Scene scene(state.range(0) != 0, state.range(1) != 0);
    // No update in between: the same particles are drawn each time.
    for (auto _ : state) scene.renderer.render(*scene.stage);
    report(state, scene);
}

void updateAndDraw(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    for (auto _ : state) {
        scene.particles->update(kFrameMs);
        scene.renderer.render(*scene.stage);
    }
    report(state, scene);
}

BENCHMARK(updateOnly)->Unit(benchmark::kMicrosecond);
// Four runs, one for each pairing of additive and turned.
BENCHMARK(drawOnly)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"additive", "turned"})->Unit(benchmark::kMillisecond);
BENCHMARK(updateAndDraw)->Arg(0)->Arg(1)->ArgName("additive")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
