// What the player sees: a small world drawn by the real renderer into a software surface, and
// the colours read back where each rule shows.
#include "sdl/scene_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/headless.h"
#include "engine/log.h"
#include "engine/widgets.h"

namespace sdl {
namespace {

namespace fs = std::filesystem;

// Solid rectangles in plain colours, so a pixel says which picture is there. An SVG keeps its
// shape when rasterised, so one drawn in another shape is drawn scaled.
void WriteSquare(const fs::path& folder, const char* name, const char* colour, int width = 10,
                 int height = 10) {
  std::ofstream(folder / (std::string(name) + ".svg"))
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\"><rect x=\"0\" y=\"0\" width=\""
      << width << "\" height=\"" << height << "\" fill=\"" << colour << "\"/></svg>";
}

// A frame: a border two units wide round a see-through middle.
void WriteFrame(const fs::path& folder, const char* name, const char* colour) {
  std::ofstream(folder / (std::string(name) + ".svg"))
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
         "viewBox=\"0 0 10 10\"><path fill-rule=\"evenodd\" fill=\""
      << colour << "\" d=\"M0,0 H10 V10 H0 Z M2,2 V8 H8 V2 Z\"/></svg>";
}

struct Rgb {
  int r, g, b;
};

class SceneRendererTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 72;

  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    art_ = fs::temp_directory_path() / ("boothill-art-" + std::to_string(getpid()));
    fs::create_directories(art_);
    WriteSquare(art_, "red", "#ff0000");
    WriteSquare(art_, "blue", "#0000ff");
    WriteSquare(art_, "white", "#ffffff");
    WriteSquare(art_, "knob", "#00ff00");
    WriteSquare(art_, "knob_pressed", "#ffff00");
    WriteSquare(art_, "knob_on", "#00ffff");
    WriteSquare(art_, "red_wide", "#ff0000", 16, 9);  // the shape of the view
    WriteSquare(art_, "blue_wide", "#0000ff", 16, 9);
    WriteFrame(art_, "frame", "#00ff00");
    std::string error;
    ASSERT_TRUE(pictures_.LoadFolder(art_.string(), error)) << error;
    std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
    ASSERT_TRUE(texts_.FindFonts(std::string(base.get()) + "assets/fonts", error)) << error;

    surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_TRUE(renderer_);
    pictures_.SetRenderer(renderer_.get());
    texts_.SetRenderer(renderer_.get());
    scene_ = std::make_unique<SceneRenderer>(*renderer_, pictures_, texts_);
    World().SetView({{0.0f, 0.0f}, {64.0f, 36.0f}});  // 2 pixels a unit
  }
  void TearDown() override {
    scene_.reset();
    texts_.DropTextures();
    pictures_.DropTextures();
    renderer_.reset();
    TTF_Quit();
    fs::remove_all(art_);
  }

  engine::World& World() { return headless_.GetWorld(); }
  ScreenMapping Mapping() { return ScreenMapping(World().View(), {kWidth, kHeight}); }

  engine::GameObject& Square(const char* picture, engine::Vec2 at, engine::Vec2 size,
                             engine::GameObject* parent = nullptr) {
    engine::GameObject& object = World().CreateObject(picture, parent);
    object.SetLocalPosition(at);
    auto& sprite = object.AddComponent<engine::Sprite>();
    sprite.Picture = picture;
    sprite.Size = size;
    return object;
  }

  bool Draw() {
    const bool changed = scene_->Collect(World(), Mapping());
    scene_->Draw();
    return changed;
  }

  // The pixel under a world point.
  Rgb At(engine::Vec2 world) {
    const engine::Vec2 pixel = Mapping().ToPixels(world);
    const int x = static_cast<int>(pixel.x);
    const int y = static_cast<int>(pixel.y);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
            static_cast<int>(value & 0xff)};
  }

  engine::HeadlessWorld headless_;
  fs::path art_;
  engine::RecordingLog log_;  // the caches'
  PictureCache pictures_{log_};
  TextCache texts_{log_};
  SurfacePtr surface_;
  RendererPtr renderer_;
  std::unique_ptr<SceneRenderer> scene_;
};

void ExpectColour(Rgb actual, Rgb expected, int tolerance = 3) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(SceneRendererTest, ChildrenAndLaterSiblingsDrawOverHiddenOnesNot) {
  engine::GameObject& back = Square("red", {32, 18}, {40, 20});
  Square("blue", {0, 0}, {10, 10}, &back);  // a child, over its parent
  Square("white", {38, 18}, {6, 6});        // a later root, over both
  engine::GameObject& hidden = Square("blue", {20, 18}, {6, 6});
  hidden.SetActive(false);
  Draw();
  ExpectColour(At({32, 18}), {0, 0, 255});
  ExpectColour(At({38, 18}), {255, 255, 255});
  ExpectColour(At({20, 18}), {255, 0, 0});
  ExpectColour(At({2, 2}), {0, 0, 0});  // nothing there: the clear colour
}

TEST_F(SceneRendererTest, APictureWithNoArtDrawsNothingAndIsSaidOnce) {
  Square("red", {32, 18}, {40, 20});
  engine::GameObject& missing = Square("no_such_art", {32, 18}, {10, 10});
  Draw();
  missing.SetLocalPosition({36, 18});
  Draw();
  ExpectColour(At({36, 18}), {255, 0, 0});
  EXPECT_EQ(log_.Lines, std::vector<std::string>{"no art for the picture \"no_such_art\""});
}

TEST_F(SceneRendererTest, FadersMultiplyIntoChildrenAndClipsConfineThem) {
  engine::GameObject& panel = Square("white", {16, 18}, {20, 20});
  panel.AddComponent<engine::PanelFader>().Alpha = 0.5f;
  Square("blue", {0, 0}, {10, 10}, &panel).GetComponent<engine::Sprite>()->Tint.a = 0.5f;

  engine::GameObject& holder = World().CreateObject("Holder");
  holder.SetLocalPosition({48, 18});
  holder.AddComponent<engine::ClipRect>().Size = {10, 10};
  Square("red", {0, 0}, {30, 30}, &holder);
  // A fader over something drawn before it fades each of its layers.
  Square("red", {8, 6}, {6, 6});
  Square("white", {8, 6}, {6, 6}).AddComponent<engine::PanelFader>().Alpha = 0.5f;
  Draw();

  ExpectColour(At({22, 18}), {128, 128, 128});  // white at half opacity over black
  // Over black the fader darkens the whole to half: the blue at half opacity over the white
  // panel, halved (the panel does not show through the blue as it would faded by itself).
  ExpectColour(At({16, 18}), {64, 64, 128}, 6);
  ExpectColour(At({8, 6}), {255, 128, 128}, 2);  // white at half opacity over red
  ExpectColour(At({48, 18}), {255, 0, 0});
  ExpectColour(At({48, 26}), {0, 0, 0});  // outside the clip: the child is cut off
}

TEST_F(SceneRendererTest, ButtonsShowTheirLooks) {
  auto make = [this](const char* name, engine::Vec2 at) -> engine::GameObject& {
    engine::GameObject& object = Square("knob", at, {8, 8});
    object.SetName(name);
    return object;
  };
  auto& disabled = make("Disabled", {10, 18}).AddComponent<engine::Button>();
  disabled.Size = {8, 8};
  disabled.Interactable = false;
  auto& held = make("Held", {30, 18}).AddComponent<engine::Button>();
  held.Size = {8, 8};
  auto& toggle = make("Toggle", {50, 18}).AddComponent<engine::Toggle>();
  toggle.Size = {8, 8};
  toggle.SetIsOn(true);

  World().Input().Queue({engine::PointerEvent::Kind::Down, {30, 18}});
  headless_.RunFrames(1);
  Draw();
  ExpectColour(At({10, 18}), {0, 128, 0}, 6);  // no disabled art: the knob darkened
  ExpectColour(At({30, 18}), {255, 255, 0});   // held down: the pressed art
  ExpectColour(At({50, 18}), {0, 255, 255});   // a toggle that is on
}

TEST_F(SceneRendererTest, TextIsDrawnInItsBoxAligned) {
  engine::GameObject& object = World().CreateObject("Label");
  object.SetLocalPosition({32, 18});
  auto& label = object.AddComponent<engine::TextLabel>();
  label.Text = "IIII";
  label.FontSize = 12.0f;
  label.TextColor = {1, 1, 1, 1};
  label.Size = {60, 14};
  label.Align = engine::TextAlign::Left;
  Draw();
  auto lit_columns = [this](float from, float to) {
    int lit = 0;
    for (float x = from; x < to; x += 0.5f) {
      for (float y = 12; y < 24; y += 0.5f) lit += At({x, y}).r > 200 ? 1 : 0;
    }
    return lit;
  };
  EXPECT_GT(lit_columns(2, 14), 0);  // left aligned in a box from x 2 to 62
  EXPECT_EQ(lit_columns(40, 62), 0);
}

// A figure too wide for its box: wrapped it spills onto a second line below the box; shrunk
// to fit it stays on one line inside it, at a size that still reads.
TEST_F(SceneRendererTest, TextShrunkToFitStaysOnOneLineInsideItsBox) {
  for (const bool shrink : {false, true}) {
    SCOPED_TRACE(shrink ? "shrunk to fit" : "wrapped");
    engine::GameObject& object = World().CreateObject("Amount");
    object.SetLocalPosition({32, 18});
    auto& label = object.AddComponent<engine::TextLabel>();
    label.Text = "125,000";
    label.FontSize = 10.0f;
    label.Face = engine::FontFace::Display;
    label.TextColor = {1, 1, 1, 1};
    label.Size = {17, 9};
    label.Align = engine::TextAlign::Right;
    label.ShrinkToFit = shrink;
    Draw();
    int inside = 0;
    int outside = 0;
    for (float x = 0; x < 64; x += 0.5f) {
      for (float y = 0.5f; y <= 36; y += 0.5f) {  // y 0 is the row below the surface
        const bool in_box = x >= 23.5f && x < 40.5f && y >= 13.5f && y < 22.5f;
        if (At({x, y}).r > 200) ++(in_box ? inside : outside);
      }
    }
    EXPECT_GT(inside, 20);
    if (shrink) {
      EXPECT_EQ(outside, 0);
    } else {
      EXPECT_GT(outside, 0);
    }
    object.SetActive(false);
  }
}

// A count in large type leaves a text behind every frame. The cache keeps a few of them, not
// seconds of them, while a text that is drawn again keeps its texture.
TEST_F(SceneRendererTest, ACountInLargeTypeKeepsFewOfTheTextsItLeavesBehind) {
  engine::GameObject& object = World().CreateObject("Count");
  object.SetLocalPosition({32, 18});
  auto& count = object.AddComponent<engine::TextLabel>();
  count.FontSize = 30.0f;
  count.Face = engine::FontFace::Display;
  count.TextColor = {1, 1, 1, 1};
  engine::GameObject& other = World().CreateObject("Caption");
  other.SetLocalPosition({10, 5});
  auto& caption = other.AddComponent<engine::TextLabel>();
  caption.Text = "WIN";
  caption.FontSize = 6.0f;
  caption.TextColor = {1, 1, 1, 1};
  Draw();
  const RenderedText* first =
      texts_.Get(caption.Face, 12, 0, caption.Align, {255, 255, 255, 255}, caption.Text);
  other.SetActive(false);  // hidden a while, as a dialog's text is
  for (int shown = 0; shown < 150; ++shown) {
    count.Text = std::to_string(1000000 + shown * 7919);
    Draw();
    EXPECT_LE(texts_.StaleBytes(), TextCache::kStaleBytes);
  }
  other.SetActive(true);
  Draw();
  EXPECT_EQ(texts_.Get(caption.Face, 12, 0, caption.Align, {255, 255, 255, 255}, caption.Text),
            first);
  EXPECT_LT(texts_.EntryCount(), 100u);
}

TEST_F(SceneRendererTest, ArtRasterisedAheadOnWorkersDrawsTheSame) {
  Square("red", {32, 18}, {40, 20});
  engine::GameObject& later = Square("blue", {32, 18}, {10, 10});
  later.SetActive(false);
  scene_->Warm(World(), Mapping());  // both go to the workers, hidden one too
  Draw();
  ExpectColour(At({32, 18}), {255, 0, 0});
  later.SetActive(true);
  Draw();
  ExpectColour(At({32, 18}), {0, 0, 255});
}

// A hidden panel's art is made ahead, after the first frame, but held in memory only while it
// is drawn: a kept raster not drawn for a while lets its texture go, and is made again when
// it shows.
TEST_F(SceneRendererTest, HiddenArtIsMadeAheadButHeldOnlyWhileDrawn) {
  scene_->SetRetainedTarget(true);
  Square("red_wide", {32, 18}, {64, 36});
  engine::GameObject& panel = Square("blue", {32, 18}, {10, 10});
  engine::GameObject& mover = Square("white", {4, 4}, {2, 2});
  panel.SetActive(false);
  scene_->Warm(World(), Mapping());
  Draw();  // the first frame; the hidden art follows it to the workers
  for (int wait = 0; wait < 500 && pictures_.RasterCount() < 3; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Draw();
  }
  ASSERT_EQ(pictures_.RasterCount(), 3u);
  EXPECT_EQ(pictures_.TextureCount(), 2u);  // the hidden one is parked

  panel.SetActive(true);
  Draw();
  ExpectColour(At({32, 18}), {0, 0, 255});
  EXPECT_EQ(pictures_.TextureCount(), 3u);

  panel.SetActive(false);
  for (int frame = 0; frame < 400; ++frame) {
    mover.SetLocalPosition({4.0f + static_cast<float>(frame % 2), 4.0f});
    Draw();
  }
  EXPECT_EQ(pictures_.TextureCount(), 2u);
  ExpectColour(At({32, 18}), {255, 0, 0});
  panel.SetActive(true);
  Draw();
  ExpectColour(At({32, 18}), {0, 0, 255});
}

// A scene fading in from black, its sign zooming in, as the title opens: its opening waits for
// the art, makes its textures, renders its text and composes its sign, so the frames the player
// sees move make none of them and draw what the opening made.
TEST_F(SceneRendererTest, TheOpeningMakesWhatTheFirstFramesDraw) {
  pictures_.SetWaitForParked(false);  // as live play draws
  scene_->SetRetainedTarget(true);
  engine::GameObject& screen = Square("red_wide", {32, 18}, {64, 36});
  auto& fader = screen.AddComponent<engine::PanelFader>();
  fader.Alpha = 0.0f;
  engine::GameObject& sign = World().CreateObject("Sign", &screen);
  sign.AddComponent<engine::DrawnAsOne>();
  sign.SetLocalScale({3.0f, 3.0f});
  Square("blue", {0, 0}, {10, 6}, &sign);
  Square("white", {2, 0}, {2, 2}, &sign);
  auto& label = World().CreateObject("Label", &screen).AddComponent<engine::TextLabel>();
  label.Text = "BOOTHILL";
  label.FontSize = 8.0f;
  label.TextColor = {1, 1, 1, 1};

  scene_->Warm(World(), Mapping());
  EXPECT_EQ(pictures_.TextureCount(), 3u);
  EXPECT_EQ(texts_.EntryCount(), 1u);
  EXPECT_EQ(scene_->ComposedGroups(), 1u);

  for (const float alpha : {0.25f, 0.5f, 1.0f}) {
    fader.Alpha = alpha;
    sign.SetLocalScale({3.0f - 2.0f * alpha, 3.0f - 2.0f * alpha});
    Draw();
  }
  EXPECT_EQ(pictures_.TextureCount(), 3u);
  EXPECT_EQ(texts_.EntryCount(), 1u);
  EXPECT_EQ(scene_->ComposedGroups(), 1u) << "the sign's picture is the one its opening made";
  ExpectColour(At({8, 4}), {255, 0, 0});
  ExpectColour(At({30, 18}), {0, 0, 255});
}

// Live play does not wait for a parked raster: the picture shows a frame or two late instead.
TEST_F(SceneRendererTest, NotWaitingAParkedPictureShowsOnceItIsMadeAgain) {
  pictures_.SetWaitForParked(false);
  Square("red_wide", {32, 18}, {64, 36});
  engine::GameObject& panel = Square("blue", {32, 18}, {10, 10});
  panel.SetActive(false);
  scene_->Warm(World(), Mapping());
  Draw();
  for (int wait = 0; wait < 500 && pictures_.RasterCount() < 2; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Draw();
  }
  ASSERT_EQ(pictures_.TextureCount(), 1u);
  panel.SetActive(true);
  Draw();
  ExpectColour(At({32, 18}), {255, 0, 0});  // not there yet, and nothing waited for it
  for (int wait = 0; wait < 500 && pictures_.TextureCount() < 2; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Draw();
  }
  Draw();
  ExpectColour(At({32, 18}), {0, 0, 255});
  EXPECT_EQ(pictures_.RasterCount(), 2u) << "made again in its own place";
}

TEST_F(SceneRendererTest, AnUnchangedFrameIsReportedSo) {
  engine::GameObject& square = Square("red", {32, 18}, {10, 10});
  EXPECT_TRUE(Draw());
  EXPECT_FALSE(Draw());
  square.GetComponent<engine::Sprite>()->Tint = {1, 1, 1, 0.5f};
  EXPECT_TRUE(Draw());
  square.SetLocalPosition({30, 18});
  EXPECT_TRUE(Draw());
  EXPECT_FALSE(Draw());
}

TEST_F(SceneRendererTest, OnARetainedTargetOnlyWhatChangedIsRepainted) {
  scene_->SetRetainedTarget(true);
  Square("red_wide", {32, 18}, {64, 36});
  engine::GameObject& mover = Square("blue", {10, 18}, {6, 6});
  Square("white", {54, 18}, {6, 6});
  Draw();
  EXPECT_EQ(scene_->RepaintedPixels(), int64_t{kWidth} * kHeight);  // the first frame is whole

  mover.SetLocalPosition({20, 18});
  Draw();
  EXPECT_LT(scene_->RepaintedPixels(), int64_t{kWidth} * kHeight / 4);
  ExpectColour(At({10, 18}), {255, 0, 0});  // where it was, the background shows again
  ExpectColour(At({20, 18}), {0, 0, 255});
  ExpectColour(At({54, 18}), {255, 255, 255});  // untouched, still there

  mover.SetActive(false);
  Draw();
  ExpectColour(At({20, 18}), {255, 0, 0});
  Draw();
  EXPECT_EQ(scene_->RepaintedPixels(), 0);
}

// A changed area is painted from the topmost picture that covers it wholly and opaquely; what
// lies under a see-through picture, or beyond the cover's edge, still shows.
TEST_F(SceneRendererTest, WhatLiesUnderAnOpaqueCoverIsSkippedButNothingElse) {
  scene_->SetRetainedTarget(true);
  Square("blue_wide", {32, 18}, {64, 36});
  engine::GameObject& cover = Square("red_wide", {32, 18}, {24, 13.5f});  // x 20 to 44
  engine::GameObject& mover = Square("white", {28, 18}, {4, 4});
  Draw();
  mover.SetLocalPosition({34, 18});  // inside the cover
  Draw();
  EXPECT_LT(scene_->RepaintedPixels(), int64_t{kWidth} * kHeight / 4);  // only where it moved
  ExpectColour(At({28, 18}), {255, 0, 0});
  ExpectColour(At({34, 18}), {255, 255, 255});

  mover.SetLocalPosition({44, 18});  // across the cover's right edge
  Draw();
  mover.SetLocalPosition({34, 18});
  Draw();
  ExpectColour(At({45, 18}), {0, 0, 255});  // beyond the cover, the picture beneath
  ExpectColour(At({43, 18}), {255, 0, 0});

  cover.GetComponent<engine::Sprite>()->Tint.a = 0.5f;  // see-through now
  Draw();
  mover.SetLocalPosition({28, 18});
  Draw();
  ExpectColour(At({34, 18}), {128, 0, 128}, 6);  // where it was: red over the blue again
}

// Each pixel is painted once where nothing see-through lies over it: under a solid picture
// nothing is painted, and a frame costs only its border.
TEST_F(SceneRendererTest, AWholeRepaintPaintsEachPixelOnceUnderSolidArt) {
  scene_->SetRetainedTarget(true);
  Square("blue_wide", {32, 18}, {64, 36});
  Square("red_wide", {32, 18}, {32, 18});  // solid, over the middle
  Draw();
  const int64_t screen = int64_t{kWidth} * kHeight;
  EXPECT_EQ(scene_->RepaintedPixels(), screen);
  // Once over the screen, and a little over its edges, where the art's anti-aliasing is not
  // quite opaque; painting both in full would be 1.25 screens.
  const int64_t once = scene_->PaintedPixels();
  EXPECT_GE(once, screen);
  EXPECT_LT(once, screen * 103 / 100);

  Square("frame", {32, 18}, {20, 20});  // 40 pixels a side, a hole of 24
  scene_->Invalidate();
  Draw();
  EXPECT_LE(scene_->PaintedPixels() - once, 40 * 40 - 24 * 24);
  ExpectColour(At({32, 18}), {255, 0, 0});  // through the hole
  ExpectColour(At({22.5f, 18}), {0, 255, 0});
}

// Whatever was repainted where, the screen shows what a whole repaint of the frame shows: with
// art drawn one to one, scaled, turned, see-through and framed, moving about for many frames.
TEST_F(SceneRendererTest, RepaintingOnlyWhatChangedShowsWhatAWholeRepaintShows) {
  scene_->SetRetainedTarget(true);
  Square("red_wide", {32, 18}, {64, 36});
  Square("blue", {20, 12}, {14, 9});  // scaled out of its shape
  engine::GameObject& turned = Square("white", {44, 20}, {8, 8});
  engine::GameObject& ghost = Square("knob", {30, 20}, {10, 10});
  ghost.GetComponent<engine::Sprite>()->Tint.a = 0.5f;
  engine::GameObject& frame = Square("frame", {40, 14}, {12, 12});
  for (int step = 0; step < 40; ++step) {
    const auto t = static_cast<float>(step);
    ghost.SetLocalPosition({10.0f + t * 1.3f, 8.0f + static_cast<float>(step % 7) * 3.0f});
    turned.SetLocalRotation(t * 9.0f);
    frame.SetLocalPosition({50.0f - t * 0.7f, 14.0f + static_cast<float>(step % 5)});
    frame.SetActive(step % 9 != 4);
    Draw();
  }
  const std::vector<uint8_t> partly(
      static_cast<const uint8_t*>(surface_->pixels),
      static_cast<const uint8_t*>(surface_->pixels) + surface_->pitch * surface_->h);
  scene_->Invalidate();
  Draw();
  const auto* whole = static_cast<const uint8_t*>(surface_->pixels);
  EXPECT_TRUE(std::equal(partly.begin(), partly.end(), whole));
}

// On the software renderer a turned sprite is a copy of a picture turned once per angle step:
// it shows what SDL's own turning copy shows at that step, and a fade makes no new pictures.
TEST_F(SceneRendererTest, ATurnedSpriteIsAPictureTurnedOncePerStep) {
  engine::GameObject& piece = Square("frame", {32, 18}, {8, 8});  // 16 pixels at (56, 28)
  auto* sprite = piece.GetComponent<engine::Sprite>();
  for (int frame = 0; frame < 36; ++frame) {  // two turns, 20 degrees a frame
    piece.SetLocalRotation(static_cast<float>(frame) * 20.0f);
    sprite->Tint.a = 1.0f - static_cast<float>(frame) / 50.0f;
    Draw();
  }
  EXPECT_EQ(scene_->Rotations().MadeCount(), 18u);

  sprite->Tint.a = 1.0f;
  // The world turns the other way from SDL: -31 degrees to SDL, drawn at its step of 328.
  piece.SetLocalRotation(31.0f);
  Draw();
  const auto* pixels = static_cast<const uint32_t*>(surface_->pixels);
  const std::vector<uint32_t> ours(pixels, pixels + kWidth * kHeight);
  SDL_Texture* raster = pictures_.Get("frame", 16, 16).Texture;
  ASSERT_NE(raster, nullptr);
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_SetTextureColorMod(raster, 255, 255, 255);
  SDL_SetTextureAlphaMod(raster, 255);
  SDL_SetTextureBlendMode(raster, SDL_BLENDMODE_BLEND);
  const SDL_FRect target{56, 28, 16, 16};
  SDL_RenderCopyExF(renderer_.get(), raster, nullptr, &target, 328.0, nullptr, SDL_FLIP_NONE);
  SDL_RenderFlush(renderer_.get());
  int differing = 0;  // by more than the two levels SDL's quick blend may round off
  int green = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    for (const int shift : {16, 8, 0}) {
      const auto channel = [shift](uint32_t pixel) {
        return static_cast<int>(pixel >> shift) & 255;
      };
      if (std::abs(channel(ours[i]) - channel(pixels[i])) > 2) {
        ++differing;
        break;
      }
    }
    if ((ours[i] & 0xffffffu) == 0x00ff00u) ++green;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(green, 100) << "the frame's border was drawn";
  ExpectColour(At({32, 18}), {0, 0, 0});  // its see-through middle
}

// A sparse picture that fades repaints only the tiles where it has ink.
TEST_F(SceneRendererTest, ASparsePictureRepaintsOnlyWhereItHasInk) {
  scene_->SetRetainedTarget(true);
  std::ofstream(art_ / "speck.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"36\" viewBox=\"0 0 64 "
         "36\"><rect x=\"50\" y=\"4\" width=\"2\" height=\"2\" fill=\"#ffffff\"/></svg>";
  std::string error;
  ASSERT_TRUE(pictures_.LoadFolder(art_.string(), error)) << error;
  Square("red_wide", {32, 18}, {64, 36});
  engine::GameObject& speck = Square("speck", {32, 18}, {64, 36});
  Draw();
  speck.GetComponent<engine::Sprite>()->Tint.a = 0.5f;
  Draw();
  EXPECT_LE(scene_->RepaintedPixels(), 34 * 34);  // one tile of 32, and a pixel round it
  ExpectColour(At({51, 31}), {255, 128, 128}, 6);
}

// A group drawn as one is one scaled copy while it zooms, and its own parts at rest.
TEST_F(SceneRendererTest, AGroupDrawnAsOneIsOnePictureWhileScaled) {
  engine::GameObject& sign = World().CreateObject("Sign");
  sign.SetLocalPosition({32, 18});
  sign.AddComponent<engine::DrawnAsOne>();
  Square("blue", {0, 0}, {10, 6}, &sign);
  Square("white", {2, 0}, {2, 2}, &sign);
  Draw();
  EXPECT_EQ(scene_->DrawCount(), 2u);
  ExpectColour(At({32, 18}), {0, 0, 255});

  sign.SetLocalScale({3.0f, 3.0f});
  Draw();
  EXPECT_EQ(scene_->DrawCount(), 1u);
  ExpectColour(At({32, 18}), {0, 0, 255});
  ExpectColour(At({38, 18}), {255, 255, 255});  // the white square, three times as far out
  ExpectColour(At({19, 18}), {0, 0, 255});      // the blue one, three times as wide
  ExpectColour(At({32, 30}), {0, 0, 0});

  sign.SetLocalScale({1.0f, 1.0f});
  Draw();
  EXPECT_EQ(scene_->DrawCount(), 2u);
  ExpectColour(At({34, 18}), {255, 255, 255});
  ExpectColour(At({19, 18}), {0, 0, 0});
}

// On the software renderer a group's picture is made by our own blitter: the screen it draws
// is, pixel for pixel, the one SDL draws making the picture its own way.
TEST_F(SceneRendererTest, AGroupComposedByOurBlitterIsTheOneSdlComposes) {
  engine::GameObject& sign = World().CreateObject("Sign");
  sign.SetLocalPosition({32, 18});
  sign.AddComponent<engine::DrawnAsOne>();
  Square("red", {0, 0}, {12, 8}, &sign);
  Square("frame", {-2, 1}, {6, 6}, &sign);  // see-through in the middle
  Square("blue", {3, -1}, {4, 4}, &sign).GetComponent<engine::Sprite>()->Tint = {0.8f, 1, 1, 0.6f};
  engine::GameObject& caption = World().CreateObject("Caption", &sign);
  auto& label = caption.AddComponent<engine::TextLabel>();
  label.Text = "OK";
  label.FontSize = 5.0f;
  label.TextColor = {1, 1, 0.5f, 1};
  sign.SetLocalScale({2.5f, 2.5f});

  Draw();  // SDL draws the picture on a target and reads it back
  const auto* pixels = static_cast<const uint32_t*>(surface_->pixels);
  const std::vector<uint32_t> by_sdl(pixels, pixels + kWidth * kHeight);
  SDL_FillRect(surface_.get(), nullptr, 0);
  SceneRenderer ours(*renderer_, pictures_, texts_);
  ours.SetRetainedTarget(true);
  ours.SetTargetSurface(surface_.get());
  ours.Collect(World(), Mapping());
  ours.Draw();
  EXPECT_EQ(ours.DrawCount(), 1u);
  // The colours; a window's surface has no alpha to compare.
  EXPECT_TRUE(std::equal(by_sdl.begin(), by_sdl.end(), pixels,
                         [](uint32_t a, uint32_t b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }));
}

// A raster freed for disuse costs a repaint only where it was on screen, and only if it was.
TEST_F(SceneRendererTest, AFreedRasterThatIsNotOnScreenRepaintsNothing) {
  scene_->SetRetainedTarget(true);
  Square("red_wide", {32, 18}, {64, 36});
  engine::GameObject& gone = Square("white", {50, 18}, {6, 6});
  engine::GameObject& mover = Square("blue", {10, 18}, {2, 2});
  Draw();
  gone.SetActive(false);
  const std::size_t rasters = pictures_.RasterCount();
  int64_t most = 0;
  for (int frame = 0; frame < 700 && pictures_.RasterCount() == rasters; ++frame) {
    mover.SetLocalPosition({10.0f + static_cast<float>(frame % 2), 18.0f});
    Draw();
    if (frame > 0) most = std::max(most, scene_->RepaintedPixels());
  }
  ASSERT_LT(pictures_.RasterCount(), rasters) << "the hidden raster was never freed";
  mover.SetLocalPosition({12, 18});
  Draw();  // the first frame drawn after the free
  EXPECT_LE(scene_->RepaintedPixels(), std::max<int64_t>(most, 8 * 8));
  ExpectColour(At({50, 18}), {255, 0, 0});
}

TEST(TextCacheFonts, AMissingFontNamesItsPackage) {
  engine::RecordingLog log;
  TextCache texts(log);
  std::string error;
  EXPECT_FALSE(texts.FindFonts(fs::temp_directory_path() / "no-fonts-here", error));
  EXPECT_NE(error.find("fonts-roboto-slab"), std::string::npos) << error;
}

// A font file that is there but is no font: its text draws nothing, and the log hears of it
// once for each size asked, not at every frame.
TEST(TextCacheFonts, AFontThatCannotBeOpenedIsSaidOncePerSize) {
  ASSERT_EQ(TTF_Init(), 0);
  const fs::path folder =
      fs::path(testing::TempDir()) / ("boothill-not-fonts-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const FontFile& file : kFontFiles) std::ofstream(folder / file.FileName) << "not a font";
  engine::RecordingLog log;
  TextCache texts(log);
  std::string error;
  ASSERT_TRUE(texts.FindFonts(folder.string(), error)) << error;
  for (const int size : {12, 12, 14}) {
    EXPECT_EQ(texts.Get(engine::FontFace::Label, size, 0, engine::TextAlign::Left, {}, "Hi"),
              nullptr);
  }
  ASSERT_EQ(log.Lines.size(), 2u);
  const std::string start = "the font " + (folder / "DejaVuSans-Bold.ttf").string();
  for (const std::string& line : log.Lines) {
    EXPECT_EQ(line.rfind(start + " could not be opened: ", 0), 0u) << line;
  }
  fs::remove_all(folder);
  TTF_Quit();
}

TEST(PictureCacheSteps, DrawnSizesShareAFewRasters) {
  struct Case {
    float pixels;
    int raster;
  };
  const Case cases[] = {{0.2f, 1},     {12.0f, 12},   {16.0f, 16},     {17.0f, 18},
                        {170.0f, 176}, {176.0f, 176}, {1280.0f, 1280}, {1281.0f, 1408}};
  for (const Case& c : cases) EXPECT_EQ(PictureCache::RasterStep(c.pixels), c.raster) << c.pixels;
}

}  // namespace
}  // namespace sdl
