#pragma once
// A runtime for tests: headless, on a manual clock, with input injected by the test and the display
// tree readable. Injected input is handled at once, as the input phase of a frame would handle it
// (scene changes it asks for run right after it); time moves only through the step functions.

#include "engine/app/runtime.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HarnessSettings {
    int framesPerSecond = 30;
    // Null draws nothing (fast); Software draws into a surface so screenshots work.
    RendererKind renderer = RendererKind::Null;
    std::uint32_t seed = 1;
    int contentWidth = 320;
    int contentHeight = 480;
    int outputWidth = 320;
    int outputHeight = 480;
};

class Harness {
public:
    // With the usual renderer of the kind asked for.
    explicit Harness(HarnessSettings settings = {});
    // With a renderer of the test's own.
    Harness(HarnessSettings settings, std::unique_ptr<Renderer> renderer);

    Runtime& runtime() { return *runtime_; }
    const std::shared_ptr<Group>& stage() const { return runtime_->stage(); }
    // The engine's time (stands still while suspended).
    double nowMs() const { return runtime_->clock().nowMs(); }

    void stepFrames(int frames = 1);
    // Runs whole frames until at least `ms` more have passed on the manual clock.
    void stepMs(double ms);

    // Touches in content units; several ids may be live at once. Each answers whether it was claimed.
    bool touchBegan(TouchId id, float x, float y);
    bool touchMoved(TouchId id, float x, float y);
    bool touchEnded(TouchId id, float x, float y);
    bool touchCancelled(TouchId id, float x, float y);
    // Began and ended at one point, with no frame between.
    bool tap(float x, float y, TouchId id = 1);
    // A tap at the centre of the object's box, wherever it stands on the stage.
    bool tapCentreOf(const DisplayObject& object, TouchId id = 1);
    // The back key down and up; answers whether the "down" was consumed.
    bool backKey();
    bool key(KeyPhase phase, const std::string& keyName);
    bool suspend() { return runtime_->suspend(); }
    bool resume() { return runtime_->resume(); }

    // The first object (depth first, in draw order) with that name under the stage, or null.
    std::shared_ptr<DisplayObject> find(std::string_view name) const;
    std::vector<std::shared_ptr<DisplayObject>> findAll(std::string_view name) const;
    std::string dumpTree() const;
    bool screenshot(const std::filesystem::path& file) { return runtime_->screenshot(file); }

private:
    std::unique_ptr<Runtime> runtime_;
};

// The objects named `name` under `root` (itself included), depth first in draw order.
std::vector<std::shared_ptr<DisplayObject>> findAllByName(const std::shared_ptr<DisplayObject>& root,
                                                           std::string_view name);
// The tree under `root` as text, one object a line, indented by depth: its type, name, position and
// whatever differs from the defaults (hidden, alpha, scale, rotation).
std::string dumpTree(const DisplayObject& root);

RuntimeSettings harnessRuntimeSettings(const HarnessSettings& settings);

} // namespace engine
