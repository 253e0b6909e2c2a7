// The art workers as the game uses them with its closing check: a raster waited for is made
// by a worker even when every other worker is busy, and once the game is closing nothing is
// waited for. The check is the pool's own, and the picture cache hands its own to its pool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "sdl/picture_cache.h"
#include "sdl/raster_pool.h"

namespace sdl {
namespace {

// Twice as wide as tall, as every raster asked of it below.
const std::string kPlank =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect width="20" height="10" fill="#c03020"/></svg>)";

class RasterPoolClosing : public ::testing::Test {
 protected:
  RasterPool::ClosingCheck Check() {
    return [this] { return closing_; };
  }
  bool closing_ = false;
};

TEST_F(RasterPoolClosing, ARasterWaitedForIsMadeWhileTheWorkersAreBusy) {
  RasterPool pool(1, nullptr, Check());
  pool.Submit(1, kPlank, 4000, 2000);  // keeps the one worker busy
  pool.Submit(2, kPlank, 64, 32);
  const RasterPool::Result result = pool.Wait(2);
  ASSERT_TRUE(result.Surface);
  EXPECT_EQ(result.Surface->w, 64);
  EXPECT_EQ(result.Surface->h, 32);
  const RasterPool::Result big = pool.Wait(1);
  ASSERT_TRUE(big.Surface);
  EXPECT_EQ(big.Surface->w, 4000);
}

TEST_F(RasterPoolClosing, ClosingGivesBlankRastersAtOnce) {
  RasterPool pool(1, nullptr, Check());
  pool.Submit(1, kPlank, 4000, 2000);
  pool.Submit(2, kPlank, 4000, 2000);
  closing_ = true;
  for (const uint64_t id : {2u, 1u}) {  // one queued, one under way (or done)
    SCOPED_TRACE(id);
    const RasterPool::Result result = pool.Wait(id);
    ASSERT_TRUE(result.Surface);
    EXPECT_EQ(result.Surface->w, 1);
    EXPECT_EQ(result.Surface->h, 1);
    EXPECT_FALSE(result.Shape.Opaque);
    EXPECT_EQ(*static_cast<const uint32_t*>(result.Surface->pixels), 0u);  // drawn as nothing
    EXPECT_FALSE(result.Unsaved) << "never kept on disk";
  }
  // Closing is for good: a check that says otherwise later is not asked again.
  closing_ = false;
  pool.Submit(3, kPlank, 20, 10);
  EXPECT_EQ(pool.Wait(3).Surface->w, 1);
}

// Without threads (the browser's build) the caller's thread does the work: a raster waited for
// is made at once, and what was only submitted arrives through TakeFinished(), at least one a
// call, so a scene's art always comes.
TEST_F(RasterPoolClosing, WithoutThreadsTheCallerMakesTheRasters) {
  RasterPool pool(0, nullptr, Check());
  for (uint64_t id = 1; id <= 3; ++id) pool.Submit(id, kPlank, 40, 20);
  ASSERT_EQ(pool.Wait(2).Surface->w, 40);
  std::map<uint64_t, RasterPool::Result> finished;
  for (int call = 0; call < 2 && finished.size() < 2; ++call) finished.merge(pool.TakeFinished());
  ASSERT_EQ(finished.size(), 2u);
  for (const uint64_t id : {1u, 3u}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(finished[id].Surface);
    EXPECT_EQ(finished[id].Surface->h, 20);
  }
  closing_ = true;
  pool.Submit(4, kPlank, 40, 20);
  EXPECT_EQ(pool.Wait(4).Surface->w, 1) << "closing: a blank, as with workers";
}

// A check belongs to the pool it was given to: a pool beside one that is closing, with no check
// of its own, still draws what it is asked.
TEST_F(RasterPoolClosing, AnotherPoolsCheckIsNotAsked) {
  RasterPool closing_pool(1, nullptr, Check());
  RasterPool pool(1);
  closing_ = true;
  closing_pool.Submit(1, kPlank, 20, 10);
  pool.Submit(1, kPlank, 20, 10);
  EXPECT_EQ(closing_pool.Wait(1).Surface->w, 1);
  const RasterPool::Result drawn = pool.Wait(1);
  ASSERT_TRUE(drawn.Surface);
  EXPECT_EQ(drawn.Surface->w, 20);
}

// The cache makes its pool at its first request; that pool asks the cache's check, so a picture
// waited for once the game is closing comes back blank at once. The one waited for is asked for
// last, behind large ones that keep the cache's two workers busy, so it is still to be made.
TEST_F(RasterPoolClosing, APictureCacheHandsItsCheckToItsPool) {
  const std::filesystem::path art = std::filesystem::path(testing::TempDir()) /
                                    ("boothill-closing-art-" + std::to_string(getpid()));
  std::filesystem::create_directories(art);
  std::ofstream(art / "plank.svg") << kPlank;
  SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
  ASSERT_TRUE(renderer);
  engine::RecordingLog log;
  PictureCache pictures(log, Check());
  std::string error;
  ASSERT_TRUE(pictures.LoadFolder(art.string(), error)) << error;
  pictures.SetRenderer(renderer.get());
  constexpr int kAhead = 8;
  for (int i = 0; i <= kAhead; ++i) {
    pictures.Prefetch("plank", static_cast<float>(2048 - 16 * i), static_cast<float>(1024 - 8 * i),
                      false);
  }
  closing_ = true;
  const PictureTexture texture = pictures.Get("plank", 2048 - 16 * kAhead, 1024 - 8 * kAhead);
  ASSERT_NE(texture.Texture, nullptr);
  int width = 0;
  SDL_QueryTexture(texture.Texture, nullptr, nullptr, &width, nullptr);
  EXPECT_EQ(width, 1) << "the blank raster, not the plank";
  EXPECT_EQ(log.Lines, std::vector<std::string>{});
  std::filesystem::remove_all(art);
}

}  // namespace
}  // namespace sdl
