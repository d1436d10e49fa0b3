// The status looks read at phone size: on every kind with tinted sequences, the burning, frosted, poisoned
// and frozen frames differ clearly from the bare ones in mean hue or in mean lightness.
#include "assetFiles.hpp"
#include "framePixels.hpp"

#include "tools/assetgen/catalogue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace assettest;

namespace assetgen {
void PrintTo(const EnemyKind& kind, std::ostream* os) { *os << kind.name; }
}  // namespace assetgen

namespace {

// A look differs clearly when its mean hue turns by this many degrees (both looks coloured enough to have
// a hue) or its mean lightness moves by this much.
constexpr double HUE_FLOOR = 30;
constexpr double LIGHTNESS_FLOOR = 0.2;
constexpr double MIN_CHROMA = 0.04;

struct Difference {
    double hue = 0, lightness = 0;
    bool clear() const { return hue >= HUE_FLOOR || lightness >= LIGHTNESS_FLOOR; }
};

Difference differenceOf(const MeanColour& bare, const MeanColour& look) {
    Difference d;
    d.lightness = std::fabs(look.lightness - bare.lightness);
    if (bare.chroma() >= MIN_CHROMA && look.chroma() >= MIN_CHROMA) d.hue = hueDifference(bare, look);
    else if ((bare.chroma() >= MIN_CHROMA) != (look.chroma() >= MIN_CHROMA)) d.hue = 180;  // grey against coloured
    return d;
}

Picture filled(int w, int h, Pixel c) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(static_cast<size_t>(w * h), c);
    return p;
}

TEST(StatusLooks, ASlightTintOfTheSameColourIsNotClearlyDifferent) {
    // A blue figure frosted with a little more blue (the fault): same hue, almost the same lightness.
    const auto bare = meanColour({filled(4, 4, {60, 140, 220, 255})});
    const auto frosted = meanColour({filled(4, 4, {70, 150, 230, 255})});
    EXPECT_FALSE(differenceOf(bare, frosted).clear());
    // Frosted white over it: much lighter.
    const auto white = meanColour({filled(4, 4, {200, 235, 255, 255})});
    EXPECT_GE(differenceOf(bare, white).lightness, LIGHTNESS_FLOOR);
    // Burnt orange over it: another hue.
    const auto burning = meanColour({filled(4, 4, {230, 110, 30, 255})});
    EXPECT_GE(differenceOf(bare, burning).hue, HUE_FLOOR);
}

TEST(StatusLooks, TransparentPixelsDoNotCount) {
    Picture p = filled(2, 1, {255, 0, 0, 255});
    p.at(1, 0) = {0, 0, 255, 0};
    EXPECT_NEAR(meanColour({p}).hueDegrees(), 0, 1e-9);
    EXPECT_NEAR(meanColour({p}).lightness, 0.5, 1e-9);
}

// Every frame of a kind by look ("bare", "fire", "ice", "poison", "freeze"), from all of its sheets.
std::map<std::string, std::vector<Picture>> framesByLook(const assetgen::EnemyKind& kind) {
    std::map<std::string, std::vector<Picture>> looks;
    const std::string k(kind.name);
    for (const std::string& sheet : {k, k + "_fire", k + "_ice", k + "_poison"}) {
        const auto doc = loadJson(assetDir() / ("animation_" + sheet + ".json"));
        const auto image = loadPicture(assetDir() / ("animation_" + sheet + ".png"));
        if (!doc || !image) continue;
        for (const auto& record : frameRecords(*doc)) {
            const std::string rest = record.name.substr(k.size() + 1);
            const std::string look = rest.rfind("zz", 0) == 0 ? "freeze" : rest.substr(0, rest.find('_'));
            looks[look].push_back(untrimmedFrame(*image, record));
        }
    }
    return looks;
}

class KindLooks : public ::testing::TestWithParam<assetgen::EnemyKind> {};

TEST_P(KindLooks, EachStatusLookDiffersClearlyFromTheBareLook) {
    const auto looks = framesByLook(GetParam());
    ASSERT_TRUE(looks.contains("bare"));
    const MeanColour bare = meanColour(looks.at("bare"));
    for (const char* look : {"fire", "ice", "poison", "freeze"}) {
        ASSERT_TRUE(looks.contains(look)) << look;
        const MeanColour c = meanColour(looks.at(look));
        const Difference d = differenceOf(bare, c);
        EXPECT_TRUE(d.clear()) << look << ": hue turns " << d.hue << " degrees, lightness moves " << d.lightness;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindLooks, ::testing::ValuesIn(assetgen::ENEMY_KINDS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
