#include "engine/display/render/modulatedBlit.hpp"

#include "engine/display/render/pixelRows.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {

namespace {

using pixelRows::Channels;

// Grows a scratch buffer, never shrinks it: a buffer that grows again zeroes what it regains.
template <typename T>
void atLeast(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

bool channelsOf(const SDL_Surface& s, Channels& out) {
    const SDL_PixelFormat* f = s.format;
    if (!f || f->BytesPerPixel != 4 || !s.pixels) return false;
    out = {f->Rshift, f->Gshift, f->Bshift, f->Amask ? f->Ashift : -1};
    return true;
}

// A list of ints whose storage is kept from copy to copy: it only grows, and what it reuses is not zeroed.
struct IntList {
    std::vector<int> storage;
    std::size_t count = 0;

    int* room(std::size_t n) {
        atLeast(storage, n);
        return storage.data();
    }
    std::size_t size() const { return count; }
    const int* data() const { return storage.data(); }
    const int* begin() const { return storage.data(); }
    const int* end() const { return storage.data() + count; }
    int operator[](std::size_t i) const { return storage[i]; }
    int front() const { return storage[0]; }
    int back() const { return storage[count - 1]; }
};

// The source columns (or rows) the target pixels from `first` to `last` sample, in 16.16 steps from
// half a step in as SDL's scaled blitter samples. `sources` gets each distinct source pixel once, in
// order; `starts` the offset from `first` of the first target pixel sampling each, then the count;
// `index` the distinct pixel each target pixel samples.
void sampled(int sourceStart, int sourceSize, int targetStart, int targetSize, int first, int last, IntList& sources,
             IntList& starts, IntList& index) {
    const std::uint32_t step = (static_cast<std::uint32_t>(sourceSize) << 16) / static_cast<std::uint32_t>(targetSize);
    const int n = last - first;
    int* source = sources.room(static_cast<std::size_t>(n));
    int* start = starts.room(static_cast<std::size_t>(n) + 1);
    int* of = index.room(static_cast<std::size_t>(n));
    std::uint32_t position = step / 2 + step * static_cast<std::uint32_t>(first - targetStart);
    int count = 0;
    for (int k = 0; k < n; ++k, position += step) {
        const int s = sourceStart + static_cast<int>(position >> 16);
        if (count == 0 || source[count - 1] != s) {
            source[count] = s;
            start[count] = k;
            ++count;
        }
        of[k] = count - 1;
    }
    start[count] = n;
    sources.count = static_cast<std::size_t>(count);
    starts.count = static_cast<std::size_t>(count) + 1;
    index.count = static_cast<std::size_t>(n);
}

using pixelRows::Span;

struct Scratch {
    IntList columns, columnStarts, columnIndex, rows, rowStarts, rowIndex;
    std::vector<std::uint32_t> gathered; // the sampled pixels of one source row, when some are skipped
    std::vector<std::uint32_t> pixels; // the prepared pixels, one per sampled column and row
    std::vector<Span> spans;           // per sampled row
    std::vector<std::uint32_t> line;   // one sampled row spread over its target pixels
};

// The sampled columns (indices into `columns`, which ascend) whose source column lies in `span`.
std::pair<std::size_t, std::size_t> columnsWithin(const IntList& columns, bool contiguous, Span span) {
    if (contiguous) {
        const int n = static_cast<int>(columns.size()), front = columns.front();
        return {static_cast<std::size_t>(std::clamp(span.first - front, 0, n)),
                static_cast<std::size_t>(std::clamp(span.last - front + 1, 0, n))};
    }
    const auto begin = std::lower_bound(columns.begin(), columns.end(), span.first);
    const auto end = std::upper_bound(begin, columns.end(), span.last);
    return {static_cast<std::size_t>(begin - columns.begin()), static_cast<std::size_t>(end - columns.begin())};
}

// Prepares every sampled source pixel once (a particle scaled up is sampled many times over) and
// finds each row's span; false when nothing shows. With the picture's shape, only the sampled pixels
// of each row that are not clear are prepared: the others would prepare to zero, outside the span.
bool prepareSampled(const SDL_Surface& from, const Channels& in, SDL_Color modulation, const PictureShape* shape,
                    Scratch& scratch) {
    const IntList& cs = scratch.columns;
    const std::size_t columns = cs.size(), rows = scratch.rows.size();
    const bool contiguous = cs.back() - cs.front() + 1 == static_cast<int>(columns); // every column sampled
    atLeast(scratch.pixels, columns * rows);
    atLeast(scratch.spans, rows);
    atLeast(scratch.gathered, columns);
    bool any = false;
    for (std::size_t j = 0; j < rows; ++j) {
        const int sourceRow = scratch.rows[j];
        std::size_t begin = 0, end = columns;
        if (shape) {
            const Span showing = shape->rows[static_cast<std::size_t>(sourceRow)];
            std::tie(begin, end) = showing.last < 0 ? std::pair<std::size_t, std::size_t>{0, 0}
                                                    : columnsWithin(cs, contiguous, showing);
            if (begin >= end) {
                scratch.spans[j] = {0, -1};
                continue;
            }
        }
        const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(from.pixels) +
                                                                   static_cast<std::ptrdiff_t>(sourceRow) * from.pitch);
        const std::uint32_t* sources = line + cs[begin];
        if (!contiguous) {
            for (std::size_t i = begin; i < end; ++i) scratch.gathered[i] = line[cs[i]];
            sources = scratch.gathered.data() + begin;
        }
        std::uint32_t* row = scratch.pixels.data() + j * columns + begin;
        Span span = pixelRows::prepare(sources, static_cast<int>(end - begin), in, modulation, row);
        if (span.last >= 0) {
            span.first += static_cast<int>(begin);
            span.last += static_cast<int>(begin);
            any = true;
        }
        scratch.spans[j] = span;
    }
    return any;
}

// Narrows the target pixels [first, last) of a copy to those sampling source pixels `low` to `high`
// (inclusive, within the copy's source): target pixel targetStart + k samples
// sourceStart + ((step / 2 + step * k) >> 16), as in sampled().
void keepSampling(int sourceStart, int sourceSize, int targetStart, int targetSize, int low, int high, int& first,
                  int& last) {
    const std::int64_t step = (static_cast<std::uint32_t>(sourceSize) << 16) / static_cast<std::uint32_t>(targetSize);
    if (step == 0) return;
    const std::int64_t half = step / 2;
    const auto firstReaching = [&](std::int64_t position) { // the least k with step / 2 + step * k >= position
        const std::int64_t need = position - half;
        return need <= 0 ? std::int64_t{0} : (need + step - 1) / step;
    };
    const std::int64_t from = firstReaching(static_cast<std::int64_t>(low - sourceStart) << 16);
    const std::int64_t to = firstReaching(static_cast<std::int64_t>(high - sourceStart + 1) << 16);
    first = static_cast<int>(std::max<std::int64_t>(first, targetStart + from));
    last = static_cast<int>(std::min<std::int64_t>(last, targetStart + to));
}

// Spreads the span of one prepared row over the target pixels that sample it, into scratch.line;
// returns the first of those pixels (counted from the copy's first drawn column) and how many.
std::pair<int, int> spreadRow(const std::uint32_t* row, Span span, Scratch& scratch) {
    const int* starts = scratch.columnStarts.data() + span.first;
    const int sampledCount = span.last - span.first + 1;
    const int from = starts[0], count = starts[sampledCount] - from;
    atLeast(scratch.line, static_cast<std::size_t>(count) + 3);
    std::uint32_t* out = scratch.line.data();
    if (count > sampledCount) { // scaled up: runs of each pixel
        pixelRows::spread(row + span.first, starts, sampledCount, out);
    } else {
        const int* index = scratch.columnIndex.data() + from;
        for (int k = 0; k < count; ++k) out[k] = row[index[k]];
    }
    return {from, count};
}

} // namespace

PictureShape shapeOf(const SDL_Surface& picture) {
    PictureShape shape;
    Channels in{};
    if (!channelsOf(picture, in) || in.a < 0) return shape;
    shape.rows.resize(static_cast<std::size_t>(std::max(picture.h, 0)), Span{0, -1});
    int left = picture.w, right = -1, top = picture.h, bottom = -1;
    for (int y = 0; y < picture.h; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.pixels) +
                                                                   static_cast<std::ptrdiff_t>(y) * picture.pitch);
        const std::uint32_t alpha = 0xffu << in.a;
        int first = 0, last = picture.w - 1;
        while (first < picture.w && (line[first] & alpha) == 0) ++first;
        if (first == picture.w) continue;
        while ((line[last] & alpha) == 0) --last;
        shape.rows[static_cast<std::size_t>(y)] = {first, last};
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (bottom >= 0) shape.box = {left, top, right - left + 1, bottom - top + 1};
    return shape;
}

bool blitAccepts(const SDL_Surface& from, const SDL_Rect& source, const SDL_Surface& to) {
    Channels in{};
    if (!channelsOf(from, in) || !to.format || to.format->format != SDL_PIXELFORMAT_ARGB8888 || !to.pixels) return false;
    const SDL_Rect& src = source;
    // A rectangle outside its picture is left to SDL.
    return src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 && src.x + src.w <= from.w && src.y + src.h <= from.h;
}

bool blitModulated(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation,
                   bool additive, SDL_Surface& to) {
    return blitModulatedRows(from, source, target, modulation, additive, 0, to.h, to);
}

bool blitModulatedRows(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target,
                       SDL_Color modulation, bool additive, int top, int bottom, SDL_Surface& to,
                       const PictureShape* shape) {
    if (!blitAccepts(from, source, to)) return false;
    Channels in{};
    channelsOf(from, in);
    const SDL_Rect& src = source;
    // SDL's software renderer truncates the float rectangle.
    const int dx = static_cast<int>(target.x), dy = static_cast<int>(target.y);
    const int dw = static_cast<int>(target.w), dh = static_cast<int>(target.h);
    if (dw <= 0 || dh <= 0 || modulation.a == 0) return true;
    int x0 = std::max(dx, 0), y0 = std::max({dy, top, 0});
    int x1 = std::min(dx + dw, to.w), y1 = std::min({dy + dh, bottom, to.h});
    if (shape && shape->rows.size() != static_cast<std::size_t>(from.h)) shape = nullptr; // not this picture's
    if (shape) { // only the target pixels sampling the picture's box
        const SDL_Rect& box = shape->box;
        const int left = std::max(box.x, src.x), right = std::min(box.x + box.w, src.x + src.w) - 1;
        const int high = std::max(box.y, src.y), low = std::min(box.y + box.h, src.y + src.h) - 1;
        if (left > right || high > low) return true; // nothing shows
        keepSampling(src.x, src.w, dx, dw, left, right, x0, x1);
        keepSampling(src.y, src.h, dy, dh, high, low, y0, y1);
    }
    if (x0 >= x1 || y0 >= y1) return true;

    thread_local Scratch scratch;
    sampled(src.x, src.w, dx, dw, x0, x1, scratch.columns, scratch.columnStarts, scratch.columnIndex);
    sampled(src.y, src.h, dy, dh, y0, y1, scratch.rows, scratch.rowStarts, scratch.rowIndex);
    if (!prepareSampled(from, in, modulation, shape, scratch)) return true; // nothing shows

    const std::size_t columns = scratch.columns.size();
    auto* outPixels = static_cast<std::uint8_t*>(to.pixels);
    int spreadFor = -1, offset = 0, count = 0; // the sampled row in scratch.line and where it goes
    for (int y = y0; y < y1; ++y) {
        const int j = scratch.rowIndex[static_cast<std::size_t>(y - y0)];
        const Span span = scratch.spans[static_cast<std::size_t>(j)];
        if (span.last < 0) continue;
        if (j != spreadFor) { // the rows of a copy scaled up repeat: each sampled row is spread once
            std::tie(offset, count) = spreadRow(scratch.pixels.data() + static_cast<std::size_t>(j) * columns, span, scratch);
            spreadFor = j;
        }
        auto* dstRow = reinterpret_cast<std::uint32_t*>(outPixels + static_cast<std::ptrdiff_t>(y) * to.pitch) + x0 + offset;
        if (additive) {
            pixelRows::addOnto(dstRow, scratch.line.data(), count);
        } else {
            pixelRows::blendOver(dstRow, scratch.line.data(), count);
        }
    }
    return true;
}

bool unscaledAccepts(const SDL_Surface& from, const SDL_Rect& source, const SDL_Surface& to) {
    Channels in{};
    if (!blitAccepts(from, source, to) || !channelsOf(from, in) || in.a != 24 || in.g != 8) return false;
    return (in.r == 16 && in.b == 0) || (in.r == 0 && in.b == 16);
}

bool blitUnscaledRows(const SDL_Surface& from, const SDL_Rect& source, SDL_FPoint target, int top, int bottom,
                      SDL_Surface& to) {
    if (!unscaledAccepts(from, source, to)) return false;
    const bool abgr = from.format->Rshift == 0;
    const int dx = static_cast<int>(target.x), dy = static_cast<int>(target.y);
    const int x0 = std::max(dx, 0), y0 = std::max({dy, top, 0});
    const int x1 = std::min(dx + source.w, to.w), y1 = std::min({dy + source.h, bottom, to.h});
    if (x0 >= x1 || y0 >= y1) return true;
    for (int y = y0; y < y1; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(from.pixels) +
                                                                 static_cast<std::ptrdiff_t>(source.y + y - dy) * from.pitch);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to.pixels) + static_cast<std::ptrdiff_t>(y) * to.pitch);
        pixelRows::blendUnscaled(out + x0, in + source.x + (x0 - dx), x1 - x0, abgr);
    }
    return true;
}

bool blitsAsSdl(const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation, bool additive,
                const SDL_Surface& to) {
    const SDL_Color m = modulation;
    if (additive || m.r != 255 || m.g != 255 || m.b != 255 || m.a != 255) return true;
    // The rectangle as SDL's software renderer truncates it.
    const int x = static_cast<int>(target.x), y = static_cast<int>(target.y);
    const int w = static_cast<int>(target.w), h = static_cast<int>(target.h);
    const bool scaled = w != source.w || h != source.h;
    return scaled && x >= 0 && y >= 0 && x + w <= to.w && y + h <= to.h;
}

} // namespace engine
