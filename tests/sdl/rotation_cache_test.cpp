// Turned pictures made once per angle step: drawn by a plain copy, they must show what SDL's own
// turning copy shows, where it shows it, and stay within their memory.
#include "sdl/rotation_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace sdl {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

uint32_t& PixelOf(SDL_Surface& surface, int x, int y) {
  auto* row = static_cast<uint8_t*>(surface.pixels) + y * surface.pitch;
  return reinterpret_cast<uint32_t*>(row)[x];
}

int Channel(uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xff);
}

// A picture whose every texel says where it is, with a see-through hole and a half see-through
// band, so a misplaced, misturned or wrongly blended texel shows. In the layout of the game's
// rasters.
TexturePtr MakeArt(SDL_Renderer& renderer, int width, int height, SDL_ScaleMode scale) {
  SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool hole = x > width / 3 && x < width / 2 && y > height / 3 && y < 2 * height / 3;
      const uint32_t alpha = hole ? 0 : y == height - 3 ? 128 : 255;
      PixelOf(*art, x, y) = alpha << 24 | static_cast<uint32_t>(x * 255 / width) << 16 |
                            static_cast<uint32_t>(y * 255 / height) << 8 | 0x60;
    }
  }
  const SurfacePtr rgba(SDL_ConvertSurfaceFormat(art.get(), SDL_PIXELFORMAT_RGBA32, 0));
  TexturePtr texture(SDL_CreateTextureFromSurface(&renderer, rgba.get()));
  SDL_SetTextureScaleMode(texture.get(), scale);
  return texture;
}

// A texture of one colour.
TexturePtr MakePlain(SDL_Renderer& renderer, uint32_t argb) {
  TexturePtr texture(
      SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 12, 12));
  const std::vector<uint32_t> texels(12 * 12, argb);
  SDL_UpdateTexture(texture.get(), nullptr, texels.data(), 12 * 4);
  return texture;
}

class RotationCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the window's surface: no alpha of its own.
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888));
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_TRUE(renderer_);
    cache_ = std::make_unique<RotationCache>(*renderer_);
    cache_->SetScreenSize(kWidth, kHeight);
  }
  void TearDown() override {
    cache_.reset();
    renderer_.reset();
  }

  // A checkerboard to blend over, so both a texel's colour and its opacity show.
  void PaintBackground() {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        PixelOf(*surface_, x, y) = ((x / 4 + y / 4) % 2 != 0) ? 0xff203040u : 0xffc0b0a0u;
      }
    }
  }
  std::vector<uint32_t> Pixels() const {
    const auto* first = static_cast<const uint32_t*>(surface_->pixels);
    return {first, first + kWidth * kHeight};
  }

  // Draws as the scene renderer does: tinted, blended, clipped to the screen.
  std::vector<uint32_t> DrawTurned(SDL_Texture& texture, const SDL_FRect& target, float angle,
                                   SDL_RendererFlip flip, SDL_Color tint) {
    PaintBackground();
    const TurnedPicture picture = cache_->Get(texture, target, angle, flip);
    EXPECT_NE(picture.Texture, nullptr);
    if (picture.Texture != nullptr) {
      const SDL_Rect screen{0, 0, kWidth, kHeight};
      SDL_RenderSetClipRect(renderer_.get(), &screen);
      SDL_SetTextureColorMod(picture.Texture, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(picture.Texture, tint.a);
      SDL_RenderCopy(renderer_.get(), picture.Texture, nullptr, &picture.Place);
    }
    SDL_RenderFlush(renderer_.get());
    return Pixels();
  }
  std::vector<uint32_t> DrawBySdl(SDL_Texture& texture, const SDL_FRect& target, double angle,
                                  SDL_RendererFlip flip, SDL_Color tint) {
    PaintBackground();
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetTextureColorMod(&texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(&texture, tint.a);
    SDL_SetTextureBlendMode(&texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_.get(), &texture, nullptr, &target, angle, nullptr, flip);
    SDL_RenderFlush(renderer_.get());
    return Pixels();
  }
  SDL_Color CentreOf(SDL_Texture& texture, float angle) {
    const SDL_FRect target{40, 26, 12, 12};
    const std::vector<uint32_t> pixels =
        DrawTurned(texture, target, angle, SDL_FLIP_NONE, {255, 255, 255, 255});
    const uint32_t centre = pixels[32 * kWidth + 46];
    return {static_cast<uint8_t>(Channel(centre, 16)), static_cast<uint8_t>(Channel(centre, 8)),
            static_cast<uint8_t>(Channel(centre, 0)), 255};
  }

  SurfacePtr surface_;
  RendererPtr renderer_;
  std::unique_ptr<RotationCache> cache_;
};

// The square around the turning target's circle, a pixel more each side: what the scene
// renderer counts on a turned draw to stay inside.
SDL_Rect BoundsOf(const SDL_FRect& target) {
  const float cx = target.x + target.w * 0.5f;
  const float cy = target.y + target.h * 0.5f;
  const float reach = std::hypot(target.w, target.h) * 0.5f;
  const int x = static_cast<int>(std::floor(cx - reach)) - 1;
  const int y = static_cast<int>(std::floor(cy - reach)) - 1;
  return {x, y, static_cast<int>(std::ceil(cx + reach)) + 1 - x,
          static_cast<int>(std::ceil(cy + reach)) + 1 - y};
}

TEST_F(RotationCacheTest, ATurnedPictureDrawsWhereAndAsSdlTurnsIt) {
  struct Case {
    const char* what;
    SDL_FRect target;
    float angle;
    double stepped;  // the angle SDL is asked to turn by
    SDL_RendererFlip flip;
    SDL_ScaleMode scale;
  };
  const auto both = static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
  const Case cases[] = {
      {"on a step", {30, 20, 24, 14}, 30.0f, 30.0, SDL_FLIP_NONE, SDL_ScaleModeLinear},
      {"between steps", {30, 20, 24, 14}, 47.2f, 48.0, SDL_FLIP_NONE, SDL_ScaleModeLinear},
      {"off whole pixels",
       {30.6f, 19.3f, 24, 14},
       133.0f,
       134.0,
       SDL_FLIP_NONE,
       SDL_ScaleModeLinear},
      {"a quarter turn, flipped",
       {30, 20, 24, 14},
       90.0f,
       90.0,
       SDL_FLIP_HORIZONTAL,
       SDL_ScaleModeLinear},
      {"backwards, flipped both ways", {30, 20, 24, 14}, -71.0f, 288.0, both, SDL_ScaleModeLinear},
      {"flipped only", {30, 20, 24, 14}, 0.0f, 0.0, SDL_FLIP_VERTICAL, SDL_ScaleModeLinear},
      {"scaled to a part pixel",
       {33.2f, 22.5f, 17.5f, 9.6f},
       200.0f,
       200.0,
       SDL_FLIP_VERTICAL,
       SDL_ScaleModeLinear},
      {"over the screen's edge",
       {-7.5f, 40.2f, 24, 14},
       62.0f,
       62.0,
       SDL_FLIP_NONE,
       SDL_ScaleModeLinear},
      {"nearest texels", {30, 20, 24, 14}, 341.0f, 342.0, SDL_FLIP_NONE, SDL_ScaleModeNearest},
  };
  for (const Case& c : cases) {
    for (const SDL_Color tint : {SDL_Color{230, 190, 120, 200}, SDL_Color{255, 255, 255, 255}}) {
      SCOPED_TRACE(testing::Message() << c.what << (tint.a == 255 ? ", untinted" : ", tinted"));
      TexturePtr art = MakeArt(*renderer_, 24, 14, c.scale);
      const std::vector<uint32_t> ours = DrawTurned(*art, c.target, c.angle, c.flip, tint);
      const std::vector<uint32_t> sdls = DrawBySdl(*art, c.target, c.stepped, c.flip, tint);
      PaintBackground();
      const std::vector<uint32_t> background = Pixels();
      const SDL_Rect bounds = BoundsOf(c.target);
      // The same turned texels onto the same whole pixels. Untinted, the kept picture (in the
      // screen's layout) takes SDL's quick blend, which rounds a see-through texel up to two
      // levels lower than the general blend SDL's turning copy of the art takes.
      int differing = 0;
      int outside = 0;
      for (std::size_t i = 0; i < ours.size(); ++i) {
        const SDL_Point at{static_cast<int>(i) % kWidth, static_cast<int>(i) / kWidth};
        for (const int shift : {16, 8, 0}) {
          if (std::abs(Channel(ours[i], shift) - Channel(sdls[i], shift)) > 2) {
            ++differing;
            break;
          }
        }
        const bool touched = ((ours[i] ^ background[i]) & 0xffffffu) != 0;
        if (touched && !SDL_PointInRect(&at, &bounds)) ++outside;
      }
      EXPECT_EQ(differing, 0) << "pixels unlike SDL's turning copy";
      EXPECT_EQ(outside, 0) << "pixels beyond the draw's bounds";
      EXPECT_NE(ours, background) << "drew nothing";
    }
  }
}

TEST_F(RotationCacheTest, TurningOnMakesOnePicturePerStepAndNoMore) {
  TexturePtr art = MakeArt(*renderer_, 16, 10, SDL_ScaleModeLinear);
  const SDL_FRect target{40, 26, 16, 10};
  // Two turns, about three draws a step, as a spinning piece of confetti is drawn.
  cache_->SetScreenSize(1280, 720);
  int draws = 0;
  for (float angle = 0.0f; angle < 720.0f; angle += 0.7f) {
    ASSERT_NE(cache_->Get(*art, target, angle, SDL_FLIP_NONE).Texture, nullptr);
    if (++draws % 10 == 0) cache_->EndFrame();
  }
  EXPECT_EQ(cache_->MadeCount(), static_cast<uint64_t>(RotationCache::kSteps));
  EXPECT_EQ(cache_->PictureCount(), static_cast<std::size_t>(RotationCache::kSteps));

  // A step's picture is shared across positions.
  cache_->Get(*art, {3.5f, 7.25f, 16, 10}, 10.0f, SDL_FLIP_NONE);
  EXPECT_EQ(cache_->MadeCount(), static_cast<uint64_t>(RotationCache::kSteps));
  // Growing as it turns, a new size every frame, it makes no picture: SDL turns it.
  for (int frame = 1; frame <= 20; ++frame) {
    cache_->EndFrame();
    const float grown = 16.0f + static_cast<float>(frame);
    EXPECT_EQ(cache_->Get(*art, {40, 26, grown, 10}, 10.0f, SDL_FLIP_NONE).Texture, nullptr);
  }
  EXPECT_EQ(cache_->MadeCount(), static_cast<uint64_t>(RotationCache::kSteps));
  // Another size that holds, or another flip, is a picture of its own.
  cache_->EndFrame();
  cache_->EndFrame();
  EXPECT_NE(cache_->Get(*art, {40, 26, 17, 10}, 10.0f, SDL_FLIP_NONE).Texture, nullptr);
  cache_->Get(*art, target, 10.0f, SDL_FLIP_HORIZONTAL);
  EXPECT_EQ(cache_->MadeCount(), static_cast<uint64_t>(RotationCache::kSteps) + 2);
}

// Textures freed and others made where they were: the cache must not take them for the old ones.
// Only the new textures that landed on an old address can show the fault, so only they count.
TEST_F(RotationCacheTest, ATextureFreedAndMadeAgainAtItsAddressShowsItsOwnPicture) {
  constexpr int kMany = 32;  // enough that the allocator hands some of the blocks back
  std::vector<TexturePtr> reds;
  std::vector<const SDL_Texture*> freed;
  for (int i = 0; i < kMany; ++i) {
    reds.push_back(MakePlain(*renderer_, 0xffff0000));
    EXPECT_EQ(CentreOf(*reds.back(), 30.0f).r, 255);
    freed.push_back(reds.back().get());
  }
  reds.clear();
  int reused = 0;
  std::vector<TexturePtr> blues;
  for (int i = 0; i < kMany; ++i) {
    blues.push_back(MakePlain(*renderer_, 0xff0000ff));
    if (std::find(freed.begin(), freed.end(), blues.back().get()) == freed.end()) continue;
    ++reused;
    const SDL_Color centre = CentreOf(*blues.back(), 30.0f);
    EXPECT_EQ(centre.r, 0);
    EXPECT_EQ(centre.b, 255);
  }
  // A sanitiser's allocator holds freed blocks back on purpose.
  if (reused == 0) GTEST_SKIP() << "no address came back";
}

TEST_F(RotationCacheTest, TheBytesStayWithinTheBoundAndPicturesGoOnceUnused) {
  TexturePtr art = MakeArt(*renderer_, 16, 10, SDL_ScaleModeLinear);
  const SDL_FRect target{40, 26, 16, 10};
  cache_->SetScreenSize(24, 16);  // room for a few pictures only
  for (int step = 0; step < RotationCache::kSteps; ++step) {
    const float angle = static_cast<float>(step * RotationCache::kStepDegrees);
    ASSERT_NE(cache_->Get(*art, target, angle, SDL_FLIP_NONE).Texture, nullptr) << angle;
    ASSERT_LE(cache_->Bytes(), cache_->ByteBound()) << angle;
  }
  EXPECT_GT(cache_->PictureCount(), 1u);
  EXPECT_LT(cache_->PictureCount(), 10u);
  // The least recently drawn went: the last step is still there, the first is made again.
  const uint64_t made = cache_->MadeCount();
  cache_->Get(*art, target, 358.0f, SDL_FLIP_NONE);
  EXPECT_EQ(cache_->MadeCount(), made);
  cache_->Get(*art, target, 0.0f, SDL_FLIP_NONE);
  EXPECT_EQ(cache_->MadeCount(), made + 1);

  // A picture larger than the whole bound is not kept: SDL turns it as before.
  cache_->SetScreenSize(4, 4);
  EXPECT_EQ(cache_->Bytes(), 0u);
  EXPECT_EQ(cache_->Get(*art, target, 30.0f, SDL_FLIP_NONE).Texture, nullptr);

  // A picture is kept while it is drawn, and freed once it has not been for a while.
  cache_->SetScreenSize(kWidth, kHeight);
  for (int frame = 0; frame < 600; ++frame) {
    cache_->Get(*art, target, 30.0f, SDL_FLIP_NONE);
    cache_->EndFrame();
  }
  EXPECT_EQ(cache_->MadeCount(), made + 2);
  for (int frame = 0; frame < 600 && cache_->PictureCount() > 0; ++frame) cache_->EndFrame();
  EXPECT_EQ(cache_->PictureCount(), 0u);
  EXPECT_EQ(cache_->Bytes(), 0u);
}

}  // namespace
}  // namespace sdl
