/*
 * Copies or blends a rectangle of 32-bit pixels row by row. CopyPlain() gives each row first to a
 * wide loop where the processor has one, which returns how many pixels it finished, and then to
 * the scalar loop for the rest, or for the whole row. Both must give the same bits for a pixel, or
 * a picture's last columns would differ from the others.
 */
#include "sdl/plain_copy.h"

#include <SDL.h>

#include <cstdint>
#include <initializer_list>

#include "sdl/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BOOTHILL_PLAIN_COPIES 1
#endif

namespace sdl {
namespace {

constexpr uint32_t kColour = 0x00FFFFFF;

void CopyRowScalar(const uint32_t* from, uint32_t* to, int width, uint32_t kept) {
  for (int x = 0; x < width; ++x) to[x] = from[x] & kept;
}

// SDL's MMX blend of one pixel, with its two shortcuts.
void BlendRowScalar(const uint32_t* from, uint32_t* to, int width) {
  for (int x = 0; x < width; ++x) {
    const uint32_t source = from[x];
    const uint32_t alpha = source >> 24;
    if (alpha == 0) continue;
    // Needed for more than speed: the sum below would turn a solid 255 into 255 x 255 / 256 = 254.
    if (alpha == 255) {
      to[x] = source;
      continue;
    }
    const uint32_t target = to[x];
    uint32_t blended = 0;
    for (const int shift : {0, 8, 16, 24}) {
      const uint32_t weight = shift == 24 ? 255 : alpha;
      // Each product is cut down before the sum, and the sum is at most 254, so no channel carries
      // into the next. At alpha 128, 200 over 100 gives 100 + 49 = 149.
      const uint32_t channel = (((source >> shift) & 0xFF) * weight >> 8) +
                               (((target >> shift) & 0xFF) * (255 - alpha) >> 8);
      blended |= channel << shift;
    }
    to[x] = blended;
  }
}

#if defined(BOOTHILL_PLAIN_COPIES)
__attribute__((target("avx2"))) int CopyRowWide(const uint32_t* from, uint32_t* to, int width,
                                                uint32_t kept) {
  const __m256i colour = _mm256_set1_epi32(static_cast<int>(kept));
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_and_si256(source, colour));
  }
  return x;
}

// Four pixels' channels as 16-bit lanes (B, G, R, A each), blended as SDL's MMX loop blends.
__attribute__((target("avx2"))) inline __m256i BlendFour(__m256i source, __m256i target) {
  const __m256i alpha = _mm256_shufflehi_epi16(
      _mm256_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  // The alpha channel is weighted by 255, the colours by the alpha.
  const __m256i source_weight =
      _mm256_or_si256(alpha, _mm256_set1_epi64x(static_cast<int64_t>(0x00FF000000000000)));
  // For 0 to 255, alpha xor 255 is 255 - alpha. Products reach 65025 at most, so they fit an
  // unsigned 16-bit lane, and the shifts must be logical ones.
  const __m256i target_weight = _mm256_xor_si256(alpha, _mm256_set1_epi16(0xFF));
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(source, source_weight), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(target, target_weight), 8));
}

__attribute__((target("avx2"))) int BlendRowWide(const uint32_t* from, uint32_t* to, int width) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i solid_alpha = _mm256_set1_epi32(255);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    const __m256i target = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + x));
    // Unpacking works within each 128-bit half, so low holds pixels 0, 1, 4, 5 and high 2, 3, 6,
    // 7; the pack below also works by halves and restores their order.
    const __m256i low =
        BlendFour(_mm256_unpacklo_epi8(source, zero), _mm256_unpacklo_epi8(target, zero));
    const __m256i high =
        BlendFour(_mm256_unpackhi_epi8(source, zero), _mm256_unpackhi_epi8(target, zero));
    const __m256i alpha = _mm256_srli_epi32(source, 24);
    __m256i blended = _mm256_packus_epi16(low, high);
    // The scalar loop's two shortcuts, as masks that pick whole pixels after all eight are
    // blended.
    blended = _mm256_blendv_epi8(blended, source, _mm256_cmpeq_epi32(alpha, solid_alpha));
    blended = _mm256_blendv_epi8(blended, target, _mm256_cmpeq_epi32(alpha, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), blended);
  }
  return x;
}
#endif

}  // namespace

bool PlainCopiesAvailable() {
#if defined(BOOTHILL_PLAIN_COPIES)
  static const bool available = HasAvx2() && SDL_Has3DNow() == SDL_FALSE;
  return available;
#else
  return false;
#endif
}

void CopyPlain(const PixelRows& from, const PixelRows& to, int width, int height, bool blend,
               bool with_alpha) {
  // Counts only when copying over: a blend writes the top byte either way.
  const uint32_t kept = with_alpha ? 0xFFFFFFFF : kColour;
  for (int y = 0; y < height; ++y) {
    const uint32_t* source = from.Row(y);
    uint32_t* target = to.Row(y);
    int x = 0;
#if defined(BOOTHILL_PLAIN_COPIES)
    if (PlainCopiesAvailable()) {
      x = blend ? BlendRowWide(source, target, width) : CopyRowWide(source, target, width, kept);
    }
#endif
    // At a width of 19 the wide loop returns 16, leaving 3 pixels here.
    if (blend) {
      BlendRowScalar(source + x, target + x, width - x);
    } else {
      CopyRowScalar(source + x, target + x, width - x, kept);
    }
  }
}

}  // namespace sdl
