/*
 * Renders small scenes and compares the resulting pixels, sizes and saved pictures with values
 * worked out by hand. The letterbox cases need no scene; the rest build a Group, insert display
 * objects, call render() and only then read pixels or take a screenshot, because both show the
 * last rendered frame. The Screenshot fixture writes its own PNGs, loads them through an
 * AssetStore and shares one 320 x 480 renderer and stage within a test. Its output has the size of
 * the content, so scene coordinates can be used as pixel coordinates.
 */
#include "engine/display/assetStore.hpp"
#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/render/letterbox.hpp"
#include "engine/display/render/softwareRenderer.hpp"
#include "engine/display/renderer.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"

#include "testPictures.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <SDL_image.h>

namespace engine {
namespace {

using testing_pictures::TempFolder;

// Expected values are written with their alpha. kBlack doubles as the colour of places where
// nothing was painted.
constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kClear{0, 0, 0, 0};

TEST(Letterbox, FitsTheContentAndPublishesTheVisibleRectangle) {
    struct Case {
        int outW, outH;
        float scale;
        Rect visible;
    };
    // The scale is the smaller of the two side ratios, and the spare room is split evenly. For 640
    // x 1136 the ratios are 2 and 2.37, so the scale is 2, 568 units are visible and the extra 88
    // give y -44. For 768 x 1024 the height decides: 768 / 2.1333 = 360 units, so x is -20.
    for (const Case c : {Case{320, 480, 1, {0, 0, 320, 480}}, Case{640, 960, 2, {0, 0, 320, 480}},
                         Case{640, 1136, 2, {0, -44, 320, 568}}, Case{768, 1024, 2.1333333f, {-20, 0, 360, 480}}}) {
        const Letterbox box = fitLetterbox(320, 480, c.outW, c.outH);
        EXPECT_NEAR(box.scale, c.scale, 1e-4f);
        EXPECT_NEAR(box.visible.x, c.visible.x, 1e-3f);
        EXPECT_NEAR(box.visible.y, c.visible.y, 1e-3f);
        EXPECT_NEAR(box.visible.w, c.visible.w, 1e-3f);
        EXPECT_NEAR(box.visible.h, c.visible.h, 1e-3f);
        // The visible rectangle is in content units, so the output's top left pixel must map to
        // its origin, which is negative where there are bars.
        const Vec2 corner = box.outputToContent({0, 0});
        EXPECT_NEAR(corner.x, c.visible.x, 1e-3f);
        EXPECT_NEAR(corner.y, c.visible.y, 1e-3f);
        // The null renderer draws nothing but has to publish the same geometry, since layout
        // depends on it.
        for (RendererKind kind : {RendererKind::Software, RendererKind::Null}) {
            auto renderer = createRenderer({.kind = kind, .outputWidth = c.outW, .outputHeight = c.outH});
            EXPECT_EQ(renderer->kind(), kind);
            EXPECT_NEAR(renderer->visibleContentRect().h, c.visible.h, 1e-3f);
            // Equal bars keep the centres together: at 640 x 1136 the middle row 568 gives 568 / 2
            // - 44 = 240.
            const Vec2 middle = renderer->outputToContent({c.outW / 2.0f, c.outH / 2.0f});
            EXPECT_NEAR(middle.x, 160, 1e-3f);
            EXPECT_NEAR(middle.y, 240, 1e-3f);
        }
    }
}

TEST(NullRenderer, DrawsNothingButSizesAreKnown) {
    TempFolder folder;
    folder.writePng("pic.png", 24, 12, kRed);
    AssetStore store({.assetDir = folder.path()});
    auto renderer = createRenderer({.kind = RendererKind::Null});
    auto stage = Group::create();
    auto image = Image::create(store, "pic.png");
    stage->insert(image);
    // Rendering must be harmless here, while sizes still come from the picture (24 x 12) and the
    // group takes its width from its child. With no pixels to save, screenshot() reports false.
    renderer->render(*stage);
    EXPECT_FLOAT_EQ(image->width(), 24);
    EXPECT_FLOAT_EQ(stage->width(), 24);
    EXPECT_FALSE(renderer->screenshot(folder.path() / "shot.png"));
}

// One small scene through the software renderer, checked pixel by pixel (content = output pixels).
class Screenshot : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder is still there while the store and the
    // sheet are torn down.
    TempFolder folder;
    std::shared_ptr<AssetStore> store;
    SoftwareRenderer renderer{{.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480}};
    std::shared_ptr<Group> stage = Group::create();
    std::shared_ptr<SpriteAnimator> animator = std::make_shared<SpriteAnimator>();
    std::shared_ptr<ImageSheet> sheet;

    // The pictures have to be on disk before the sheet is created from them at the end.
    void SetUp() override {
        // Sheet 64 x 32: frame 1 a red 16 x 16 square; frame 2 a green 10 x 8 block trimmed out of a
        // 20 x 20 frame at offset (4, 6); frame 3 a blue square.
        folder.writePng("sheet.png", 64, 32, kClear,
                        {{0, 0, 16, 16, kRed}, {16, 0, 10, 8, kGreen}, {32, 0, 16, 16, kBlue}});
        folder.writePng("white.png", 40, 40, kWhite);
        // The mask: left half white, right half black.
        folder.writePng("mask.png", 40, 40, kBlack, {{0, 0, 20, 40, kWhite}});
        store = std::make_shared<AssetStore>(AssetSettings{
            .assetDir = folder.path(),
            .fonts = {{"Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                      {"Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"}}});
        // The content size equals the 64 x 32 pixels of the picture, so frame coordinates below
        // are plain pixels.
        SheetLayout layout;
        layout.sheetContentWidth = 64;
        layout.sheetContentHeight = 32;
        // After the name come position and size in the sheet, then the trim offset and the
        // untrimmed size. Red and blue leave out the last four and count as untrimmed.
        layout.frames = {{"red", 0, 0, 16, 16}, {"green", 16, 0, 10, 8, 4, 6, 20, 20}, {"blue", 32, 0, 16, 16}};
        sheet = ImageSheet::create(*store, "sheet.png", layout);
    }

    // The result is dereferenced unchecked, so x and y must lie within the 320 x 480 output.
    Color at(int x, int y) { return *renderer.pixel(x, y); }
    template <typename T>
    std::shared_ptr<T> place(std::shared_ptr<T> object, float x, float y) {
        // x and y set the object's centre unless the caller switches the reference point to
        // TopLeft. The object is returned so that it can be adjusted further before render().
        object->x = x;
        object->y = y;
        stage->insert(object);
        return object;
    }
};

// The same frame is chosen once by name and once by its index, which counts from 1. The 40 x 40
// copy doubles the offset (4, 6) to (8, 12), which puts its block at 108, 22.
TEST_F(Screenshot, SheetFramesAreDrawnAtTheirUntrimmedSizeWithTheTrimOffset) {
    auto trimmed = place(Image::fromSheet(sheet, "green"), 10, 10);
    trimmed->setReferencePoint(ReferencePoint::TopLeft);
    // The reported width is that of the 20-unit frame, not of the 10 pixels stored in the sheet.
    EXPECT_FLOAT_EQ(trimmed->width(), 20);
    // Twice the size: the offset and the block scale with it.
    auto doubled = place(Image::fromSheet(sheet, 2, 40, 40), 100, 10);
    doubled->setReferencePoint(ReferencePoint::TopLeft);
    renderer.render(*stage);
    EXPECT_EQ(at(18, 20), kGreen);  // inside 14..24 x 16..24
    EXPECT_EQ(at(12, 12), kBlack);  // the trimmed-away border
    EXPECT_EQ(at(25, 20), kBlack);
    EXPECT_EQ(at(109, 23), kGreen); // inside 108..128 x 22..38
    EXPECT_EQ(at(106, 23), kBlack);
}

// Opaque rectangles are filled without blending on the software renderer: the bytes must match a
// blended fill, over a half-transparent one, at fractional and clipped positions.
TEST_F(Screenshot, OpaqueRectanglesGiveTheBytesOfABlendedFill) {
    struct Fill {
        SDL_FRect rect;
        Color color;
    };
    // The second and fourth rectangles lie inside the first, so a wrong treatment of the pixels
    // beneath would show. The third runs from x -20 to 380 and is clipped on both sides; the
    // fourth is smaller than a pixel.
    const std::vector<Fill> fills{{{10, 10, 120, 90}, {200, 40, 90, 128}},
                                  {{30.4f, 20.6f, 50.3f, 40.7f}, {10, 220, 30, 255}},
                                  {{-20, 300, 400, 60}, {255, 255, 255, 255}},
                                  {{100.5f, 50.5f, 0.6f, 0.6f}, {1, 2, 3, 255}}};
    for (const Fill& f : fills) {
        auto r = Rectangle::create(f.rect.w, f.rect.h);
        r->setReferencePoint(ReferencePoint::TopLeft);
        r->x = f.rect.x;
        r->y = f.rect.y;
        r->fillColor = f.color;
        stage->insert(r);
    }
    renderer.render(*stage);

    // A second renderer of the same size is painted directly through SDL, in the same order and
    // with blending on throughout, to give the bytes to compare with.
    SoftwareRenderer reference{{.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480}};
    SDL_Renderer* sdl = reference.sdlRenderer();
    // Starts from opaque black, the background that render() leaves, so untouched pixels match
    // too.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    for (const Fill& f : fills) {
        SDL_SetRenderDrawColor(sdl, f.color.r, f.color.g, f.color.b, f.color.a);
        SDL_RenderFillRectF(sdl, &f.rect);
    }
    // SDL may queue draw calls; presenting carries them out, so the surface is complete before its
    // bytes are read.
    SDL_RenderPresent(sdl);

    const SDL_Surface* a = renderer.surface();
    const SDL_Surface* b = reference.surface();
    // The comparison below runs over pitch * h bytes of both surfaces, so it may only go ahead
    // when their rows are equally long.
    ASSERT_EQ(a->pitch, b->pitch);
    EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch) * a->h), 0);
    // One known pixel shows that the two surfaces do not match merely by both being empty.
    EXPECT_EQ(at(60, 40), (Color{10, 220, 30, 255}));
}

TEST_F(Screenshot, RotatedScaledAndTintedPicturesAndASprite) {
    auto square = place(Image::fromSheet(sheet, "red"), 200, 30);
    square->rotation = 45;
    auto wide = place(Image::fromSheet(sheet, "blue"), 60, 100);
    wide->xScale = 3;
    auto tinted = place(Image::create(*store, "white.png", 20, 20), 150, 100);
    // Tint multiplies the picture's colour, so a white picture comes out in the tint itself.
    tinted->tint = {255, 255, 0, 255};
    auto faded = place(Image::create(*store, "white.png", 20, 20), 250, 100);
    // White at half alpha over black gives about 128; the check allows 2 for rounding.
    faded->alpha = 0.5f;

    auto sprite = place(Sprite::create(animator, sheet, {{.name = "flash", .frames = {1, 3}, .time = 200}}), 100, 160);
    sprite->play();
    // The first update after play() only starts the clock. Two frames share 200 ms, so the next
    // update, 100 ms later, reaches the second one, sheet frame 3.
    animator->update(0);
    animator->update(100); // now on the blue frame

    renderer.render(*stage);
    EXPECT_EQ(at(200, 30), kRed);
    EXPECT_EQ(at(200, 38), kRed);   // a corner of the turned square reaches 11 units down
    // This pixel is 7 units left and 7 up from the centre. The square at rest covers 192..208 and
    // would include it, but the turned one only reaches points whose two distances add up to about
    // 11.3.
    EXPECT_EQ(at(193, 23), kBlack); // the unturned square's corner is empty now
    EXPECT_EQ(at(37, 100), kBlue);  // 48 wide: 36..84
    EXPECT_EQ(at(82, 100), kBlue);
    EXPECT_EQ(at(150, 100), (Color{255, 255, 0, 255}));
    EXPECT_NEAR(at(250, 100).r, 128, 2);
    EXPECT_EQ(at(100, 160), kBlue);
    EXPECT_EQ(at(91, 160), kBlack);
}

TEST_F(Screenshot, ATurnedPictureKeepsItsSizeAtEveryAngle) {
    // Turning keeps the area; a copy cut one pixel short at some angles (a 19-pixel square) loses a tenth.
    auto square = place(Image::create(*store, "white.png", 20, 20), 160, 240);
    for (int degrees = 0; degrees < 360; ++degrees) {
        // The same object is turned and rendered again, so each render has to clear the previous
        // angle's pixels or the count would grow.
        square->rotation = static_cast<float>(degrees);
        renderer.render(*stage);
        int lit = 0;
        // The 40 x 40 window holds the square at any angle: its half diagonal is about 14.1 units,
        // well below 20.
        for (int y = 220; y < 260; ++y) {
            for (int x = 140; x < 180; ++x) lit += at(x, y).r > 127 ? 1 : 0;
        }
        // A full square has 400 pixels. A 19 x 19 one has 361, which is 39 short and outside the
        // tolerance of 21, while jagged edges stay within it.
        EXPECT_NEAR(lit, 400, 21) << degrees << " degrees";
    }
}

TEST_F(Screenshot, MirroredAndSkewedPictures) {
    // The green frame's block lies left of centre (x -6..4 in its 20 x 20 box); mirrored it lies right.
    auto mirrored = place(Image::fromSheet(sheet, "green"), 60, 300);
    mirrored->xScale = -1;
    auto turnedMirrored = place(Image::fromSheet(sheet, "green"), 160, 300);
    // Mirroring comes before turning. The block's x range -6..4 becomes -4..6, and a quarter turn
    // clockwise makes that the y range 296..306. The other order would give 294..304, which the
    // pixels at 305 and 294 tell apart.
    turnedMirrored->xScale = -1;
    turnedMirrored->rotation = 90;
    // A turned square inside a group stretched sideways: a flat diamond, 28 wide and 14 high each way.
    auto stretched = place(Group::create(), 260, 300);
    stretched->xScale = 2;
    auto square = Image::create(*store, "white.png", 20, 20);
    square->rotation = 45;
    stretched->insert(square);
    renderer.render(*stage);
    EXPECT_EQ(at(65, 300), kGreen);
    // Unmirrored, the block would cover x 54..64 and this pixel would be green.
    EXPECT_EQ(at(54, 300), kBlack);
    EXPECT_EQ(at(160, 305), kGreen);
    EXPECT_EQ(at(160, 294), kBlack);
    EXPECT_EQ(at(284, 300), kWhite);
    EXPECT_EQ(at(260, 312), kWhite);
    // Inside the diamond's bounding box but outside its slanted edge: 20 / 28.3 + 8 / 14.1 is
    // about 1.27, and only points up to 1 belong to it.
    EXPECT_EQ(at(280, 308), kBlack);
}

TEST_F(Screenshot, ShapesWithFillStrokeAndLines) {
    auto rect = place(Rectangle::create(40, 20), 40, 300);
    // Without a fourth argument the colour is opaque.
    rect->setFillColor(255, 0, 0);
    rect->setStrokeColor(0, 0, 255);
    rect->strokeWidth = 4;
    auto rounded = place(RoundedRectangle::create(40, 40, 12), 120, 300);
    rounded->setFillColor(0, 255, 0);
    auto circle = place(Circle::create(15), 200, 300);
    circle->setFillColor(255, 255, 255, 255);
    // The end points are relative to the line's own position, so it runs from x 240 to 280. A
    // stroke of 4 covers y 298..302.
    auto line = place(Line::create({0, 0}, {40, 0}), 240, 300);
    line->strokeWidth = 4;
    line->setStrokeColor(0, 255, 255);
    renderer.render(*stage);
    EXPECT_EQ(at(40, 300), kRed);
    EXPECT_EQ(at(40, 290), kBlue); // the stroke straddles the top edge at y 290
    EXPECT_EQ(at(40, 286), kBlack);
    EXPECT_EQ(at(120, 300), kGreen);
    // The corner arc has its centre at (112, 292) and radius 12; this pixel is about 15 away.
    EXPECT_EQ(at(101, 281), kBlack); // the rounded corner
    EXPECT_EQ(at(101, 300), kGreen);
    EXPECT_EQ(at(200, 300), kWhite);
    // 12 right and 12 down is about 17 from the centre, beyond the radius of 15.
    EXPECT_EQ(at(212, 312), kBlack); // outside the circle, inside its box
    EXPECT_EQ(at(260, 300), (Color{0, 255, 255, 255}));
    EXPECT_EQ(at(260, 304), kBlack);
}

TEST_F(Screenshot, MasksHideWhatIsBlackOnImagesSpritesAndGroups) {
    const auto mask = Mask::create(*store, "mask.png");
    ASSERT_TRUE(mask);
    auto image = place(Image::create(*store, "white.png"), 60, 60);
    // The 40 x 40 mask is centred on its object, so its white half shows x 40..60 of this picture.
    image->mask = mask;
    auto moved = place(Image::create(*store, "white.png"), 160, 60);
    moved->mask = mask;
    moved->maskX = 10; // the boundary moves from x 160 to 170
    auto sprite = place(Sprite::create(animator, sheet, {{.name = "red", .start = 1, .count = 1}}), 260, 60);
    sprite->mask = mask;
    // The mask shrinks to 10 units, 255..265, of which the left half is white. The sprite itself
    // covers 252..268, so parts on both sides disappear.
    sprite->maskScaleX = 0.25f; // white from 255 to 260
    auto group = place(Group::create(), 60, 160);
    auto inner = Rectangle::create(40, 40);
    inner->setFillColor(0, 0, 255);
    group->insert(inner);
    group->mask = mask;
    group->rotation = 90; // the mask turns with the group: the top half shows

    renderer.render(*stage);
    EXPECT_EQ(at(50, 60), kWhite);
    EXPECT_EQ(at(70, 60), kBlack);
    EXPECT_EQ(at(165, 60), kWhite);
    EXPECT_EQ(at(175, 60), kBlack);
    EXPECT_EQ(at(258, 60), kRed);
    EXPECT_EQ(at(253, 60), kBlack); // outside the narrowed mask picture
    EXPECT_EQ(at(263, 60), kBlack);
    EXPECT_EQ(at(60, 150), kBlue);
    EXPECT_EQ(at(60, 170), kBlack);
    EXPECT_EQ(at(5, 5), kBlack);

    // Hidden parts cannot be touched.
    EXPECT_TRUE(image->hitTest({50, 60}));
    EXPECT_FALSE(image->hitTest({70, 60}));
    // The rectangle has no mask of its own; the group's mask and its rotation decide, and (60,
    // 170) lies in the hidden lower half.
    EXPECT_FALSE(inner->hitTest({60, 170}));
}

TEST_F(Screenshot, TextsInTwoFontsWithPolishLettersAndTheSavedPng) {
    const std::string phrase = "Zażółć gęślą jaźń";
    auto sans = place(Text::create(store, {.text = phrase, .font = "Sans", .fontSize = 20}), 10, 400);
    sans->setReferencePoint(ReferencePoint::TopLeft);
    auto serif = place(Text::create(store, {.text = phrase, .font = "Serif", .fontSize = 20,
                                            .color = {255, 255, 0, 255}}), 10, 440);
    serif->setReferencePoint(ReferencePoint::TopLeft);
    renderer.render(*stage);

    // Counts matching pixels in a text's box. The left edge is fixed at 10, where both texts are
    // placed by their top left corner; y0 is the top edge.
    const auto count = [&](int y0, const Text& t, auto test) {
        int n = 0;
        for (int y = y0; y < y0 + static_cast<int>(t.height()); ++y) {
            for (int x = 10; x < 10 + static_cast<int>(t.width()); ++x) n += test(at(x, y));
        }
        return n;
    };
    const int sansLit = count(400, *sans, [](Color c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    // Yellow has full red and green but little blue, which separates it from the white text.
    const int serifLit = count(440, *serif, [](Color c) { return c.r > 200 && c.g > 200 && c.b < 60; });
    EXPECT_GT(sansLit, 150);
    EXPECT_GT(serifLit, 150);
    EXPECT_NE(sansLit, serifLit) << "two different faces";
    EXPECT_EQ(count(440, *serif, [](Color c) { return c.b > 100; }), 0) << "the serif text is yellow only";

    const auto file = folder.path() / "shot.png";
    ASSERT_TRUE(renderer.screenshot(file));
    // Loading the file again shows that a decodable picture of the full output size was written.
    UniqueSurface shot(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 480);
}

// The scale is 2 and 44 units of extra room lie above the content, so content y 0 starts at pixel
// row 88. The red 10-unit square fills 20 pixels from there, and pixel 21 is just past it.
TEST(ScaledOutput, ContentIsScaledAndLetterboxedIntoTheOutput) {
    SoftwareRenderer renderer({.kind = RendererKind::Software, .outputWidth = 640, .outputHeight = 1136});
    auto stage = Group::create();
    auto rect = Rectangle::create(10, 10);
    rect->setReferencePoint(ReferencePoint::TopLeft);
    rect->setFillColor(255, 0, 0);
    stage->insert(rect);
    auto border = Rectangle::create(10, 10); // in the letterbox band above the content area
    border->setReferencePoint(ReferencePoint::TopLeft);
    // Row (-40 + 44) * 2 = 8, so the square fills rows 8..28: drawing is not cut off at the
    // content area.
    border->y = -40;
    border->setFillColor(0, 255, 0);
    stage->insert(border);
    renderer.render(*stage);
    EXPECT_EQ(*renderer.pixel(2, 88 + 2), kRed);
    EXPECT_EQ(*renderer.pixel(19, 88 + 19), kRed);
    EXPECT_EQ(*renderer.pixel(21, 88 + 21), kBlack);
    EXPECT_EQ(*renderer.pixel(5, 10), kGreen);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(WindowOutput, DrawsAFrameThatScreenshotsReadBack) {
    testing_pictures::TempFolder folder;
    auto renderer = createRenderer({.kind = RendererKind::Window, .outputWidth = 320, .outputHeight = 480});
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->kind(), RendererKind::Window) << "the dummy video driver opens windows too";
    auto stage = Group::create();
    // A screenshot needs a rendered frame; before the first render() it fails instead of saving an
    // empty picture.
    EXPECT_FALSE(renderer->screenshot(folder.path() / "none.png")) << "nothing drawn yet";
    auto rect = Rectangle::create(100, 100);
    rect->x = 160;
    rect->y = 240;
    rect->setFillColor(0, 0, 255);
    stage->insert(rect);
    renderer->render(*stage);
    const auto file = folder.path() / "window.png";
    ASSERT_TRUE(renderer->screenshot(file));
    UniqueSurface shot(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(shot);
    // Converted so that the bytes lie in the order red, green, blue, alpha whatever format the PNG
    // was loaded in.
    UniqueSurface rgba(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // Rows are stepped by pitch, which may be larger than 4 bytes times the width. The pixel is
    // (160, 240), the centre of the blue square.
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + 240 * rgba->pitch + 160 * 4;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255);
    // Fitting 320 x 480 into 640 x 480 anew would make 640 units visible, so a width of 320 shows
    // that the resize left the rectangle alone.
    renderer->onResize(640, 480);
    EXPECT_FLOAT_EQ(renderer->visibleContentRect().w, 320) << "the published rectangle stays";
}

} // namespace
} // namespace engine
