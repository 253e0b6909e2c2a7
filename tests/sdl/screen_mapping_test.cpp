// The letterbox: the design space fits any window whole, centred, and touches map back to the
// world points that are drawn under them, whatever the window's points are in pixels; and the
// window itself fits the screen it opens on.
#include "sdl/screen_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sdl/pointer_events.h"
#include "sdl/window.h"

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
  auto down = pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1132, 628), mapping);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, Kind::Down);
  EXPECT_NEAR(down->position.x, 526.0f, 1e-3);
  EXPECT_NEAR(down->position.y, 146.0f, 1e-3);
  EXPECT_TRUE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 1132, 628), mapping));

  // Window points on a high-DPI screen are scaled to pixels first.
  const ScreenMapping retina(kView, {2560, 1440}, {1280, 720});
  auto scaled = pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1132, 628), retina);
  ASSERT_TRUE(scaled);
  EXPECT_NEAR(scaled->position.x, 526.0f, 1e-3);
  pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 1132, 628), retina);

  // A touch comes as a finger and as a synthetic mouse event: only the finger counts.
  EXPECT_FALSE(
      pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID), mapping));
  auto finger = pointer.Translate(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), mapping);
  ASSERT_TRUE(finger);
  EXPECT_NEAR(finger->position.x, 280.0f, 1e-3);
  EXPECT_NEAR(finger->position.y, 280.0f, 1e-3);
  // A second finger is ignored until the first lifts.
  EXPECT_FALSE(pointer.Translate(Finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f), mapping));
  EXPECT_FALSE(pointer.Translate(Finger(SDL_FINGERUP, 6, 0.1f, 0.1f), mapping));
  auto lifted = pointer.Translate(Finger(SDL_FINGERUP, 5, 0.9f, 0.9f), mapping);
  ASSERT_TRUE(lifted);
  EXPECT_EQ(lifted->kind, Kind::Up);
}

// Moves make drags, so they are passed on only while the pointer is down: the mouse's button,
// or the finger that went down first.
TEST(PointerTranslator, MovesArePassedOnOnlyWhileThePointerIsDown) {
  const ScreenMapping mapping(kView, {1280, 720});
  PointerTranslator pointer;
  using Kind = engine::PointerEvent::Kind;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 640;
  motion.motion.y = 360;
  EXPECT_FALSE(pointer.Translate(motion, mapping)) << "a hover";
  pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 600, 360), mapping);
  const auto moved = pointer.Translate(motion, mapping);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->kind, Kind::Move);
  EXPECT_NEAR(moved->position.x, 280.0f, 1e-3);
  motion.motion.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(pointer.Translate(motion, mapping)) << "a finger's copy";
  pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 640, 360), mapping);
  motion.motion.which = 0;
  EXPECT_FALSE(pointer.Translate(motion, mapping));

  pointer.Translate(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), mapping);
  EXPECT_FALSE(pointer.Translate(Finger(SDL_FINGERMOTION, 6, 0.5f, 0.2f), mapping));
  const auto dragged = pointer.Translate(Finger(SDL_FINGERMOTION, 5, 0.5f, 0.25f), mapping);
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->kind, Kind::Move);
  EXPECT_NEAR(dragged->position.y, 370.0f, 1e-3);
  pointer.Translate(Finger(SDL_FINGERUP, 5, 0.5f, 0.25f), mapping);
  EXPECT_FALSE(pointer.Translate(Finger(SDL_FINGERMOTION, 5, 0.5f, 0.3f), mapping));
}

TEST(PointerTranslator, PressesOnTheBarsAreDroppedWithTheirRelease) {
  const ScreenMapping boxed(kView, {1600, 720});  // bars 160 px wide on each side
  PointerTranslator pointer;
  EXPECT_FALSE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 300), boxed));
  EXPECT_FALSE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 800, 300), boxed));
  // A press in the view released over a bar is still released.
  EXPECT_TRUE(pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 800, 300), boxed));
  auto up = pointer.Translate(MouseButton(SDL_MOUSEBUTTONUP, 50, 300), boxed);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, engine::PointerEvent::Kind::Up);
}

// Fullscreen, the renderer may draw at a size other than the window's points (a display of
// another size than the window asked for, a scaled desktop). A click, in points, lands on the
// world point drawn under it: the one the frame's own mapping puts at that point's pixel.
TEST(PointerTranslator, AClickLandsOnWhatIsDrawnWhenTheOutputDiffersFromTheWindow) {
  struct Case {
    const char* name;
    WindowOutput output;
    int mouse_x, mouse_y;
  };
  const Case cases[] = {
      {"a 1280x720 window drawn at 1920x1080", {{1280, 720}, {1920, 1080}}, 1132, 628},
      {"a 1920x1080 window drawn at 1280x720", {{1920, 1080}, {1280, 720}}, 1698, 942},
      {"a 1920x1080 output in a 1280x800 window", {{1280, 800}, {1920, 1080}}, 640, 400},
      {"points and pixels the same", {{1920, 1080}, {1920, 1080}}, 10, 1070},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenMapping mapping(kView, c.output.Pixels, c.output.Points);
    EXPECT_EQ(mapping.Drawable(), c.output.Pixels);  // what the frame is drawn at
    PointerTranslator pointer;
    const auto down =
        pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, c.mouse_x, c.mouse_y), mapping);
    ASSERT_TRUE(down);
    // Where the world point is drawn, in output pixels, brought back to window points.
    const engine::Vec2 drawn = mapping.ToPixels(down->position);
    EXPECT_NEAR(drawn.x * static_cast<float>(c.output.Points.Width) /
                    static_cast<float>(c.output.Pixels.Width),
                static_cast<float>(c.mouse_x), 1e-2);
    EXPECT_NEAR(drawn.y * static_cast<float>(c.output.Points.Height) /
                    static_cast<float>(c.output.Pixels.Height),
                static_cast<float>(c.mouse_y), 1e-2);
  }
  // The spin button's centre (526, 146), drawn at (1698, 942) of a 1920x1080 output, is where
  // a 1280x720 window's point (1132, 628) is.
  const ScreenMapping fullscreen(kView, {1920, 1080}, {1280, 720});
  PointerTranslator pointer;
  const auto spin = pointer.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1132, 628), fullscreen);
  ASSERT_TRUE(spin);
  EXPECT_NEAR(spin->position.x, 526.0f, 1e-2);
  EXPECT_NEAR(spin->position.y, 146.0f, 1e-2);
}

TEST(PlaceWindow, FitsTheUsableAreaKeepingItsShapeAndCentred) {
  struct Case {
    const char* name;
    PixelSize requested;
    ScreenRect usable;
    WindowFrame frame;
    ScreenRect placed;
  };
  const Case cases[] = {
      {"fits as it is", {1280, 720}, {0, 0, 1920, 1080}, {}, {320, 180, 1280, 720}},
      {"exactly the usable size", {1920, 1080}, {0, 0, 1920, 1080}, {}, {0, 0, 1920, 1080}},
      {"too wide", {3000, 720}, {0, 0, 1920, 1080}, {}, {0, 309, 1920, 461}},
      {"too tall", {1280, 1600}, {0, 0, 1920, 1080}, {}, {528, 0, 864, 1080}},
      {"both", {3840, 2160}, {0, 0, 1920, 1080}, {}, {0, 0, 1920, 1080}},
      {"both, the height the tighter", {3840, 2160}, {0, 0, 1920, 1000}, {}, {71, 0, 1778, 1000}},
      {"a panel on the left", {3840, 2160}, {64, 0, 1856, 1080}, {}, {64, 18, 1856, 1044}},
      {"a panel on top", {1280, 720}, {0, 32, 1366, 736}, {}, {43, 40, 1280, 720}},
      {"a panel on top, too small", {1920, 1080}, {0, 32, 1366, 736}, {}, {29, 32, 1308, 736}},
      {"a title bar", {1920, 1080}, {0, 0, 1920, 1080}, {30, 2, 2, 2}, {28, 30, 1863, 1048}},
      {"a tiny area", {1280, 720}, {10, 20, 160, 100}, {}, {10, 25, 160, 90}},
      {"no room at all", {1280, 720}, {0, 0, 0, 0}, {}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenRect placed = PlaceWindow(c.requested, c.usable, c.frame);
    EXPECT_EQ(placed, c.placed) << placed.X << "," << placed.Y << " " << placed.Width << "x"
                                << placed.Height;
    // Wholly inside the usable area, frame and all.
    if (c.usable.Width > 0) {
      EXPECT_GE(placed.X - c.frame.Left, c.usable.X);
      EXPECT_GE(placed.Y - c.frame.Top, c.usable.Y);
      EXPECT_LE(placed.X + placed.Width + c.frame.Right, c.usable.X + c.usable.Width);
      EXPECT_LE(placed.Y + placed.Height + c.frame.Bottom, c.usable.Y + c.usable.Height);
    }
    // The shape kept, to within the rounding of a side.
    const double asked = static_cast<double>(c.requested.Width) / c.requested.Height;
    EXPECT_NEAR(static_cast<double>(placed.Width) / placed.Height, asked,
                asked / std::min(placed.Width, placed.Height) + 1e-9);
  }
}

}  // namespace
}  // namespace sdl
