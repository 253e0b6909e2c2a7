// Plain copies leave every word of the screen as SDL_BlitSurface leaves it, its top byte
// included: copied over or blended, onto a window's surface without alpha (whose top bytes SDL's
// blend may have set) or a group's picture with it, on every kind of alpha, at every width (the
// vector loop's tail included).
#include "sdl/plain_copy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "sdl/sdl_handles.h"

namespace sdl {
namespace {

SurfacePtr RandomSurface(std::mt19937& random, int width, int height, Uint32 format) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  for (int i = 0; i < width * height; ++i) {
    const uint32_t roll = random() % 4;
    // Clear, solid and all between; a screen's top byte 0 (as a copy leaves it) or not.
    const uint32_t top = roll == 0 ? 0 : roll == 1 ? 255 : random() & 0xFF;
    pixels[i] = top << 24 | (random() & 0x00FFFFFFu);
  }
  return surface;
}

// One copy both ways onto two copies of one screen.
void Check(std::mt19937& random, Uint32 screen, bool blend, int width) {
  constexpr int kHeight = 3;
  const SurfacePtr art = RandomSurface(random, width, kHeight, SDL_PIXELFORMAT_ARGB8888);
  const SurfacePtr by_sdl = RandomSurface(random, width + 2, kHeight, screen);
  SurfacePtr by_us(SDL_DuplicateSurface(by_sdl.get()));
  SDL_SetSurfaceBlendMode(art.get(), blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_Rect at{1, 0, width, kHeight};
  ASSERT_EQ(SDL_BlitSurface(art.get(), nullptr, by_sdl.get(), &at), 0);

  const PixelRows onto{static_cast<uint32_t*>(by_us->pixels) + 1, by_us->pitch};
  CopyPlain({art->pixels, art->pitch}, onto, width, kHeight, blend,
            screen == SDL_PIXELFORMAT_ARGB8888);
  const auto* expected = static_cast<const uint32_t*>(by_sdl->pixels);
  const auto* drawn = static_cast<const uint32_t*>(by_us->pixels);
  const int words = (width + 2) * kHeight;
  EXPECT_TRUE(std::equal(expected, expected + words, drawn));
}

TEST(PlainCopyTest, LeavesTheScreenAsSdlsBlitDoes) {
  if (!PlainCopiesAvailable()) GTEST_SKIP() << "SDL's own loops copy on this processor";
  std::mt19937 random(77);
  for (const Uint32 screen : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    for (const bool blend : {false, true}) {
      for (int width = 1; width <= 21; ++width) {
        SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(screen) << ", "
                                        << (blend ? "blended" : "copied") << ", width " << width);
        Check(random, screen, blend, width);
      }
    }
  }
}

}  // namespace
}  // namespace sdl
