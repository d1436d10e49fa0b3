#pragma once
// The Power Spell gesture recogniser: the element's template picture in the middle of the screen, a
// hand tracing the path once, then the player's finger followed point after point within 40 units.
// Reaching one of the last five points flashes white and calls the success action; leaving the path
// or lifting too early flashes red. Either way it closes itself. While it is open `blockPowerSpell`
// of `game` is set.

#include "game/battle/spellButtonSlot.hpp"
#include "game/combat/gesturePaths.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace velmar {

// Follows finger positions (relative to where it went down) along a path.
class GestureTracker {
public:
    static constexpr double tolerance = 40;
    static constexpr std::size_t window = 10;
    static constexpr std::size_t successFromEnd = 5;

    enum class Step { stay, spot, succeeded, failed };

    explicit GestureTracker(const GesturePath& path) : path_(&path) {}
    // The current point reached again: stay. Else the next, then the first reached of the ten either
    // side, then of the whole path becomes current (a spot; success past N - 5); none reached: failure.
    Step check(engine::Vec2 p);
    std::size_t currentPoint() const { return current_; } // 1-based
    void reset() { current_ = 1; }
    bool reached(std::size_t point, engine::Vec2 p) const;

private:
    Step moveTo(std::size_t point);
    const GesturePath* path_;
    std::size_t current_ = 1;
};

class Gesture final : public PowerSpellGesture, public std::enable_shared_from_this<Gesture> {
public:
    // Opens a recogniser for the element (null for an unknown one); the caller keeps it in
    // `currentGesture` of `game`.
    static std::shared_ptr<Gesture> open(std::string_view element, std::function<void()> callWhenSucceeded);
    ~Gesture() override;

    std::shared_ptr<engine::Group> grp() const override { return grp_; }
    // Closes at once, without a flash; idempotent.
    void remove() override;

    bool imageTouch(const engine::TouchEvent& event);
    bool isOpen() const { return open_; }
    bool inMotion() const { return inMotion_; }
    const GestureTracker& tracker() const { return tracker_; }
    std::shared_ptr<engine::DisplayObject> img() const { return img_; }
    std::shared_ptr<engine::DisplayObject> hand() const { return handGroup_; }

private:
    explicit Gesture(const GesturePath& path) : tracker_(path), path_(&path) {}
    void build();
    void moveHand(std::size_t index);
    void checkPosition(engine::Vec2 finger);
    void drawSpot(engine::Vec2 finger);
    void flash(bool success);

    GestureTracker tracker_;
    const GesturePath* path_;
    std::function<void()> callWhenSucceeded_;
    std::shared_ptr<engine::Group> grp_;
    std::shared_ptr<engine::DisplayObject> img_;
    std::shared_ptr<engine::Group> handGroup_;
    std::shared_ptr<engine::DisplayObject> handImage_;
    std::shared_ptr<ManagedTransition> handTransition_;
    std::shared_ptr<ManagedTransition> imageTransition_;
    std::shared_ptr<ManagedTransition> flashTransition_;
    engine::Vec2 offset_{};
    bool inMotion_ = false;
    bool open_ = true;
    bool flashing_ = false;
};

} // namespace velmar
