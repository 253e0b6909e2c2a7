// The row-at-a-time stretch makes SDL_SoftStretchLinear's pixels, to the bit: each case stretched
// both ways from the same random art, every row compared.
#include "sdl/linear_stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sdl/sdl_handles.h"

namespace sdl {
namespace {

// Each texel takes one draw from the generator, alpha byte included, so no two neighbours are
// likely to match and a wrong weight or a shifted texel shows. Rows are found through the pitch,
// since SDL may pad a row beyond width * 4 bytes.
SurfacePtr RandomArt(int width, int height, std::mt19937& random) {
  SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(art->pixels) + y * art->pitch);
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint32_t>(random());
  }
  return art;
}

TEST(LinearStretchTest, MakesSdlsRowsForEveryShapeOfStretch) {
  struct Case {
    const char* Name;
    SDL_Rect From;  // within 40 x 30 art
    int Width, Height;
  };
  // The one-texel parts have no neighbour inside the part to blend with. The one at x = 39 is also
  // the art's last column (39 + 1 = 40), so a step to the right would leave the row.
  const std::vector<Case> cases = {
      {"grown", {0, 0, 40, 30}, 97, 71},
      {"shrunk", {0, 0, 40, 30}, 13, 9},
      {"grown across, shrunk down", {0, 0, 40, 30}, 120, 11},
      {"part of the art, fifty times its size", {17, 11, 3, 2}, 150, 100},
      {"one texel wide and high", {5, 6, 1, 1}, 37, 23},
      {"one texel wide, shrunk down", {39, 0, 1, 30}, 8, 7},
      {"the same size", {2, 3, 20, 10}, 20, 10},
  };
  // A fixed seed gives the same art on each run, while the generator runs on from case to case.
  std::mt19937 random(61);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const SurfacePtr art = RandomArt(40, 30, random);
    SurfacePtr by_sdl(
        SDL_CreateRGBSurfaceWithFormat(0, c.Width, c.Height, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Rect into{0, 0, c.Width, c.Height};
    ASSERT_EQ(SDL_SoftStretchLinear(art.get(), &c.From, by_sdl.get(), &into), 0);

    LinearStretch stretch;
    stretch.Start({art->pixels, art->pitch}, c.From, c.Width, c.Height);
    int differ = 0;
    for (int y = 0; y < c.Height; ++y) {
      // Each row is compared before the next is asked for, so the test does not need an earlier
      // row's pointer to stay good.
      const uint32_t* ours = stretch.Row(y);
      const auto* theirs = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(by_sdl->pixels) + y * by_sdl->pitch);
      for (int x = 0; x < c.Width; ++x) differ += ours[x] != theirs[x];
    }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace sdl
