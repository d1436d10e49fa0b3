#pragma once
// What the controller, the HUD and the drops use of the running battle scene (`levelInstance` of
// `game`) and of its fortification. The level scene implements LevelScene; combat's fortification
// implements Fortification.

#include "engine/audio/audio.hpp"

#include <memory>
#include <optional>

namespace velmar {

// The single-player fortification (`wall` of the battle scene).
class Fortification {
public:
    virtual ~Fortification() = default;
    virtual double hp() const = 0;
    virtual void setHp(double hp) = 0;
    // Shows the damage stage of the current hit points, with or without the breaking sound.
    virtual void setProperFrame(bool withSound) = 0;
};

class LevelScene {
public:
    virtual ~LevelScene() = default;

    // The scene's own per-frame listener; adding it twice keeps one.
    virtual void addEnterFrame() = 0;
    virtual void removeEnterFrame() = 0;
    // Releases every followed touch's focus and empties `touchesToFollow`.
    virtual void removeTouchesToFollow() = 0;
    // Tears the level down (listeners, layers, HUDs' displays, emitters); clears `levelInstance` of `game`.
    virtual void cleanupLevel() = 0;

    // The battle music's channel while it plays, and its stream.
    std::optional<engine::audio::Channel> bgMusic;
    std::shared_ptr<engine::audio::Stream> bgMusicHandle;
    // The turn of the conversation being shown (1-based); a skip clears it, which ends the conversation.
    std::optional<int> currentStoryText;
    // The fortification of player 1 (the single player) and, in a two-player match, of player 2;
    // null without one.
    std::shared_ptr<Fortification> wall;
    std::shared_ptr<Fortification> wall2;
};

} // namespace velmar
