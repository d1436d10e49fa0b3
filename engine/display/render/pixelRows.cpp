#include "engine/display/render/pixelRows.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELMAR_PIXEL_ROWS_SSE2 1
#endif

namespace engine::pixelRows {

namespace {

// floor(v / 255) in each 16-bit lane, exact for v up to 255 * 255.
std::uint32_t lanesOver255(std::uint32_t v) { return ((v + 0x00010001u + ((v >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; }

#if VELMAR_PIXEL_ROWS_SSE2
// The same division in eight 16-bit lanes: v + 1 + (v >> 8) stays below 2^16 for v <= 255 * 255.
__m128i over255(__m128i v) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
}

__m128i load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
bool allZero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xffff; }

// Two pixels in 16-bit lanes (blue, green, red, alpha each) modulated, then the colours multiplied
// by the modulated alpha. An alpha of 255 multiplies exactly and one of 0 gives 0, so no branches.
__m128i prepare2(__m128i v, __m128i modulation) {
    v = over255(_mm_mullo_epi16(v, modulation));
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    alpha = _mm_or_si128(_mm_andnot_si128(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0), alpha), alphaLanes);
    return over255(_mm_mullo_epi16(v, alpha));
}

// Red and blue swapped in each pixel's 16-bit lanes.
__m128i swapRedBlue(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

// Four source pixels of ARGB8888 (or, swapped, ABGR8888) prepared.
__m128i prepare4(__m128i s, __m128i modulation, bool swap) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_unpacklo_epi8(s, zero), high = _mm_unpackhi_epi8(s, zero);
    if (swap) {
        low = swapRedBlue(low);
        high = swapRedBlue(high);
    }
    return _mm_packus_epi16(prepare2(low, modulation), prepare2(high, modulation));
}

// Four prepared pixels over four target pixels.
__m128i blend4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128();
    // 255 - sa in both 16-bit halves of each pixel's 32 bits, then spread over the pixel's four lanes.
    const __m128i keep32 = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    const __m128i keep16 = _mm_or_si128(keep32, _mm_slli_epi32(keep32, 16));
    const __m128i low = over255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(keep16, keep16)));
    const __m128i high = over255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(keep16, keep16)));
    // The sums stay within a byte: the colours are multiplied by the alpha.
    return _mm_add_epi8(s, _mm_packus_epi16(low, high));
}
#endif

} // namespace

std::uint32_t preparedPixel(std::uint32_t s, const Channels& in, SDL_Color m) {
    std::uint32_t sa = in.a >= 0 ? (s >> in.a) & 0xff : 255;
    sa = sa * m.a / 255;
    if (sa == 0) return 0;
    std::uint32_t sr = (s >> in.r) & 0xff, sg = (s >> in.g) & 0xff, sb = (s >> in.b) & 0xff;
    sr = sr * m.r / 255;
    sg = sg * m.g / 255;
    sb = sb * m.b / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    return sa << 24 | sr << 16 | sg << 8 | sb;
}

std::uint32_t blendedPixel(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t keep = 255 - (s >> 24);
    const std::uint32_t redBlue = lanesOver255((d & 0x00ff00ffu) * keep);
    const std::uint32_t alphaGreen = lanesOver255(((d >> 8) & 0x00ff00ffu) * keep);
    return s + redBlue + (alphaGreen << 8);
}

std::uint32_t addedPixel(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t r = std::min<std::uint32_t>(((d >> 16) & 0xff) + ((s >> 16) & 0xff), 255);
    const std::uint32_t g = std::min<std::uint32_t>(((d >> 8) & 0xff) + ((s >> 8) & 0xff), 255);
    const std::uint32_t b = std::min<std::uint32_t>((d & 0xff) + (s & 0xff), 255);
    return (d & 0xff000000u) | r << 16 | g << 8 | b;
}

void prepare(const std::uint32_t* src, int count, const Channels& in, SDL_Color m, std::uint32_t* out) {
    int i = 0;
#if VELMAR_PIXEL_ROWS_SSE2
    const bool argb = in.r == 16 && in.g == 8 && in.b == 0 && in.a == 24;
    const bool abgr = in.r == 0 && in.g == 8 && in.b == 16 && in.a == 24;
    if (argb || abgr) {
        const __m128i modulation = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
        for (; i + 4 <= count; i += 4) store(out + i, prepare4(load(src + i), modulation, abgr));
    }
#endif
    for (; i < count; ++i) out[i] = preparedPixel(src[i], in, m);
}

void blendOver(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if VELMAR_PIXEL_ROWS_SSE2
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load(src + i);
        if (allZero(s)) continue;
        store(dst + i, blend4(load(dst + i), s));
    }
#endif
    for (; i < count; ++i) {
        if (src[i] != 0) dst[i] = blendedPixel(dst[i], src[i]);
    }
}

void addOnto(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if VELMAR_PIXEL_ROWS_SSE2
    const __m128i colours = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load(src + i);
        if (allZero(s)) continue;
        store(dst + i, _mm_adds_epu8(load(dst + i), _mm_and_si128(s, colours)));
    }
#endif
    for (; i < count; ++i) {
        if (src[i] != 0) dst[i] = addedPixel(dst[i], src[i]);
    }
}

} // namespace engine::pixelRows
