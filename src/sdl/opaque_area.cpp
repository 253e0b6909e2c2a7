#include "sdl/opaque_area.h"

#include <cstdint>
#include <vector>

namespace sdl {
namespace {

struct Column {
  int Start = 0;   // the leftmost column the bar of this height reaches
  int Height = 0;  // of opaque pixels ending at the current row
};

// The largest rectangle of pixels whose alpha bits are all `wanted` (under the mask).
SDL_Rect LargestRectOf(const SDL_Surface& surface, uint32_t wanted) {
  const uint32_t alpha = surface.format->Amask;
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

bool HasAlpha(const SDL_Surface& surface) {
  return surface.format->BytesPerPixel == 4 && surface.format->Amask != 0;
}

}  // namespace

SDL_Rect LargestOpaqueRect(const SDL_Surface& surface) {
  if (!HasAlpha(surface)) return {0, 0, surface.w, surface.h};
  return LargestRectOf(surface, surface.format->Amask);
}

SDL_Rect LargestClearRect(const SDL_Surface& surface) {
  if (!HasAlpha(surface)) return {0, 0, 0, 0};
  return LargestRectOf(surface, 0);
}

}  // namespace sdl
