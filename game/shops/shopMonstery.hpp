#pragma once
// The next-enemies overlay: up to three cards of the enemies of the level to be played next (how many
// come, hit points, attack, how well each element and plain arrows work on them and how fast they
// walk), or the end-game page before the last level. The model says what it shows; showMonstery draws
// it; NextEnemiesOverlay is the hidden holder a shop scene adds last and shows from its button.

#include "game/battle/levelLibraryPages.hpp"

#include <memory>

namespace engine {
class Group;
class DisplayObject;
} // namespace engine

namespace velmar {

class ManagedTransition;

// The overlay's content for the level at `levelIndex` of LEVELS: the title "level <index - 1>", and
// the cards (amount: the entry's enemyCount) unless the index is 101 or has no entry (closing page).
EnemiesPageModel shopMonsteryModel(int levelIndex);

namespace shopMonstery {
// The overlay group for the current `stats`; registers no touches and starts nothing.
std::shared_ptr<engine::Group> showMonstery();
} // namespace shopMonstery

// The holder at alpha 0 with the overlay inside. show() (the "nextEnemies" button's callback) fades it
// in over 100 ms and swallows every touch; a touch ending on it fades it out and lets touches through.
class NextEnemiesOverlay : public std::enable_shared_from_this<NextEnemiesOverlay> {
public:
    // Builds the overlay for the current `stats` and inserts the holder into `scene` last.
    static std::shared_ptr<NextEnemiesOverlay> attach(engine::Group& scene);
    ~NextEnemiesOverlay();

    void show();
    bool shown() const { return shown_; }
    // Unregisters and removes the holder (the scene's clean).
    void remove();
    const std::shared_ptr<engine::Group>& holder() const { return holder_; }

private:
    void hide();
    std::shared_ptr<engine::Group> holder_;
    std::shared_ptr<ManagedTransition> fade_;
    bool shown_ = false;
};

} // namespace velmar
