#pragma once
// A player for the whole-game tests: each frame it reads the running game (the help overlay, the
// enemies and their positions, the drops, the between-levels panel) and answers with real touches
// through the program's input, on the manual clock. Its choices (when to shoot, how far off the
// enemy, when to press) come from a seeded random source, so a failing run repeats with its seed.
// It casts spells the way a finger does: a drag from an element's button onto a group of enemies,
// and a hold on a pulsing button followed by the trace of the Power Spell's path.

#include "tests/support/programRun.hpp"

#include "engine/core/random.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace velmar {
class Enemy;
}

namespace velmar::testing {

struct PlayerStyle {
    bool shoots = true;          // taps the field towards the nearest enemy
    bool collects = true;        // taps the drops
    bool continues = true;       // presses the panel's "continue"
    bool resumes = true;         // presses "resumeGame" on a pause screen
    int shotEveryFrames = 4;     // on average; the real interval is drawn from the seed
    float aimSpread = 6;         // content units off the enemy, at most
    int reactionFrames = 0;      // at most this many frames (drawn) before the first shot at a new target
    bool castsAreas = false;     // drags area spells onto groups of enemies
    bool castsPowerSpells = false; // traces the Power Spell whenever a button pulses
    int areaGroup = 3;           // enemies inside a spell's radius that make a cast worth it
    float traceJitter = 6;       // content units the finger strays from the gesture's path, at most
    bool summonersFirst = false; // a summoner standing to call is shot before the nearest enemy
    bool flyersFirst = false;    // a flyer in the field is shot before anything else (it costs a life)
    bool rainbowsFirst = false;  // then a rainbow enemy in the field (only its element hurts it), while
                                 // a tenth of the mana is left for element arrows
};

// The share of player 1's mana supply left (0 without a HUD or a supply).
double manaShare();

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

    // From the between-levels panel through its shop button into "chooseShopScene".
    bool enterShop(int frameLimit = 1800);
    // Out of the shop hub by a swipe up (its conversation read first) back into the scene "level".
    bool leaveShop(int frameLimit = 1800);

    // Drags the element's area spell onto the best group of enemies; false when the element has no
    // castable spell or no group stands in the field. The drag takes a few frames.
    bool castArea(const std::string& element);
    // Holds the element's pulsing button until the gesture opens, then traces its path; false when the
    // button does not pulse. Succeeds over the next second or two of frames.
    bool castPowerSpell(const std::string& element);
    // Taps the element's button: the next arrows take (or leave) its element.
    bool tapSpellButton(const std::string& element);
    // True while a drag, hold or trace is under way.
    bool busy() const { return !plan_.empty(); }

    int shots() const { return shots_; }
    // The enemy it shoots at next, by its style; null when none is in reach.
    std::shared_ptr<Enemy> nextTarget() const;
    int pickups() const { return pickups_; }
    int areaCasts() const { return areaCasts_; }
    int traces() const { return traces_; }

    PlayerStyle style;

private:
    bool onPauseButton(float x, float y) const;
    bool resumeFromPause();
    bool closeHelp();
    bool readConversation();
    bool pressContinue();
    bool collectDrop();
    bool shootNearest();
    bool tapObject(const std::shared_ptr<engine::DisplayObject>& object, float dx = 0, float dy = 0);
    bool castSpells();
    void runPlan();
    void touch(engine::TouchPhase phase, engine::TouchId id, float x, float y);
    void planTrace(const std::string& element);
    float jitter(float most);

    // A step of a touch plan: runs once its frame is due; false waits for the next frame, up to `patience`.
    struct Step {
        int frame = 0;
        std::function<bool()> act;
        int patience = 0;
    };

    ProgramRun& run_;
    engine::Random random_;
    int cooldown_ = 0;
    int shots_ = 0;
    int pickups_ = 0;
    engine::TouchId touches_ = 1;
    std::deque<Step> plan_;
    int frame_ = 0;
    int spellWait_ = 0;
    int areaCasts_ = 0;
    int traces_ = 0;
    // The enemy last aimed at. Held weakly, not by address: a new enemy can be made where a dead one
    // was, and must still cost the player a moment to react.
    std::weak_ptr<Enemy> target_;
};

} // namespace velmar::testing
