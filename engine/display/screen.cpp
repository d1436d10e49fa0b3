/*
 * Asks SDL about the display before a window exists, and shrinks a wanted window size to the room
 * there is. probeScreen() keeps the video started only while it asks; fitWindow() is plain
 * arithmetic on the sizes passed in.
 */
#include "engine/display/screen.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

ScreenInfo probeScreen() {
    ScreenInfo info;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        info.reason = std::string("the video could not start: ") + SDL_GetError();
        return info;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Copied, because SDL's pointer need not outlive the video stopped below.
    info.driver = driver ? driver : "";
    SDL_Rect bounds{};
    if (SDL_GetNumVideoDisplays() > 0 && SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
        info.usable = PixelSize{bounds.w, bounds.h};
    if (info.driver == "offscreen" || info.driver == "dummy") {
        info.reason = "the video driver \"" + info.driver + "\" shows no window";
    } else if (SDL_GetNumVideoDisplays() < 1) {
        info.reason = "there is no display";
    } else {
        info.canShowWindows = true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return info;
}

PixelSize fitWindow(PixelSize wanted, PixelSize usable) {
    wanted.width = std::max(wanted.width, 1);
    wanted.height = std::max(wanted.height, 1);
    const double roomWidth = std::max(usable.width - windowFrameWidth, 1);
    const double roomHeight = std::max(usable.height - windowFrameHeight, 1);
    // Wanted 640 x 960 in usable 1000 x 528 leaves room for 984 x 480; the height decides, the
    // scale is 0.5 and the result 320 x 480.
    const double scale = std::min({1.0, roomWidth / wanted.width, roomHeight / wanted.height});
    if (scale >= 1.0) return wanted;
    return PixelSize{std::max(1, static_cast<int>(std::floor(wanted.width * scale))),
                     std::max(1, static_cast<int>(std::floor(wanted.height * scale)))};
}

} // namespace engine
