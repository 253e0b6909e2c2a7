// The art workers' own rules: a raster converted in nanosvg's buffer has the pixels of a
// converted copy, a request made ahead and then wanted comes back with its pixels, and rasters
// of a screen's size made one at a time still all come back.
#include "sdl/raster_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace sdl {
namespace {

// Colours of every channel and half-transparent edges, so a byte put in the wrong place shows.
const std::string kBadge =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect width="20" height="10" fill="#3080c0" fill-opacity="0.5"/>)"
    R"(<circle cx="6" cy="5" r="4" fill="#e02040"/><circle cx="14" cy="5" r="3.3" fill="#20d060"/>)"
    R"(</svg>)";

bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) return false;
  for (int y = 0; y < a.h; ++y) {
    const auto* row_a = static_cast<const unsigned char*>(a.pixels) + y * a.pitch;
    const auto* row_b = static_cast<const unsigned char*>(b.pixels) + y * b.pitch;
    if (std::memcmp(row_a, row_b, static_cast<std::size_t>(a.w) * 4) != 0) return false;
  }
  return true;
}

TEST(RasterPool, AConversionInPlaceHasTheConvertedCopysPixelsInTheSameBuffer) {
  struct Size {
    int Width;
    int Height;
  };
  // As drawn, and stretched out of the picture's shape (a raster of its own).
  for (const Size size : {Size{160, 80}, Size{97, 80}}) {
    SCOPED_TRACE(size.Width);
    SurfacePtr drawn =
        StretchedToSize(RasteriseSvg(kBadge, size.Width, size.Height), size.Width, size.Height);
    ASSERT_TRUE(drawn);
    const SurfacePtr copied = InRasterFormat(*drawn);
    const void* buffer = drawn->pixels;
    const SurfacePtr in_place = InRasterFormat(std::move(drawn));
    ASSERT_TRUE(copied);
    ASSERT_TRUE(in_place);
    EXPECT_EQ(in_place->pixels, buffer);
    EXPECT_TRUE(SamePixels(*in_place, *copied));
  }
}

TEST(RasterPool, ARequestMadeAheadThenWantedComesBackWithItsPixels) {
  RasterPool pool(0);  // on the calling thread: the request is surely still queued
  pool.Submit(1, kBadge, 64, 32, /*wanted=*/false);
  pool.Submit(2, kBadge, 64, 32, /*wanted=*/false);
  pool.Want(2);
  std::map<uint64_t, RasterPool::Result> finished;
  for (int call = 0; call < 10 && finished.size() < 2; ++call) finished.merge(pool.TakeFinished());
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[1].Surface) << "made ahead only";
  ASSERT_TRUE(finished[2].Surface);
  EXPECT_EQ(finished[2].Surface->w, 64);
}

TEST(RasterPool, RastersOfAScreensSizeMadeOneAtATimeAllComeBack) {
  RasterPool pool(2);
  // Three of a screen's size, each over the bound, among small ones.
  pool.Submit(1, kBadge, 2048, 1024);
  pool.Submit(2, kBadge, 2048, 1024, /*wanted=*/false);
  pool.Submit(3, kBadge, 64, 32);
  pool.Submit(4, kBadge, 2048, 1024);
  pool.Submit(5, kBadge, 64, 32);
  std::map<uint64_t, RasterPool::Result> finished;
  for (int call = 0; call < 2000 && finished.size() < 5; ++call) {
    finished.merge(pool.TakeFinished());
    if (finished.size() < 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(finished.size(), 5u);
  for (const uint64_t id : {1u, 4u}) {
    ASSERT_TRUE(finished[id].Surface) << id;
    EXPECT_EQ(finished[id].Surface->w, 2048) << id;
  }
}

}  // namespace
}  // namespace sdl
