#include "sdl/opaque_area.h"

#include "sdl/raster_store.h"

#include <algorithm>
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
    return 0xFF000000u;  // ARGB8888 is a packed format: alpha is the word's top byte
  }
  return surface.format->BytesPerPixel == 4 ? surface.format->Amask : 0;
}

}  // namespace

SDL_Rect LargestOpaqueRect(const SDL_Surface& surface) {
  const uint32_t alpha = AlphaMask(surface);
  if (alpha == 0) return {0, 0, surface.w, surface.h};
  return LargestRectOf(surface, alpha, alpha);
}

namespace {

constexpr int kTile = 32;

// Whether any pixel of the tile has alpha: an inked tile is usually told by its first pixels.
bool TileHasInk(const SDL_Surface& surface, uint32_t alpha, int left, int top) {
  const int right = std::min(left + kTile, surface.w);
  const int bottom = std::min(top + kTile, surface.h);
  const auto* pixels = static_cast<const uint8_t*>(surface.pixels);
  for (int y = top; y < bottom; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch);
    for (int x = left; x < right; ++x) {
      if ((row[x] & alpha) != 0) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<SDL_Rect>> InkTiles(const SDL_Surface& surface) {
  const uint32_t alpha = AlphaMask(surface);
  if (alpha == 0) return std::nullopt;
  std::vector<SDL_Rect> runs;
  int64_t inked = 0;
  const int64_t tiles =
      int64_t{(surface.w + kTile - 1) / kTile} * ((surface.h + kTile - 1) / kTile);
  for (int top = 0; top < surface.h; top += kTile) {
    const int height = std::min(kTile, surface.h - top);
    for (int left = 0; left < surface.w; left += kTile) {
      if (!TileHasInk(surface, alpha, left, top)) continue;
      ++inked;
      const int width = std::min(kTile, surface.w - left);
      SDL_Rect* last = runs.empty() ? nullptr : &runs.back();
      if (last != nullptr && last->y == top && last->x + last->w == left) {
        last->w += width;  // the run goes on
      } else {
        runs.push_back({left, top, width, height});
      }
    }
  }
  // Mostly inked, the list would cost more than it saves.
  constexpr std::size_t kMostRuns = 64;
  if (inked * 4 > tiles * 3 || runs.size() > kMostRuns) return std::nullopt;
  return runs;
}

SDL_Rect LargestClearRect(const SDL_Surface& surface) {
  const uint32_t alpha = AlphaMask(surface);
  if (alpha == 0) return {0, 0, 0, 0};
  return LargestRectOf(surface, alpha, 0);
}

}  // namespace sdl
