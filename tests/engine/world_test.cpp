// Objects, hooks, refs, templates, scenes and the frame loop of the World.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/headless.h"
#include "engine/widgets.h"

namespace engine {
namespace {

// Logs every hook it receives, as "<name>.<Hook>", into a shared journal.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {
    SetProcessUpdate(true);
    SetProcessFixedUpdate(true);
  }

  int Updates = 0;
  int FixedUpdates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++Updates;
    Note("Update");
  }
  void FixedUpdate() override {
    ++FixedUpdates;
    Note("FixedUpdate");
  }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { journal_->push_back(Owner().Name() + "." + hook); }
  std::vector<std::string>* journal_;
};

class WorldTest : public ::testing::Test {
 protected:
  World& world() { return headless_.GetWorld(); }
  Recorder& AddRecorder(GameObject& object) { return object.AddComponent<Recorder>(&journal_); }
  std::vector<std::string> TakeJournal() { return std::exchange(journal_, {}); }

  std::vector<std::string> journal_;  // outlives the world, whose teardown still reports
  HeadlessWorld headless_;
};

TEST_F(WorldTest, HooksRunInLifecycleOrder) {
  world().RegisterScene("Scene", [this](World& w) {
    AddRecorder(w.CreateObject("A"));
    GameObject& hidden = w.CreateObject("B");
    hidden.SetActive(false);
    AddRecorder(hidden);
  });
  world().LoadScene("Scene");
  // Awake for everything once the builder returns (hidden ones too), then OnEnable.
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Awake", "B.Awake", "A.OnEnable"}));

  world().Frame(0.02);  // exactly one fixed step
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update"}));

  world().Find("B")->SetActive(true);
  world().Frame(0.01);  // shorter than the fixed step: no fixed step
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"B.OnEnable", "B.Start", "A.Update", "B.Update"}));

  world().Find("A")->SetActive(false);
  world().Find("A")->SetActive(true);
  world().Destroy(*world().Find("A"));
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"A.OnDisable", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

// The frame visits only the components that ask for a hook, but every one of them, every frame,
// in creation order: one with an Update alone beside one with a FixedUpdate alone, one whose
// Update comes from a parent class, and one passed over while hidden, among components with
// neither.
TEST_F(WorldTest, HooksReachEveryComponentThatAsksForThemEveryFrame) {
  class Steps : public Component {
   public:
    explicit Steps(std::vector<std::string>* journal) : journal_(journal) {
      SetProcessFixedUpdate(true);
    }

   protected:
    void FixedUpdate() override { journal_->push_back(Owner().Name() + ".FixedUpdate"); }

   private:
    std::vector<std::string>* journal_;
  };
  class Frames : public Component {
   public:
    explicit Frames(std::vector<std::string>* journal) : journal_(journal) {
      SetProcessUpdate(true);
    }

   protected:
    void Update() override { journal_->push_back(Owner().Name() + ".Update"); }

   private:
    std::vector<std::string>* journal_;
  };
  class InheritedFrames : public Frames {
   public:
    using Frames::Frames;
  };

  world().CreateObject("Plain").AddComponent<Sprite>();
  world().CreateObject("S").AddComponent<Steps>(&journal_);
  world().CreateObject("Label").AddComponent<TextLabel>();
  world().CreateObject("F").AddComponent<Frames>(&journal_);
  GameObject& hidden = world().CreateObject("H");
  hidden.SetActive(false);
  hidden.AddComponent<Frames>(&journal_);
  world().CreateObject("I").AddComponent<InheritedFrames>(&journal_);
  const std::vector<std::string> shown_three = {"S.FixedUpdate", "F.Update", "I.Update"};
  for (int frame = 0; frame < 3; ++frame) {
    world().Frame(0.02);  // one fixed step each
    EXPECT_EQ(TakeJournal(), shown_three) << "frame " << frame;
  }
  hidden.SetActive(true);
  for (int frame = 0; frame < 2; ++frame) {
    world().Frame(0.02);
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"S.FixedUpdate", "F.Update", "H.Update", "I.Update"}));
  }
}

// Over three frames of one fixed step each, a component hears exactly the hooks it asked for,
// whether or not its overrides call the base ones.
TEST_F(WorldTest, AComponentHearsTheHooksItAskedForAndNoOthers) {
  class Asker : public Component {
   public:
    Asker(bool update, bool fixed_update, bool calls_base) : calls_base_(calls_base) {
      SetProcessUpdate(update);
      SetProcessFixedUpdate(fixed_update);
    }
    int Updates = 0;
    int FixedUpdates = 0;

   protected:
    void Update() override {
      if (calls_base_) Component::Update();
      ++Updates;
    }
    void FixedUpdate() override {
      if (calls_base_) Component::FixedUpdate();
      ++FixedUpdates;
    }

   private:
    bool calls_base_;
  };
  struct Case {
    const char* name;
    bool update;
    bool fixed_update;
    bool calls_base;
    int expected_updates;
    int expected_fixed_updates;
  };
  const Case cases[] = {
      {"Both", true, true, false, 3, 3},
      {"BothCallingTheBase", true, true, true, 3, 3},
      {"UpdateCallingTheBase", true, false, true, 3, 0},
      {"FixedUpdateOnly", false, true, false, 0, 3},
      {"Neither", false, false, false, 0, 0},
  };
  std::vector<Asker*> askers;
  for (const Case& c : cases) {
    askers.push_back(
        &world().CreateObject(c.name).AddComponent<Asker>(c.update, c.fixed_update, c.calls_base));
  }
  for (int frame = 0; frame < 3; ++frame) world().Frame(0.02);
  for (std::size_t i = 0; i < askers.size(); ++i) {
    EXPECT_EQ(askers[i]->Updates, cases[i].expected_updates) << cases[i].name;
    EXPECT_EQ(askers[i]->FixedUpdates, cases[i].expected_fixed_updates) << cases[i].name;
  }
}

// Asking and stopping, for either hook, from inside a pass and between passes: one that stops
// is not called again from that moment, one that asks during a pass is first called in the next,
// and whoever asks takes its place by creation order.
TEST_F(WorldTest, AskingAndStoppingTakeEffectAtOnceOrFromTheNextPassInCreationOrder) {
  // Logs "<name>" for the one hook it is about, then runs what the test gave it, once.
  class Switch : public Component {
   public:
    Switch(std::vector<std::string>* journal, bool fixed, bool asks)
        : journal_(journal), fixed_(fixed) {
      SetProcessUpdate(false);
      SetProcessFixedUpdate(false);
      Ask(asks);
    }
    void Ask(bool asks) {
      if (fixed_) {
        SetProcessFixedUpdate(asks);
      } else {
        SetProcessUpdate(asks);
      }
    }
    std::function<void()> Then;

   protected:
    void Update() override { Hear(false); }
    void FixedUpdate() override { Hear(true); }

   private:
    void Hear(bool fixed) {
      journal_->push_back(Owner().Name() + (fixed == fixed_ ? "" : " (the other hook)"));
      if (auto then = std::exchange(Then, nullptr)) then();
    }
    std::vector<std::string>* journal_;
    bool fixed_;
  };
  using Names = std::vector<std::string>;
  for (const bool fixed : {false, true}) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    HeadlessWorld fresh;
    World& w = fresh.GetWorld();
    auto make = [&](const char* name, bool asks) -> Switch& {
      return w.CreateObject(name).AddComponent<Switch>(&journal, fixed, asks);
    };
    Switch& a = make("A", true);
    Switch& b = make("B", false);
    Switch& c = make("C", true);
    Switch& d = make("D", true);
    const auto frame = [&] {
      w.Frame(0.02);  // one fixed step
      return std::exchange(journal, {});
    };
    const char* hook = fixed ? "FixedUpdate" : "Update";

    c.Then = [&] {
      b.Ask(true);   // earlier in the list, but only from the next pass
      d.Ask(false);  // later in the list: passed over already in this one
    };
    EXPECT_EQ(frame(), (Names{"A", "C"})) << hook;
    a.Then = [&] {
      c.Ask(false);  // stopped and asked again before its turn: waits for the next pass
      c.Ask(true);
    };
    EXPECT_EQ(frame(), (Names{"A", "B"})) << hook << ": B in its place, C waiting";
    b.Then = [&] { b.Ask(false); };  // from inside its own hook
    EXPECT_EQ(frame(), (Names{"A", "B", "C"})) << hook;
    EXPECT_EQ(frame(), (Names{"A", "C"})) << hook;
    d.Ask(true);  // between passes, the later one first
    b.Ask(true);
    EXPECT_EQ(frame(), (Names{"A", "B", "C", "D"})) << hook;
  }
}

// A class with a hook of its own that never says whether it wants it would silently never hear
// it: debug builds stop at its Start, naming the object and the hook. Asking as late as Start
// is in time.
TEST(WorldDeathTest, AnOverrideNeverAskedForStopsTheProgramAtItsStart) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  struct Own : Component {
   protected:
    void Update() override {}
  };
  struct Inherited : Own {};
  class Private : public Component {
    void FixedUpdate() override {}
  };
  struct OneAnswered : Component {
    OneAnswered() { SetProcessUpdate(false); }

   protected:
    void Update() override {}
    void FixedUpdate() override {}
  };
  struct Case {
    const char* what;
    std::function<void(GameObject&)> add;
    const char* message;
  };
  const Case cases[] = {
      {"its own Update", [](GameObject& o) { o.AddComponent<Own>(); },
       "'Late' has an Update of its own but never said.*SetProcessUpdate"},
      {"an Update from a parent class", [](GameObject& o) { o.AddComponent<Inherited>(); },
       "'Late' has an Update"},
      {"a private FixedUpdate", [](GameObject& o) { o.AddComponent<Private>(); },
       "'Late' has a FixedUpdate .*SetProcessFixedUpdate"},
      {"one hook answered of two", [](GameObject& o) { o.AddComponent<OneAnswered>(); },
       "'Late' has a FixedUpdate"},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH_IF_SUPPORTED(
        {
          HeadlessWorld headless;
          GameObject& late = headless.GetWorld().CreateObject("Late");
          c.add(late);
          headless.GetWorld().Frame(0.02);
        },
        c.message)
        << c.what;
  }

  struct AsksInStart : Component {
    int Updates = 0;

   protected:
    void Start() override { SetProcessUpdate(true); }
    void Update() override { ++Updates; }
  };
  HeadlessWorld headless;
  auto& in_time = headless.GetWorld().CreateObject("InTime").AddComponent<AsksInStart>();
  headless.GetWorld().Frame(0.02);
  EXPECT_EQ(in_time.Updates, 1);
#endif
}

// The World's internals take a key only the engine's object code can make.
template <class W, class O>
constexpr bool kInternalsTakeNoKey = requires(W& world, O& object) {
  world.MoveToEnd(object);
};
template <class W, class O>
constexpr bool kInternalsTakeAKeyMadeHere = requires(W& world, O& object) {
  world.MoveToEnd({}, object);
};
template <class W, class O>
constexpr bool kInternalsTakeAKeyHandedOn = requires(W& world, O& object,
                                                     typename W::InternalKey key) {
  world.MoveToEnd(key, object);
};
static_assert(!std::is_default_constructible_v<World::InternalKey>);
static_assert(!kInternalsTakeNoKey<World, GameObject>);
static_assert(!kInternalsTakeAKeyMadeHere<World, GameObject>);
static_assert(kInternalsTakeAKeyHandedOn<World, GameObject>);  // so the two above say something

TEST_F(WorldTest, FixedStepsAccumulateFromFrameTime) {
  struct Case {
    std::vector<double> frames;
    int expected_steps;
  };
  const Case cases[] = {
      {{0.01, 0.01}, 1},           // two short frames make one step
      {{0.005, 0.005, 0.005}, 0},  // not yet
      {{0.05}, 2},                 // a long frame runs several, 0.01 carried over
      {{0.05, 0.01}, 3},           // ... which the next frame completes
      {{1.0 / 60.0, 1.0 / 60.0, 1.0 / 60.0}, 2},
      {{5.0}, World::kMaxFixedStepsPerFrame},  // a stall does not replay its backlog
      {{5.0, 0.02}, World::kMaxFixedStepsPerFrame + 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    HeadlessWorld fresh;
    auto& recorder = fresh.GetWorld().CreateObject("R").AddComponent<Recorder>(&journal);
    for (double frame : c.frames) fresh.GetWorld().Frame(frame);
    EXPECT_EQ(recorder.FixedUpdates, c.expected_steps) << "first frame " << c.frames[0];
  }
}

// Read once the frame's steps have run, the fraction places the frame between two of them.
TEST_F(WorldTest, FixedStepFractionPlacesTheFrameBetweenTwoSteps) {
  for (const double fraction : {5.0 / 6, 4.0 / 6, 3.0 / 6, 2.0 / 6, 1.0 / 6, 0.0, 5.0 / 6}) {
    world().Frame(1.0 / 60.0);
    EXPECT_NEAR(world().FixedStepFraction(), fraction, 1e-9) << "frame " << world().FrameCount();
  }
  world().SetFixedDeltaTime(0.05);  // a fraction of the step in force
  world().Frame(0.04);              // with the 1/60 s left over, one step and a bit
  EXPECT_NEAR(world().FixedStepFraction(), (1.0 / 60 + 0.04 - 0.05) / 0.05, 1e-9);
}

// A name used in two places (a title's button and a window's) is told apart by a path.
TEST_F(WorldTest, FindTakesTheFirstByNameOrTheOneBelowAPath) {
  GameObject& screen = world().CreateObject("Screen");
  GameObject& title_button = world().CreateObject("Button", &screen);
  GameObject& window = world().CreateObject("Window");
  GameObject& row = world().CreateObject("Row", &window);
  GameObject& window_button = world().CreateObject("Button", &row);
  EXPECT_EQ(world().Find("Button"), &title_button);
  EXPECT_EQ(world().Find("Window/Button"), &window_button);
  EXPECT_EQ(world().Find("Window/Row/Button"), &window_button);
  EXPECT_EQ(world().Find("Screen/Row"), nullptr);
  EXPECT_EQ(world().Find("Nowhere/Button"), nullptr);
}

TEST_F(WorldTest, RefsReadNullOnceDestroyedAndSlotsAreReused) {
  GameObject& parent = world().CreateObject("Parent");
  GameObject& child = world().CreateObject("Child", &parent);
  auto& sprite = child.AddComponent<Sprite>();
  Ref<GameObject> parent_ref = &parent;
  Ref<GameObject> child_ref = &child;
  Ref<Sprite> sprite_ref = &sprite;

  world().Destroy(parent);
  EXPECT_EQ(parent_ref.get(), nullptr);  // dead at once, children with it
  EXPECT_EQ(child_ref.get(), nullptr);
  EXPECT_EQ(sprite_ref.get(), nullptr);
  EXPECT_EQ(world().Find("Parent"), nullptr);
  EXPECT_TRUE(world().Roots().empty());

  world().Frame(HeadlessWorld::kFrame);  // freed; the slots come back for new objects
  GameObject& reborn = world().CreateObject("Reborn");
  EXPECT_EQ(parent_ref.get(), nullptr) << "a reused slot must not revive an old ref";
  EXPECT_EQ(Ref<GameObject>(&reborn).get(), &reborn);
  EXPECT_EQ(world().LiveObjectCount(), 1u);
}

TEST_F(WorldTest, DestroyAfterSecondsRunsOnFrameTime) {
  GameObject& smoke = world().CreateObject("Smoke");
  AddRecorder(smoke);
  Ref<GameObject> ref = &smoke;
  world().Destroy(smoke, 0.5);
  headless_.RunFrames(29);
  EXPECT_NE(ref.get(), nullptr);
  headless_.RunFrames(1);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(WorldTest, AComponentMayDestroyItsOwnObjectFromAHandler) {
  GameObject& object = world().CreateObject("Self");
  auto& button = object.AddComponent<Button>();
  Ref<GameObject> ref = &object;
  World* w = &world();
  button.OnClick = [w, ref] {
    if (auto* self = ref.get()) w->Destroy(*self);
  };
  button.Click();
  EXPECT_EQ(ref.get(), nullptr);
  world().Frame(HeadlessWorld::kFrame);
  EXPECT_EQ(world().LiveObjectCount(), 0u);
}

TEST_F(WorldTest, HidingAParentHidesTheSubtreeButKeepsChildFlags) {
  GameObject& root = world().CreateObject("Root");
  GameObject& shown = world().CreateObject("Shown", &root);
  GameObject& hidden = world().CreateObject("Hidden", &root);
  hidden.SetActive(false);
  AddRecorder(shown);
  AddRecorder(hidden);
  TakeJournal();

  root.SetActive(false);
  EXPECT_FALSE(shown.ActiveInHierarchy());
  EXPECT_TRUE(shown.ActiveSelf());
  root.SetActive(true);
  EXPECT_TRUE(shown.ActiveInHierarchy());
  EXPECT_FALSE(hidden.ActiveInHierarchy()) << "its own flag still hides it";
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Shown.OnDisable", "Shown.OnEnable"}));

  world().Frame(HeadlessWorld::kFrame);
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Shown.Start", "Shown.Update"}));
}

// SetParent moves the object last among its new siblings, also when the parent stays the same;
// under itself or one of its own descendants it changes nothing (that would make a loop).
TEST_F(WorldTest, SetParentPutsTheObjectLastAndNeverUnderItself) {
  GameObject& parent = world().CreateObject("Parent");
  GameObject& first = world().CreateObject("First", &parent);
  world().CreateObject("Second", &parent);
  GameObject& grandchild = world().CreateObject("Grandchild", &first);
  const auto names = [](const GameObject& of) {
    std::vector<std::string> children;
    for (const GameObject* child : of.Children()) children.push_back(child->Name());
    return children;
  };
  first.SetParent(&parent);
  EXPECT_EQ(names(parent), (std::vector<std::string>{"Second", "First"}));

  for (GameObject* below : {&first, &grandchild}) {
    SCOPED_TRACE(below->Name());
    first.SetParent(below);
    EXPECT_EQ(first.Parent(), &parent);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"Second", "First"}));
    EXPECT_EQ(grandchild.Parent(), &first);
  }
  EXPECT_EQ(world().Find("Parent/Grandchild"), &grandchild);  // the tree is still a tree
}

TEST_F(WorldTest, TransformsComposeThroughParents) {
  GameObject& parent = world().CreateObject("Parent");
  parent.SetLocalPosition({100, 50});
  parent.SetLocalScale({2, 2});
  GameObject& child = world().CreateObject("Child", &parent);
  child.SetLocalPosition({10, 5});
  EXPECT_EQ(child.WorldPosition(), (Vec2{120, 60}));
  EXPECT_EQ(child.WorldScale(), (Vec2{2, 2}));

  parent.SetLocalRotation(90);
  EXPECT_NEAR(child.WorldPosition().x, 90.0f, 1e-4f);
  EXPECT_NEAR(child.WorldPosition().y, 70.0f, 1e-4f);

  // Re-parenting keeps the world placement unless told otherwise.
  GameObject& other = world().CreateObject("Other");
  other.SetLocalPosition({-30, 0});
  const Vec2 before = child.WorldPosition();
  child.SetParent(&other);
  EXPECT_NEAR(child.WorldPosition().x, before.x, 1e-3f);
  EXPECT_NEAR(child.WorldPosition().y, before.y, 1e-3f);
  EXPECT_NEAR(child.WorldScale().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child.WorldRotation(), 90.0f, 1e-5f);
  const Vec2 local = child.LocalPosition();
  child.SetParent(&parent, false);
  EXPECT_EQ(child.LocalPosition(), local);
  EXPECT_EQ(parent.Children().back(), &child);
  EXPECT_TRUE(other.Children().empty());
}

// A draw offset moves where an object and its subtree are drawn, and nothing else.
TEST_F(WorldTest, DrawOffsetsAddUpDownTheTreeAndLeaveTheTransformAlone) {
  GameObject& parent = world().CreateObject("Parent");
  parent.SetLocalPosition({100, 50});
  parent.SetLocalScale({2, 2});
  GameObject& child = world().CreateObject("Child", &parent);
  child.SetLocalPosition({10, 5});
  parent.SetDrawOffset({0, 7});
  child.SetDrawOffset({1, 0});
  EXPECT_EQ(parent.DrawPosition(), (Vec2{100, 57}));
  // In world units: the parent's scale does not apply to an offset.
  EXPECT_EQ(child.DrawPosition(), (Vec2{121, 67}));
  EXPECT_EQ(child.WorldPosition(), (Vec2{120, 60}));
  EXPECT_EQ(child.LocalPosition(), (Vec2{10, 5}));

  world().Destroy(parent);
  world().Frame(HeadlessWorld::kFrame);
  GameObject& reborn = world().CreateObject("Reborn");  // in a slot the two left
  EXPECT_EQ(reborn.DrawOffset(), (Vec2{}));
  EXPECT_EQ(reborn.DrawPosition(), reborn.WorldPosition());
}

TEST_F(WorldTest, TemplatesBuildTreesAtTheirOwnOrAGivenPlace) {
  Template cell{.Name = "Cell",
                .Build =
                    [this](GameObject& root) {
                      root.AddComponent<Sprite>().Picture = "seven";
                      GameObject& caption = root.GetWorld().CreateObject("Caption", &root);
                      caption.AddComponent<TextLabel>().Text = "7";
                      AddRecorder(root);
                    },
                .LocalPosition = {5, 6}};
  GameObject& holder = world().CreateObject("Holder");
  holder.SetLocalPosition({100, 100});

  GameObject& local = world().Instantiate(cell, &holder);
  EXPECT_EQ(local.LocalPosition(), (Vec2{5, 6}));
  EXPECT_EQ(local.Parent(), &holder);
  EXPECT_EQ(local.GetComponentInChildren<TextLabel>()->Text, "7");
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Cell.Awake", "Cell.OnEnable"}));

  GameObject& placed = world().Instantiate(cell, &holder, {60, 280}, 0.0f);
  EXPECT_EQ(placed.WorldPosition(), (Vec2{60, 280}));
  GameObject& free = world().Instantiate(cell);
  EXPECT_EQ(free.Parent(), nullptr);
  EXPECT_EQ(free.WorldPosition(), (Vec2{5, 6}));
}

TEST_F(WorldTest, FirstTextLabelAmongChildrenSkipsHiddenOnes) {
  GameObject& button = world().CreateObject("Button");
  GameObject& hidden = world().CreateObject("HiddenLabel", &button);
  hidden.AddComponent<TextLabel>().Text = "hidden";
  hidden.SetActive(false);
  GameObject& deep = world().CreateObject("Frame", &button);
  world().CreateObject("Label", &deep).AddComponent<TextLabel>().Text = "OK";
  EXPECT_EQ(button.GetComponentInChildren<TextLabel>()->Text, "OK");
  EXPECT_EQ(button.GetComponentInChildren<TextLabel>(true)->Text, "hidden");
}

TEST_F(WorldTest, SceneLoadIsDeferredAndSparesSurvivors) {
  int title_builds = 0;
  world().RegisterScene("Game", [this](World& w) { AddRecorder(w.CreateObject("GameThing")); });
  world().RegisterScene("Title Screen", [&title_builds](World& w) {
    ++title_builds;
    w.CreateObject("TitleThing");
  });
  world().LoadScene("Game");
  GameObject& keeper = world().CreateObject("Keeper");
  keeper.SetSurvivesSceneLoad(true);
  Ref<GameObject> game_thing = world().Find("GameThing");
  headless_.RunFrames(1);
  TakeJournal();

  struct Loader : Component {
    Loader() { SetProcessUpdate(true); }
    void Update() override { GetWorld().LoadScene("Title Screen"); }
  };
  world().CreateObject("Loader").AddComponent<Loader>();
  headless_.RunFrames(1);  // Loader starts and asks; the load happens at the frame's end
  EXPECT_EQ(world().ActiveScene(), "Title Screen");
  EXPECT_EQ(title_builds, 1);
  EXPECT_EQ(game_thing.get(), nullptr);
  EXPECT_NE(world().Find("Keeper"), nullptr);
  EXPECT_NE(world().Find("TitleThing"), nullptr);
  EXPECT_EQ(world().Find("Loader"), nullptr);
  // GameThing saw the whole of that frame, then was destroyed by the load.
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"GameThing.FixedUpdate", "GameThing.Update",
                                      "GameThing.OnDisable", "GameThing.OnDestroy"}));
}

TEST_F(WorldTest, ApplicationPauseReachesActiveComponentsOnly) {
  struct Saver : Component {
    int* pauses = nullptr;
    void OnApplicationPause() override { ++*pauses; }
  };
  int shown_pauses = 0;
  int hidden_pauses = 0;
  world().CreateObject("Shown").AddComponent<Saver>().pauses = &shown_pauses;
  GameObject& hidden = world().CreateObject("Hidden");
  hidden.AddComponent<Saver>().pauses = &hidden_pauses;
  hidden.SetActive(false);
  world().ApplicationPause();
  EXPECT_EQ(shown_pauses, 1);
  EXPECT_EQ(hidden_pauses, 0);
}

TEST_F(WorldTest, QuitSettlesEveryLiveComponentHiddenOnesTooThenPauses) {
  struct Debtor : Component {
    std::vector<std::string>* journal = nullptr;
    void OnApplicationQuit() override { journal->push_back(Owner().Name() + ".Settle"); }
    void OnApplicationPause() override { journal->push_back(Owner().Name() + ".Pause"); }
  };
  world().CreateObject("Shown").AddComponent<Debtor>().journal = &journal_;
  GameObject& hidden = world().CreateObject("Hidden");
  hidden.AddComponent<Debtor>().journal = &journal_;
  hidden.SetActive(false);
  world().ApplicationQuit();
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"Shown.Settle", "Hidden.Settle", "Shown.Pause"}));
}

// Leaving a scene, each of its components settles while the whole scene still stands: the
// first-made one can still reach an object made after it, which the load destroys first.
TEST_F(WorldTest, LeavingASceneLetsEveryComponentOfItSettleBeforeAnythingIsDestroyed) {
  struct Debtor : Component {
    std::vector<std::string>* journal = nullptr;
    Ref<GameObject> creditor;
    void OnSceneUnload() override {
      journal->push_back(Owner().Name() + (creditor ? ".SettlesWithCreditor" : ".Settles"));
    }
    void OnDestroy() override { journal->push_back(Owner().Name() + ".OnDestroy"); }
  };
  world().RegisterScene("Title Screen", [](World&) {});
  GameObject& first = world().CreateObject("First");
  auto& debtor = first.AddComponent<Debtor>();
  debtor.journal = &journal_;
  GameObject& panel = world().CreateObject("Panel");
  GameObject& hidden = world().CreateObject("HiddenChild", &panel);
  hidden.AddComponent<Debtor>().journal = &journal_;
  hidden.SetActive(false);
  debtor.creditor = panel;
  GameObject& keeper = world().CreateObject("Keeper");
  keeper.AddComponent<Debtor>().journal = &journal_;
  keeper.SetSurvivesSceneLoad(true);
  headless_.RunFrames(1);
  TakeJournal();

  world().LoadScene("Title Screen");
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"First.SettlesWithCreditor", "HiddenChild.Settles",
                                      "HiddenChild.OnDestroy", "First.OnDestroy"}));
  EXPECT_NE(world().Find("Keeper"), nullptr);
}

// A survivor (a video over the game) stays over the scene loaded under it, and a root can be
// brought over the others.
TEST_F(WorldTest, SurvivorsStayOverTheNextSceneAndARootCanBeBroughtToTheFront) {
  world().RegisterScene("Title Screen", [](World& w) { w.CreateObject("TitleThing"); });
  GameObject& overlay = world().CreateObject("Overlay");
  overlay.SetSurvivesSceneLoad(true);
  world().CreateObject("GameThing");
  world().LoadScene("Title Screen");
  ASSERT_EQ(world().Roots().size(), 2U);
  EXPECT_EQ(world().Roots().back(), &overlay);
  GameObject& late = world().CreateObject("Late");
  EXPECT_EQ(world().Roots().back(), &late);
  overlay.SetAsLastSibling();
  EXPECT_EQ(world().Roots().back(), &overlay);
  EXPECT_EQ(world().Roots().front()->Name(), "TitleThing");
}

// A button made late in one frame and tapped in the next has been started before its click.
TEST_F(WorldTest, AButtonMadeInOneFrameIsStartedBeforeItsClickInTheNext) {
  struct StartedButton : Button {
    bool started = false;
    void Start() override { started = true; }
  };
  bool started_at_click = false;
  world().GetTweens().Start(
      {.Key = "MakeLate", .Seconds = 0.01f, .OnComplete = [&] {
         auto& button = world().CreateObject("Late").AddComponent<StartedButton>();
         button.Size = {10, 10};
         button.OnClick = [&started_at_click, &button] { started_at_click = button.started; };
       }});
  headless_.RunFrames(1);  // the tween ends after the frame's starts: the button waits
  world().Input().QueueTap({0, 0});
  headless_.RunFrames(1);
  EXPECT_TRUE(started_at_click);
}

// One tap's handler makes a button; a second tap of the same frame lands on it: it is started
// before that tap, as it would be before a tap of the next frame.
TEST_F(WorldTest, AButtonMadeByOneTapIsStartedBeforeTheNextTapOfTheSameFrame) {
  struct StartedButton : Button {
    bool started = false;
    void Start() override { started = true; }
  };
  std::optional<bool> started_at_click;
  auto& maker = world().CreateObject("Maker").AddComponent<Button>();
  maker.Size = {10, 10};
  world().Find("Maker")->SetLocalPosition({100, 100});
  maker.OnClick = [&] {
    auto& made = world().CreateObject("Made").AddComponent<StartedButton>();
    made.Size = {10, 10};
    made.OnClick = [&started_at_click, &made] { started_at_click = made.started; };
  };
  world().Input().QueueTap({100, 100});
  world().Input().QueueTap({0, 0});
  headless_.RunFrames(1);
  ASSERT_TRUE(started_at_click.has_value());
  EXPECT_TRUE(*started_at_click);
}

TEST_F(WorldTest, ComponentsMadeDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    Spawner() { SetProcessUpdate(true); }
    std::vector<std::string>* journal = nullptr;
    void Update() override {
      if (GetWorld().Find("Spawned") == nullptr) {
        GetWorld().CreateObject("Spawned").AddComponent<Recorder>(journal);
      }
    }
  };
  world().CreateObject("Spawner").AddComponent<Spawner>().journal = &journal_;
  headless_.RunFrames(1);
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Spawned.Awake", "Spawned.OnEnable"}));
  headless_.RunFrames(1);
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"Spawned.Start", "Spawned.FixedUpdate", "Spawned.Update"}));
}

// ---- Rules a one-line break of world.cpp got past the tests above with ---------------------
// (scripts/mutate-engine makes the breaks; each test here fails with at least one of them.)

// A component whose hooks run what the test gives it; Freed runs when its memory goes back.
class Scripted : public Component {
 public:
  Scripted() {
    SetProcessUpdate(true);
    SetProcessFixedUpdate(true);
  }
  ~Scripted() override {
    if (Freed) Freed();
  }

  std::function<void()> OnStart, OnFixedStep, OnFrame, OnDestroyed, OnUnload, Freed;

 protected:
  void Start() override { Run(OnStart); }
  void FixedUpdate() override { Run(OnFixedStep); }
  void Update() override { Run(OnFrame); }
  void OnDestroy() override { Run(OnDestroyed); }
  void OnSceneUnload() override { Run(OnUnload); }

 private:
  static void Run(const std::function<void()>& hook) {
    if (hook) hook();
  }
};

// One frame of exactly one fixed step, each step of world.h's frame order leaving its number in
// the journal: a frame that drops a step, or runs two in another order, reads differently.
TEST_F(WorldTest, AFrameRunsItsStepsInTheOrderWorldGives) {
  const auto note = [this](std::string entry) {
    return [this, entry] { journal_.push_back(entry); };
  };
  world().RegisterScene("Next", [note](World&) { note("10 Next built")(); });

  Scripted& early = world().CreateObject("Early").AddComponent<Scripted>();
  early.OnStart = note("2 Early.Start");
  early.OnUnload = note("10 Early.OnSceneUnload");

  auto& button = world().CreateObject("Button").AddComponent<Button>();
  button.Size = {10, 10};
  button.OnClick = [this, note] {
    journal_.push_back("2 click");
    world().CreateObject("MadeByTheClick").AddComponent<Scripted>().OnStart =
        note("3 MadeByTheClick.Start");
  };
  world().Input().QueueTap({0, 0});

  GameObject& woken = world().CreateObject("Woken");
  woken.SetActive(false);
  woken.AddComponent<Scripted>().OnStart = note("5 Woken.Start");
  world().CreateObject("Stepper").AddComponent<Scripted>().OnFixedStep = [this, &woken] {
    journal_.push_back("4 FixedUpdate");
    woken.SetActive(true);
  };

  double time_seen = 0.0;
  double delta_seen = 0.0;
  world().CreateObject("Updater").AddComponent<Scripted>().OnFrame = [&] {
    journal_.push_back("6 Update");
    time_seen = world().Time();
    delta_seen = world().DeltaTime();
  };

  world().GetTweens().Start({.Key = "Fade", .Seconds = 1, .OnProgress = [this](float v) {
                               if (v > 0) journal_.push_back("7 tween");
                             }});

  GameObject& doomed = world().CreateObject("Doomed");
  Scripted& doomed_part = doomed.AddComponent<Scripted>();
  doomed_part.OnDestroyed = [this] {
    journal_.push_back("8 Doomed.OnDestroy");
    world().LoadScene("Next");
  };
  doomed_part.Freed = note("9 Doomed freed");
  world().Destroy(doomed, 0.02);

  world().Frame(0.02);
  EXPECT_EQ(journal_, (std::vector<std::string>{
                          "2 Early.Start", "2 click", "3 MadeByTheClick.Start", "4 FixedUpdate",
                          "5 Woken.Start", "6 Update", "7 tween", "8 Doomed.OnDestroy",
                          "9 Doomed freed", "10 Early.OnSceneUnload", "10 Next built"}));
  EXPECT_DOUBLE_EQ(time_seen, 0.02);
  EXPECT_DOUBLE_EQ(delta_seen, 0.02);
}

// Once a scene load is asked for, no step of the scene being left moves, not even one started
// later in that frame.
TEST_F(WorldTest, ATweenStartedAfterALoadIsAskedForNeverMoves) {
  world().RegisterScene("Next", [](World&) {});
  world().CreateObject("Loader").AddComponent<Scripted>().OnFrame = [this] {
    world().LoadScene("Next");
    world().GetTweens().Start(
        {.Key = "Late",
         .Seconds = 0.01f,
         .OnProgress = [this](float v) { journal_.push_back(v > 0 ? "moved" : "begun"); },
         .OnComplete = [this] { journal_.push_back("completed"); }});
  };
  world().Frame(0.02);
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"begun"}));
  EXPECT_EQ(world().ActiveScene(), "Next");
}

// However a component comes to be hidden before its first frame, it is neither enabled nor
// started while hidden, and it starts in the first frame it is shown, before its first steps.
TEST_F(WorldTest, AComponentHiddenBeforeItsFirstFrameStartsInTheFirstFrameItIsShown) {
  struct Case {
    const char* how;
    std::function<GameObject&(World&, std::vector<std::string>*)> make;  // what to show later
    std::vector<std::string> made;
  };
  const auto add = [](GameObject& object, std::vector<std::string>* journal) {
    object.AddComponent<Recorder>(journal);
  };
  const Case cases[] = {
      {"hidden after it was made",
       [&](World& w, std::vector<std::string>* journal) -> GameObject& {
         GameObject& object = w.CreateObject("O");
         add(object, journal);
         object.SetActive(false);
         return object;
       },
       {"O.Awake", "O.OnEnable", "O.OnDisable"}},
      {"its parent hidden after it was made",
       [&](World& w, std::vector<std::string>* journal) -> GameObject& {
         GameObject& parent = w.CreateObject("P");
         add(w.CreateObject("O", &parent), journal);
         parent.SetActive(false);
         return parent;
       },
       {"O.Awake", "O.OnEnable", "O.OnDisable"}},
      {"made under a hidden parent",
       [&](World& w, std::vector<std::string>* journal) -> GameObject& {
         GameObject& parent = w.CreateObject("P");
         parent.SetActive(false);
         add(w.CreateObject("O", &parent), journal);
         return parent;
       },
       {"O.Awake"}},
      {"hidden by its template's builder",
       [&](World& w, std::vector<std::string>* journal) -> GameObject& {
         const Template hidden{.Name = "O", .Build = [&](GameObject& root) {
                                 add(root, journal);
                                 root.SetActive(false);
                               }};
         return w.Instantiate(hidden);
       },
       {"O.Awake"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    HeadlessWorld fresh;
    GameObject& shown_later = c.make(fresh.GetWorld(), &journal);
    EXPECT_EQ(std::exchange(journal, {}), c.made);
    fresh.GetWorld().Frame(0.02);
    EXPECT_TRUE(journal.empty());
    shown_later.SetActive(true);
    fresh.GetWorld().Frame(0.02);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"O.OnEnable", "O.Start", "O.FixedUpdate", "O.Update"}));
  }
}

// One shown by an earlier component in a pass of a hook is started before it hears the hook:
// in the next frame for Update, after the frame's fixed steps for FixedUpdate.
TEST_F(WorldTest, AComponentShownDuringAPassIsStartedBeforeItHearsTheHook) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "FixedUpdate" : "Update");
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    HeadlessWorld fresh;
    World& w = fresh.GetWorld();
    Scripted& shower = w.CreateObject("Shower").AddComponent<Scripted>();
    GameObject& late = w.CreateObject("Late");
    late.AddComponent<Recorder>(&journal);
    late.SetActive(false);
    (fixed ? shower.OnFixedStep : shower.OnFrame) = [&late] { late.SetActive(true); };
    w.Frame(0.04);  // two fixed steps
    w.Frame(0.02);
    const auto start = std::find(journal.begin(), journal.end(), "Late.Start") - journal.begin();
    const auto first_hook = std::find_if(journal.begin(), journal.end(),
                                         [](const std::string& e) {
                                           return e == "Late.Update" || e == "Late.FixedUpdate";
                                         }) -
                            journal.begin();
    ASSERT_LT(start, std::ssize(journal));
    EXPECT_LT(start, first_hook);
  }
}

// One hidden or destroyed by an earlier component in a pass is not called in it; a destroyed
// one leaves the hook's list for good, so the component that takes its memory next is called
// once a pass like any other.
TEST_F(WorldTest, AComponentHiddenOrDestroyedDuringAPassIsNotCalledInIt) {
  for (const bool fixed : {false, true}) {
    for (const bool destroy : {false, true}) {
      const std::string hook = fixed ? "FixedUpdate" : "Update";
      SCOPED_TRACE(hook + (destroy ? ", destroyed" : ", hidden"));
      std::vector<std::string> journal;  // outlives the world, whose teardown still reports
      HeadlessWorld fresh;
      World& w = fresh.GetWorld();
      Scripted& first = w.CreateObject("First").AddComponent<Scripted>();
      GameObject& victim = w.CreateObject("Victim");
      victim.AddComponent<Recorder>(&journal);
      (fixed ? first.OnFixedStep : first.OnFrame) = [&w, &victim, destroy,
                                                     acted = false]() mutable {
        if (std::exchange(acted, true)) return;
        if (destroy) {
          w.Destroy(victim);
        } else {
          victim.SetActive(false);
        }
      };
      w.Frame(0.02);
      EXPECT_EQ(std::count(journal.begin(), journal.end(), "Victim." + hook), 0);
      if (!destroy) continue;
      journal.clear();
      auto& next = w.CreateObject("Next").AddComponent<Recorder>(&journal);
      w.Frame(0.02);
      w.Frame(0.02);
      EXPECT_EQ(fixed ? next.FixedUpdates : next.Updates, 2);
    }
  }
}

// Answers given again and again, in a pass or between passes, leave a component on a hook's
// list once at most, and the last answer holds.
TEST_F(WorldTest, TheLastAnswerHoldsAndAComponentIsCalledOnceAPass) {
  class Counted : public Component {
   public:
    explicit Counted(bool fixed) : fixed_(fixed) {
      SetProcessUpdate(false);
      SetProcessFixedUpdate(false);
      Ask(true);
    }
    void Ask(bool asks) {
      if (fixed_) {
        SetProcessFixedUpdate(asks);
      } else {
        SetProcessUpdate(asks);
      }
    }
    int Calls = 0;

   protected:
    void Update() override { ++Calls; }
    void FixedUpdate() override { ++Calls; }

   private:
    bool fixed_;
  };
  struct Case {
    const char* answers;
    bool in_pass;  // else between passes, before the frame
    std::vector<bool> asks;
    int calls_that_frame;
    int calls_the_next;
  };
  const Case cases[] = {
      {"no, yes", false, {false, true}, 1, 1},
      {"no, yes, no, yes", false, {false, true, false, true}, 1, 1},
      {"no, yes", true, {false, true}, 0, 1},
      {"no, yes, no", true, {false, true, false}, 0, 0},
  };
  for (const bool fixed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fixed ? "FixedUpdate: " : "Update: ") + c.answers +
                   (c.in_pass ? " in a pass" : " between passes"));
      HeadlessWorld fresh;
      World& w = fresh.GetWorld();
      Scripted& first = w.CreateObject("First").AddComponent<Scripted>();
      Counted& counted = w.CreateObject("Counted").AddComponent<Counted>(fixed);
      w.Frame(0.02);
      ASSERT_EQ(counted.Calls, 1);
      const auto answer = [&counted, &c] {
        for (const bool asks : c.asks) counted.Ask(asks);
      };
      if (c.in_pass) {
        (fixed ? first.OnFixedStep : first.OnFrame) = answer;
      } else {
        answer();
      }
      w.Frame(0.02);
      (fixed ? first.OnFixedStep : first.OnFrame) = nullptr;
      EXPECT_EQ(counted.Calls - 1, c.calls_that_frame);
      w.Frame(0.02);
      EXPECT_EQ(counted.Calls - 1 - c.calls_that_frame, c.calls_the_next);
    }
  }
}

// A delayed destroy asked for a second into the game is due half a second later, not at 0.5 s.
TEST_F(WorldTest, ADelayedDestroyCountsFromWhenItWasAskedFor) {
  headless_.RunFrames(60);
  GameObject& smoke = world().CreateObject("Smoke");
  const Ref<GameObject> ref = &smoke;
  world().Destroy(smoke, 0.5);
  headless_.RunFrames(29);
  EXPECT_NE(ref.get(), nullptr);
  headless_.RunFrames(1);
  EXPECT_EQ(ref.get(), nullptr);
}

// Destroying runs OnDisable only for what is shown, and OnDestroy once however often it is
// asked; the slots come back once each.
TEST_F(WorldTest, DestroyHooksRunOnceAndOnDisableOnlyForWhatIsShown) {
  GameObject& shown = world().CreateObject("Shown");
  AddRecorder(shown);
  GameObject& hidden = world().CreateObject("Hidden");
  hidden.SetActive(false);
  AddRecorder(hidden);
  TakeJournal();
  world().Destroy(shown);
  world().Destroy(shown);
  world().Destroy(hidden);
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"Shown.OnDisable", "Shown.OnDestroy", "Hidden.OnDestroy"}));
  EXPECT_EQ(world().LiveObjectCount(), 0u);
  world().Frame(HeadlessWorld::kFrame);
  GameObject& first = world().CreateObject("First");
  GameObject& second = world().CreateObject("Second");
  GameObject& third = world().CreateObject("Third");
  EXPECT_NE(&first, &second);
  EXPECT_NE(&second, &third);
  EXPECT_NE(&first, &third);
  EXPECT_EQ(world().LiveObjectCount(), 3u);
}

// A step run a hair early (within the slack) leaves the fraction at 0, never below it.
TEST_F(WorldTest, AStepRunAHairEarlyLeavesTheFractionAtZero) {
  auto& recorder = AddRecorder(world().CreateObject("R"));
  world().Frame(0.02 - 5e-10);
  EXPECT_EQ(recorder.FixedUpdates, 1);
  EXPECT_EQ(world().FixedStepFraction(), 0.0);
}

}  // namespace
}  // namespace engine
