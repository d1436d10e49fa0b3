/*
 * Draws and measures texts through a software renderer and checks letter marks, wrapping, size and
 * alignment against pixels or against other texts measured the same way. Texts come from one
 * fixture helper, which hands them the test's asset store. The expected values are mostly ratios
 * and ranges, so they leave room for the font's exact metrics. Pixel checks put the text on a
 * fresh stage, render it, then read the output back.
 */
#include "engine/display/assetStore.hpp"
#include "engine/display/render/softwareRenderer.hpp"
#include "engine/display/text.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Texts : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a text scale set on this store in one test
    // does not reach the others.
    std::shared_ptr<AssetStore> store = std::make_shared<AssetStore>(AssetSettings{.systemFont = kSans});

    std::shared_ptr<Text> text(TextParams p) { return Text::create(store, std::move(p)); }

    // Lit pixels of a text drawn alone, white on black, in its top half and in total.
    std::pair<int, int> litPixels(const std::string& s) {
        SoftwareRenderer renderer({.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480});
        auto stage = Group::create();
        auto t = text({.text = s, .fontSize = 40});
        // Puts the box's corner at the text's position, so the scans below can start at pixel (0,
        // 0).
        t->setReferencePoint(ReferencePoint::TopLeft);
        stage->insert(t);
        renderer.render(*stage);
        int top = 0, all = 0;
        for (int y = 0; y < static_cast<int>(t->height()); ++y) {
            for (int x = 0; x < static_cast<int>(t->width()) + 1; ++x) {
                if (renderer.pixel(x, y)->r > 128) {
                    ++all;
                    // Rows above 40% of the height count as top: a height of 47 gives 18.8, cut to
                    // 18, so rows 0 to 17.
                    top += y < static_cast<int>(t->height() * 0.4f);
                }
            }
        }
        return {top, all};
    }
};

TEST_F(Texts, PolishLettersAreDrawnWithTheirMarks) {
    // "ż" has a dot above the x-height that "z" lacks; "ą" a tail below that "a" lacks.
    const auto [zTop, zAll] = litPixels("z");
    const auto [dotTop, dotAll] = litPixels("ż");
    EXPECT_GT(dotTop, zTop + 10);
    EXPECT_GT(dotAll, zAll);
    EXPECT_GT(litPixels("ą").second, litPixels("a").second);
    EXPECT_EQ(text({.text = "żółć"})->lines().front(), "żółć");
}

TEST_F(Texts, WrapsAtSpacesWithinTheWidthAndKeepsNewlines) {
    auto one = text({.text = "Zażółć gęślą jaźń", .fontSize = 16});
    EXPECT_EQ(one->lineCount(), 1u);
    const float lineHeight = one->height();

    // One unit of slack lets the first two words fit despite rounding, while the third still has
    // to wrap.
    const float fits = text({.text = "Zażółć gęślą", .fontSize = 16})->width() + 1.0f;
    auto wrapped = text({.text = "Zażółć gęślą jaźń", .fontSize = 16, .width = fits});
    ASSERT_EQ(wrapped->lineCount(), 2u);
    EXPECT_EQ(wrapped->lines()[0], "Zażółć gęślą");
    EXPECT_EQ(wrapped->lines()[1], "jaźń");
    EXPECT_FLOAT_EQ(wrapped->width(), fits) << "the box is the wrap width";
    EXPECT_LE(wrapped->textWidth(), wrapped->width());
    EXPECT_GT(wrapped->height(), lineHeight * 1.5f);

    auto lines = text({.text = "a\nb\n\nc", .fontSize = 16});
    // The empty line between the two adjacent newlines counts too: "a", "b", "", "c".
    EXPECT_EQ(lines->lineCount(), 4u);
    auto boxed = text({.text = "a b c", .fontSize = 16, .width = 200, .height = 90});
    EXPECT_FLOAT_EQ(boxed->height(), 90);
}

TEST_F(Texts, MeasureFollowsTextAndSize) {
    auto t = text({.text = "Gra", .fontSize = 20});
    const float w = t->width();
    t->setText("Gra Gra");
    EXPECT_GT(t->width(), w * 1.8f);
    t->setFontSize(40);
    EXPECT_GT(t->height(), 40.0f);
    t->setText("");
    EXPECT_FLOAT_EQ(t->width(), 0.0f);
    // Rasterising at a higher density keeps the content size close.
    const float before = text({.text = "Zażółć", .fontSize = 20})->width();
    // Has to come after the first measurement, which is the reference at the old scale. The second
    // text is created anew at the new scale.
    store->setTextScale(2.0f);
    EXPECT_NEAR(text({.text = "Zażółć", .fontSize = 20})->width(), before, before * 0.06f);
}

TEST_F(Texts, AlignmentPlacesLinesInTheBox) {
    struct Case {
        TextAlign align;
        int firstLitColumnAtLeast;
        int firstLitColumnBelow;
    };
    for (const Case c : {Case{TextAlign::Left, 0, 20}, Case{TextAlign::Center, 80, 120},
                         Case{TextAlign::Right, 160, 200}}) {
        SoftwareRenderer renderer({.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480});
        auto stage = Group::create();
        auto t = text({.text = "ii", .fontSize = 20, .width = 200, .align = c.align});
        t->setReferencePoint(ReferencePoint::TopLeft);
        stage->insert(t);
        renderer.render(*stage);
        // Stays -1 when nothing is lit, which fails the lower bound even for the left case, where
        // it is 0.
        int first = -1;
        // Goes column by column, so the first hit is the leftmost lit pixel whatever its row.
        for (int x = 0; x < 200 && first < 0; ++x) {
            for (int y = 0; y < static_cast<int>(t->height()); ++y) {
                if (renderer.pixel(x, y)->r > 128) {
                    first = x;
                    break;
                }
            }
        }
        EXPECT_GE(first, c.firstLitColumnAtLeast);
        EXPECT_LT(first, c.firstLitColumnBelow);
    }
}

} // namespace
} // namespace engine
