// SDL's linear stretch (SDL_SoftStretchLinear as it runs on an x86 processor), made one row of
// the stretched picture at a time, so a scaled copy never fills a buffer the size of its target.
//
// Rules it keeps:
// - The pixels are SDL's, to the bit: the same fixed-point steps and the same edges (the first
//   and last rows and columns held where SDL holds them), and each channel the same one rounding
//   of its four weighted texels. That sum does not depend on the order of its two passes, so
//   here each source row is first stretched across (once, and kept while the rows below reach
//   it: a sign at fifty times its size makes each row of texels fifty rows of pixels), then
//   two such rows are weighted into the row asked for.
// - A source one texel wide or high is read only within itself, where SDL reads beyond it with
//   a weight of nothing.
// - Everything it uses is kept between stretches, so a warm one allocates nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "sdl/pixel_rows.h"

namespace sdl {

class LinearStretch {
 public:
  // Prepares the stretch of the part `from` of ARGB8888 `source` to `width` by `height`.
  void Start(const PixelRows& source, const SDL_Rect& from, int width, int height);
  // Row `y` (0 to height - 1) of the stretched picture, `width` pixels, valid until the next
  // call. Rows are cheapest asked for in order.
  const uint32_t* Row(int y);

 private:
  // The texels a step of the stretch reads, and their weights out of 128.
  struct Step {
    int First = 0;
    int Second = 0;
    uint16_t FirstWeight = 128;
    uint16_t SecondWeight = 0;
  };
  // A source row stretched across: four channels of 16 bits a pixel, each weighted twice.
  struct Across {
    int SourceRow = -1;
    std::vector<uint16_t> Channels;
  };
  // The source row stretched across, made in the slot not holding `keep` where it is not kept.
  const std::vector<uint16_t>& StretchedAcross(int source_row, int keep);

  PixelRows source_{};
  int width_ = 0;
  std::vector<Step> columns_;
  std::vector<int16_t> column_weights_;  // eight a column: its first texel's, its second's
  bool single_column_ = false;
  std::vector<Step> rows_;
  Across across_[2];
  std::vector<uint32_t> row_;
  Step row_step_{-1, -1, 0, 0};  // the step row_ was made by: the next row may be the same
};

}  // namespace sdl
