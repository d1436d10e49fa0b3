#pragma once
// imageWithText (VELMAR.imageWithText): a picture with texts on it, as popup buttons, banners, cards and
// slot tiles use. Each builder returns a group whose origin is the picture's centre. With `translate`
// set, the label is a text key; its text replaces the label in the caller's parameters.

#include "engine/display/displayObject.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmar {

inline constexpr engine::Color textImageColor{243, 246, 70, 255};

// The picture and the bitmap-font caption at (x, y).
struct ImageWithTextBmpParams {
    std::string image; // a static-sheet frame
    std::string label;
    bool translate = false;
    float scaleX = 1;
    float scaleY = 1;
    float x = 0;
    float y = 0;
};

struct TextEntry {
    std::string label;
    bool translate = false;
    engine::Color color = textImageColor;
    engine::ReferencePoint refPoint = engine::ReferencePoint::Center;
    std::string font;
    float fontSize = 14;
    float width = 200; // the wrapping width
    float x = 0;
    float y = 0;
};

// The picture (a separate file at imgW x imgH when both are given, else a static-sheet frame) and each
// entry word-wrapped (Tools::multiline) at its place, every wrapped block then 10 units higher.
struct ImageWithTextParams {
    std::string image;
    std::optional<float> imgW;
    std::optional<float> imgH;
    std::vector<TextEntry> texts;
};

// The picture and one text in a box of w x h (0 x 0: one line; a width alone wraps).
struct ImageWithTextBlockParams {
    std::string image;
    std::optional<float> imgW;
    std::optional<float> imgH;
    std::string label;
    bool translate = false;
    float w = 0;
    float h = 0;
    std::string font;
    float fontSize = 14;
    engine::Color color = textImageColor;
    engine::ReferencePoint refPoint = engine::ReferencePoint::Center;
    float x = 0;
    float y = 0;
};

} // namespace velmar
