#pragma once
// A player for the whole-game tests: each frame it reads the running game (the help overlay, the
// enemies and their positions, the drops, the between-levels panel) and answers with real touches
// through the program's input, on the manual clock. Its choices (when to shoot, how far off the
// enemy, when to press) come from a seeded random source, so a failing run repeats with its seed.

#include "tests/support/programRun.hpp"

#include "engine/core/random.hpp"

#include <functional>
#include <string>

namespace velmar::testing {

struct PlayerStyle {
    bool shoots = true;          // taps the field towards the nearest enemy
    bool collects = true;        // taps the drops
    bool continues = true;       // presses the panel's "continue"
    int shotEveryFrames = 4;     // on average; the real interval is drawn from the seed
    float aimSpread = 6;         // content units off the enemy, at most
};

class ScriptedPlayer {
public:
    ScriptedPlayer(ProgramRun& run, std::uint32_t seed, PlayerStyle style = {});

    // Looks at the game and touches what a player would this frame, then runs the frame.
    void playFrame();
    // Plays frame by frame until `done` or `frameLimit` frames; answers `done()`.
    bool playUntil(const std::function<bool()>& done, int frameLimit);

    // From the promotion page through the main menu's play submenu to the start named `start`
    // ("startGame", "prologue"): true once the loading screen has led into the scene "level".
    bool startFromMenu(const std::string& start, int frameLimit = 900);

    int shots() const { return shots_; }
    int pickups() const { return pickups_; }

    PlayerStyle style;

private:
    bool closeHelp();
    bool readConversation();
    bool pressContinue();
    bool collectDrop();
    bool shootNearest();
    bool tapObject(const std::shared_ptr<engine::DisplayObject>& object, float dx = 0, float dy = 0);

    ProgramRun& run_;
    engine::Random random_;
    int cooldown_ = 0;
    int shots_ = 0;
    int pickups_ = 0;
    engine::TouchId touches_ = 1;
};

} // namespace velmar::testing
