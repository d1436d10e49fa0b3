// The popups' question text, in its default colour, reads on the popup's background picture: at least
// 4.5:1 contrast over the centre where the text lies.
#include "assetFiles.hpp"
#include "framePixels.hpp"

#include "game/foundation/popupTrovana.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace assettest;

namespace {

constexpr double MIN_CONTRAST = 4.5;

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(double r, double g, double b) {
    return 0.2126 * channel(r / 255) + 0.7152 * channel(g / 255) + 0.0722 * channel(b / 255);
}

double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// The contrast that all but the lightest 1 % of the pixels reach against the text colour.
double contrastOver(const Picture& region, double textLuminance) {
    std::vector<double> l;
    for (const auto& px : region.pixels) l.push_back(luminance(px.r, px.g, px.b));
    std::sort(l.begin(), l.end());
    const double lightest = l[static_cast<size_t>(std::floor(0.99 * static_cast<double>(l.size() - 1)))];
    return contrast(textLuminance, lightest);
}

double defaultTextLuminance() {
    const auto c = velmar::popup_trovana::TwoButtonsPopupParams{}.color;
    return luminance(c.r, c.g, c.b);
}

Picture filled(int w, int h, Pixel c) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(static_cast<size_t>(w * h), c);
    return p;
}

TEST(PopupContrast, TheMeasureFollowsTheLuminanceRatio) {
    EXPECT_NEAR(contrast(luminance(255, 255, 255), luminance(0, 0, 0)), 21.0, 1e-9);
    // The yellow text on light parchment, the fault: about 1.4:1.
    const double onParchment = contrastOver(filled(8, 8, {222, 203, 158, 255}), defaultTextLuminance());
    EXPECT_LT(onParchment, 1.6);
    // A few light specks do not decide it, a light patch does.
    Picture dark = filled(20, 10, {60, 40, 25, 255});
    dark.at(3, 3) = {250, 250, 250, 255};
    EXPECT_GE(contrastOver(dark, defaultTextLuminance()), MIN_CONTRAST);
    for (int x = 0; x < 20; ++x) dark.at(x, 5) = {230, 210, 160, 255};
    EXPECT_LT(contrastOver(dark, defaultTextLuminance()), MIN_CONTRAST);
}

TEST(PopupContrast, TheDefaultQuestionTextReadsOnThePopupBackground) {
    const auto doc = loadJson(assetDir() / "imagesheet_static.json");
    const auto sheet = loadPicture(assetDir() / "imagesheet_static.png");
    ASSERT_TRUE(doc && sheet);
    const auto records = frameRecords(*doc);
    const auto it = std::find_if(records.begin(), records.end(),
                                 [](const FrameRecord& r) { return r.name == "popup_background"; });
    ASSERT_NE(it, records.end());
    const Picture frame = untrimmedFrame(*sheet, *it);
    // The text lies in the middle, clear of the frame and its rivets.
    const int insetX = frame.width / 10, insetY = frame.height / 8;
    Picture centre;
    centre.width = frame.width - 2 * insetX;
    centre.height = frame.height - 2 * insetY;
    for (int y = insetY; y < frame.height - insetY; ++y)
        for (int x = insetX; x < frame.width - insetX; ++x) centre.pixels.push_back(frame.at(x, y));
    EXPECT_GE(contrastOver(centre, defaultTextLuminance()), MIN_CONTRAST);
}

}  // namespace
