#include "engine/display/render/pixelRows.hpp"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELMAR_PIXEL_ROWS_SSE2 1
#endif

#if defined(__GNUC__)
#define VELMAR_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define VELMAR_ALWAYS_INLINE inline
#endif

// Eight pixels at a time with AVX2 when the CPU has it, chosen while running: the build itself
// stays at the x86-64 baseline.
#if VELMAR_PIXEL_ROWS_SSE2 && defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMAR_PIXEL_ROWS_AVX2 1
#define VELMAR_AVX2 __attribute__((target("avx2")))
#endif

namespace engine::pixelRows {

namespace {

// floor(v / 255) in each 16-bit lane, exact for v up to 255 * 255.
std::uint32_t lanesOver255(std::uint32_t v) { return ((v + 0x00010001u + ((v >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; }

#if VELMAR_PIXEL_ROWS_SSE2
// The same division in eight 16-bit lanes: v * 0x8081 >> 23 equals floor(v / 255) for v <= 255 * 255.
__m128i over255(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(0x8081))), 7); }

__m128i load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
bool allZero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xffff; }

// The last count % 4 pixels of a row, through a four-pixel buffer so that nothing past the row is read.
template <typename Four>
void tail(std::uint32_t* out, const std::uint32_t* in, int n, Four four) {
    // Spelt out: a loop here is turned into calls to memcpy.
    std::uint32_t from[4] = {}, to[4] = {};
    switch (n) {
    case 3: from[2] = in[2]; to[2] = out[2]; [[fallthrough]];
    case 2: from[1] = in[1]; to[1] = out[1]; [[fallthrough]];
    default: from[0] = in[0]; to[0] = out[0];
    }
    store(to, four(load(to), load(from)));
    switch (n) {
    case 3: out[2] = to[2]; [[fallthrough]];
    case 2: out[1] = to[1]; [[fallthrough]];
    default: out[0] = to[0];
    }
}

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
template <bool swap>
VELMAR_ALWAYS_INLINE __m128i prepare4(__m128i s, __m128i modulation) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_unpacklo_epi8(s, zero), high = _mm_unpackhi_epi8(s, zero);
    if constexpr (swap) {
        low = swapRedBlue(low);
        high = swapRedBlue(high);
    }
    return _mm_packus_epi16(prepare2(low, modulation), prepare2(high, modulation));
}

// Widens `span` to the pixels from i that show in a group whose bytes that are not zero are the bits of `shows`.
void addShowing(Span& span, int i, unsigned shows) {
    if (shows == 0) return;
    if (span.last < 0) span.first = i + std::countr_zero(shows) / 4;
    span.last = i + (31 - std::countl_zero(shows)) / 4;
}

// Pixels from `i` on prepared four at a time, the tail through the buffer.
template <bool swap>
Span prepareFrom(int i, const std::uint32_t* src, int count, __m128i modulation, std::uint32_t* out, Span span) {
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load(src + i);
        if (allZero(_mm_and_si128(s, alphas))) { // all clear: so are their prepared forms
            store(out + i, _mm_setzero_si128());
            continue;
        }
        const __m128i p = prepare4<swap>(s, modulation);
        store(out + i, p);
        addShowing(span, i, static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(p, _mm_setzero_si128()))) ^ 0xffffu);
    }
    if (i < count) {
        tail(out + i, src + i, count - i, [modulation](__m128i, __m128i s) { return prepare4<swap>(s, modulation); });
        for (; i < count; ++i) {
            if (out[i] == 0) continue;
            span.first = std::min(span.first, i);
            span.last = i;
        }
    }
    return span;
}

// Four prepared pixels over four target pixels. Red and blue sit in one pair of 16-bit lanes, alpha
// and green (shifted down a byte) in the other, so each pair is multiplied without unpacking.
__m128i blend4(__m128i d, __m128i s) {
    const __m128i lowBytes = _mm_set1_epi16(0x00ff);
    // 255 - sa in both 16-bit lanes of each pixel.
    const __m128i alpha = _mm_srli_epi16(s, 8); // green and alpha
    const __m128i keep = _mm_xor_si128(
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(alpha, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1)), lowBytes);
    const __m128i redBlue = over255(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), keep));
    const __m128i alphaGreen = over255(_mm_mullo_epi16(_mm_srli_epi16(d, 8), keep));
    // The sums stay within a byte: the colours are multiplied by the alpha.
    return _mm_add_epi8(s, _mm_or_si128(redBlue, _mm_slli_epi16(alphaGreen, 8)));
}

// Four source pixels of an unscaled copy over four target pixels: the blended sums, then an opaque
// source copied and a clear one leaving its target.
__m128i keepOrCopy(__m128i d, __m128i s, __m128i blended) {
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i sa = _mm_and_si128(s, alphas);
    const __m128i opaque = _mm_cmpeq_epi32(sa, alphas), clear = _mm_cmpeq_epi32(sa, _mm_setzero_si128());
    blended = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, blended));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended));
}

// ARGB8888: every channel in its own 16-bit lane.
VELMAR_ALWAYS_INLINE __m128i unscaledArgb4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128();
    const auto two = [](__m128i sv, __m128i dv) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sv, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i sourceShare = _mm_or_si128(alpha, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
        const __m128i targetShare = _mm_xor_si128(alpha, _mm_set1_epi16(0x00ff));
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sv, sourceShare), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(dv, targetShare), 8));
    };
    const __m128i blended = _mm_packus_epi16(two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                             two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    return keepOrCopy(d, s, blended);
}

// x * a in each 32-bit lane, modulo 2^32, for a below 2^16 given in both 16-bit halves of its lane.
__m128i times(__m128i x, __m128i a) {
    return _mm_add_epi32(_mm_mullo_epi16(x, a), _mm_slli_epi32(_mm_mulhi_epu16(x, a), 16));
}

// Four pixels of ABGR8888 as ARGB8888.
VELMAR_ALWAYS_INLINE __m128i abgrAsArgb(__m128i s) {
    const __m128i lowByte = _mm_set1_epi32(0xff);
    return _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xff00ff00u))),
                        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(s, 16), lowByte), _mm_slli_epi32(_mm_and_si128(s, lowByte), 16)));
}

// ABGR8888: the one-pixel sums in 32-bit lanes, red and blue as one pair, with their borrows.
VELMAR_ALWAYS_INLINE __m128i unscaledAbgr4(__m128i d, __m128i s) {
    const __m128i redBlue = _mm_set1_epi32(0x00ff00ff), green = _mm_set1_epi32(0x0000ff00);
    const __m128i lowByte = _mm_set1_epi32(0xff);
    s = abgrAsArgb(s);
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i alphaBoth = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i d1 = _mm_and_si128(d, redBlue), dg = _mm_and_si128(d, green);
    const __m128i rb = _mm_and_si128(
        _mm_add_epi32(d1, _mm_srli_epi32(times(_mm_sub_epi32(_mm_and_si128(s, redBlue), d1), alphaBoth), 8)), redBlue);
    const __m128i g = _mm_and_si128(
        _mm_add_epi32(dg, _mm_srli_epi32(times(_mm_sub_epi32(_mm_and_si128(s, green), dg), alphaBoth), 8)), green);
    const __m128i da = _mm_mullo_epi16(_mm_srli_epi32(d, 24), _mm_xor_si128(alpha, lowByte));
    const __m128i a = _mm_slli_epi32(_mm_add_epi32(alpha, _mm_srli_epi32(da, 8)), 24);
    return keepOrCopy(d, s, _mm_or_si128(_mm_or_si128(rb, g), a));
}

template <bool abgr>
void blendUnscaled4(int i, std::uint32_t* dst, const std::uint32_t* src, int count) {
    const auto four = [](__m128i d, __m128i s) { return abgr ? unscaledAbgr4(d, s) : unscaledArgb4(d, s); };
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load(src + i);
        const __m128i sa = _mm_and_si128(s, alphas);
        if (allZero(sa)) continue; // all clear
        const __m128i opaque = _mm_cmpeq_epi32(sa, alphas);
        if (_mm_movemask_epi8(_mm_or_si128(opaque, _mm_cmpeq_epi32(sa, _mm_setzero_si128()))) == 0xffff) {
            // Each opaque or clear, as most of a sprite's pixels are: copied or kept, no sums.
            const __m128i copied = abgr ? abgrAsArgb(s) : s;
            store(dst + i, _mm_or_si128(_mm_and_si128(opaque, copied), _mm_andnot_si128(opaque, load(dst + i))));
            continue;
        }
        store(dst + i, four(load(dst + i), s));
    }
    if (i < count) tail(dst + i, src + i, count - i, four);
}
#endif

#if VELMAR_PIXEL_ROWS_AVX2
bool wideKernels = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

VELMAR_AVX2 __m256i load8(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
VELMAR_AVX2 void store8(std::uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
VELMAR_AVX2 __m256i over255x8(__m256i v) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The four-pixel sums of prepare4 and blend4, on eight pixels (shuffles and unpacks stay within
// each half, which keeps the pixels in order).
template <bool swap>
VELMAR_AVX2 __m256i prepareTwos(__m256i v, __m256i modulation) {
    if constexpr (swap) {
        v = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    }
    v = over255x8(_mm256_mullo_epi16(v, modulation));
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0x00ff000000000000ull));
    const __m256i alphaMask = _mm256_set1_epi64x(static_cast<long long>(0xffff000000000000ull));
    alpha = _mm256_or_si256(_mm256_andnot_si256(alphaMask, alpha), alphaLanes);
    return over255x8(_mm256_mullo_epi16(v, alpha));
}

template <bool swap>
VELMAR_AVX2 __m256i prepare8(__m256i s, __m256i modulation) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(prepareTwos<swap>(_mm256_unpacklo_epi8(s, zero), modulation),
                               prepareTwos<swap>(_mm256_unpackhi_epi8(s, zero), modulation));
}

VELMAR_AVX2 __m256i blend8(__m256i d, __m256i s) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00ff);
    const __m256i alpha = _mm256_srli_epi16(s, 8);
    const __m256i keep = _mm256_xor_si256(
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(alpha, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1)), lowBytes);
    const __m256i redBlue = over255x8(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), keep));
    const __m256i alphaGreen = over255x8(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), keep));
    return _mm256_add_epi8(s, _mm256_or_si256(redBlue, _mm256_slli_epi16(alphaGreen, 8)));
}

// The whole groups of eight of a row; returns how many pixels that was.
template <bool swap>
VELMAR_AVX2 int prepare8s(const std::uint32_t* src, int count, SDL_Color m, std::uint32_t* out, Span& span) {
    const __m256i modulation = _mm256_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    int i = 0;
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 8 <= count; i += 8) {
        const __m256i s = load8(src + i);
        if (_mm256_testz_si256(s, alphas)) { // all clear: so are their prepared forms
            store8(out + i, _mm256_setzero_si256());
            continue;
        }
        const __m256i p = prepare8<swap>(s, modulation);
        store8(out + i, p);
        addShowing(span, i, ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(p, _mm256_setzero_si256()))));
    }
    return i;
}

// The ABGR8888 sums of unscaledAbgr4 on eight pixels.
VELMAR_AVX2 __m256i abgrAsArgb8(__m256i s) {
    const __m256i lowByte = _mm256_set1_epi32(0xff);
    return _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi32(static_cast<int>(0xff00ff00u))),
                           _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(s, 16), lowByte),
                                           _mm256_slli_epi32(_mm256_and_si256(s, lowByte), 16)));
}

VELMAR_AVX2 __m256i times8(__m256i x, __m256i a) {
    return _mm256_add_epi32(_mm256_mullo_epi16(x, a), _mm256_slli_epi32(_mm256_mulhi_epu16(x, a), 16));
}

VELMAR_AVX2 __m256i unscaledAbgr8(__m256i d, __m256i s, __m256i opaque, __m256i clear) {
    const __m256i redBlue = _mm256_set1_epi32(0x00ff00ff), green = _mm256_set1_epi32(0x0000ff00);
    const __m256i lowByte = _mm256_set1_epi32(0xff);
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i alphaBoth = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    const __m256i d1 = _mm256_and_si256(d, redBlue), dg = _mm256_and_si256(d, green);
    const __m256i rb = _mm256_and_si256(
        _mm256_add_epi32(d1, _mm256_srli_epi32(times8(_mm256_sub_epi32(_mm256_and_si256(s, redBlue), d1), alphaBoth), 8)),
        redBlue);
    const __m256i g = _mm256_and_si256(
        _mm256_add_epi32(dg, _mm256_srli_epi32(times8(_mm256_sub_epi32(_mm256_and_si256(s, green), dg), alphaBoth), 8)),
        green);
    const __m256i da = _mm256_mullo_epi16(_mm256_srli_epi32(d, 24), _mm256_xor_si256(alpha, lowByte));
    const __m256i a = _mm256_slli_epi32(_mm256_add_epi32(alpha, _mm256_srli_epi32(da, 8)), 24);
    __m256i out = _mm256_or_si256(_mm256_or_si256(rb, g), a);
    out = _mm256_blendv_epi8(out, s, opaque);
    return _mm256_blendv_epi8(out, d, clear);
}

// The whole groups of eight of an unscaled ABGR8888 row; returns how many pixels that was.
VELMAR_AVX2 int blendUnscaledAbgr8s(std::uint32_t* dst, const std::uint32_t* src, int count) {
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = load8(src + i);
        if (_mm256_testz_si256(s, alphas)) continue; // all clear
        s = abgrAsArgb8(s);
        const __m256i sa = _mm256_and_si256(s, alphas);
        const __m256i opaque = _mm256_cmpeq_epi32(sa, alphas), clear = _mm256_cmpeq_epi32(sa, _mm256_setzero_si256());
        const __m256i d = load8(dst + i);
        if (_mm256_movemask_epi8(_mm256_or_si256(opaque, clear)) == -1) { // each copied or kept, no sums
            store8(dst + i, _mm256_blendv_epi8(d, s, opaque));
            continue;
        }
        store8(dst + i, unscaledAbgr8(d, s, opaque, clear));
    }
    return i;
}

VELMAR_AVX2 int blend8s(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = load8(src + i);
        if (_mm256_testz_si256(s, s)) continue;
        store8(dst + i, blend8(load8(dst + i), s));
    }
    return i;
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

std::uint32_t unscaledArgbPixel(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t sa = s >> 24;
    if (sa == 0) return d;
    if (sa == 255) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = shift == 24 ? 255 : (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
        out |= ((sc * sa >> 8) + (dc * (255 - sa) >> 8)) << shift;
    }
    return out;
}

std::uint32_t unscaledAbgrPixel(std::uint32_t d, std::uint32_t s) {
    s = (s & 0xff00ff00u) | ((s >> 16) & 0xffu) | ((s & 0xffu) << 16); // as ARGB
    const std::uint32_t sa = s >> 24;
    if (sa == 0) return d;
    if (sa == 255) return s;
    const std::uint32_t d1 = d & 0x00ff00ffu, dg = d & 0x0000ff00u;
    const std::uint32_t redBlue = (d1 + (((s & 0x00ff00ffu) - d1) * sa >> 8)) & 0x00ff00ffu;
    const std::uint32_t green = (dg + (((s & 0x0000ff00u) - dg) * sa >> 8)) & 0x0000ff00u;
    const std::uint32_t alpha = sa + ((d >> 24) * (255 - sa) >> 8);
    return redBlue | green | alpha << 24;
}

Span prepare(const std::uint32_t* src, int count, const Channels& in, SDL_Color m, std::uint32_t* out) {
#if VELMAR_PIXEL_ROWS_SSE2
    const bool argb = in.r == 16 && in.g == 8 && in.b == 0 && in.a == 24;
    const bool abgr = in.r == 0 && in.g == 8 && in.b == 16 && in.a == 24;
    if (argb || abgr) {
        const __m128i modulation = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
        Span span{count, -1};
        int i = 0;
#if VELMAR_PIXEL_ROWS_AVX2
        if (wideKernels) i = abgr ? prepare8s<true>(src, count, m, out, span) : prepare8s<false>(src, count, m, out, span);
#endif
        return abgr ? prepareFrom<true>(i, src, count, modulation, out, span)
                    : prepareFrom<false>(i, src, count, modulation, out, span);
    }
#endif
    Span span{count, -1};
    for (int i = 0; i < count; ++i) {
        out[i] = preparedPixel(src[i], in, m);
        if (out[i] == 0) continue;
        span.first = std::min(span.first, i);
        span.last = i;
    }
    return span;
}

void spread(const std::uint32_t* pixels, const int* starts, int count, std::uint32_t* out) {
    out -= starts[0];
    for (int i = 0; i < count; ++i) {
        std::uint32_t* at = out + starts[i];
        const int n = starts[i + 1] - starts[i];
#if VELMAR_PIXEL_ROWS_SSE2
        // Four at a time: the next pixel's copies overwrite what runs past this one's.
        const __m128i v = _mm_set1_epi32(static_cast<int>(pixels[i]));
        store(at, v);
        for (int k = 4; k < n; k += 4) store(at + k, v);
#else
        std::fill_n(at, n, pixels[i]);
#endif
    }
}

void blendOver(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if VELMAR_PIXEL_ROWS_AVX2
    if (wideKernels) i = blend8s(dst, src, count);
#endif
#if VELMAR_PIXEL_ROWS_SSE2
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load(src + i);
        if (allZero(s)) continue;
        store(dst + i, blend4(load(dst + i), s));
    }
    if (i < count) tail(dst + i, src + i, count - i, blend4);
#else
    for (; i < count; ++i) {
        if (src[i] != 0) dst[i] = blendedPixel(dst[i], src[i]);
    }
#endif
}

void addOnto(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if VELMAR_PIXEL_ROWS_SSE2
    const __m128i colours = _mm_set1_epi32(0x00ffffff);
    const auto add4 = [colours](__m128i d, __m128i s) { return _mm_adds_epu8(d, _mm_and_si128(s, colours)); };
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load(src + i);
        if (allZero(s)) continue;
        store(dst + i, add4(load(dst + i), s));
    }
    if (i < count) tail(dst + i, src + i, count - i, add4);
#else
    for (; i < count; ++i) {
        if (src[i] != 0) dst[i] = addedPixel(dst[i], src[i]);
    }
#endif
}

void blendUnscaled(std::uint32_t* dst, const std::uint32_t* src, int count, bool abgr) {
#if VELMAR_PIXEL_ROWS_SSE2
    int i = 0;
#if VELMAR_PIXEL_ROWS_AVX2
    if (wideKernels && abgr) i = blendUnscaledAbgr8s(dst, src, count);
#endif
    if (abgr) {
        blendUnscaled4<true>(i, dst, src, count);
    } else {
        blendUnscaled4<false>(i, dst, src, count);
    }
#else
    for (int i = 0; i < count; ++i) dst[i] = abgr ? unscaledAbgrPixel(dst[i], src[i]) : unscaledArgbPixel(dst[i], src[i]);
#endif
}

bool useWideKernels(bool on) {
#if VELMAR_PIXEL_ROWS_AVX2
    __builtin_cpu_init();
    wideKernels = on && __builtin_cpu_supports("avx2") != 0;
    return wideKernels;
#else
    (void)on;
    return false;
#endif
}

} // namespace engine::pixelRows
