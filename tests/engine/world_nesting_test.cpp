// The World's promises when hooks change the world under it: a hook may change the structure at
// any depth of nesting (activity walks, the awake step, destroys within destroys), a scene load
// asked for while a scene is being built waits for the build to end, and a load leaves the
// delayed destroy of an object that survives it in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/headless.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Runs what a test gives it from its hooks, and notes each hook as "<object>.<Hook>".
class Hooks : public Component {
 public:
  Hooks(Journal* journal, std::function<void(Hooks&)> on_enable = {},
        std::function<void(Hooks&)> on_disable = {}, std::function<void(Hooks&)> on_destroy = {},
        std::function<void(Hooks&)> on_awake = {})
      : journal_(journal),
        on_enable_(std::move(on_enable)),
        on_disable_(std::move(on_disable)),
        on_destroy_(std::move(on_destroy)),
        on_awake_(std::move(on_awake)) {}

 protected:
  void Awake() override { Run("Awake", on_awake_); }
  void OnEnable() override { Run("OnEnable", on_enable_); }
  void OnDisable() override { Run("OnDisable", on_disable_); }
  void OnDestroy() override { Run("OnDestroy", on_destroy_); }

 private:
  void Run(const char* hook, const std::function<void(Hooks&)>& action) {
    journal_->push_back(Owner().Name() + "." + hook);
    if (action) action(*this);
  }

  Journal* journal_;
  std::function<void(Hooks&)> on_enable_, on_disable_, on_destroy_, on_awake_;
};

constexpr int kDepth = 6;  // deep enough that every per-depth buffer has had to grow

std::string Name(const char* stem, int index) {
  return stem + std::to_string(index);
}

std::size_t Count(const Journal& journal, const std::string& entry) {
  return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), entry));
}

class WorldNestingTest : public ::testing::Test {
 protected:
  World& world() { return headless_.GetWorld(); }

  Journal journal_;  // outlives the world, whose teardown still reports
  HeadlessWorld headless_;
};

// Each hidden root turns the next one on from its OnEnable, so the walks nest kDepth deep; after
// each nested walk the outer one goes on to its own child, which must hear its OnEnable once.
TEST_F(WorldNestingTest, AnOnEnableMayTurnOnOtherObjectsAtEveryDepth) {
  for (int i = 0; i < kDepth; ++i) {
    GameObject& root = world().CreateObject(Name("Root", i));
    root.SetActive(false);
    world().CreateObject(Name("Child", i), &root).AddComponent<Hooks>(&journal_);
    root.AddComponent<Hooks>(&journal_, [i](Hooks& self) {
      if (GameObject* next = self.GetWorld().Find(Name("Root", i + 1))) next->SetActive(true);
    });
  }
  journal_.clear();
  world().Find("Root0")->SetActive(true);
  for (int i = 0; i < kDepth; ++i) {
    EXPECT_EQ(Count(journal_, Name("Root", i) + ".OnEnable"), 1u) << i;
    EXPECT_EQ(Count(journal_, Name("Child", i) + ".OnEnable"), 1u) << i;
  }
}

// The same chain the other way: each OnDisable hides the next root.
TEST_F(WorldNestingTest, AnOnDisableMayTurnOffOtherObjectsAtEveryDepth) {
  for (int i = 0; i < kDepth; ++i) {
    GameObject& root = world().CreateObject(Name("Root", i));
    world().CreateObject(Name("Child", i), &root).AddComponent<Hooks>(&journal_);
    root.AddComponent<Hooks>(&journal_, nullptr, [i](Hooks& self) {
      if (GameObject* next = self.GetWorld().Find(Name("Root", i + 1))) next->SetActive(false);
    });
  }
  journal_.clear();
  world().Find("Root0")->SetActive(false);
  for (int i = 0; i < kDepth; ++i) {
    EXPECT_EQ(Count(journal_, Name("Root", i) + ".OnDisable"), 1u) << i;
    EXPECT_EQ(Count(journal_, Name("Child", i) + ".OnDisable"), 1u) << i;
    EXPECT_FALSE(world().Find(Name("Child", i))->ActiveInHierarchy()) << i;
  }
}

// A template whose Awake instantiates the next: every awake step starts at a new depth while the
// ones around it are still being woken. Each object is woken and enabled exactly once, Awake
// before OnEnable.
TEST_F(WorldNestingTest, AnAwakeMayInstantiateAtEveryDepth) {
  std::vector<Template> templates(kDepth);
  for (int i = 0; i < kDepth; ++i) {
    templates[static_cast<std::size_t>(i)] = {
        Name("Made", i), [this, i, &templates](GameObject& root) {
          root.AddComponent<Hooks>(&journal_, nullptr, nullptr, nullptr, [i, &templates](Hooks& s) {
            if (i + 1 < kDepth)
              s.GetWorld().Instantiate(templates[static_cast<std::size_t>(i + 1)]);
          });
          // Woken in the same batch, after the component that nests.
          root.GetWorld().CreateObject(Name("Beside", i), &root).AddComponent<Hooks>(&journal_);
        }};
  }
  world().Instantiate(templates[0]);
  for (int i = 0; i < kDepth; ++i) {
    for (const char* stem : {"Made", "Beside"}) {
      const std::string name = Name(stem, i);
      EXPECT_EQ(Count(journal_, name + ".Awake"), 1u) << name;
      EXPECT_EQ(Count(journal_, name + ".OnEnable"), 1u) << name;
      const auto awake = std::find(journal_.begin(), journal_.end(), name + ".Awake");
      const auto enable = std::find(journal_.begin(), journal_.end(), name + ".OnEnable");
      EXPECT_LT(awake, enable) << name;
    }
  }
}

// Each root's OnDestroy destroys the next: destroys nest kDepth deep, and every child of every
// root hears its OnDestroy once.
TEST_F(WorldNestingTest, AnOnDestroyMayDestroyOtherObjectsAtEveryDepth) {
  for (int i = 0; i < kDepth; ++i) {
    GameObject& root = world().CreateObject(Name("Root", i));
    root.AddComponent<Hooks>(&journal_, nullptr, nullptr, [i](Hooks& self) {
      if (GameObject* next = self.GetWorld().Find(Name("Root", i + 1))) {
        self.GetWorld().Destroy(*next);
      }
    });
    world().CreateObject(Name("Child", i), &root).AddComponent<Hooks>(&journal_);
  }
  journal_.clear();
  world().Destroy(*world().Find("Root0"));
  world().Frame(0.0);
  for (int i = 0; i < kDepth; ++i) {
    EXPECT_EQ(Count(journal_, Name("Child", i) + ".OnDestroy"), 1u) << i;
  }
  EXPECT_EQ(world().LiveObjectCount(), 0u);
}

// ---- Scene loads asked for while a scene is being built ------------------------------------

struct LoadCase {
  const char* name;
  bool in_frame;    // the first load is asked for during a frame (else outside one)
  bool from_awake;  // the nested load is asked for from an Awake (else from the builder)
};

class SceneLoadFromBuildTest : public WorldNestingTest,
                               public ::testing::WithParamInterface<LoadCase> {};

// Scene "First" asks for "Second" while it is being built. The build of "First" runs to its end
// (its objects are made and woken, and its builder's references point into "First"), then
// "First" is left as any scene is, and "Second" is built: never one build inside another.
TEST_P(SceneLoadFromBuildTest, WaitsForTheBuildToEnd) {
  const LoadCase& c = GetParam();
  std::vector<std::string> seen_during_first_build;
  world().RegisterScene("First", [&](World& w) {
    GameObject& early = w.CreateObject("FirstEarly");
    early.AddComponent<Hooks>(&journal_, nullptr, nullptr, nullptr, [&c](Hooks& self) {
      if (c.from_awake) self.GetWorld().LoadScene("Second");
    });
    if (!c.from_awake) w.LoadScene("Second");
    GameObject& late = w.CreateObject("FirstLate");
    late.AddComponent<Hooks>(&journal_);
    seen_during_first_build.push_back(w.ActiveScene());
    seen_during_first_build.push_back(w.Find("FirstEarly") == &early ? "early here" : "early gone");
  });
  world().RegisterScene("Second", [&](World& w) {
    journal_.push_back("Second built");
    w.CreateObject("SecondObject").AddComponent<Hooks>(&journal_);
  });
  if (c.in_frame) {
    // Asked for by a step that ends during the frame: "First" is built at the frame's end.
    world().GetTweens().Start(
        {.Key = "Go", .Seconds = 0.001f, .OnComplete = [this] { world().LoadScene("First"); }});
  } else {
    world().LoadScene("First");
  }
  world().Frame(1.0 / 60.0);

  EXPECT_EQ(seen_during_first_build, (std::vector<std::string>{"First", "early here"}));
  EXPECT_EQ(world().ActiveScene(), "Second");
  EXPECT_EQ(world().Find("FirstEarly"), nullptr);
  EXPECT_EQ(world().Find("FirstLate"), nullptr);
  ASSERT_NE(world().Find("SecondObject"), nullptr);
  // "First" was whole (woken and enabled) before it was left, and left before "Second" began.
  const auto at = [&](const std::string& entry) {
    return std::find(journal_.begin(), journal_.end(), entry) - journal_.begin();
  };
  EXPECT_EQ(Count(journal_, "FirstLate.Awake"), 1u);
  EXPECT_EQ(Count(journal_, "FirstLate.OnEnable"), 1u);
  EXPECT_LT(at("FirstLate.OnEnable"), at("FirstLate.OnDestroy"));
  EXPECT_LT(at("FirstLate.OnDestroy"), at("Second built"));
  EXPECT_EQ(Count(journal_, "Second built"), 1u);
}

INSTANTIATE_TEST_SUITE_P(, SceneLoadFromBuildTest,
                         ::testing::Values(LoadCase{"FromTheBuilderOutsideAFrame", false, false},
                                           LoadCase{"FromAnAwakeOutsideAFrame", false, true},
                                           LoadCase{"FromTheBuilderAtAFramesEnd", true, false},
                                           LoadCase{"FromAnAwakeAtAFramesEnd", true, true}),
                         [](const ::testing::TestParamInfo<LoadCase>& param) {
                           return std::string(param.param.name);
                         });

// Outside any frame and any scene build: a template's builder, or a hook of a walk of the tree,
// asks for a load. The template is built whole, or the walk reaches every object, first; then
// the load is made, as soon as that has ended.
TEST_F(WorldNestingTest, ALoadAskedForInATemplatesBuildOrAWalkWaitsForItsEnd) {
  world().RegisterScene("Next", [this](World&) { journal_.push_back("Next built"); });
  const Template asker{
      "Asker", [this](GameObject& root) {
        root.GetWorld().LoadScene("Next");
        root.GetWorld().CreateObject("MadeAfterTheAsk", &root).AddComponent<Hooks>(&journal_);
      }};
  world().Instantiate(asker);
  EXPECT_EQ(journal_,
            (Journal{"MadeAfterTheAsk.Awake", "MadeAfterTheAsk.OnEnable",
                     "MadeAfterTheAsk.OnDisable", "MadeAfterTheAsk.OnDestroy", "Next built"}));

  journal_.clear();
  GameObject& parent = world().CreateObject("Parent");
  world().CreateObject("First", &parent).AddComponent<Hooks>(&journal_, nullptr, [](Hooks& self) {
    self.GetWorld().LoadScene("Next");
  });
  world().CreateObject("Second", &parent).AddComponent<Hooks>(&journal_);
  journal_.clear();
  parent.SetActive(false);
  EXPECT_EQ(journal_, (Journal{"First.OnDisable", "Second.OnDisable", "First.OnDestroy",
                               "Second.OnDestroy", "Next built"}));
}

// ---- Delayed destroys across a scene load --------------------------------------------------

TEST_F(WorldNestingTest, ASurvivorsDelayedDestroyOutlastsASceneLoad) {
  world().RegisterScene("Next", [](World& w) { w.CreateObject("NextObject"); });
  GameObject& survivor = world().CreateObject("Survivor");
  survivor.SetSurvivesSceneLoad(true);
  const Ref<GameObject> kept = &survivor;
  world().Destroy(survivor, 0.5);
  world().Frame(0.25);
  world().LoadScene("Next");
  world().Frame(0.2);
  EXPECT_TRUE(kept) << "not yet due";
  world().Frame(0.1);
  EXPECT_FALSE(kept) << "due half a second after it was asked for, load or not";
  ASSERT_NE(world().Find("NextObject"), nullptr);
}

}  // namespace
}  // namespace engine
