// Objects on their own: the hierarchy, the transform through turned and stretched parents, and
// the slots the World hands out again. Each test fails with a one-line break of object.cpp or
// world.cpp that the World's own tests let through (scripts/mutate-engine makes them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless.h"

namespace engine {
namespace {

constexpr float kNear = 1e-3f;

void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, kNear);
  EXPECT_NEAR(actual.y, expected.y, kNear);
}

// Notes each time its object turns active or inactive in the hierarchy.
class ActivityLog : public Component {
 public:
  explicit ActivityLog(std::vector<std::string>* journal) : journal_(journal) {}

 protected:
  void OnEnable() override { journal_->push_back("OnEnable"); }
  void OnDisable() override { journal_->push_back("OnDisable"); }

 private:
  std::vector<std::string>* journal_;
};

class ObjectTest : public ::testing::Test {
 protected:
  World& world() { return headless_.GetWorld(); }

  // Two levels of parents, each moved, turned and stretched unevenly.
  GameObject& TurnedParent() {
    GameObject& outer = world().CreateObject("Outer");
    outer.SetLocalPosition({100, 50});
    outer.SetLocalRotation(30);
    outer.SetLocalScale({2, 0.5f});
    GameObject& inner = world().CreateObject("Inner", &outer);
    inner.SetLocalPosition({-10, 20});
    inner.SetLocalRotation(-75);
    inner.SetLocalScale({1.5f, 3});
    return inner;
  }

  std::vector<std::string> journal_;  // outlives the world, whose teardown still reports
  HeadlessWorld headless_;
};

// A local point is scaled, then turned, then moved, parent after parent; WorldToLocal undoes it.
TEST_F(ObjectTest, PointsMapIntoAndOutOfTurnedStretchedParents) {
  GameObject& parent = world().CreateObject("Parent");
  parent.SetLocalPosition({100, 0});
  parent.SetLocalRotation(90);
  parent.SetLocalScale({2, 1});
  ExpectNear(parent.LocalToWorld({10, 0}), {100, 20});
  ExpectNear(parent.WorldToLocal({100, 20}), {10, 0});

  GameObject& child = world().CreateObject("Child", &TurnedParent());
  child.SetLocalPosition({7, -3});
  child.SetLocalRotation(10);
  child.SetLocalScale({1.25f, 0.8f});
  for (const Vec2 point : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{-40, 25}}) {
    SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
    ExpectNear(child.LocalToWorld(child.WorldToLocal(point)), point);
    ExpectNear(child.WorldToLocal(child.LocalToWorld(point)), point);
  }
  ExpectNear(child.LocalToWorld({0, 0}), child.WorldPosition());
}

// Moved to another parent, or made under one at a world placement, an object stays where it was
// told: position, rotation and scale, whichever parents are turned or stretched.
TEST_F(ObjectTest, KeepingTheWorldPlacementHoldsThroughTurnedStretchedParents) {
  GameObject& turned = TurnedParent();
  GameObject* const parents[] = {nullptr, &turned, turned.Parent()};
  for (GameObject* from : parents) {
    for (GameObject* to : parents) {
      if (to == from) continue;
      SCOPED_TRACE((from ? from->Name() : "the root") + " to " + (to ? to->Name() : "the root"));
      GameObject& object = world().CreateObject("Moved", from);
      object.SetLocalPosition({7, -3});
      object.SetLocalRotation(10);
      object.SetLocalScale({1.25f, 0.8f});
      const Vec2 position = object.WorldPosition();
      const float rotation = object.WorldRotation();
      const Vec2 scale = object.WorldScale();
      object.SetParent(to);
      EXPECT_EQ(object.Parent(), to);
      ExpectNear(object.WorldPosition(), position);
      EXPECT_NEAR(object.WorldRotation(), rotation, kNear);
      ExpectNear(object.WorldScale(), scale);

      const Template cell{.Name = "Cell", .Build = [](GameObject&) {}};
      GameObject& placed = world().Instantiate(cell, to, position, rotation);
      ExpectNear(placed.WorldPosition(), position);
      EXPECT_NEAR(placed.WorldRotation(), rotation, kNear);
    }
  }
}

// Moved under a hidden parent an object hides, with OnDisable; moved back out it shows again,
// with OnEnable; whether it keeps its world placement or not.
TEST_F(ObjectTest, SetParentHidesAndShowsWithTheNewParent) {
  GameObject& hidden = world().CreateObject("Hidden");
  hidden.SetActive(false);
  for (const bool keep_world_placement : {true, false}) {
    SCOPED_TRACE(keep_world_placement ? "keeping the world placement" : "keeping the local one");
    GameObject& object = world().CreateObject("Moved");
    object.AddComponent<ActivityLog>(&journal_);
    journal_.clear();
    object.SetParent(&hidden, keep_world_placement);
    EXPECT_FALSE(object.ActiveInHierarchy());
    EXPECT_EQ(journal_, (std::vector<std::string>{"OnDisable"}));
    object.SetParent(nullptr, keep_world_placement);
    EXPECT_TRUE(object.ActiveInHierarchy());
    EXPECT_EQ(journal_, (std::vector<std::string>{"OnDisable", "OnEnable"}));
  }
}

// A destroyed parent, or the object itself, is no parent: nothing moves, and the object lives on.
TEST_F(ObjectTest, SetParentRefusesADestroyedParentAndTheObjectItself) {
  GameObject& object = world().CreateObject("Object");
  object.SetLocalPosition({5, 6});
  GameObject& gone = world().CreateObject("Gone");
  world().Destroy(gone);
  struct Case {
    const char* parent;
    GameObject* to;
    bool keep_world_placement;
  };
  // Keeping the local placement first: the object as its own parent would loop otherwise.
  for (const Case& c : {Case{"destroyed", &gone, false}, Case{"destroyed", &gone, true},
                        Case{"itself", &object, false}, Case{"itself", &object, true}}) {
    SCOPED_TRACE(c.parent);
    object.SetParent(c.to, c.keep_world_placement);
    ASSERT_EQ(object.Parent(), nullptr);
    ASSERT_EQ(world().Roots().size(), 1u);
    EXPECT_EQ(world().Roots().front(), &object);
  }
  world().Frame(HeadlessWorld::kFrame);
  EXPECT_TRUE(object.IsAlive());
  EXPECT_EQ(world().Find("Object"), &object);
  EXPECT_EQ(object.WorldPosition(), (Vec2{5, 6}));
}

// The slots a destroyed parent and child leave are taken by the next objects made, which start
// as new ones: nothing of what lived there before shows through.
TEST_F(ObjectTest, AReusedSlotStartsAsANewObject) {
  GameObject& old_parent = world().CreateObject("OldParent");
  GameObject& old_child = world().CreateObject("OldChild", &old_parent);
  for (GameObject* old : {&old_parent, &old_child}) {
    old->SetLocalPosition({3, 4});
    old->SetLocalRotation(30);
    old->SetLocalScale({2, 2});
    old->SetDrawOffset({1, 1});
    old->SetSurvivesSceneLoad(true);
    old->AddComponent<ActivityLog>(&journal_);
    old->SetActive(false);
  }
  world().Destroy(old_parent);
  world().Frame(HeadlessWorld::kFrame);
  GameObject& first = world().CreateObject("First");
  GameObject& second = world().CreateObject("Second");
  ASSERT_TRUE((&first == &old_child && &second == &old_parent) ||
              (&first == &old_parent && &second == &old_child))
      << "the new objects take the freed slots";
  for (const GameObject* reborn : {&first, &second}) {
    SCOPED_TRACE(reborn->Name());
    EXPECT_TRUE(reborn->ActiveSelf());
    EXPECT_TRUE(reborn->ActiveInHierarchy());
    EXPECT_FALSE(reborn->SurvivesSceneLoad());
    EXPECT_EQ(reborn->Parent(), nullptr);
    EXPECT_TRUE(reborn->Children().empty());
    EXPECT_TRUE(reborn->Components().empty());
    EXPECT_EQ(reborn->LocalPosition(), (Vec2{}));
    EXPECT_EQ(reborn->LocalRotation(), 0.0f);
    EXPECT_EQ(reborn->LocalScale(), (Vec2{1, 1}));
    EXPECT_EQ(reborn->DrawOffset(), (Vec2{}));
  }
}

}  // namespace
}  // namespace engine
