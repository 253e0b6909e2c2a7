// The art workers as the game uses them with its closing check: a raster waited for is made
// by a worker even when every other worker is busy, and once the game is closing nothing is
// waited for.
#include <gtest/gtest.h>

#include <string>

#include "sdl/raster_pool.h"

namespace sdl {
namespace {

// Twice as wide as tall, as every raster asked of it below.
const std::string kPlank =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect width="20" height="10" fill="#c03020"/></svg>)";

class RasterPoolClosing : public ::testing::Test {
 protected:
  void TearDown() override { RasterPool::StopWaitingWhen(nullptr); }
  bool closing_ = false;
};

TEST_F(RasterPoolClosing, ARasterWaitedForIsMadeWhileTheWorkersAreBusy) {
  RasterPool::StopWaitingWhen([this] { return closing_; });
  RasterPool pool(1);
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
  RasterPool::StopWaitingWhen([this] { return closing_; });
  RasterPool pool(1);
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

}  // namespace
}  // namespace sdl
