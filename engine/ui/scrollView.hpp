#pragma once
// A scroll view: a window of width x height onto a content group that is dragged along its
// unlocked axes; its top-left corner is at its (x, y). A flick goes on with inertia that decays
// each frame; past the ends the content follows the finger at half speed and springs back on
// release. The scroll range is the declared scroll size or the content's extent plus the margins,
// whichever is larger, so it grows as items are inserted; an axis along which the content fits in
// the view does not scroll. Content positions are the content's offset: (0, 0) at the start,
// negative further on. Its animations run on the engine clock, outside any game timer registry.

#include "engine/core/clock.hpp"
#include "engine/core/frameHooks.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"
#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace engine::ui {

enum class ScrollPhase { Began, Moved, Ended };

struct ScrollEvent {
    ScrollPhase phase = ScrollPhase::Began;
    // The touch, in content units of the screen, and the content position.
    float x = 0.0f;
    float y = 0.0f;
    float contentX = 0.0f;
    float contentY = 0.0f;
};

struct ScrollViewSettings {
    float width = 320.0f;
    float height = 480.0f;
    // The content's declared size (0: its extent only).
    float scrollWidth = 0.0f;
    float scrollHeight = 0.0f;
    float topPadding = 0.0f;
    float bottomPadding = 0.0f;
    float leftPadding = 0.0f;
    float rightPadding = 0.0f;
    // Empty: transparent.
    std::optional<Color> backgroundColor{};
    // Shows the content through this mask (centred on the view); without one it is clipped to the view.
    std::shared_ptr<const Mask> mask{};
    bool horizontalScrollDisabled = false;
    bool verticalScrollDisabled = false;
    // Inertia kept from one frame to the next, and the speed (units per ms) below which it stops.
    float friction = 0.9f;
    float stopSpeed = 0.01f;
    double springBackMs = 400.0;
    std::function<void(const ScrollEvent&)> listener{};
};

// What a scroll view uses of the frame loop; all of it outlives the views on its stage.
struct ScrollViewServices {
    TouchManager& touch;
    FrameHooks& frames;
    const Clock& clock;
    double frameMs = 1000.0 / 30.0;
};

class ScrollView : public Group {
public:
    static std::shared_ptr<ScrollView> create(ScrollViewServices services, ScrollViewSettings settings);
    ScrollView(ScrollViewServices services, ScrollViewSettings settings);

    // Items go into the content group.
    void insertContent(const std::shared_ptr<DisplayObject>& item) { content_->insert(item); }
    const std::shared_ptr<Group>& content() const { return content_; }

    Vec2 contentPosition() const { return position_; }
    // Scrolls to a content position (kept within the range) over `timeMs` (0: at once); the completion
    // runs when it arrives. A touch or another scroll stops it, and its completion is then dropped.
    void scrollToPosition(std::optional<float> x, std::optional<float> y, double timeMs = 0.0,
                          std::function<void()> onComplete = {});
    void scrollToY(float y, double timeMs = 0.0, std::function<void()> onComplete = {}) {
        scrollToPosition(std::nullopt, y, timeMs, std::move(onComplete));
    }
    void setHorizontalScrollDisabled(bool disabled) { settings_.horizontalScrollDisabled = disabled; }
    void setVerticalScrollDisabled(bool disabled) { settings_.verticalScrollDisabled = disabled; }
    void setScrollHeight(float height) { settings_.scrollHeight = height; }
    void setScrollWidth(float width) { settings_.scrollWidth = width; }
    void setListener(std::function<void(const ScrollEvent&)> listener) { settings_.listener = std::move(listener); }
    // Hands a touch that began on an item inside the content over to the view, as if it began here.
    void takeFocus(const TouchEvent& event);
    // The lowest content position of each axis (the highest is 0).
    Vec2 minPosition() const;
    Vec2 velocity() const { return velocity_; }
    bool isMoving() const { return inertia_ || animating_; }

    // The view's box: its size, from its top left.
    Rect localBox() const override { return {0.0f, 0.0f, settings_.width, settings_.height}; }
    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;
    // Items outside the view's box take no touches (with a mask, the mask decides).
    bool clipsOut(Vec2 content) const override;
    void onRemoved() override;

private:
    bool onTouch(const TouchEvent& event);
    void onFrame();
    void place(Vec2 position);
    void notify(ScrollPhase phase, float x, float y);
    Vec2 clamped(Vec2 p) const;
    void startAnimation(Vec2 to, double timeMs, std::function<void()> onComplete);

    ScrollViewServices services_; // only used while the view is on the stage
    ScrollViewSettings settings_;
    std::shared_ptr<Rectangle> background_;
    std::shared_ptr<Group> content_;
    ListenerId frameListener_ = 0;
    Vec2 position_{};
    // Dragging.
    bool dragging_ = false;
    TouchId touchId_ = 0;
    Vec2 touchStart_{};
    Vec2 positionAtTouch_{};
    Vec2 lastTouch_{};
    double lastTouchMs_ = 0.0;
    Vec2 velocity_{}; // units per ms
    bool inertia_ = false;
    // Spring back and scroll-to.
    bool animating_ = false;
    Vec2 from_{};
    Vec2 to_{};
    double animationStart_ = 0.0;
    double animationMs_ = 0.0;
    std::function<void()> onComplete_;
};

} // namespace engine::ui
