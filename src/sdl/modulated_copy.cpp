#include "sdl/modulated_copy.h"

#include <algorithm>
#include <cmath>

#include "sdl/cpu_features.h"
#include "sdl/plain_copy.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace sdl {
namespace {

constexpr uint32_t kColour = 0x00FFFFFF;

// One row, with the modulation fixed: SDL's generic blitter's steps, in its order. A modulation
// of 255 changes nothing (c x 255 / 255 = c), nor does weighting by an alpha of 255, so every
// step may run on every pixel: the loops need no branch.
template <bool kBlend>
void CopyRowScalar(const uint32_t* from, uint32_t* to, int width, Tint tint, uint32_t kept) {
  for (int x = 0; x < width; ++x) {
    const uint32_t source = from[x];
    uint32_t r = ((source >> 16) & 0xFF) * tint.R / 255;
    uint32_t g = ((source >> 8) & 0xFF) * tint.G / 255;
    uint32_t b = (source & 0xFF) * tint.B / 255;
    const uint32_t a = (source >> 24) * tint.A / 255;
    uint32_t alpha = a;
    if constexpr (kBlend) {
      const uint32_t target = to[x];
      r = r * a / 255 + (255 - a) * ((target >> 16) & 0xFF) / 255;
      g = g * a / 255 + (255 - a) * ((target >> 8) & 0xFF) / 255;
      b = b * a / 255 + (255 - a) * (target & 0xFF) / 255;
      alpha = a + (255 - a) * (target >> 24) / 255;
    }
    to[x] = (alpha << 24 | r << 16 | g << 8 | b) & kept;
  }
}

#if defined(__SSE2__)
constexpr int64_t kAlphaLane = static_cast<int64_t>(0x00FF000000000000);  // 255 in a pixel's A

// x / 255 for x up to 255 x 255, exactly as the division: (x + 1 + (x >> 8)) >> 8.
inline __m128i DivideBy255(__m128i x) {
  const __m128i one = _mm_set1_epi16(1);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels, their channels as 16-bit lanes (B, G, R, A, B, G, R, A). The colours are weighted
// by the alpha, the alpha itself by 255 (it is kept as it is, then the target's added beneath).
template <bool kBlend>
inline __m128i CopyTwo(__m128i source, __m128i target, __m128i modulation) {
  const __m128i modulated = DivideBy255(_mm_mullo_epi16(source, modulation));
  if constexpr (!kBlend) return modulated;
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(modulated, _MM_SHUFFLE(3, 3, 3, 3)),
                                            _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i weight = _mm_or_si128(alpha, _mm_set1_epi64x(kAlphaLane));
  const __m128i weighted = DivideBy255(_mm_mullo_epi16(modulated, weight));
  const __m128i kept =
      DivideBy255(_mm_mullo_epi16(target, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
  return _mm_add_epi16(weighted, kept);
}

#if defined(__x86_64__) || defined(__i386__)
#define BOOTHILL_AVX2_COPIES 1
// The same as CopyTwo, four pixels (two in each 128-bit half) at a time, on a processor with AVX2.
__attribute__((target("avx2"))) inline __m256i DivideBy255Wide(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

template <bool kBlend>
__attribute__((target("avx2"))) inline __m256i CopyFour(__m256i source, __m256i target,
                                                        __m256i modulation) {
  const __m256i modulated = DivideBy255Wide(_mm256_mullo_epi16(source, modulation));
  if constexpr (!kBlend) return modulated;
  const __m256i alpha = _mm256_shufflehi_epi16(
      _mm256_shufflelo_epi16(modulated, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m256i weight = _mm256_or_si256(alpha, _mm256_set1_epi64x(kAlphaLane));
  const __m256i weighted = DivideBy255Wide(_mm256_mullo_epi16(modulated, weight));
  const __m256i kept =
      DivideBy255Wide(_mm256_mullo_epi16(target, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
  return _mm256_add_epi16(weighted, kept);
}

// Eight pixels at a time; unpacking and packing stay within each 128-bit half, so the pixels
// come back in their order.
template <bool kBlend>
__attribute__((target("avx2"))) int CopyRowWide(const uint32_t* from, uint32_t* to, int width,
                                                Tint tint, uint32_t kept) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i modulation =
      _mm256_setr_epi16(tint.B, tint.G, tint.R, tint.A, tint.B, tint.G, tint.R, tint.A, tint.B,
                        tint.G, tint.R, tint.A, tint.B, tint.G, tint.R, tint.A);
  const __m256i colour = _mm256_set1_epi32(static_cast<int>(kept));
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    const __m256i target = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + x));
    const __m256i low = CopyFour<kBlend>(_mm256_unpacklo_epi8(source, zero),
                                         _mm256_unpacklo_epi8(target, zero), modulation);
    const __m256i high = CopyFour<kBlend>(_mm256_unpackhi_epi8(source, zero),
                                          _mm256_unpackhi_epi8(target, zero), modulation);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x),
                        _mm256_and_si256(_mm256_packus_epi16(low, high), colour));
  }
  return x;
}
#endif

// Four pixels at a time (eight with AVX2); the rest as above. Only the `kept` bits are written
// (onto a surface without alpha, the top byte is left 0, as SDL leaves it).
template <bool kBlend>
void CopyRow(const uint32_t* from, uint32_t* to, int width, Tint tint, uint32_t kept) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i modulation =
      _mm_setr_epi16(tint.B, tint.G, tint.R, tint.A, tint.B, tint.G, tint.R, tint.A);
  const __m128i colour = _mm_set1_epi32(static_cast<int>(kept));
  int x = 0;
#if defined(BOOTHILL_AVX2_COPIES)
  if (HasAvx2()) x = CopyRowWide<kBlend>(from, to, width, tint, kept);
#endif
  for (; x + 4 <= width; x += 4) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
    const __m128i low = CopyTwo<kBlend>(_mm_unpacklo_epi8(source, zero),
                                        _mm_unpacklo_epi8(target, zero), modulation);
    const __m128i high = CopyTwo<kBlend>(_mm_unpackhi_epi8(source, zero),
                                         _mm_unpackhi_epi8(target, zero), modulation);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                     _mm_and_si128(_mm_packus_epi16(low, high), colour));
  }
  CopyRowScalar<kBlend>(from + x, to + x, width - x, tint, kept);
}
#else
template <bool kBlend>
void CopyRow(const uint32_t* from, uint32_t* to, int width, Tint tint, uint32_t kept) {
  CopyRowScalar<kBlend>(from, to, width, tint, kept);
}
#endif

template <bool kBlend>
void CopyRows(const PixelRows& from, const PixelRows& to, int width, int height, Tint tint,
              uint32_t kept) {
  for (int y = 0; y < height; ++y) CopyRow<kBlend>(from.Row(y), to.Row(y), width, tint, kept);
}

bool TargetFormatFits(const SDL_Surface& target) {
  return target.format->format == SDL_PIXELFORMAT_RGB888 ||
         target.format->format == SDL_PIXELFORMAT_ARGB8888;
}

bool HasAlpha(const SDL_Surface& target) {
  return target.format->format == SDL_PIXELFORMAT_ARGB8888;
}

// SDL's clipping of a scaled copy (its upper scaled blit), to the bit: the source rectangle to
// its surface, the target to the clip, each moved by the other's scale, rounded, clipped again.
bool ClipScaled(SDL_Point source_size, const SDL_Rect& source, const SDL_Rect& target,
                const SDL_Rect& clip, SDL_Rect& final_source, SDL_Rect& final_target) {
  const double scale_w = static_cast<double>(target.w) / source.w;
  const double scale_h = static_cast<double>(target.h) / source.h;
  double src_x0 = source.x, src_y0 = source.y;
  double src_x1 = src_x0 + source.w, src_y1 = src_y0 + source.h;
  double dst_x0 = target.x, dst_y0 = target.y;
  double dst_x1 = dst_x0 + target.w, dst_y1 = dst_y0 + target.h;
  if (src_x0 < 0) dst_x0 -= src_x0 * scale_w, src_x0 = 0;
  if (src_x1 > source_size.x) dst_x1 -= (src_x1 - source_size.x) * scale_w, src_x1 = source_size.x;
  if (src_y0 < 0) dst_y0 -= src_y0 * scale_h, src_y0 = 0;
  if (src_y1 > source_size.y) dst_y1 -= (src_y1 - source_size.y) * scale_h, src_y1 = source_size.y;
  dst_x0 -= clip.x, dst_x1 -= clip.x, dst_y0 -= clip.y, dst_y1 -= clip.y;
  if (dst_x0 < 0) src_x0 -= dst_x0 / scale_w, dst_x0 = 0;
  if (dst_x1 > clip.w) src_x1 -= (dst_x1 - clip.w) / scale_w, dst_x1 = clip.w;
  if (dst_y0 < 0) src_y0 -= dst_y0 / scale_h, dst_y0 = 0;
  if (dst_y1 > clip.h) src_y1 -= (dst_y1 - clip.h) / scale_h, dst_y1 = clip.h;
  dst_x0 += clip.x, dst_x1 += clip.x, dst_y0 += clip.y, dst_y1 += clip.y;
  const auto whole = [](double value) { return static_cast<int>(std::round(value)); };
  final_source = {whole(src_x0), whole(src_y0), whole(src_x1 - src_x0), whole(src_y1 - src_y0)};
  final_target = {whole(dst_x0), whole(dst_y0), whole(dst_x1 - dst_x0), whole(dst_y1 - dst_y0)};
  const SDL_Rect source_whole{0, 0, source_size.x, source_size.y};
  SDL_IntersectRect(&source_whole, &final_source, &final_source);
  SDL_IntersectRect(&clip, &final_target, &final_target);
  return final_target.w > 0 && final_target.h > 0 && final_source.w > 0 && final_source.h > 0;
}

}  // namespace

void CopyModulated(const PixelRows& from, const PixelRows& to, int width, int height, Tint tint,
                   bool blend, bool with_alpha) {
  const uint32_t kept = with_alpha ? 0xFFFFFFFF : kColour;
  if (blend) {
    CopyRows<true>(from, to, width, height, tint, kept);
  } else {
    CopyRows<false>(from, to, width, height, tint, kept);
  }
}

bool ModulatedCopier::Applies(Uint32 texture_format, const SDL_Surface& target, Tint tint,
                              bool scaled) {
  const bool ours = tint.Modulates() || (!scaled && PlainCopiesAvailable());
  return ours && texture_format == SDL_PIXELFORMAT_ARGB8888 && TargetFormatFits(target);
}

void ModulatedCopier::StretchOnto(const PixelRows& source, const SDL_Rect& from,
                                  const PixelRows& target, const SDL_Rect& to, Tint tint,
                                  bool blend, bool with_alpha) {
  const uint32_t kept = with_alpha ? 0xFFFFFFFF : kColour;
  stretch_.Start(source, from, to.w, to.h);
  for (int y = 0; y < to.h; ++y) {
    const uint32_t* stretched = stretch_.Row(y);
    uint32_t* onto = target.Row(to.y + y) + to.x;
    if (blend) {
      CopyRow<true>(stretched, onto, to.w, tint, kept);
    } else {
      CopyRow<false>(stretched, onto, to.w, tint, kept);
    }
  }
}

void ModulatedCopier::Copy(const PixelRows& source, SDL_Point source_size,
                           const SDL_Rect& source_rect, SDL_Surface& target,
                           const SDL_Rect& target_rect, const SDL_Rect& clip, Tint tint,
                           bool blend) {
  const SDL_Rect surface_whole{0, 0, target.w, target.h};
  SDL_Rect bounds{};
  if (!SDL_IntersectRect(&clip, &surface_whole, &bounds)) return;
  const PixelRows to_rows{target.pixels, target.pitch};
  if (source_rect.w == target_rect.w && source_rect.h == target_rect.h) {
    // SDL's plain blit: the target clipped, the source moved with it.
    SDL_Rect drawn{};
    if (!SDL_IntersectRect(&target_rect, &bounds, &drawn)) return;
    const int sx = source_rect.x + drawn.x - target_rect.x;
    const int sy = source_rect.y + drawn.y - target_rect.y;
    if (sx < 0 || sy < 0 || sx + drawn.w > source_size.x || sy + drawn.h > source_size.y) return;
    const PixelRows from{source.Row(sy) + sx, source.Pitch};
    const PixelRows to{to_rows.Row(drawn.y) + drawn.x, target.pitch};
    if (tint.Modulates()) {
      CopyModulated(from, to, drawn.w, drawn.h, tint, blend, HasAlpha(target));
    } else {
      CopyPlain(from, to, drawn.w, drawn.h, blend, HasAlpha(target));
    }
    return;
  }
  SDL_Rect final_source{};
  SDL_Rect final_target{};
  if (!ClipScaled(source_size, source_rect, target_rect, bounds, final_source, final_target)) {
    return;
  }
  StretchOnto(source, final_source, to_rows, final_target, tint, blend, HasAlpha(target));
}

}  // namespace sdl
