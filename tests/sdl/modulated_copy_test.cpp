// The renderer's own copies draw what SDL's software renderer draws, to the bit: the same call
// made both ways onto two copies of one screen leaves the two alike, for fades, tints, plain
// art, blending or not, plain and scaled copies, and copies cut by the clip; onto a window's
// surface without alpha, and onto a group's picture with it (alpha and all).
#include "sdl/modulated_copy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "sdl/plain_copy.h"
#include "sdl/sdl_handles.h"

namespace sdl {
namespace {

// The targets in the cases below lie wholly within this screen, so it is the clip that cuts a
// copy, never the screen's edge.
constexpr int kScreenW = 64;
constexpr int kScreenH = 48;
constexpr int kArtW = 20;
constexpr int kArtH = 16;

// The bits of a pixel that count. A format without an alpha mask leaves its top byte unused, and
// what a copy writes there is no difference in the picture.
uint32_t Compared(const SDL_Surface& screen) {
  return screen.format->Amask != 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
}

SurfacePtr Screen(std::mt19937& random, Uint32 format) {
  SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, format));
  auto* pixels = static_cast<uint32_t*>(screen->pixels);
  // Filled as one run, which needs rows without padding: 64 pixels of 4 bytes make a pitch of 256.
  for (int i = 0; i < kScreenW * kScreenH; ++i)
    pixels[i] = static_cast<uint32_t>(random()) & Compared(*screen);
  return screen;
}

// Copies whole rows, padding and all: the same width and format give the copy the same pitch, here
// 48 * 256 bytes.
SurfacePtr CopyOf(const SDL_Surface& screen) {
  SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, screen.w, screen.h, 32, screen.format->format));
  std::copy_n(static_cast<const uint8_t*>(screen.pixels), screen.h * screen.pitch,
              static_cast<uint8_t*>(copy->pixels));
  return copy;
}

// Art with every kind of alpha: clear, solid and all between.
std::vector<uint32_t> Art(std::mt19937& random) {
  std::vector<uint32_t> art(kArtW * kArtH);
  for (uint32_t& pixel : art) {
    // About a quarter of the texels are clear, a quarter solid, and the rest take any alpha. Clear
    // texels keep a random colour, so a copy that lets it leak into a blend is caught.
    const uint32_t roll = random() % 4;
    const uint32_t alpha = roll == 0 ? 0 : roll == 1 ? 255 : random() & 0xFF;
    pixel = alpha << 24 | (random() & 0x00FFFFFFu);
  }
  return art;
}

int Differences(const SDL_Surface& a, const SDL_Surface& b) {
  int differ = 0;
  for (int y = 0; y < a.h; ++y) {
    const auto* row_a =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a.pixels) + y * a.pitch);
    const auto* row_b =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b.pixels) + y * b.pitch);
    // XOR leaves the bits that differ, and the mask drops the unused byte; a pixel counts once
    // however many channels are off.
    for (int x = 0; x < a.w; ++x) differ += ((row_a[x] ^ row_b[x]) & Compared(a)) != 0;
  }
  return differ;
}

// The widest gap in any one channel, for the failure message: 1 or 2 points to rounding, a large
// one to a wrong texel or place. Channels 0x80 and 0x7E, say, give 2. Like Screen(), it walks the
// pixels as one run.
int LargestDifference(const SDL_Surface& a, const SDL_Surface& b) {
  int largest = 0;
  for (int i = 0; i < a.w * a.h; ++i) {
    const uint32_t pa = static_cast<const uint32_t*>(a.pixels)[i] & Compared(a);
    const uint32_t pb = static_cast<const uint32_t*>(b.pixels)[i] & Compared(a);
    for (int shift : {0, 8, 16, 24}) {
      largest = std::max(largest, std::abs(static_cast<int>((pa >> shift) & 0xFF) -
                                           static_cast<int>((pb >> shift) & 0xFF)));
    }
  }
  return largest;
}

// Source is in the art's texels, Target and Clip in the screen's pixels. Target is in floats
// because SDL_RenderCopyF takes it so, and some cases start at a fraction.
struct Case {
  const char* Name;
  Tint Modulation;
  bool Blend;
  SDL_Rect Source;
  SDL_FRect Target;
  SDL_Rect Clip;
};

// The case's copy made both ways onto two copies of one screen.
void Check(std::mt19937& random, Uint32 format, const Case& c) {
  SCOPED_TRACE(testing::Message() << c.Name << " onto " << SDL_GetPixelFormatName(format));
  const SurfacePtr by_sdl = Screen(random, format);
  // Copied before anything is drawn: the software renderer draws straight into by_sdl, so a later
  // copy would already hold SDL's result.
  const SurfacePtr by_us = CopyOf(*by_sdl);
  std::vector<uint32_t> pixels = Art(random);

  RendererPtr renderer(SDL_CreateSoftwareRenderer(by_sdl.get()));
  ASSERT_TRUE(renderer);
  // Declared after the renderer, so it is released first; destroying a renderer also frees the
  // textures made on it.
  TexturePtr texture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, kArtW, kArtH));
  ASSERT_TRUE(texture);
  SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), kArtW * 4);
  SDL_SetTextureColorMod(texture.get(), c.Modulation.R, c.Modulation.G, c.Modulation.B);
  SDL_SetTextureAlphaMod(texture.get(), c.Modulation.A);
  SDL_SetTextureBlendMode(texture.get(), c.Blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  SDL_RenderSetClipRect(renderer.get(), &c.Clip);
  SDL_RenderCopyF(renderer.get(), texture.get(), &c.Source, &c.Target);
  // SDL may queue draw calls. Without the flush, by_sdl could still lack the copy when it is
  // compared.
  SDL_RenderFlush(renderer.get());

  ModulatedCopier copier;
  // The casts drop the fraction, so a target at 20.6, 30.4 becomes 20, 30, and a width of 45.5
  // becomes 45. The case passes only if SDL's renderer lands on the same pixels.
  const SDL_Rect to{static_cast<int>(c.Target.x), static_cast<int>(c.Target.y),
                    static_cast<int>(c.Target.w), static_cast<int>(c.Target.h)};
  // Judged on the cut sizes: an 11 x 9 part drawn 11 x 9 at a fraction is still a plain-sized
  // copy.
  const bool scaled = to.w != c.Source.w || to.h != c.Source.h;
  if (!ModulatedCopier::Applies(SDL_PIXELFORMAT_ARGB8888, *by_us, c.Modulation, scaled)) {
    EXPECT_FALSE(c.Modulation.Modulates()) << "a modulated copy is always ours";
    return;  // a plain copy on a processor where SDL's loops stay
  }
  copier.Copy({pixels.data(), kArtW * 4}, {kArtW, kArtH}, c.Source, *by_us, to, c.Clip,
              c.Modulation, c.Blend);
  // The second value is worked out only when the check fails, as gtest evaluates a streamed
  // message only then.
  EXPECT_EQ(Differences(*by_sdl, *by_us), 0) << LargestDifference(*by_sdl, *by_us);
}

TEST(ModulatedCopyTest, DrawsWhatSdlsSoftwareRendererDraws) {
  const SDL_Rect all{0, 0, kScreenW, kScreenH};
  const SDL_Rect art{0, 0, kArtW, kArtH};
  // An empty tint stands for no modulation. In "cut by the clip" the target spans x 10 to 30 and y
  // 10 to 26, and the clip keeps x 14 to 23 and y 12 to 19, so all four sides lose something.
  const std::vector<Case> cases = {
      {"a fade", {255, 255, 255, 200}, true, art, {5, 7, kArtW, kArtH}, all},
      {"nearly gone", {255, 255, 255, 1}, true, art, {5, 7, kArtW, kArtH}, all},
      {"gone", {255, 255, 255, 0}, true, art, {5, 7, kArtW, kArtH}, all},
      {"greyed", {179, 179, 179, 255}, true, art, {30, 2, kArtW, kArtH}, all},
      {"greyed and fading", {140, 160, 180, 90}, true, art, {30, 2, kArtW, kArtH}, all},
      {"an opaque panel fading, copied",
       {255, 255, 255, 128},
       false,
       art,
       {1, 1, kArtW, kArtH},
       all},
      {"tinted, copied", {200, 100, 50, 255}, false, art, {1, 1, kArtW, kArtH}, all},
      {"cut by the clip", {255, 255, 255, 77}, true, art, {10, 10, kArtW, kArtH}, {14, 12, 9, 7}},
      {"part of the art, at a fraction",
       {255, 255, 255, 150},
       true,
       {3, 2, 11, 9},
       {20.6f, 30.4f, 11, 9},
       all},
      {"grown", {255, 255, 255, 180}, true, art, {4, 3, 50, 40}, all},
      {"shrunk", {230, 230, 230, 60}, true, art, {40, 20, 13, 9}, all},
      {"grown and clipped",
       {255, 255, 255, 99},
       true,
       {2, 1, 15, 13},
       {3.5f, 2.25f, 45.5f, 39},
       {10, 8, 30, 20}},
      {"a few texels zoomed twenty times, clipped",
       {255, 255, 255, 140},
       true,
       {6, 5, 3, 2},
       {1.7f, 3.2f, 60, 40},
       {9, 8, 31, 23}},
      {"plain, copied", {}, false, art, {3, 4, kArtW, kArtH}, all},
      {"plain, blended", {}, true, art, {3, 4, kArtW, kArtH}, all},
      {"plain, blended, cut by the clip", {}, true, art, {10, 10, kArtW, kArtH}, {13, 12, 9, 7}},
      {"plain, part of the art, at a fraction",
       {},
       true,
       {3, 2, 11, 9},
       {20.6f, 30.4f, 11, 9},
       all},
  };
  // One generator serves both formats and all cases, so adding or moving a case changes the pixels
  // of those after it.
  std::mt19937 random(2027);
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    for (const Case& c : cases) Check(random, format, c);
  }
}

// Only what SDL draws a pixel at a time comes here, and only our art onto a window surface or a
// group's picture.
TEST(ModulatedCopyTest, AppliesOnlyToWhatSdlCopiesSlowlyOntoOurFormats) {
  const SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888));
  const SurfacePtr argb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
  const SurfacePtr abgr(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888));
  const Tint fade{255, 255, 255, 100};
  for (const SDL_Surface* ours : {rgb.get(), argb.get()}) {
    EXPECT_TRUE(ModulatedCopier::Applies(SDL_PIXELFORMAT_ARGB8888, *ours, fade, false));
    EXPECT_TRUE(ModulatedCopier::Applies(SDL_PIXELFORMAT_ARGB8888, *ours, fade, true));
    // An unscaled plain copy is the one answer that depends on the processor, so it is held
    // against PlainCopiesAvailable() and not a fixed value.
    EXPECT_EQ(ModulatedCopier::Applies(SDL_PIXELFORMAT_ARGB8888, *ours, Tint{}, false),
              PlainCopiesAvailable());
    EXPECT_FALSE(ModulatedCopier::Applies(SDL_PIXELFORMAT_ARGB8888, *ours, Tint{}, true));
    EXPECT_FALSE(ModulatedCopier::Applies(SDL_PIXELFORMAT_ABGR8888, *ours, fade, false));
  }
  // Here the target's format is the wrong one, where the loop above tried a wrong format for the
  // art; either is enough to refuse, even with a fade.
  EXPECT_FALSE(ModulatedCopier::Applies(SDL_PIXELFORMAT_ARGB8888, *abgr, fade, false));
  EXPECT_FALSE(ModulatedCopier::Applies(SDL_PIXELFORMAT_ARGB8888, *abgr, Tint{}, false));
}

}  // namespace
}  // namespace sdl
