#include "sdl/opaque_area.h"

#include "sdl/raster_store.h"

#include <cstdint>
#include <vector>

namespace sdl {
namespace {

struct Column {
  int Start = 0;   // the leftmost column the bar of this height reaches
  int Height = 0;  // of opaque pixels ending at the current row
};

// The largest rectangle of pixels whose alpha bits are all `wanted` (under the mask).
SDL_Rect LargestRectOf(const SDL_Surface& surface, uint32_t alpha, uint32_t wanted) {
  std::vector<int> heights(static_cast<std::size_t>(surface.w), 0);
  std::vector<Column> stack;
  stack.reserve(heights.size() + 1);
  SDL_Rect best{0, 0, 0, 0};
  int64_t best_area = 0;
  const auto consider = [&](int left, int right, int height, int bottom_row) {
    const int64_t area = int64_t{right - left} * height;
    if (area > best_area) {
      best_area = area;
      best = {left, bottom_row - height + 1, right - left, height};
    }
  };
  const auto* pixels = static_cast<const uint8_t*>(surface.pixels);
  for (int y = 0; y < surface.h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch);
    stack.clear();
    for (int x = 0; x <= surface.w; ++x) {
      int height = 0;
      if (x < surface.w) {
        int& column = heights[static_cast<std::size_t>(x)];
        column = (row[x] & alpha) == wanted ? column + 1 : 0;
        height = column;
      }
      int start = x;
      while (!stack.empty() && stack.back().Height >= height) {
        consider(stack.back().Start, x, stack.back().Height, y);
        start = stack.back().Start;
        stack.pop_back();
      }
      if (height > 0) stack.push_back({start, height});
    }
  }
  return best;
}

// The alpha bits of a 32-bit pixel, or 0 where the surface has none. Our rasters' format is
// known by its address, so a worker need not read what SDL shares (raster_store.h).
uint32_t AlphaMask(const SDL_Surface& surface) {
  if (RasterPixelFormat() != nullptr && surface.format == RasterPixelFormat()) {
    return SDL_BYTEORDER == SDL_BIG_ENDIAN ? 0x000000FFu : 0xFF000000u;
  }
  return surface.format->BytesPerPixel == 4 ? surface.format->Amask : 0;
}

}  // namespace

SDL_Rect LargestOpaqueRect(const SDL_Surface& surface) {
  const uint32_t alpha = AlphaMask(surface);
  if (alpha == 0) return {0, 0, surface.w, surface.h};
  return LargestRectOf(surface, alpha, alpha);
}

SDL_Rect LargestClearRect(const SDL_Surface& surface) {
  const uint32_t alpha = AlphaMask(surface);
  if (alpha == 0) return {0, 0, 0, 0};
  return LargestRectOf(surface, alpha, 0);
}

}  // namespace sdl
