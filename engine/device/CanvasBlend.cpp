#include "engine/device/CanvasBlend.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// x / 255 for 0 <= x <= 255 * 255, as SDL's integer division gives it, without dividing.
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// One pixel, as SDL's modulating ARGB8888 blitter computes it. Where a channel is not modulated
// its factor is 255, which leaves it as it is; SDL multiplies by alpha only below 255, where it
// changes nothing anyway; and a pixel left fully transparent comes back unchanged.
template <bool kAdditive>
inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t mr, uint32_t mg, uint32_t mb,
                           uint32_t ma) {
    const uint32_t sa = div255((s >> 24) * ma);
    const uint32_t sr = div255(div255(((s >> 16) & 0xff) * mr) * sa);
    const uint32_t sg = div255(div255(((s >> 8) & 0xff) * mg) * sa);
    const uint32_t sb = div255(div255((s & 0xff) * mb) * sa);
    uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff, da = d >> 24;
    if constexpr (kAdditive) {
        dr = std::min(sr + dr, 255u);
        dg = std::min(sg + dg, 255u);
        db = std::min(sb + db, 255u);
    } else {
        const uint32_t keep = 255 - sa;
        dr = sr + div255(keep * dr);
        dg = sg + div255(keep * dg);
        db = sb + div255(keep * db);
        da = sa + div255(keep * da);
    }
    return da << 24 | dr << 16 | dg << 8 | db;
}

#if defined(__SSE2__)
// div255 on eight 16-bit lanes (every product here is at most 255 * 255).
inline __m128i div255x8(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels in eight 16-bit lanes (blue, green, red, alpha each), blended as blendPixel does.
template <bool kAdditive>
inline __m128i blendTwo(__m128i s, __m128i d, __m128i factors, __m128i alphaLanes) {
    s = div255x8(_mm_mullo_epi16(s, factors));
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    // Colour times alpha; alpha itself stays.
    const __m128i premultiplied = div255x8(_mm_mullo_epi16(s, sa));
    s = _mm_or_si128(_mm_andnot_si128(alphaLanes, premultiplied), _mm_and_si128(alphaLanes, s));
    if constexpr (kAdditive) {
        return s;  // added with saturation once packed
    } else {
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), sa);
        return _mm_add_epi16(s, div255x8(_mm_mullo_epi16(keep, d)));
    }
}
#endif

template <bool kAdditive>
void blendRow(uint32_t* dst, const uint32_t* src, int n, uint32_t mr, uint32_t mg, uint32_t mb,
              uint32_t ma) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors =
        _mm_set_epi16(static_cast<short>(ma), static_cast<short>(mr), static_cast<short>(mg),
                      static_cast<short>(mb), static_cast<short>(ma), static_cast<short>(mr),
                      static_cast<short>(mg), static_cast<short>(mb));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Four fully transparent texels (a soft picture's corners) leave the canvas as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), zero)) == 0xffff)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = blendTwo<kAdditive>(_mm_unpacklo_epi8(s, zero),
                                               _mm_unpacklo_epi8(d, zero), factors, alphaLanes);
        const __m128i hi = blendTwo<kAdditive>(_mm_unpackhi_epi8(s, zero),
                                               _mm_unpackhi_epi8(d, zero), factors, alphaLanes);
        __m128i out = _mm_packus_epi16(lo, hi);
        if constexpr (kAdditive) {
            // Colour added up to 255; the canvas keeps its alpha.
            out = _mm_or_si128(_mm_andnot_si128(alphaBytes, _mm_adds_epu8(out, d)),
                               _mm_and_si128(alphaBytes, d));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) dst[i] = blendPixel<kAdditive>(src[i], dst[i], mr, mg, mb, ma);
}

// One pixel as SDL's plain ARGB8888 blitter blends it: an opaque texel replaces the pixel, a
// transparent one leaves it, and in between each channel is (s * a >> 8) + (d * (255 - a) >> 8),
// alpha taking s * 255 for its first term.
inline uint32_t overPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return s;
    const uint32_t keep = 255 - a;
    uint32_t out = ((255 * a) >> 8) + (((d >> 24) * keep) >> 8);
    for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32_t sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
        out = out << 8 | (((sc * a) >> 8) + ((dc * keep) >> 8));
    }
    return out;
}

#if defined(__SSE2__)
// Two pixels in eight 16-bit lanes, blended as overPixel does between its special cases.
inline __m128i overTwo(__m128i s, __m128i d, __m128i alphaLanes) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    const __m128i sourceFactor = _mm_or_si128(a, alphaLanes);  // 255 for alpha itself
    const __m128i keep = _mm_xor_si128(a, _mm_set1_epi16(0xff));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sourceFactor), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, keep), 8));
}
#endif

void overRow(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i alphaLanes = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaBytes);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaBytes);
        const int opaqueMask = _mm_movemask_epi8(opaque);
        if (opaqueMask == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(clear) == 0xffff)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo =
            overTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), alphaLanes);
        const __m128i hi =
            overTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), alphaLanes);
        __m128i out = _mm_packus_epi16(lo, hi);
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) dst[i] = overPixel(src[i], dst[i]);
}

// The part of `placed` inside `clip` and the canvas; false when none is.
bool visibleArea(SDL_Surface* canvas, const SDL_Rect& clip, const SDL_Rect& placed,
                 SDL_Rect& area) {
    const SDL_Rect whole{0, 0, canvas->w, canvas->h};
    SDL_Rect inside{};
    return SDL_IntersectRect(&clip, &whole, &inside) && SDL_IntersectRect(&placed, &inside, &area);
}

}  // namespace

bool CanvasBlend::modulates(SDL_Color c) {
    return (c.r & c.g & c.b) != 0xff || c.a != 0xff;
}

void CanvasBlend::blend(SDL_Surface* canvas, const SDL_Rect& clip, const uint32_t* source,
                        int width, int height, int x, int y, SDL_Color color, bool additive) {
    if (!canvas || !source || width <= 0 || height <= 0 ||
        canvas->format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    SDL_Rect area{};
    if (!visibleArea(canvas, clip, {x, y, width, height}, area))
        return;
    // SDL modulates colour only when some channel is below 255, alpha only below 255; left
    // alone, a channel is as if multiplied by 255.
    const bool tint = (color.r & color.g & color.b) != 0xff;
    const uint32_t mr = tint ? color.r : 255, mg = tint ? color.g : 255, mb = tint ? color.b : 255;
    const uint32_t ma = color.a;
    auto* base = static_cast<uint8_t*>(canvas->pixels);
    for (int row = area.y; row < area.y + area.h; ++row) {
        auto* dst =
            reinterpret_cast<uint32_t*>(base + static_cast<size_t>(row) * canvas->pitch) + area.x;
        const uint32_t* src =
            source + static_cast<size_t>(row - y) * static_cast<size_t>(width) + (area.x - x);
        if (additive)
            blendRow<true>(dst, src, area.w, mr, mg, mb, ma);
        else
            blendRow<false>(dst, src, area.w, mr, mg, mb, ma);
    }
}

void CanvasBlend::over(SDL_Surface* canvas, const SDL_Rect& clip, const uint32_t* source, int pitch,
                       int width, int height, int x, int y) {
    if (!canvas || !source || width <= 0 || height <= 0 || pitch < width ||
        canvas->format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    SDL_Rect area{};
    if (!visibleArea(canvas, clip, {x, y, width, height}, area))
        return;
    auto* base = static_cast<uint8_t*>(canvas->pixels);
    for (int row = area.y; row < area.y + area.h; ++row) {
        auto* dst =
            reinterpret_cast<uint32_t*>(base + static_cast<size_t>(row) * canvas->pitch) + area.x;
        overRow(dst,
                source + static_cast<size_t>(row - y) * static_cast<size_t>(pitch) + (area.x - x),
                area.w);
    }
}

bool CanvasBlend::overMatchesSdl() {
    // Every alpha over every kind of pixel under it, in rows long enough for the wide loop.
    constexpr int kW = 256, kH = 3;
    std::vector<uint32_t> source(kW * kH), canvasPixels(kW * kH), expectedPixels(kW * kH);
    for (uint32_t i = 0; i < kW * kH; ++i) {
        source[i] = (i % 256) << 24 | (i * 2654435761u >> 8 & 0xffffff);
        canvasPixels[i] = expectedPixels[i] = i * 2246822519u + 0x9e3779b9u;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), kW, kH, 32, kW * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(canvasPixels.data(), kW, kH, 32,
                                                             kW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormatFrom(expectedPixels.data(), kW, kH, 32,
                                                               kW * 4, SDL_PIXELFORMAT_ARGB8888);
    bool same = false;
    if (picture && canvas && expected &&
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND) == 0 &&
        SDL_BlitSurface(picture, nullptr, expected, nullptr) == 0) {
        over(canvas, {0, 0, kW, kH}, source.data(), kW, kW, kH, 0, 0);
        same = canvasPixels == expectedPixels;
    }
    SDL_FreeSurface(picture);
    SDL_FreeSurface(canvas);
    SDL_FreeSurface(expected);
    return same;
}

}  // namespace eng
