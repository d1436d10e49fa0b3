// Drawing many sprites through the display list against a plain loop of SDL_RenderCopyEx calls on
// the same software renderer and texture, and the per-frame update of sprite frames and transforms.

#include "engine/display/bitmap.hpp"
#include "engine/display/render/softwareRenderer.hpp"
#include "engine/display/sprite.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace engine;

// Compares two ways of drawing one and the same scene. Scene builds the sprites for the display
// list and, alongside them, plain vectors of source rectangles, target rectangles and angles, with
// index i in each vector describing sprite i. Those vectors are a snapshot taken during
// construction, so they match the sprites only while nothing moves or animates. The drawing
// benchmarks keep to that; updateObjects does change the sprites, but it never draws.
constexpr int kFrames = 8;
constexpr int kFrameSize = 32;

// Makes one strip of 256 x 32 pixels. Each frame is a 24 x 24 opaque block with a border of 4
// pixels left unfilled, and frame "f3" starts at x = 96.
std::shared_ptr<ImageSheet> makeSheet() {
    UniqueSurface surface = makeRgbaSurface(kFrames * kFrameSize, kFrameSize);
    for (int i = 0; i < kFrames; ++i) {
        SDL_Rect r{i * kFrameSize + 4, 4, kFrameSize - 8, kFrameSize - 8};
        SDL_FillRect(surface.get(), &r, SDL_MapRGBA(surface->format, 40 * i, 255 - 30 * i, 128, 255));
    }
    SheetLayout layout;
    layout.sheetContentWidth = kFrames * kFrameSize;
    layout.sheetContentHeight = kFrameSize;
    for (int i = 0; i < kFrames; ++i) {
        layout.frames.push_back({"f" + std::to_string(i), static_cast<double>(i * kFrameSize), 0, kFrameSize,
                                 kFrameSize});
    }
    return ImageSheet::create(Bitmap::fromSurface(std::move(surface)), layout);
}

// N sprites scattered over the content area, each on its own frame, with their draw rectangles
// for the plain loop.
struct Scene {
    SoftwareRenderer renderer{{.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480}};
    std::shared_ptr<SpriteAnimator> animator = std::make_shared<SpriteAnimator>();
    std::shared_ptr<ImageSheet> sheet = makeSheet();
    std::shared_ptr<Group> stage = Group::create();
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<SDL_Rect> sources;
    std::vector<SDL_FRect> targets;
    std::vector<double> angles;

    // The fixed seed gives the same scene for the same arguments. An upright scene draws no angles
    // from the generator, so from the second sprite on its positions differ from those of a
    // rotated scene; compare the two ways of drawing within one variant.
    Scene(int count, bool rotated) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> px(0.0f, 320.0f), py(0.0f, 480.0f), turn(0.0f, 360.0f);
        for (int i = 0; i < count; ++i) {
            auto sprite = Sprite::create(animator, sheet, {{.name = "spin", .start = 1, .count = kFrames, .time = 400}});
            sprite->x = px(random);
            sprite->y = py(random);
            sprite->rotation = rotated ? turn(random) : 0.0f;
            // Frames count from 1: sprite 10 gets 10 % 8 + 1 = 3.
            sprite->setFrame(static_cast<std::size_t>(i % kFrames) + 1);
            sprite->play();
            stage->insert(sprite);
            sprites.push_back(sprite);
            const std::size_t frame = sprite->sheetFrame();
            // Back from the 1-based frame to a pixel offset: frame 3 starts at x = 64.
            sources.push_back({static_cast<int>(frame - 1) * kFrameSize, 0, kFrameSize, kFrameSize});
            // A sprite's x and y are its centre, while SDL wants the top left corner: x = 100
            // gives a left edge of 84.
            targets.push_back({sprite->x - kFrameSize / 2.0f, sprite->y - kFrameSize / 2.0f, kFrameSize, kFrameSize});
            angles.push_back(sprite->rotation);
        }
        animator->update(0.0);
        renderer.render(*stage); // textures made before timing
    }

    void drawDisplayList() { renderer.render(*stage); }

    void drawPlainLoop() {
        SDL_Renderer* r = renderer.sdlRenderer();
        // Taken from the renderer's own texture store, so both ways read the same texture. The
        // lookup is made once per frame, not once per sprite.
        SDL_Texture* texture = renderer.textures()->get(*sheet->bitmap());
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // A null centre makes SDL turn the picture about the middle of its target, the same
            // point that the sprite's position marks.
            SDL_RenderCopyExF(r, texture, &sources[i], &targets[i], angles[i], nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
    }
};

void drawDisplayList(benchmark::State& state, bool rotated) {
    Scene scene(static_cast<int>(state.range(0)), rotated);
    for (auto _ : state) scene.drawDisplayList();
    // Counts sprites rather than frames, so the rates for 200, 1000 and 5000 sprites can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void drawPlainLoop(benchmark::State& state, bool rotated) {
    Scene scene(static_cast<int>(state.range(0)), rotated);
    for (auto _ : state) scene.drawPlainLoop();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both ways in the same run, frame by frame, reporting display list time / plain loop time.
void drawRatio(benchmark::State& state, bool rotated) {
    Scene scene(static_cast<int>(state.range(0)), rotated);
    using Clock = std::chrono::steady_clock;
    Clock::duration list{}, plain{};
    // Taking turns within each iteration lets a slowdown of the machine fall on both sums alike.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.drawDisplayList();
        const auto t1 = Clock::now();
        scene.drawPlainLoop();
        const auto t2 = Clock::now();
        list += t1 - t0;
        plain += t2 - t1;
    }
    // Above 1 the display list is the slower one: 3 ms against 2 ms gives 1.5. The floor keeps an
    // empty plain sum from dividing by zero.
    state.counters["ratio"] = std::chrono::duration<double>(list).count() /
                              std::max(1e-12, std::chrono::duration<double>(plain).count());
}

// One engine frame of 1000 objects: sprite frames advanced, positions and turns changed, and the
// transforms composed as drawing would.
void updateObjects(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), true);
    double now = 0.0;
    float sink = 0.0f;
    for (auto _ : state) {
        now += 1000.0 / 60.0;
        scene.animator->update(now);
        // Composed once per frame, since all the sprites are direct children of the stage.
        const Affine root = scene.stage->localTransform();
        for (const auto& s : scene.sprites) {
            s->x += 0.25f;
            s->rotation += 1.0f;
            const Affine world = root * s->localTransform();
            sink += world.tx;
        }
        // Makes the summed result count as used; otherwise the compiler could drop the transforms
        // being measured.
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(drawDisplayList, upright, false)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawPlainLoop, upright, false)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawRatio, upright, false)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawDisplayList, rotated, true)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawPlainLoop, rotated, true)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawRatio, rotated, true)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(updateObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
