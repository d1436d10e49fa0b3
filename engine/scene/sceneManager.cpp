/*
 * Queues scene changes and carries them out one by one, and opens and closes popups at once. A
 * change runs from gotoScene through applyPending to change, which closes the popup, settles an
 * effect still running, cleans the old scene, builds the new group and hands both groups to
 * runEffect. Scenes and popups get their objects from the same sceneFor, so one name shares one
 * object in both roles. The scene, popup and effect state is updated around callbacks that may
 * call back into the manager, so the order of steps matters.
 */
#include "engine/scene/sceneManager.hpp"

#include <string>

namespace engine {

namespace {

class FunctionScene final : public Scene {
public:
    FunctionScene(std::function<std::shared_ptr<Group>(const std::any&)> create, std::function<void()> clean)
        : create_(std::move(create)), clean_(std::move(clean)) {}
    std::shared_ptr<Group> create(const std::any& params) override { return create_ ? create_(params) : nullptr; }
    void clean() override {
        if (clean_) clean_();
    }

private:
    std::function<std::shared_ptr<Group>(const std::any&)> create_;
    std::function<void()> clean_;
};

} // namespace

SceneCreator makeScene(std::function<std::shared_ptr<Group>(const std::any&)> create, std::function<void()> clean) {
    // The captured functions are copied into each scene made, so the creator can be called again
    // after a first use.
    return [create = std::move(create), clean = std::move(clean)] {
        return std::make_shared<FunctionScene>(create, clean);
    };
}

// Matching is exact, case included; nullopt keeps an unknown name apart from a deliberate "no
// effect".
std::optional<SceneEffect> sceneEffectFromName(std::string_view name) {
    if (name.empty()) return SceneEffect::None;
    if (name == "crossfade") return SceneEffect::Crossfade;
    if (name == "fade") return SceneEffect::Fade;
    if (name == "moveFromRight") return SceneEffect::MoveFromRight;
    if (name == "moveFromLeft") return SceneEffect::MoveFromLeft;
    return std::nullopt;
}

SceneManager::SceneManager(TweenService& tweens, float width)
    : tweens_(tweens), width_(width), view_(Group::create()), sceneLayer_(Group::create()),
      popupLayer_(Group::create()) {
    view_->name = "sceneManager";
    sceneLayer_->name = "scenes";
    popupLayer_->name = "popups";
    view_->insert(sceneLayer_);
    view_->insert(popupLayer_);
}

void SceneManager::error(std::string_view text) const {
    static constexpr log::ModuleLog sceneLog{"scene"};
    sceneLog.error("{}", text);
}

void SceneManager::registerScene(const std::string& name, SceneCreator creator) {
    // Registering a name again drops its kept object, so the next entry calls the new creator. A
    // scene currently shown stays held by currentScene_ and still gets its clean.
    scenes_[name] = Entry{std::move(creator), nullptr};
}

bool SceneManager::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::shared_ptr<Scene> SceneManager::sceneObject(std::string_view name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.scene;
}

std::shared_ptr<Scene> SceneManager::sceneFor(const std::string& name) {
    const auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        error("Scene not found: " + name);
        return nullptr;
    }
    if (!it->second.scene) {
        // A creator that returns null leaves the entry empty, so the next request tries it again.
        if (it->second.creator) it->second.scene = it->second.creator();
        if (!it->second.scene) error("Scene could not be set up: " + name);
    }
    return it->second.scene;
}

bool SceneManager::gotoScene(const std::string& name, std::string_view effect, std::any params, double timeMs) {
    if (!hasScene(name)) {
        error("Scene not found: " + name);
        return false;
    }
    auto parsed = sceneEffectFromName(effect);
    if (!parsed) {
        error("Unknown scene effect: " + std::string(effect));
        // An unknown effect costs only the animation: the change is still queued and the call
        // returns true.
        parsed = SceneEffect::None;
    }
    pending_.push_back(Change{name, *parsed, std::move(params), timeMs});
    return true;
}

void SceneManager::applyPending() {
    // Taken out before the loop because clean and create may call gotoScene; those requests land
    // in the emptied queue instead of the one being walked.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& c : batch) change(std::move(c));
}

void SceneManager::change(Change c) {
    // Resolved first, so a scene that cannot be made leaves the current scene, its popup and its
    // effect untouched.
    const auto next = sceneFor(c.name);
    if (!next) return;

    hidePopup();

    // An effect still running ends at once: the group leaving goes, the current one stands in place.
    for (const TweenId id : effectTweens_) tweens_.cancel(id);
    effectTweens_.clear();
    // Walks a copy, since removeSelf changes the layer's child list.
    for (const auto& layerChild : std::vector(sceneLayer_->children())) {
        if (layerChild != currentGroup_) layerChild->removeSelf();
    }
    if (currentGroup_) {
        // A cancelled effect may have stopped halfway, say at alpha 0.4 or x 120; the group must
        // be whole before it serves as the outgoing one.
        currentGroup_->alpha = 1.0f;
        currentGroup_->x = 0.0f;
        currentGroup_->isVisible = true;
    }

    const auto outgoing = currentGroup_;
    // Runs while the old group is still in the layer. When a scene is re-entered, the same object
    // gets clean and then create, so clean must leave it ready to build again.
    if (currentScene_) currentScene_->clean();

    auto group = next->create(c.params);
    if (!group) {
        error("Scene built no display group: " + c.name);
        group = Group::create();
    }
    if (group->name.empty()) group->name = c.name;
    sceneLayer_->insert(group);
    // Set only after create has returned, so during create the manager still reports the previous
    // scene.
    currentName_ = c.name;
    currentScene_ = next;
    currentGroup_ = group;
    runEffect(outgoing, group, c.effect, c.timeMs);
}

void SceneManager::runEffect(const std::shared_ptr<Group>& outgoing, const std::shared_ptr<Group>& incoming,
                             SceneEffect effect, double timeMs) {
    // Held weakly, so a waiting completion callback does not keep the old group alive; if it is
    // already gone, the callback does nothing.
    const std::weak_ptr<Group> weakOut = outgoing;
    const auto removeOutgoing = [weakOut](DisplayObject&) {
        if (const auto out = weakOut.lock()) out->removeSelf();
    };
    // Without a positive duration there is nothing to animate, so the swap happens at once.
    if (timeMs <= 0.0) effect = SceneEffect::None;

    TweenParams in;
    in.timeMs = timeMs;
    switch (effect) {
    case SceneEffect::None:
        if (outgoing) outgoing->removeSelf();
        return;
    case SceneEffect::Crossfade:
        incoming->alpha = 0.0f;
        in.to = {{Property::Alpha, 1.0f}};
        if (outgoing) {
            TweenParams out;
            out.timeMs = timeMs;
            out.to = {{Property::Alpha, 0.0f}};
            out.onComplete = removeOutgoing;
            effectTweens_.push_back(tweens_.start(outgoing, std::move(out)));
        }
        break;
    case SceneEffect::Fade:
        // The old scene fades out in the first half, the new one fades in in the second.
        incoming->alpha = 0.0f;
        in.timeMs = timeMs / 2.0;
        // With timeMs 500 the old scene fades from 0 to 250 ms and the new one from 250 to 500;
        // with no old scene the new one starts at once and takes 250 ms.
        in.delayMs = outgoing ? timeMs / 2.0 : 0.0;
        in.to = {{Property::Alpha, 1.0f}};
        if (outgoing) {
            TweenParams out;
            out.timeMs = timeMs / 2.0;
            out.to = {{Property::Alpha, 0.0f}};
            out.onComplete = removeOutgoing;
            effectTweens_.push_back(tweens_.start(outgoing, std::move(out)));
        }
        break;
    case SceneEffect::MoveFromRight:
    case SceneEffect::MoveFromLeft:
        // The new scene slides in over the old one, which goes when it is covered.
        incoming->x = effect == SceneEffect::MoveFromRight ? width_ : -width_;
        in.to = {{Property::X, 0.0f}};
        in.easing = Easing::OutQuad;
        // The old group has no tween of its own here, so the incoming one's completion removes it.
        in.onComplete = removeOutgoing;
        break;
    }
    // Both tween ids are kept so that the next change can cancel them and isChanging can query
    // them; finished ids stay listed until then.
    effectTweens_.push_back(tweens_.start(incoming, std::move(in)));
}

bool SceneManager::isChanging() const {
    for (const TweenId id : effectTweens_) {
        if (tweens_.isActive(id)) return true;
    }
    return false;
}

bool SceneManager::showPopup(const std::string& name, std::any params, std::function<void()> onClose) {
    // Looked up before anything closes, so an unknown name leaves the open popup alone.
    const auto scene = sceneFor(name);
    if (!scene) return false;
    // The on-close of the popup closed here may open another; that one gives way to this one too.
    for (int closed = 0; isPopupOpen(); ++closed) {
        // Gives up after sixteen closings, so on-close callbacks that keep opening popups cannot
        // loop forever; the last one opened stays, and this call's onClose is dropped without
        // running.
        if (closed == 16) {
            error("Popup not shown, the open popups keep reopening: " + name);
            return false;
        }
        hidePopup();
    }
    auto group = scene->create(params);
    if (!group) {
        error("Popup built no display group: " + name);
        group = Group::create();
    }
    if (group->name.empty()) group->name = name;
    popupLayer_->insert(group);
    popupName_ = name;
    popupScene_ = scene;
    popupGroup_ = group;
    popupOnClose_ = std::move(onClose);
    return true;
}

void SceneManager::hidePopup() {
    if (!isPopupOpen()) return;
    // Cleared first: the callbacks may open another popup.
    const auto scene = std::move(popupScene_);
    const auto group = std::move(popupGroup_);
    const auto onClose = std::move(popupOnClose_);
    popupScene_.reset();
    popupGroup_.reset();
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
    popupOnClose_ = nullptr;
    popupName_.clear();
    // clean comes before the group's removal, so it can still reach what is on display; the local
    // pointers keep scene and group alive until the callbacks are done.
    if (scene) scene->clean();
    if (group) group->removeSelf();
    if (onClose) onClose();
}

} // namespace engine
