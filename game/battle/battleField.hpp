#pragma once
// What every battle scene shares (the campaign's "level" and the tutorial's reduced one): the root group
// with the grass that takes the field's touches, the per-frame listener, and the removal of the actors
// of the battle's layers at teardown.

#include "game/battle/battlePlatform.hpp"
#include "game/battle/levelScene.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <memory>
#include <optional>

namespace engine {
class Image;
} // namespace engine

namespace velmar {

class BattleField : public engine::Group, public LevelScene {
public:
    void addEnterFrame() override;
    void removeEnterFrame() override;
    bool listening() const { return frameListener_.on(); }

    // A touch on the grass (the field), and one on the scene itself.
    virtual bool routeTouch(const engine::TouchEvent& event) = 0;
    virtual bool touch(const engine::TouchEvent& event) = 0;
    // The per-frame work, while the listener is on.
    virtual void enterFrame() = 0;

    std::shared_ptr<engine::Image> grassBackground;

protected:
    // The grass, inserted as the scene's first child.
    void placeGrass();
    void registerTouches();
    void unregisterTouches();
    // Removes every actor still on the battle's actor layers of `game`, the last placed first.
    static void removeActors();

private:
    BattleFrameListener frameListener_;
};

} // namespace velmar
