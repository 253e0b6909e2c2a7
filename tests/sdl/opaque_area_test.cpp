// The solid and the empty rectangles of a raster, found on small drawn masks.
#include "sdl/opaque_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/sdl_handles.h"

namespace sdl {
namespace {

// A surface from rows of '#' (opaque), '.' (transparent) and '+' (half see-through).
SurfacePtr FromMask(const std::vector<std::string>& rows) {
  // The mask needs at least one row, and each row must be as long as the first, because the width
  // is taken from that one and the loop below indexes the others by it.
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows.front().size());
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < height; ++y) {
    // The pitch counts bytes and may include padding, so the step down to row y is made on a byte
    // pointer before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < width; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      // Alpha alone tells the three marks apart; the colour is the same for each, so a '.' pixel
      // still has colour in it.
      const uint8_t alpha = c == '#' ? 255 : c == '+' ? 128 : 0;
      row[x] = SDL_MapRGBA(surface->format, 10, 20, 30, alpha);
    }
  }
  return surface;
}

struct Case {
  const char* what;
  std::vector<std::string> mask;
  SDL_Rect solid;
  SDL_Rect clear;
};

TEST(OpaqueArea, FindsTheLargestSolidAndEmptyRectangles) {
  // Area decides: with rounded corners the middle columns give 4x4 = 16 against 6x2 = 12 for the
  // full rows. Among equals the uppermost, then leftmost is expected: the frame's top row rather
  // than its bottom one, both 6x1.
  const Case cases[] = {
      {"all solid", {"###", "###"}, {0, 0, 3, 2}, {0, 0, 0, 0}},
      {"all empty", {"...", "..."}, {0, 0, 0, 0}, {0, 0, 3, 2}},
      {"rounded corners", {".####.", "######", "######", ".####."}, {1, 0, 4, 4}, {0, 0, 1, 1}},
      {"a frame round a hole",
       {"######", "#....#", "#....#", "######"},
       {0, 0, 6, 1},
       {1, 1, 4, 2}},
      {"half see-through is neither", {"++++", "+##+", "++++"}, {1, 1, 2, 1}, {0, 0, 0, 0}},
      {"a tall block beats a wide strip",
       {"##....", "##....", "##....", "######"},
       {0, 0, 2, 4},
       {2, 0, 4, 3}},
  };
  for (const Case& c : cases) {
    SurfacePtr surface = FromMask(c.mask);
    const SDL_Rect solid = LargestOpaqueRect(*surface);
    const SDL_Rect clear = LargestClearRect(*surface);
    EXPECT_TRUE(SDL_RectEquals(&solid, &c.solid))
        << c.what << ": solid " << solid.x << "," << solid.y << " " << solid.w << "x" << solid.h;
    // A zero width on both sides is enough for "nothing clear", whatever the other fields hold;
    // the solid rectangle above must match in all four.
    const bool clear_matches = (clear.w == 0 && c.clear.w == 0) || SDL_RectEquals(&clear, &c.clear);
    EXPECT_TRUE(clear_matches) << c.what << ": clear " << clear.x << "," << clear.y << " "
                               << clear.w << "x" << clear.h;
  }
}

// Ink is found by whole tiles of 32 pixels, a row of tiles at a time.
TEST(OpaqueArea, InkIsFoundTileByTileOnlyWhereItIsSparse) {
  std::vector<std::string> speck(64, std::string(128, '.'));
  speck[40][70] = '+';  // one faint pixel, in the tile at 64, 32
  // Set second but expected first in the list, since its tile lies in the upper row of the 4 by 2
  // tiles.
  speck[5][100] = '#';  // and one in the tile at 96, 0
  const auto ink = InkTiles(*FromMask(speck));
  ASSERT_TRUE(ink.has_value());
  ASSERT_EQ(ink->size(), 2u);
  const SDL_Rect first{96, 0, 32, 32};
  const SDL_Rect second{64, 32, 32, 32};
  EXPECT_TRUE(SDL_RectEquals(&(*ink)[0], &first));
  EXPECT_TRUE(SDL_RectEquals(&(*ink)[1], &second));

  // A blank surface gives a list with no tiles, which differs from no list at all. At 40 pixels a
  // side, the tiles at the right and bottom edges are only 8 pixels wide or high.
  const auto none = InkTiles(*FromMask(std::vector<std::string>(40, std::string(40, '.'))));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(InkTiles(*FromMask(std::vector<std::string>(40, std::string(40, '#')))))
      << "inked throughout: no list";
}

TEST(OpaqueArea, ASurfaceWithoutAlphaIsSolidThroughout) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 24, SDL_PIXELFORMAT_RGB24));
  const SDL_Rect solid = LargestOpaqueRect(*surface);
  const SDL_Rect whole{0, 0, 7, 5};
  EXPECT_TRUE(SDL_RectEquals(&solid, &whole));
  EXPECT_EQ(LargestClearRect(*surface).w, 0);
}

}  // namespace
}  // namespace sdl
