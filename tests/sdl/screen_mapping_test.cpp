// The letterbox: the design space fits any window whole, centred, and touches map back to the
// world points that are drawn under them.
#include "sdl/screen_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sdl/pointer_events.h"

namespace sdl {
namespace {

constexpr engine::Rect kView{{-40.0f, 100.0f}, {640.0f, 360.0f}};

TEST(ScreenMapping, FitsTheViewWholeAndCentred) {
  struct Case {
    PixelSize drawable;
    float scale, left, top;
  };
  const Case cases[] = {
      {{1280, 720}, 2.0f, 0.0f, 0.0f},     // the design size
      {{2560, 1440}, 4.0f, 0.0f, 0.0f},    // high DPI
      {{1600, 720}, 2.0f, 160.0f, 0.0f},   // wider: bars left and right
      {{1280, 1024}, 2.0f, 0.0f, 152.0f},  // taller: bars above and below
      {{1000, 1000}, 1.5625f, 0.0f, 218.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawable.Width << "x" << c.drawable.Height);
    const ScreenMapping mapping(kView, c.drawable);
    EXPECT_FLOAT_EQ(mapping.Scale(), c.scale);
    EXPECT_FLOAT_EQ(mapping.Left(), c.left);
    EXPECT_FLOAT_EQ(mapping.Top(), c.top);
    // The view's corners land on the letterbox's corners, y flipped.
    const engine::Vec2 top_left = mapping.ToPixels({-40.0f, 460.0f});
    const engine::Vec2 bottom_right = mapping.ToPixels({600.0f, 100.0f});
    EXPECT_FLOAT_EQ(top_left.x, c.left);
    EXPECT_FLOAT_EQ(top_left.y, c.top);
    EXPECT_FLOAT_EQ(bottom_right.x, c.left + 640.0f * c.scale);
    EXPECT_FLOAT_EQ(bottom_right.y, c.top + 360.0f * c.scale);
  }
}

TEST(ScreenMapping, TouchesMapBackToTheWorldPointDrawnThere) {
  const ScreenMapping mapping(kView, {1600, 900});
  for (const engine::Vec2 point :
       {engine::Vec2{526.0f, 146.0f}, engine::Vec2{-40.0f, 100.0f}, engine::Vec2{169.0f, 325.0f}}) {
    const engine::Vec2 back = mapping.ToWorld(mapping.ToPixels(point));
    EXPECT_NEAR(back.x, point.x, 1e-3);
    EXPECT_NEAR(back.y, point.y, 1e-3);
  }
  const ScreenMapping boxed(kView, {1600, 720});
  EXPECT_FALSE(boxed.InView({100.0f, 300.0f}));  // on the left bar
  EXPECT_TRUE(boxed.InView({800.0f, 300.0f}));
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

TEST(PointerTranslator, MouseAndFingersBecomeWorldPointsOnce) {
  const ScreenMapping mapping(kView, {1280, 720});
  PointerTranslator pointer;
  using Kind = engine::PointerEvent::Kind;

  // A mouse click at pixel (1132, 628) is the spin button's centre (526, 146).
  auto down = pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1132, 628), mapping, {1, 1});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, Kind::Down);
  EXPECT_NEAR(down->position.x, 526.0f, 1e-3);
  EXPECT_NEAR(down->position.y, 146.0f, 1e-3);
  EXPECT_TRUE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 1132, 628), mapping, {1, 1}));

  // Window points on a high-DPI screen are scaled to pixels first.
  const ScreenMapping retina(kView, {2560, 1440});
  auto scaled = pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1132, 628), retina, {2, 2});
  ASSERT_TRUE(scaled);
  EXPECT_NEAR(scaled->position.x, 526.0f, 1e-3);
  pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 1132, 628), retina, {2, 2});

  // A touch comes as a finger and as a synthetic mouse event: only the finger counts.
  EXPECT_FALSE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID),
                                 mapping, {1, 1}));
  auto finger = pointer.Translate(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), mapping, {1, 1});
  ASSERT_TRUE(finger);
  EXPECT_NEAR(finger->position.x, 280.0f, 1e-3);
  EXPECT_NEAR(finger->position.y, 280.0f, 1e-3);
  // A second finger is ignored until the first lifts.
  EXPECT_FALSE(pointer.Translate(Finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f), mapping, {1, 1}));
  EXPECT_FALSE(pointer.Translate(Finger(SDL_FINGERUP, 6, 0.1f, 0.1f), mapping, {1, 1}));
  auto lifted = pointer.Translate(Finger(SDL_FINGERUP, 5, 0.9f, 0.9f), mapping, {1, 1});
  ASSERT_TRUE(lifted);
  EXPECT_EQ(lifted->kind, Kind::Up);
}

TEST(PointerTranslator, PressesOnTheBarsAreDroppedWithTheirRelease) {
  const ScreenMapping boxed(kView, {1600, 720});  // bars 160 px wide on each side
  PointerTranslator pointer;
  EXPECT_FALSE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 300), boxed, {1, 1}));
  EXPECT_FALSE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 800, 300), boxed, {1, 1}));
  // A press in the view released over a bar is still released.
  EXPECT_TRUE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 800, 300), boxed, {1, 1}));
  auto up = pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 50, 300), boxed, {1, 1});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, engine::PointerEvent::Kind::Up);
}

}  // namespace
}  // namespace sdl
