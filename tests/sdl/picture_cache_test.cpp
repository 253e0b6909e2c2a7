// The picture cache's hold on memory, with real rasters on a software renderer: a panel growing
// in from its parked size is made again at that size only, and one growing in while its declared
// size is still being made waits for that one; a large kept raster lets its texture go soon after
// it is last drawn (a small one later) and is made again when drawn; a see-through picture kept as
// its ink's rectangle, or a slanting one as its runs of inked tiles, draws the whole one's pixels;
// art asked for ahead is in memory before its first draw; and live play makes a new size on a
// worker, drawing the nearest raster meanwhile.
#include "sdl/picture_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/headless.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "sdl/textures.h"

namespace sdl {
namespace {

namespace fs = std::filesystem;

// A large panel (4 MB a raster at its declared size) and a small button.
constexpr int kPanelSide = 1024;
constexpr int kButtonSide = 32;
constexpr int kScreenSide = 1100;

// The screen's pixels, packed.
std::vector<uint32_t> PixelsOf(const SDL_Surface& surface) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface.pixels) + y * surface.pitch);
    pixels.insert(pixels.end(), row, row + surface.w);
  }
  return pixels;
}

void WriteSquare(const fs::path& folder, const char* name, const char* colour) {
  std::ofstream(folder / (std::string(name) + ".svg"))
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
         "viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\""
      << colour << "\"/></svg>";
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    art_ = fs::temp_directory_path() / ("boothill-cache-art-" + std::to_string(getpid()));
    fs::create_directories(art_);
    WriteSquare(art_, "panel", "#a06020");
    WriteSquare(art_, "button", "#20a060");
    // A short line low on the left of a see-through picture, half transparent at its ends.
    std::ofstream(art_ / "line.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
           "viewBox=\"0 0 100 100\"><rect x=\"20.3\" y=\"61.7\" width=\"30\" height=\"9\" "
           "fill=\"#e0b040\"/><rect x=\"16\" y=\"63\" width=\"50\" height=\"5\" "
           "fill=\"#4080e0\" fill-opacity=\"0.5\"/></svg>";
    // A thin line on a slant across a see-through picture, its ends off the tiles' grid.
    std::ofstream(art_ / "slant.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
           "viewBox=\"0 0 100 100\"><path d=\"M 4.3 7.1 L 93.7 81.9\" stroke=\"#e0b040\" "
           "stroke-width=\"1.7\" stroke-opacity=\"0.8\"/></svg>";
    std::string error;
    ASSERT_TRUE(pictures_.LoadFolder(art_.string(), error)) << error;
    surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, kScreenSide, kScreenSide, 32, SDL_PIXELFORMAT_ARGB8888));
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_TRUE(renderer_);
    pictures_.SetRenderer(renderer_.get());
    pictures_.SetScreenSide(2048);
  }
  void TearDown() override {
    pictures_.DropTextures();
    renderer_.reset();
    fs::remove_all(art_);
  }

  // Frames drawn until `done` holds, at most a few seconds of them: the workers' rasters arrive
  // at the end of a frame.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < 500; ++frame) {
      if (done()) return true;
      pictures_.EndFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  // The panel declared by its scene but hidden: made ahead and parked, as a scene's warming
  // leaves it.
  void ParkedPanel() {
    pictures_.Prefetch("panel", kPanelSide, kPanelSide, /*keep=*/true, /*parked=*/true);
    ASSERT_TRUE(FramesUntil([this] { return pictures_.RasterCount() == 1; }));
    ASSERT_EQ(pictures_.TextureCount(), 0u);
  }

  fs::path art_;
  engine::RecordingLog log_;
  PictureCache pictures_{log_};
  SurfacePtr surface_;
  RendererPtr renderer_;
};

TEST_F(PictureCacheTest, APanelGrowingInFromItsParkedSizeIsMadeAgainAtThatSizeOnly) {
  pictures_.SetWaitForParked(false);  // as live play draws
  ParkedPanel();
  PictureTexture shown{};
  for (int side = 64; side <= kPanelSide && shown.Texture == nullptr; side += 64) {
    shown = pictures_.Get("panel", static_cast<float>(side), static_cast<float>(side));
    EXPECT_EQ(pictures_.RasterCount(), 1u) << "drawn at " << side;
    pictures_.EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(FramesUntil([this] { return pictures_.TextureCount() == 1; }));
  shown = pictures_.Get("panel", 300.0f, 300.0f);
  ASSERT_NE(shown.Texture, nullptr);
  EXPECT_EQ(shown.Width, kPanelSide);  // drawn scaled from its declared raster
  EXPECT_EQ(pictures_.RasterCount(), 1u);
}

TEST_F(PictureCacheTest, APanelGrowingInWhileItsDeclaredSizeIsBeingMadeWaitsForThatSize) {
  pictures_.SetWaitForParked(false);  // as live play draws
  // The workers are busy with other art, as at a first start, when the panel is asked ahead.
  for (int side = 900; side < 1000; side += 10) {
    pictures_.Prefetch("button", static_cast<float>(side), static_cast<float>(side), false, true);
  }
  pictures_.Prefetch("panel", kPanelSide, kPanelSide, /*keep=*/true, /*parked=*/true);
  PictureTexture shown{};
  for (int frame = 0; frame < 500 && shown.Texture == nullptr; ++frame) {
    const float side = std::min(64.0f * static_cast<float>(frame + 1), 1000.0f);
    shown = pictures_.Get("panel", side, side);
    pictures_.EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(shown.Texture, nullptr);
  EXPECT_EQ(shown.Width, kPanelSide) << "drawn from its declared raster";
  EXPECT_EQ(pictures_.TextureCount(), 1u) << "no size between was made";
}

TEST_F(PictureCacheTest, LivePlayMakesANewSizeOnAWorkerAndDrawsTheNearestMeanwhile) {
  pictures_.SetWaitForParked(false);
  EXPECT_EQ(pictures_.Get("button", kButtonSide, kButtonSide).Texture, nullptr)
      << "nothing of it to draw yet";
  ASSERT_TRUE(FramesUntil(
      [this] { return pictures_.Get("button", kButtonSide, kButtonSide).Texture != nullptr; }));
  const PictureTexture meanwhile = pictures_.Get("button", 2 * kButtonSide, 2 * kButtonSide);
  ASSERT_NE(meanwhile.Texture, nullptr);
  EXPECT_EQ(meanwhile.Width, kButtonSide);
  ASSERT_TRUE(FramesUntil([this] {
    return pictures_.Get("button", 2 * kButtonSide, 2 * kButtonSide).Width == 2 * kButtonSide;
  }));
}

TEST_F(PictureCacheTest, ASparsePictureKeptInPartsDrawsThePixelsOfTheWholeRaster) {
  constexpr int kSide = 1024;
  struct Case {
    const char* Name;
    bool Pieces;  // kept as runs of inked tiles, rather than as the rectangle around its ink
  };
  for (const Case& c : {Case{"line", false}, Case{"slant", true}}) {
    SCOPED_TRACE(c.Name);
    const PictureTexture kept = pictures_.Get(c.Name, kSide, kSide);
    ASSERT_NE(kept.Texture, nullptr);
    ASSERT_EQ(kept.WholeWidth, kSide);
    std::vector<PictureTexture> parts = {kept};
    int texels = kept.Width * kept.Height;
    if (c.Pieces) {
      ASSERT_NE(kept.Pieces, nullptr);
      parts.clear();
      texels = 0;
      for (const PicturePiece& piece : *kept.Pieces) {
        parts.push_back(PieceOf(kept, piece));
        texels += piece.Part.w * piece.Part.h;
      }
    } else {
      EXPECT_EQ(kept.Pieces, nullptr);
    }
    EXPECT_LT(texels * 4, kSide * kSide) << "a fraction of the whole is kept";

    std::ostringstream svg;
    svg << std::ifstream(art_ / (std::string(c.Name) + ".svg")).rdbuf();
    const RasterPool::Result result = MakeRaster(nullptr, svg.str(), kSide, kSide);
    ASSERT_TRUE(result.Surface);
    const TexturePtr whole_texture = TextureOf(*renderer_, *result.Surface);
    SDL_SetTextureBlendMode(whole_texture.get(), SDL_BLENDMODE_BLEND);
    const SDL_FRect whole{37.0f, 21.0f, static_cast<float>(kSide), static_cast<float>(kSide)};
    const auto drawn = [this, &whole](const std::vector<PictureTexture>& textures, int flip) {
      SDL_SetRenderDrawColor(renderer_.get(), 90, 60, 30, 255);
      SDL_RenderClear(renderer_.get());
      for (const PictureTexture& texture : textures) {
        const SDL_FRect part = PartPlaced(whole, texture, 0.0f, flip);
        EXPECT_EQ(part.x, std::floor(part.x));
        EXPECT_EQ(part.y, std::floor(part.y));
        SDL_RenderCopyExF(renderer_.get(), texture.Texture, nullptr, &part, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
      }
      return PixelsOf(*surface_);
    };
    const PictureTexture unkept{whole_texture.get(), kSide, kSide, {}, kSide, kSide, {}};
    for (const int flip : {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL, SDL_FLIP_VERTICAL}) {
      SCOPED_TRACE(flip);
      EXPECT_TRUE(drawn(parts, flip) == drawn({unkept}, flip));
    }
  }
}

TEST_F(PictureCacheTest, AClosedPanelLetsItsPixelsGoWithinABoundAndIsMadeAgainWhenShown) {
  pictures_.Prefetch("panel", kPanelSide, kPanelSide, /*keep=*/true);
  pictures_.Prefetch("button", kButtonSide, kButtonSide, /*keep=*/true);
  ASSERT_NE(pictures_.Get("panel", kPanelSide, kPanelSide).Texture, nullptr);
  ASSERT_NE(pictures_.Get("button", kButtonSide, kButtonSide).Texture, nullptr);
  ASSERT_EQ(pictures_.TextureCount(), 2u);
  // Neither is drawn from here on: the panel has closed, the button's look is not shown.
  constexpr uint64_t kBound =
      PictureCache::kLargeUnusedFramesBeforePark + PictureCache::kFramesBetweenChecks;
  bool panel_freed = false;
  for (uint64_t frame = 0; frame < kBound; ++frame) {
    pictures_.EndFrame();
    panel_freed = panel_freed || !pictures_.Freed().empty();
  }
  EXPECT_TRUE(panel_freed);
  EXPECT_EQ(pictures_.TextureCount(), 1u) << "the small button keeps its texture for longer";
  EXPECT_EQ(pictures_.RasterCount(), 2u) << "the panel's size stays known, its pixels go";

  const PictureTexture again = pictures_.Get("panel", kPanelSide, kPanelSide);
  ASSERT_NE(again.Texture, nullptr);
  EXPECT_EQ(again.Width, kPanelSide);
  EXPECT_EQ(pictures_.TextureCount(), 2u);
}

TEST_F(PictureCacheTest, ArtAskedForAheadIsInMemoryBeforeItsFirstDraw) {
  pictures_.SetWaitForParked(false);  // a draw of a parked raster would show nothing
  ParkedPanel();
  engine::HeadlessWorld headless;
  engine::GameObject& window = headless.GetWorld().CreateObject("window");
  engine::GameObject& backdrop = headless.GetWorld().CreateObject("backdrop", &window);
  backdrop.AddComponent<engine::Sprite>().Picture = "panel";
  window.SetActive(false);

  pictures_.ReadyArtOf(window);
  ASSERT_TRUE(FramesUntil([this] { return pictures_.TextureCount() == 1; }));
  // Its first frame, growing in at a fifth of its size: drawn at once, from the raster made.
  const PictureTexture first = pictures_.Get("panel", kPanelSide / 5.0f, kPanelSide / 5.0f);
  ASSERT_NE(first.Texture, nullptr);
  EXPECT_EQ(first.Width, kPanelSide);
}

}  // namespace
}  // namespace sdl
