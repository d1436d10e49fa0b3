#pragma once
// What the screen offers before a window is made: whether a window can be seen at all, and the part of
// the display that windows may use; and the first size of a window fitted into it.

#include <optional>
#include <string>

namespace engine {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct ScreenInfo {
    // False when no window could be seen: the video cannot start, there is no display, or the video
    // driver draws nowhere ("offscreen", "dummy").
    bool canShowWindows = false;
    std::string reason;             // why not, when it cannot
    std::string driver;             // SDL's video driver, when the video started
    std::optional<PixelSize> usable; // the first display's usable bounds (without panels and docks)
};

// Starts SDL's video to ask, and stops it again.
ScreenInfo probeScreen();

// Room kept for the window's frame and title bar around the drawing area.
inline constexpr int windowFrameWidth = 16;
inline constexpr int windowFrameHeight = 48;

// The wanted size, or the largest of its aspect that fits in the usable bounds with room for the frame;
// never larger than wanted, never below 1 x 1.
PixelSize fitWindow(PixelSize wanted, PixelSize usable);

} // namespace engine
