#pragma once
// The loading screen "loadingScene", which every start of play passes (it makes sure the four
// animation maps are loaded, hands them to `game`, resets the particles, makes the spell particle
// types for the one-player battles and changes to the battle scene), and the popup "resumeScene",
// shown after the application returns from the background, which reloads what the controller
// released, restores the enemies' sprites and lets its opener go on.

#include "game/battle/sceneParams.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/scene/sceneManager.hpp"

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace velmar {

class GameController;

// What the loading screen hands to the scene it changes to.
struct LoadedSceneParams {
    std::any resume;
    std::any params;
};

// The spell particle types, made for "level" and "tutorialLevel" after the particle clean-up.
using ParticleTypesMaker = std::function<void()>;

class LoadingScene : public engine::Scene {
public:
    static constexpr double delayMs = 1000;
    static constexpr double afterResumeMs = 100;

    explicit LoadingScene(ParticleTypesMaker makeParticleTypes);
    std::shared_ptr<engine::Group> create(const std::any& params) override;

private:
    void loaded(const LoadingParams& params, unsigned entry);

    ParticleTypesMaker makeParticleTypes_;
    unsigned entry_ = 0; // counts the entries, so a late load of an earlier one changes nothing
};

class ResumeScene : public engine::Scene, public std::enable_shared_from_this<ResumeScene> {
public:
    static constexpr double delayMs = 1000;

    std::shared_ptr<engine::Group> create(const std::any& params) override;
    // Loading passes run since the popup opened (for tests and the log).
    int passes() const { return passes_; }

private:
    void pass(unsigned entry);
    void passDone(unsigned entry);

    unsigned entry_ = 0;
    int passes_ = 0;
    std::shared_ptr<GameController> controller_; // the controller of the popup's opening
    std::weak_ptr<engine::Group> group_;
};

// The spell particle types on the battle platform's particle system from `game`'s effects.
void makeBattleParticleTypes();

} // namespace velmar
