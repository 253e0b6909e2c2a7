#include "sdl/linear_stretch.h"

#include <algorithm>

#include "sdl/cpu_features.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace sdl {
namespace {

constexpr int kPrecision = 7;  // SDL's: weights out of 128, two of them rounded away as one
constexpr int kOne = 1 << kPrecision;

// SDL's placing of `to` steps over `from` texels, in 16.16 fixed point: where the first lands,
// the step, and how many at each end are held at the edge (before the first texel's centre,
// past the last but one).
struct Scaler {
  int Start = 0;
  int Advance = 0;
  int HeldBefore = 0;
  int HeldAfter = 0;
};

Scaler ScalerFor(int from, int to) {
  Scaler scaler;
  scaler.Advance =
      static_cast<int>((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to));
  // The first step's centre in source texels, rounded as SDL rounds it (to match pixman).
  const int64_t low = int64_t{scaler.Advance} * ((1 << 16) / 2);
  scaler.Start = static_cast<int>((low + 0x8000) >> 16) - (1 << 16) / 2;
  int64_t at = scaler.Start;
  for (int i = 0; i < to; ++i, at += scaler.Advance) {
    if (at < 0) {
      ++scaler.HeldBefore;
    } else if (static_cast<int>(static_cast<uint32_t>(at) >> 16) > from - 2) {
      ++scaler.HeldAfter;
    }
  }
  return scaler;
}

// Every step of a stretch from `from` texels to `to`, its texels kept within the source (SDL
// reads one past an edge only with a weight of nothing).
template <typename Step>
void StepsFor(int from, int to, std::vector<Step>& steps) {
  const Scaler scaler = ScalerFor(from, to);
  steps.resize(static_cast<std::size_t>(to));
  const auto within = [from](int texel) { return std::clamp(texel, 0, from - 1); };
  int64_t at = scaler.Start;
  for (int i = 0; i < to; ++i, at += scaler.Advance) {
    Step& step = steps[static_cast<std::size_t>(i)];
    if (i < scaler.HeldBefore) {
      step = {0, within(1), kOne, 0};
    } else if (i >= to - scaler.HeldAfter) {
      step = {within(from - 2), within(from - 1), 0, kOne};
    } else {
      const auto fixed = static_cast<uint32_t>(at);
      const auto fraction = static_cast<uint16_t>((fixed >> (16 - kPrecision)) & (kOne - 1));
      const int texel = static_cast<int>(fixed >> 16);
      step = {texel, within(texel + 1), static_cast<uint16_t>(kOne - fraction), fraction};
    }
  }
}

#if defined(__SSE2__)
// Two neighbouring texels weighted into one pixel's four 16-bit channels; `weights` holds the
// first's weight four times, then the second's.
inline void WeighAcross(const uint32_t* pair, const int16_t* weights, uint16_t* out) {
  const __m128i texels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair));
  const __m128i weighed =
      _mm_mullo_epi16(_mm_unpacklo_epi8(texels, _mm_setzero_si128()),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                   _mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)));
}
#else
inline void WeighAcross(const uint32_t* pair, const int16_t* weights, uint16_t* out) {
  for (int channel = 0; channel < 4; ++channel) {
    const uint32_t first = (pair[0] >> (8 * channel)) & 0xFF;
    const uint32_t second = (pair[1] >> (8 * channel)) & 0xFF;
    out[channel] = static_cast<uint16_t>(first * static_cast<uint32_t>(weights[0]) +
                                         second * static_cast<uint32_t>(weights[4]));
  }
}
#endif

// One channel of two rows stretched across, weighted into the pixel: SDL's single rounding.
inline uint32_t WeighDown(uint16_t upper, uint16_t lower, uint32_t upper_weight,
                          uint32_t lower_weight) {
  return (upper * upper_weight + lower * lower_weight) >> (2 * kPrecision);
}

int WeighDownScalar(const uint16_t* upper, const uint16_t* lower, int from, int width,
                    uint32_t upper_weight, uint32_t lower_weight, uint32_t* out) {
  for (int x = from; x < width; ++x) {
    uint32_t pixel = 0;
    for (int channel = 0; channel < 4; ++channel) {
      const std::size_t at = static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(channel);
      pixel |= WeighDown(upper[at], lower[at], upper_weight, lower_weight) << (8 * channel);
    }
    out[x] = pixel;
  }
  return width;
}

#if defined(__x86_64__) || defined(__i386__)
#define BOOTHILL_AVX2_STRETCH 1
// Four pixels' channels of two rows weighted down: pixels x, x+1 | x+2, x+3, in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i WeighDownFour(const uint16_t* upper,
                                                             const uint16_t* lower,
                                                             __m256i weights) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower));
  const __m256i low =
      _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights), 2 * kPrecision);
  const __m256i high =
      _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights), 2 * kPrecision);
  return _mm256_packs_epi32(low, high);
}

// Eight pixels at a time on a processor with AVX2; returns how many were made.
__attribute__((target("avx2"))) int WeighDownWide(const uint16_t* upper, const uint16_t* lower,
                                                  int width, uint32_t upper_weight,
                                                  uint32_t lower_weight, uint32_t* out) {
  const __m256i weights = _mm256_set1_epi32(static_cast<int>(upper_weight | lower_weight << 16));
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i packed =
        _mm256_packus_epi16(WeighDownFour(upper + 4 * x, lower + 4 * x, weights),
                            WeighDownFour(upper + 4 * x + 16, lower + 4 * x + 16, weights));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
  }
  return x;
}

#endif

}  // namespace

void LinearStretch::Start(const PixelRows& source, const SDL_Rect& from, int width, int height) {
  source_ = {source.Row(from.y) + from.x, source.Pitch};
  width_ = width;
  StepsFor(from.w, width, columns_);
  StepsFor(from.h, height, rows_);
  // Each column reads a texel and the one after it (both the same where the source is one
  // texel wide), weighed as given here once for every row.
  single_column_ = from.w < 2;
  column_weights_.resize(columns_.size() * 8);
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    for (int channel = 0; channel < 4; ++channel) {
      column_weights_[x * 8 + static_cast<std::size_t>(channel)] =
          static_cast<int16_t>(columns_[x].FirstWeight);
      column_weights_[x * 8 + 4 + static_cast<std::size_t>(channel)] =
          static_cast<int16_t>(columns_[x].SecondWeight);
    }
  }
  for (Across& across : across_) {
    across.SourceRow = -1;
    across.Channels.resize(static_cast<std::size_t>(width) * 4);
  }
  row_.resize(static_cast<std::size_t>(width));
  row_step_ = {-1, -1, 0, 0};
}

const std::vector<uint16_t>& LinearStretch::StretchedAcross(int source_row, int keep) {
  for (const Across& across : across_) {
    if (across.SourceRow == source_row) return across.Channels;
  }
  Across& across = across_[across_[0].SourceRow == keep ? 1 : 0];
  across.SourceRow = source_row;
  const uint32_t* texels = source_.Row(source_row);
  uint16_t* out = across.Channels.data();
  const int16_t* weights = column_weights_.data();
  if (single_column_) {
    // A source one texel wide: both weights fall on it (see Start).
    const uint32_t pair[2] = {texels[0], texels[0]};
    for (std::size_t x = 0; x < columns_.size(); ++x, out += 4, weights += 8) {
      WeighAcross(pair, weights, out);
    }
    return across.Channels;
  }
  for (const Step& column : columns_) {
    WeighAcross(texels + column.First, weights, out);
    out += 4;
    weights += 8;
  }
  return across.Channels;
}

const uint32_t* LinearStretch::Row(int y) {
  const Step& step = rows_[static_cast<std::size_t>(y)];
  const bool same = step.First == row_step_.First && step.Second == row_step_.Second &&
                    step.FirstWeight == row_step_.FirstWeight;
  if (same) return row_.data();
  row_step_ = step;
  const uint16_t* upper = StretchedAcross(step.First, step.Second).data();
  const uint16_t* lower = StretchedAcross(step.Second, step.First).data();
  int x = 0;
#if defined(BOOTHILL_AVX2_STRETCH)
  if (HasAvx2()) {
    x = WeighDownWide(upper, lower, width_, step.FirstWeight, step.SecondWeight, row_.data());
  }
#endif
  WeighDownScalar(upper, lower, x, width_, step.FirstWeight, step.SecondWeight, row_.data());
  return row_.data();
}

}  // namespace sdl
