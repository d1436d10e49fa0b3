// Keeps the drawings of an animation inside their frames: one scale and shift for all frames of a sheet, so
// the frames stay aligned and the frame sizes stay. The preferred anchor (an enemy's foot point, an effect's
// centre) stays where it is whenever the fitted drawings allow.
#pragma once

#include "tools/assetgen/sheetBuilder.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace assetgen {

struct FitAnchor {
    double x, y;  // fractions of the frame's width and height
};

// Content units kept clear inside every frame edge.
inline constexpr double FIT_MARGIN = 2.0;

// Where the drawings of an effect sheet are anchored, or nothing for sheets that are meant to reach their
// frame's edges (bolts, portals, the pointing mark) or are not effects (arrows, fortifications).
std::optional<FitAnchor> fitAnchorOf(std::string_view sheet);

// x' = scale * x + dx, y' = scale * y + dy in frame units.
struct Fit {
    double scale = 1, dx = 0, dy = 0;
};

// The largest scale, at most 1, and the shift that keep every visible pixel of every frame `margin` units
// inside its frame (or its fixed trimmed rectangle); the anchor moves only as far as it must.
Fit fitOf(const std::vector<FrameSpec>& frames, FitAnchor anchor, double margin = FIT_MARGIN);

// Wraps every frame's painter so that it draws through the fit; does nothing for the identity.
void applyFit(std::vector<FrameSpec>& frames, const Fit& fit);

inline void fitDrawings(std::vector<FrameSpec>& frames, FitAnchor anchor) { applyFit(frames, fitOf(frames, anchor)); }

}  // namespace assetgen
