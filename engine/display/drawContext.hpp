#pragma once
// What draw() draws with: the output's SDL renderer, its texture cache and the transform from
// content units to output pixels. Objects hand over local geometry plus their transform to
// content; the context composes the output transform once per call.
// Masked objects are drawn into an off-screen buffer, multiplied by their mask and copied back.

#include "engine/display/displayObject.hpp"

#include <SDL.h>

#include <memory>
#include <span>
#include <vector>

namespace engine {

class BandedBlit;
class Bitmap;
struct PictureShape;
class TextureCache;

// One copy of a texture's pixel rectangle `source` into `target` (output pixels), turned by
// `angle` degrees clockwise about `centre` (relative to the target's top left), with a colour
// and alpha modulation.
struct TextureCopy {
    SDL_Rect source{};
    SDL_FRect target{};
    SDL_FPoint centre{};
    float angle = 0.0f;
    SDL_Color color{255, 255, 255, 255};
};

class DrawContext {
public:
    DrawContext(SDL_Renderer* renderer, TextureCache& textures);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Starts a frame on the renderer's current target of the given pixel size.
    void beginFrame(const Affine& contentToOutput, int targetWidth, int targetHeight);

    // Draws an object (already placed by `toContent`), through its mask when it has one.
    void drawObject(const DisplayObject& object, const Affine& toContent, float alpha);

    // Draws the bitmap's pixel rectangle `source` into the local rectangle `target`.
    void drawBitmap(const Bitmap& bitmap, const SDL_FRect& source, const Rect& target, const Affine& toContent,
                    float alpha, Color tint);
    // The same with `source` rounded to whole pixels ahead of time (wholePixels(source)).
    void drawBitmap(const Bitmap& bitmap, const SDL_FRect& source, const SDL_Rect& whole, const Rect& target,
                    const Affine& toContent, float alpha, Color tint);
    // A pixel rectangle rounded to whole pixels, as copies take it.
    static SDL_Rect wholePixels(const SDL_FRect& source);
    // Fills a convex polygon given in local coordinates.
    void fillConvex(std::span<const Vec2> points, const Affine& toContent, Color color, float alpha);
    // Strokes a polyline of the given width, centred on the line (closed: back to the first point).
    void strokePolyline(std::span<const Vec2> points, bool closed, float width, const Affine& toContent,
                        Color color, float alpha);

    // Draws textured triangles in one call: positions in output pixels (see contentToOutput),
    // texture coordinates 0-1, the colour and alpha on the vertices. Additive adds the colours onto
    // what lies beneath instead of blending over it.
    void drawTriangles(const Bitmap& bitmap, std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                       bool additive = false);

    // Draws many copies of one bitmap with one blend mode, the way images are drawn; additive adds
    // the colours onto what lies beneath. Cheaper than triangles on the software renderer, where
    // turned copies come from pictures turned ahead of time at fixed steps (TurnedPictures).
    void drawCopies(const Bitmap& bitmap, std::span<const TextureCopy> copies, bool additive = false);
    // True when the renderer rasterises on the CPU, where copies beat triangles.
    bool isSoftware() const { return software_; }
    // The surface a software renderer draws into: while it is the target (no texture target, no
    // viewport or clip), copies are blitted straight onto it where that gives SDL's bytes (blitModulated;
    // blitUnscaledRows for drawBitmap's and drawCopies' unscaled, unmodulated ones), by `blitThreads`
    // threads in bands (0: the machine's cores, capped; 1: on the caller alone).
    void setSoftwareSurface(SDL_Surface* surface, int blitThreads = 0);
    // The threads the copies blitted onto the software surface are drawn by (1 without one).
    int blitThreads() const;
    // Draws the copies queued for the software surface. Every draw through SDL does this first (the
    // queued copies go straight onto the surface, unclipped, as they were queued); so must the owner
    // at the end of a frame, before the surface is read.
    void flush();

    const Affine& contentToOutput() const { return toOutput_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // A point buffer for shapes to build outlines in without allocating each frame.
    std::vector<Vec2>& pointBuffer() { return points_; }

private:
    void drawMasked(const DisplayObject& object, const Affine& toContent, float alpha);
    SDL_Color vertexColor(Color color, Color tint, float alpha) const;
    void flushGeometry(SDL_Texture* texture);
    // One turned copy from a picture turned ahead of time (the CPU path); false when it cannot be.
    bool drawTurned(const Bitmap& bitmap, SDL_Texture* texture, const TextureCopy& copy, bool additive);
    // The software surface when copies may be blitted onto it now; nullptr otherwise.
    SDL_Surface* directSurface();
    // True when a copy of `source` into `target` is blitted straight onto the surface.
    bool direct(const SDL_Rect& source, const SDL_FRect& target, SDL_Color color, bool additive) const;
    // Queues a copy blitted onto the surface; false when it must go to SDL.
    bool queueBlit(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color color,
                   bool additive, const PictureShape* shape = nullptr);
    // Queues an unscaled, unmodulated, blended copy of the bitmap (blitUnscaledRows); false when it
    // must go to SDL.
    bool queueUnscaled(const Bitmap& bitmap, SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& target);
    // Draws the queued copies: before anything else draws, and at the end of drawCopies.
    void flushBlits();

    struct Scratch; // off-screen buffers for one nesting level of masks
    SDL_Renderer* renderer_;
    TextureCache& textures_;
    Affine toOutput_;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> points_;
    std::vector<Vec2> ring_;
    std::vector<std::unique_ptr<Scratch>> scratch_;
    std::size_t maskDepth_ = 0;
    bool software_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* direct_ = nullptr; // surface_ while drawCopies blits onto it
    std::unique_ptr<BandedBlit> blits_; // with a software surface
    std::vector<std::shared_ptr<const Bitmap>> held_; // the bitmaps of queued unscaled copies
};

} // namespace engine
