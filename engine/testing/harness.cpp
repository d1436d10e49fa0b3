/*
 * Drives a Runtime from test code: the touch and key helpers build an input event and pass it to
 * dispatch, while the step functions call step, so a test alternates the two to play out a scene.
 * Lookup and dumping walk the live stage recursively, descending wherever an object turns out to
 * be a Group. Lookup returns the display objects themselves, so a test can hand a found one
 * straight to tapCentreOf.
 */
#include "engine/testing/harness.hpp"

#include "engine/support/handle.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace engine {

// The default constructor also builds its renderer from the render part of this result, which
// keeps renderer and runtime agreed on kind and sizes.
RuntimeSettings harnessRuntimeSettings(const HarnessSettings& settings) {
    RuntimeSettings r;
    r.framesPerSecond = settings.framesPerSecond;
    r.headless = true;
    r.seed = settings.seed;
    r.render.kind = settings.renderer;
    r.render.contentWidth = settings.contentWidth;
    r.render.contentHeight = settings.contentHeight;
    r.render.outputWidth = settings.outputWidth;
    r.render.outputHeight = settings.outputHeight;
    r.render.resizable = false;
    return r;
}

Harness::Harness(HarnessSettings settings, std::unique_ptr<Renderer> renderer)
    : runtime_(std::make_unique<Runtime>(harnessRuntimeSettings(settings), std::move(renderer))) {}

void Harness::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->step();
}

void Harness::stepMs(double ms) {
    // The small allowance absorbs rounding in the summed frame times: if three frames at 30 fps
    // add up to a hair under 100 ms, stepMs(100) stops there instead of running a fourth. The
    // engine's own clock would not do here, since it stands still while suspended and the loop
    // would never end.
    const double until = runtime_->sourceClock().nowMs() + ms - 1e-6;
    while (runtime_->sourceClock().nowMs() < until) runtime_->step();
}

bool Harness::touchBegan(TouchId id, float x, float y) {
    return runtime_->dispatch(TouchInput{TouchPhase::Began, id, {x, y}});
}
bool Harness::touchMoved(TouchId id, float x, float y) {
    return runtime_->dispatch(TouchInput{TouchPhase::Moved, id, {x, y}});
}
bool Harness::touchEnded(TouchId id, float x, float y) {
    return runtime_->dispatch(TouchInput{TouchPhase::Ended, id, {x, y}});
}
bool Harness::touchCancelled(TouchId id, float x, float y) {
    return runtime_->dispatch(TouchInput{TouchPhase::Cancelled, id, {x, y}});
}

bool Harness::tap(float x, float y, TouchId id) {
    const bool claimed = touchBegan(id, x, y);
    touchEnded(id, x, y);
    return claimed;
}

bool Harness::tapCentreOf(const DisplayObject& object, TouchId id) {
    const Rect box = object.localBox();
    // The object only supplies the point; the tap then goes through normal dispatch. A box with x
    // -20 and width 40 gives local x 0, which is mapped to content units.
    const Vec2 at = object.localToContent({box.x + box.w / 2, box.y + box.h / 2});
    return tap(at.x, at.y, id);
}

bool Harness::backKey() {
    const bool consumed = key(KeyPhase::Down, "back");
    key(KeyPhase::Up, "back");
    return consumed;
}

bool Harness::key(KeyPhase phase, const std::string& keyName) {
    return runtime_->dispatch(KeyEvent{phase, keyName});
}

namespace {

void collect(const std::shared_ptr<DisplayObject>& object, std::string_view name,
             std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (!object) return;
    // A match does not end the descent: a group and a child sharing the name are both listed, the
    // group first.
    if (object->name == name) out.push_back(object);
    if (const auto group = std::dynamic_pointer_cast<Group>(object)) {
        for (const auto& child : group->children()) collect(child, name, out);
    }
}

std::string typeName(const DisplayObject& object) {
    const char* raw = typeid(object).name();
    int status = 0;
    // The demangler returns a malloc'd buffer, so it must go back through free. The text is copied
    // into the string before the handle releases it, and a failed demangling falls back to the raw
    // name.
    Handle<char, std::free> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status));
    std::string name = status == 0 && demangled ? demangled.get() : raw;
    // Only the leading 8 characters of "engine::" go, so engine::ui::Button prints as ui::Button.
    if (name.rfind("engine::", 0) == 0) name.erase(0, 8);
    return name;
}

void dump(const DisplayObject& object, int depth, std::ostringstream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << typeName(object);
    if (!object.name.empty()) out << " \"" << object.name << '"';
    out << " x=" << object.x << " y=" << object.y;
    const auto* group = dynamic_cast<const Group*>(&object);
    if (!group) out << " w=" << object.width() << " h=" << object.height();
    if (!object.isVisible) out << " hidden";
    if (object.alpha != 1.0f) out << " alpha=" << object.alpha;
    if (object.xScale != 1.0f || object.yScale != 1.0f) out << " scale=" << object.xScale << ',' << object.yScale;
    if (object.rotation != 0.0f) out << " rotation=" << object.rotation;
    out << '\n';
    if (group) {
        for (const auto& child : group->children()) dump(*child, depth + 1, out);
    }
}

} // namespace

std::vector<std::shared_ptr<DisplayObject>> findAllByName(const std::shared_ptr<DisplayObject>& root,
                                                           std::string_view name) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    collect(root, name, out);
    return out;
}

std::string dumpTree(const DisplayObject& root) {
    std::ostringstream out;
    dump(root, 0, out);
    return out.str();
}

std::shared_ptr<DisplayObject> Harness::find(std::string_view name) const {
    const auto all = findAll(name);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<DisplayObject>> Harness::findAll(std::string_view name) const {
    return findAllByName(runtime_->stage(), name);
}

std::string Harness::dumpTree() const { return engine::dumpTree(*runtime_->stage()); }

} // namespace engine
