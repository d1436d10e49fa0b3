#pragma once
// Scenes by name. A scene's object is made by its creator when the scene is first entered and kept
// for the run; its create(params) builds a fresh display group at every entry, and clean() runs when
// the scene is left, before the next scene is built. Scene changes are deferred: the runtime applies
// them at its safe points, after the event that asked. Popups are scenes shown above the current one.

#include "engine/core/tweens.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/log/moduleLog.hpp"

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    virtual ~Scene() = default;
    // Builds the scene's display group for one entry; everything the scene shows lives in it.
    virtual std::shared_ptr<Group> create(const std::any& params) = 0;
    // Runs when the scene (or popup) is left.
    virtual void clean() {}
};

using SceneCreator = std::function<std::shared_ptr<Scene>()>;

// A creator from two functions, for scenes without state of their own.
SceneCreator makeScene(std::function<std::shared_ptr<Group>(const std::any&)> create,
                       std::function<void()> clean = {});

enum class SceneEffect { None, Crossfade, Fade, MoveFromRight, MoveFromLeft };

// "" is no effect; "crossfade", "fade", "moveFromRight", "moveFromLeft"; anything else is nullopt.
std::optional<SceneEffect> sceneEffectFromName(std::string_view name);

class SceneManager {
public:
    static constexpr double defaultEffectMs = 500.0;

    // `tweens` drives the effects (on the engine's own clock, not the game's pausable registry);
    // `width` is how far the move effects travel.
    explicit SceneManager(TweenService& tweens, float width = 320.0f);

    // The group holding the scene layer and, above it, the popup layer; the runtime puts it on the stage.
    const std::shared_ptr<Group>& view() const { return view_; }

    void registerScene(const std::string& name, SceneCreator creator);
    bool hasScene(std::string_view name) const;

    // Asks for a change; it runs at the next safe point. An unknown name (or effect) logs an error
    // and changes nothing. Going to the current scene builds it afresh.
    bool gotoScene(const std::string& name, std::string_view effect = "", std::any params = {},
                   double timeMs = defaultEffectMs);
    // Runs the changes asked for before the call; those asked meanwhile wait for the next safe point.
    void applyPending();
    bool hasPending() const { return !pending_.empty(); }

    // The current scene's name; empty before the first change.
    const std::string& currentSceneName() const { return currentName_; }
    std::shared_ptr<Group> currentGroup() const { return currentGroup_; }
    // The scene object of a scene entered at least once.
    std::shared_ptr<Scene> sceneObject(std::string_view name) const;
    // Whether a change's effect is still running.
    bool isChanging() const;

    // Opens a popup at once above the scene (an open popup is closed first). `onClose` runs after the
    // popup's clean when it closes, however it closes.
    bool showPopup(const std::string& name, std::any params = {}, std::function<void()> onClose = {});
    // Closes the open popup: its group goes, its clean runs, then its on-close callback.
    void hidePopup();
    // The open popup's name; empty when none is open.
    const std::string& currentPopupName() const { return popupName_; }
    std::shared_ptr<Group> popupGroup() const { return popupGroup_; }

private:
    struct Entry {
        SceneCreator creator;
        std::shared_ptr<Scene> scene;
    };
    struct Change {
        std::string name;
        SceneEffect effect;
        std::any params;
        double timeMs;
    };

    std::shared_ptr<Scene> sceneFor(const std::string& name);
    void change(Change change);
    bool isPopupOpen() const { return !popupName_.empty() || popupGroup_ != nullptr; }
    void runEffect(const std::shared_ptr<Group>& outgoing, const std::shared_ptr<Group>& incoming,
                   SceneEffect effect, double timeMs);
    void error(std::string_view text) const;

    TweenService& tweens_;
    float width_;
    std::shared_ptr<Group> view_;
    std::shared_ptr<Group> sceneLayer_;
    std::shared_ptr<Group> popupLayer_;
    std::map<std::string, Entry, std::less<>> scenes_;
    std::deque<Change> pending_;

    std::string currentName_;
    std::shared_ptr<Scene> currentScene_;
    std::shared_ptr<Group> currentGroup_;
    std::weak_ptr<Group> leaving_; // the old group while an effect runs
    std::vector<TweenId> effectTweens_;

    std::string popupName_;
    std::shared_ptr<Scene> popupScene_;
    std::shared_ptr<Group> popupGroup_;
    std::function<void()> popupOnClose_;
};

} // namespace engine
