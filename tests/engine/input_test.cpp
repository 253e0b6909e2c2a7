// Turning touches into clicks: topmost wins, blockers swallow, hidden and greyed-out take none.
#include <gtest/gtest.h>

#include "engine/headless.h"
#include "engine/widgets.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // The handler keeps the name pointer and not a copy of the text, so callers must pass something
  // that outlives the button, such as a literal.
  Button& MakeButton(const char* name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& object = world().CreateObject(name, parent);
    object.SetLocalPosition(at);
    auto& button = object.AddComponent<Button>();
    button.Size = {100, 50};
    button.OnClick = [this, name] { clicks.emplace_back(name); };
    return button;
  }
  // Runs a frame after queueing, so the touch has been handled by the time the caller looks at
  // clicks.
  void Tap(Vec2 at) {
    world().Input().QueueTap(at);
    headless.RunFrames(1);
  }
  World& world() { return headless.GetWorld(); }

  HeadlessWorld headless;
  std::vector<std::string> clicks;
};

TEST_F(InputTest, TheTopmostSelectableUnderTheTouchIsClicked) {
  MakeButton("Below", {0, 0});
  MakeButton("Above", {20, 0});
  GameObject& panel = world().CreateObject("Panel");
  MakeButton("Child", {-40, 0}, &panel);  // children draw over their parent's earlier siblings
  // Both Below and Above cover this point, and the later sibling wins.
  Tap({30, 0});
  Tap({-30, 0});
  Tap({500, 500});  // nothing there
  EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Child"}));
}

TEST_F(InputTest, BlockersHiddenAndNonInteractableButtonsTakeNoClicks) {
  Button& spin = MakeButton("Spin", {0, 0});
  Tap({0, 0});

  spin.Interactable = false;
  Tap({0, 0});
  spin.Interactable = true;

  spin.Owner().SetActive(false);
  Tap({0, 0});
  spin.Owner().SetActive(true);

  // A greyed-out button on top still covers the one below.
  Button& cover = MakeButton("Cover", {0, 0});
  cover.Interactable = false;
  // The cover takes the touch without clicking, so neither name is recorded. It is destroyed next
  // to uncover Spin again.
  Tap({0, 0});
  world().Destroy(cover.Owner());

  GameObject& modal = world().CreateObject("Modal");
  // The blocker stops the tap at the origin from reaching Spin, but its own child DialogOk still
  // gets the one at -100.
  modal.AddComponent<InputBlocker>();  // whole screen
  MakeButton("DialogOk", {0, -100}, &modal);
  Tap({0, 0});
  Tap({0, -100});
  modal.SetActive(false);
  Tap({0, 0});
  // Seven taps leave three clicks: the first on Spin, the one on DialogOk, and the last on Spin
  // once the modal is inactive.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Spin", "DialogOk", "Spin"}));
}

TEST_F(InputTest, PressOnOneAndReleaseOnAnotherClicksNeither) {
  MakeButton("Left", {-100, 0});
  MakeButton("Right", {100, 0});
  // Press and release arrive in the same frame, so the two targets must be compared event by
  // event.
  world().Input().Queue({PointerEvent::Kind::Down, {-100, 0}});
  world().Input().Queue({PointerEvent::Kind::Up, {100, 0}});
  headless.RunFrames(1);
  // A button switched off between press and release takes no click either.
  Button& late = MakeButton("Late", {0, 200});
  world().Input().Queue({PointerEvent::Kind::Down, {0, 200}});
  // The press gets a frame of its own so that the flag can change before the release.
  headless.RunFrames(1);
  late.Interactable = false;
  world().Input().Queue({PointerEvent::Kind::Up, {0, 200}});
  headless.RunFrames(1);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, ClipRectLimitsTouchesOnItsChildren) {
  GameObject& window = world().CreateObject("ReelWindow");
  window.AddComponent<ClipRect>().Size = {100, 100};
  MakeButton("Inside", {0, 0}, &window).Size = {400, 50};
  // With centred rectangles the button reaches 200 to the right but the clip only 50, so 150
  // misses and 40 hits.
  Tap({150, 0});  // on the button's rectangle but outside the clip
  Tap({40, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Inside"}));
}

TEST_F(InputTest, ScaledButtonsAreHitOnTheirScaledRectangle) {
  GameObject& holder = world().CreateObject("Holder");
  holder.SetLocalScale({2, 2});
  MakeButton("Big", {0, 0}, &holder);  // 100 x 50 becomes 200 x 100
  // Measured from the centre, the unscaled button ends at 50 and 25, so this point hits only if
  // the parent's scale counts.
  Tap({90, 45});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Big"}));
}

// A list: a scroller holding a row button, and what the scroller heard.
class DragTest : public InputTest {
 protected:
  DragTest() {
    GameObject& list = world().CreateObject("List");
    auto& scroller = list.AddComponent<Scroller>();
    scroller.Size = {200, 200};
    scroller.OnDrag = [this](Vec2 moved) { dragged.push_back(moved.y); };
    scroller.OnWheel = [this](float steps) { wheeled.push_back(steps); };
    MakeButton("Row", {0, 0}, &list);
  }
  void Press(PointerEvent::Kind kind, Vec2 at) { world().Input().Queue({kind, at}); }

  std::vector<float> dragged;
  std::vector<float> wheeled;
};

TEST_F(DragTest, APressThatMovesPastTheSlopDragsInsteadOfClicking) {
  using Kind = PointerEvent::Kind;
  Press(Kind::Down, {0, 0});
  Press(Kind::Move, {0, Scroller::kDragSlop});  // a wobble, still a tap
  Press(Kind::Move, {0, 20});
  Press(Kind::Move, {2, 35});
  Press(Kind::Up, {2, 30});
  headless.RunFrames(1);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(dragged, (std::vector<float>{20, 15, -5}));  // from the press, then move by move

  dragged.clear();
  Press(Kind::Down, {0, 0});
  Press(Kind::Move, {3, -4});
  Press(Kind::Up, {3, -4});
  headless.RunFrames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Row"}));
  EXPECT_TRUE(dragged.empty());
}

TEST_F(DragTest, OnlyAPressThatReachesTheScrollerDragsIt) {
  using Kind = PointerEvent::Kind;
  GameObject& cover = world().CreateObject("Dialog");
  cover.AddComponent<InputBlocker>().Size = {100, 100};
  cover.SetLocalPosition({0, 80});
  Press(Kind::Down, {0, 80});  // on the blocker over the list
  Press(Kind::Move, {0, 20});
  Press(Kind::Up, {0, 20});
  Press(Kind::Down, {0, -90});  // on the list beside the row
  Press(Kind::Move, {0, -60});
  Press(Kind::Up, {0, -60});
  world().Input().Queue({Kind::Wheel, {0, 0}, 1.0f});  // over the row: its scroller's
  world().Input().Queue({Kind::Wheel, {0, -90}, -2.0f});
  world().Input().Queue({Kind::Wheel, {0, 80}, 1.0f});  // the blocker takes it
  headless.RunFrames(1);
  EXPECT_EQ(dragged, (std::vector<float>{30}));
  EXPECT_EQ(wheeled, (std::vector<float>{1, -2}));
  EXPECT_TRUE(clicks.empty());
}

TEST(ToggleTest, HandlerRunsOnEveryChangeAlsoByCodeAndOnClicks) {
  HeadlessWorld headless;
  auto& toggle = headless.GetWorld().CreateObject("AutoSpin").AddComponent<Toggle>();
  toggle.Size = {80, 80};
  std::vector<bool> seen;
  toggle.OnValueChanged = [&](bool on) { seen.push_back(on); };
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);  // no change, no call
  // The toggle is on by now, so the tap turns it off and adds the closing false.
  headless.GetWorld().Input().QueueTap({0, 0});
  headless.RunFrames(1);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(toggle.IsOn());
}

}  // namespace
}  // namespace engine
