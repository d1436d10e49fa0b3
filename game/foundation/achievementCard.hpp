#pragma once
// The achievement card: the card picture with the achievement's title and the text "newAchievement",
// sliding in from the right, waiting 2000 ms (or until tapped), sliding out to the left and removing
// itself. Its tweens and wait go through tnt, so pausing the game pauses a card too.

#include "game/foundation/tnt.hpp"

#include "engine/display/displayObject.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class TouchManager;
struct TouchEvent;
} // namespace engine

namespace velmar {

struct AchievementCardParams {
    std::string image;         // the card picture, drawn at 225 x 297
    std::string title;         // shown as it is
    std::function<void()> fnc; // called once the card is gone; may be empty
};

class AchievementCard : public engine::Group {
public:
    static constexpr float pictureWidth = 225;
    static constexpr float pictureHeight = 297;
    static constexpr double slideInMs = 500;
    static constexpr double waitMs = 2000;
    static constexpr double slideOutMs = 300;

    // The card, placed just beyond the right edge at scale 0.5, not moving yet. The caller inserts it in
    // its interface layer and calls transitionIn. The touch manager and the registry must outlive it.
    // Its face is a text image (VELMAR.imageWithText.withText): the picture at 225 x 297, the title as it
    // is (32, y 100, wrapped at 210) and the text of "newAchievement" (16, y 60, wrapped at 100), both
    // black in "EngrvrsOldEngEU-Normal".
    static std::shared_ptr<AchievementCard> create(const AchievementCardParams& params, engine::TouchManager& touch,
                                                   Tnt& registry = tnt);

    // Slides to the centre (500 ms, exponential ease-out), then takes touches and waits.
    void transitionIn();
    // Starts the 2000 ms wait, kept in `timer`.
    void waitBeforeNextCard();
    // Stops taking touches and slides out to the left (300 ms, linear), then removeCard.
    void transitionOut();
    void unregisterTouch();
    // Cancels the wait, removes the card at once and calls fnc (once).
    void removeCard();

    // The pending wait.
    std::shared_ptr<ManagedTimer> timer;

    AchievementCard(engine::TouchManager& touch, Tnt& registry, std::function<void()> fnc);

private:
    bool onTouch(const engine::TouchEvent& event);

    engine::TouchManager* touch_; // not owned; outlives the card
    Tnt* registry_;               // not owned; outlives the card
    std::function<void()> fnc_;
    std::shared_ptr<ManagedTransition> transition_;
    bool waiting_ = false;
    bool gone_ = false;
};

} // namespace velmar
