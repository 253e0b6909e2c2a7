// Refs and what rests on them: a Ref to an object or component that is already destroyed reads
// null from the moment it is made, and never comes to point at whatever reuses the slot; a tween
// owned by something destroyed never runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/headless.h"

namespace engine {
namespace {

// Runs what a test gives it from OnDisable and OnDestroy.
class Dying : public Component {
 public:
  std::function<void(Dying&)> WhenDisabled;
  std::function<void(Dying&)> WhenDestroyed;

 protected:
  void OnDisable() override {
    if (WhenDisabled) WhenDisabled(*this);
  }
  void OnDestroy() override {
    if (WhenDestroyed) WhenDestroyed(*this);
  }
};

TEST(RefTest, ARefMadeToSomethingDestroyedReadsNullAndNeverAliasesItsSlot) {
  HeadlessWorld headless;
  World& world = headless.GetWorld();
  GameObject& doomed = world.CreateObject("Doomed");
  GameObject& child = world.CreateObject("Child", &doomed);
  Dying& dying = doomed.AddComponent<Dying>();
  Ref<GameObject> to_object, to_child;
  Ref<Dying> to_component;
  dying.WhenDestroyed = [&](Dying& self) {
    to_object = &self.Owner();
    to_component = &self;
    to_child = &child;
  };
  world.Destroy(doomed);
  EXPECT_FALSE(to_object);
  EXPECT_FALSE(to_component);
  EXPECT_FALSE(to_child);

  world.Frame(0.0);  // the slots are freed, and the next objects take them
  world.CreateObject("Newcomer").AddComponent<Dying>();
  world.CreateObject("Second");
  EXPECT_EQ(to_object.get(), nullptr);
  EXPECT_EQ(to_component.get(), nullptr);
  EXPECT_EQ(to_child.get(), nullptr);
}

// A component not yet added to an object has nothing to be watched through.
TEST(RefTest, ARefToAComponentWithoutAnObjectReadsNull) {
  Dying loose;
  EXPECT_FALSE(Ref<Dying>(&loose));
}

// The tween's owner is the component whose hook starts it, as `Owner = this` in the game.
TEST(RefTest, ATweenStartedByADyingComponentNeverRuns) {
  struct Case {
    const char* hook;
    bool from_destroy;  // else from OnDisable, which a destroy runs first
  };
  for (const Case c : {Case{"OnDisable", false}, Case{"OnDestroy", true}}) {
    SCOPED_TRACE(c.hook);
    HeadlessWorld headless;
    World& world = headless.GetWorld();
    Dying& dying = world.CreateObject("Doomed").AddComponent<Dying>();
    int calls = 0;
    auto start = [&calls](Dying& self) {
      self.GetWorld().GetTweens().Start({.Key = "Farewell",
                                         .Owner = &self,
                                         .Seconds = 0.5f,
                                         .OnProgress = [&calls](float) { ++calls; },
                                         .OnComplete = [&calls] { ++calls; }});
    };
    (c.from_destroy ? dying.WhenDestroyed : dying.WhenDisabled) = start;
    world.Destroy(dying.Owner());
    EXPECT_FALSE(world.GetTweens().IsRunning("Farewell"));
    headless.RunSeconds(1.0);
    EXPECT_EQ(calls, 0);
  }
}

// Once its owner is gone a tween reads as not running at once, not only after the next advance.
TEST(RefTest, ATweenReadsAsStoppedTheMomentItsOwnerIsDestroyed) {
  HeadlessWorld headless;
  World& world = headless.GetWorld();
  GameObject& owner = world.CreateObject("Owner");
  world.GetTweens().Start({.Key = "Pulse", .Owner = &owner, .Seconds = 1.0f});
  ASSERT_TRUE(world.GetTweens().IsRunning("Pulse"));
  world.Destroy(owner);
  EXPECT_FALSE(world.GetTweens().IsRunning("Pulse"));
  EXPECT_EQ(world.GetTweens().RunningCount(), 0u);
}

}  // namespace
}  // namespace engine
