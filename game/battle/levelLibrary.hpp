#pragma once
// levelLibrary: the between-levels panel. Twice as wide as the screen, it holds the next level's
// enemies on its left page and the player's figures on its right page, dragged or flung sideways;
// under it "continue" (next level here), "save" (the save screen as a popup) and "goToShop". While it
// is up, a blocker over the field swallows every touch; the HUD's pause button stays above it.

#include "engine/core/clock.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Rectangle;
class RoundedRectangle;
} // namespace engine

namespace velmar {

struct LevelLibraryParams {
    // Called after "continue" or "goToShop" has taken the panel down.
    std::function<void(const LevelLibraryParams&)> callback;
};

class LevelLibrary : public engine::Group {
public:
    // Builds the panel; its content is draggable at once.
    static std::shared_ptr<LevelLibrary> create(LevelLibraryParams params);
    explicit LevelLibrary(LevelLibraryParams params) : params_(std::move(params)) {}

    // The blocker, the three buttons and both pages.
    void init();
    // Unregisters the blocker and the content, and takes everything down. Later calls do nothing.
    void removeLevelLibrary();

    // The content's x bounds: [minX(), 5].
    static float minX();
    static constexpr float maxX = 5;

    std::shared_ptr<engine::Group> content; // both pages
    std::shared_ptr<engine::Group> buttons;
    std::shared_ptr<engine::Rectangle> fakeBg;
    std::shared_ptr<engine::RoundedRectangle> bg;
    bool isMoving = false;
    bool isRemoved() const { return removed_; }

    // The content's touch handler (the drag and the fling).
    void dragTouch(const engine::TouchEvent& event);

private:
    struct Sample {
        float x = 0;
        double time = 0;
    };

    void buildButtons();
    void decorate();
    void fling(const engine::TouchEvent& event);
    void press(const char* action);

    LevelLibraryParams params_;
    float grabOffset_ = 0;
    std::vector<Sample> samples_;
    bool removed_ = false;
};

namespace levelLibrary {
std::shared_ptr<LevelLibrary> create(LevelLibraryParams params);
} // namespace levelLibrary

// The pages, drawn into the content group: the right one (the player's figures) and the left one
// (the next level's enemies, or the closing page, which turns `bg` opaque).
void showStatistics(engine::Group& content);
void showMonstery(engine::Group& content, engine::RoundedRectangle& bg);

} // namespace velmar
