/*
 * Checks how text is broken into lines, each a text object in the returned group. The fixture
 * installs an asset store for the game before each test and takes it away afterwards. Expected
 * widths are measured with real text objects from that same store, so the cases hold for whatever
 * font is in use.
 */
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/tools.hpp"

#include "engine/display/assetStore.hpp"
#include "engine/display/text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace Tools = velmar::Tools;

class MultilineTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = std::make_shared<engine::AssetStore>(engine::AssetSettings{});
        velmar::useGameAssets(assets);
    }
    // The store is set globally, so it is cleared to keep it from reaching later tests.
    void TearDown() override { velmar::useGameAssets(nullptr); }

    float widthOf(const std::string& text, float size) {
        engine::TextParams p;
        p.text = text;
        p.fontSize = size;
        return engine::Text::create(assets, p)->textWidth();
    }
    // The cast is unchecked: it relies on the group holding nothing but text objects.
    static std::vector<std::string> texts(const engine::Group& group) {
        std::vector<std::string> out;
        for (const auto& child : group.children()) out.push_back(static_cast<const engine::Text&>(*child).text());
        return out;
    }

    std::shared_ptr<engine::AssetStore> assets;
};

TEST_F(MultilineTest, SingleWordGivesOneLineAtThePlaceAndInTheDefaultColour) {
    Tools::MultilineParams p;
    p.desc = "Velmar";
    p.x = 30;
    p.y = 40;
    const auto group = Tools::multiline(p);
    ASSERT_EQ(group->numChildren(), 1u);
    const auto& line = static_cast<const engine::Text&>(*group->child(0));
    EXPECT_EQ(line.text(), "Velmar");
    EXPECT_FLOAT_EQ(line.x, 30);
    EXPECT_FLOAT_EQ(line.y, 40);
    EXPECT_EQ(line.color(), (engine::Color{101, 0, 3, 255}));
}

TEST_F(MultilineTest, WordsJoinWhileTheLineStaysStrictlyNarrower) {
    const float size = 12;
    // One word four times: every pair of words is exactly as wide, whatever the font's glyphs.
    const float twoWords = widthOf("ab ab", size);
    // Words are added while the joined line is narrower than the limit. At exactly the width of
    // "ab ab" the pair no longer fits, while half a unit more lets it. A word too wide on its own
    // still gets its line.
    struct Case {
        float maxWidth;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {twoWords + 0.5f, {"ab ab", "ab ab"}},
        {twoWords, {"ab", "ab", "ab", "ab"}}, // equal width is not narrower
        {1, {"ab", "ab", "ab", "ab"}},        // narrower than every word: one word a line
        {1000, {"ab ab ab ab"}},
    };
    for (const auto& c : cases) {
        Tools::MultilineParams p;
        p.desc = "ab ab ab ab";
        p.fontSize = size;
        p.maxWidth = c.maxWidth;
        p.x = 5;
        p.y = 100;
        const auto group = Tools::multiline(p);
        EXPECT_EQ(texts(*group), c.lines) << c.maxWidth;
        // Lines advance by half the text height plus 4, so the third line sits two steps below y.
        const float step = group->child(0)->height() / 2 + 4;
        for (std::size_t i = 0; i < group->numChildren(); ++i) {
            EXPECT_FLOAT_EQ(group->child(i)->x, 5) << i;
            EXPECT_FLOAT_EQ(group->child(i)->y, 100 + step * static_cast<float>(i)) << i;
        }
    }
}

// The top-left reference puts both anchors at 0, so x marks the left edge.
TEST_F(MultilineTest, ReferencePointKeepsEachLineAnchoredAtX) {
    Tools::MultilineParams p;
    p.desc = "one two three";
    p.referencePoint = engine::ReferencePoint::TopLeft;
    p.maxWidth = 1000;
    p.x = 12;
    const auto group = Tools::multiline(p);
    ASSERT_EQ(group->numChildren(), 1u);
    EXPECT_FLOAT_EQ(group->child(0)->anchorX, 0);
    EXPECT_FLOAT_EQ(group->child(0)->anchorY, 0);
    EXPECT_FLOAT_EQ(group->child(0)->x, 12);
}

} // namespace
