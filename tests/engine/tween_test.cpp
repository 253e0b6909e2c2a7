// The rules of value tweens, each as the smallest story that breaks when the rule does.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless.h"
#include "engine/tween.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public ::testing::Test {
 protected:
  // Starts a tween that logs "<key>=<value>" for progress and "<key>!" for completion.
  void StartLogged(std::string key, float from, float to, float seconds, Ease ease = Ease::Linear,
                   Tweens::Completion then = {}) {
    tweens.Start({.Key = key,
                  .From = from,
                  .To = to,
                  .Seconds = seconds,
                  .Easing = ease,
                  .OnProgress = [this, key](float v) { log.push_back(key + "=" + Str(v)); },
                  .OnComplete =
                      [this, key, then] {
                        log.push_back(key + "!");
                        if (then) then();
                      }});
  }
  static std::string Str(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  Tweens tweens;
  std::vector<std::string> log;
};

TEST(EaseTest, LinearAndQuadraticEaseOut) {
  struct Case {
    Ease ease;
    float fraction;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.0f, 0.0f},  {Ease::Linear, 0.25f, 0.25f}, {Ease::Linear, 1.0f, 1.0f},
      {Ease::QuadOut, 0.0f, 0.0f}, {Ease::QuadOut, 0.5f, 0.75f}, {Ease::QuadOut, 0.25f, 0.4375f},
      {Ease::QuadOut, 1.0f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(EaseValue(c.ease, c.fraction), c.expected);
}

TEST_F(TweenTest, ProgressAtOnceThenEasedThenEndExactlyThenCompletion) {
  StartLogged("Fade", 0, 1, 0.5f, Ease::QuadOut);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fade=0"}));  // rule 1: inside Start
  tweens.Advance(0.25);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fade=0.75"}));
  tweens.Advance(0.25);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fade=1", "Fade!"}));
  tweens.Advance(0.25);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(tweens.RunningCount(), 0u);
}

TEST_F(TweenTest, EndValueIsExactEvenWhenTheLastFrameOvershoots) {
  float last = 0;
  tweens.Start(
      {.Key = "Count", .From = 50000, .To = 49875, .Seconds = 1, .OnProgress = [&](float v) {
         last = v;
       }});
  for (int i = 0; i < 59; ++i) tweens.Advance(kFrame);
  EXPECT_NE(last, 49875.0f);
  tweens.Advance(kFrame);  // sixty frames of 1/60 s make the second
  EXPECT_EQ(last, 49875.0f);
}

TEST_F(TweenTest, StartingUnderARunningKeyStopsItForGood) {
  StartLogged("Count", 0, 10, 1);
  StartLogged("Other", 0, 10, 1);
  tweens.Advance(0.5);
  Take();
  StartLogged("Count", 100, 200, 1);
  tweens.Advance(0.5);
  tweens.Advance(0.5);
  // The first Count never progresses or completes again; Other runs on by itself.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Count=100", "Count=150", "Other=10", "Other!",
                                              "Count=200", "Count!"}));
}

TEST_F(TweenTest, MostRecentlyStartedAdvancesFirst) {
  StartLogged("A", 0, 1, 1);
  StartLogged("B", 0, 1, 1);
  StartLogged("C", 0, 1, 1);
  Take();
  tweens.Advance(0.5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"C=0.5", "B=0.5", "A=0.5"}));
}

TEST_F(TweenTest, CompletionRestartingItsOwnKeyReplacesTheStep) {
  int rounds = 0;
  std::function<void()> again = [&] {
    if (++rounds < 3) StartLogged("Loop", 0, 1, 0.5f, Ease::Linear, again);
  };
  StartLogged("Loop", 0, 1, 0.5f, Ease::Linear, again);
  Take();
  tweens.Advance(0.5);
  // The new step begins inside the completion but first moves in the next advance.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Loop=1", "Loop!", "Loop=0"}));
  tweens.Advance(0.25);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Loop=0.5"}));
  tweens.Advance(0.25);
  tweens.Advance(0.5);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(tweens.RunningCount(), 0u);
}

TEST_F(TweenTest, StepsStartedDuringAnAdvanceWaitForTheNextOne) {
  // A's completion starts B and stops C, which would have advanced later in the same pass.
  StartLogged("C", 0, 1, 1);
  StartLogged("A", 0, 1, 0.5f, Ease::Linear, [this] {
    StartLogged("B", 0, 1, 1);
    tweens.Stop("C");
  });
  Take();
  tweens.Advance(0.5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A=1", "A!", "B=0"}));
  tweens.Advance(0.5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B=0.5"}));
}

TEST_F(TweenTest, ProgressMayStartManyTweensWithoutBreakingTheAdvance) {
  // Enough starts from inside a progress callback to make the storage grow several times.
  int started = 0;
  tweens.Start({.Key = "Spawner", .From = 0, .To = 1, .Seconds = 1, .OnProgress = [&](float) {
                  for (int i = 0; i < 40; ++i) {
                    tweens.Start({.Key = "T" + std::to_string(started++), .Seconds = 1});
                  }
                }});
  tweens.Advance(0.5);
  tweens.Advance(0.5);
  EXPECT_EQ(started, 120);
  // The first forty ran their whole second; the last forty have not moved yet.
  EXPECT_EQ(tweens.RunningCount(), 80u);
}

TEST_F(TweenTest, SceneLoadDropsEveryTweenSilently) {
  HeadlessWorld headless;
  World& world = headless.GetWorld();
  world.RegisterScene("Game", [](World&) {});
  std::vector<std::string> calls;
  world.GetTweens().Start({.Key = "Count",
                           .From = 0,
                           .To = 1,
                           .Seconds = 1,
                           .OnProgress = [&](float) { calls.push_back("progress"); },
                           .OnComplete = [&] { calls.push_back("complete"); }});
  world.LoadScene("Game");
  headless.RunSeconds(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"progress"}));
  EXPECT_EQ(world.GetTweens().RunningCount(), 0u);
}

TEST_F(TweenTest, ATimerIsATweenThatDoesNothingButComplete) {
  HeadlessWorld headless;
  int fired = 0;
  headless.GetWorld().GetTweens().Start(
      {.Key = "NextSpinWait", .Seconds = 2, .OnComplete = [&] { ++fired; }});
  headless.RunFrames(119);
  EXPECT_EQ(fired, 0);
  headless.RunFrames(1);
  EXPECT_EQ(fired, 1);
}

// The last progress call of a step (the one with the end value) sees the step as ended, so
// starting or stopping its own key there neither cancels nor doubles its completion.
TEST_F(TweenTest, TheLastProgressCallMayStartOrStopItsOwnKey) {
  struct Case {
    const char* name;
    bool restart;  // else: stop
  };
  for (const Case& c : {Case{"restart", true}, Case{"stop", false}}) {
    SCOPED_TRACE(c.name);
    Tweens local;
    std::vector<std::string> calls;
    local.Start({.Key = "Fade",
                 .Seconds = 0.5f,
                 .OnProgress =
                     [&](float v) {
                       if (v != 1.0f) return;
                       calls.push_back(local.IsRunning("Fade") ? "running" : "ended");
                       if (c.restart) {
                         local.Start({.Key = "Fade", .Seconds = 1, .OnComplete = [&] {
                                        calls.push_back("second!");
                                      }});
                       } else {
                         local.Stop("Fade");
                       }
                     },
                 .OnComplete = [&] { calls.push_back("first!"); }});
    local.Advance(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"ended", "first!"}));
    local.Advance(1.0);
    EXPECT_EQ(calls.size(), c.restart ? 3u : 2u);
  }
}

TEST_F(TweenTest, AStepStoppedByAnotherInTheSameAdvanceNeverCompletes) {
  // Both reach their end in one advance; B (started later) goes first and stops A.
  StartLogged("A", 0, 1, 0.5f);
  StartLogged("B", 0, 1, 0.5f, Ease::Linear, [this] { tweens.Stop("A"); });
  Take();
  tweens.Advance(0.5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B=1", "B!"}));
}

TEST_F(TweenTest, TheTweenOwnsItsKey) {
  // A key built on the fly dies with its statement; the memory it held is soon reused.
  Tweens::Spec step{.Key = std::string("FadeInPayLineWait") + std::to_string(3), .Seconds = 1};
  const std::string reuse(18, '#');
  tweens.Start(std::move(step));
  EXPECT_TRUE(tweens.IsRunning("FadeInPayLineWait3"));
  EXPECT_FALSE(tweens.IsRunning(reuse));
  EXPECT_EQ(TweenKey::Numbered("MoveReel", 7, "Down").View(), "MoveReel7Down");
  EXPECT_EQ(TweenKey::Numbered(std::string(30, 'k'), -12, "x").View(),
            std::string(30, 'k') + "-12x");
  const std::string long_key(40, 'k');
  tweens.Start({.Key = long_key, .Seconds = 1});
  EXPECT_TRUE(tweens.IsRunning(long_key));
}

// What a key was moved out of reads as empty, whichever way it was kept, never as a view of
// memory it no longer has.
TEST_F(TweenTest, AKeyMovedFromIsEmpty) {
  for (const std::size_t length : {std::size_t{5}, TweenKey::kInlineLength, std::size_t{40}}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'k');
    TweenKey moved_from(text);
    const TweenKey constructed(std::move(moved_from));
    EXPECT_EQ(constructed.View(), text);
    EXPECT_TRUE(moved_from.Empty());  // NOLINT: reading a moved-from key is what is tested
    EXPECT_EQ(moved_from.View(), "");
    TweenKey assigned_from(text);
    TweenKey assigned("old");
    assigned = std::move(assigned_from);
    EXPECT_EQ(assigned.View(), text);
    EXPECT_EQ(assigned_from.View(), "");  // NOLINT
  }
}

TEST_F(TweenTest, AnEmptyKeyIsRefusedLikeADurationNotAboveZeroOrEndless) {
  EXPECT_DEATH_IF_SUPPORTED(tweens.Start({.Key = "", .Seconds = 1}), "key");
  for (const float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(seconds);
    EXPECT_DEATH_IF_SUPPORTED(tweens.Start({.Key = "Fade", .Seconds = seconds}), "duration");
  }
}

TEST_F(TweenTest, LongStepsEndOnTheirFrame) {
  // Durations given as floats, as the game writes them: 33.3 s is not exactly 1998 frames.
  for (const int frames : {60, 1998, 2000, 2401, 7777, 60 * 60 * 60}) {
    SCOPED_TRACE(frames);
    Tweens local;
    int ended_on = 0;
    int frame = 0;
    local.Start({.Key = "Long", .Seconds = static_cast<float>(frames / 60.0), .OnComplete = [&] {
                   ended_on = frame;
                 }});
    while (ended_on == 0 && frame < frames + 5) {
      ++frame;
      local.Advance(kFrame);
    }
    EXPECT_EQ(ended_on, frames);
  }
}

class Owned : public Component {};

TEST_F(TweenTest, ATweenIsDroppedWithItsOwner) {
  HeadlessWorld headless;
  World& world = headless.GetWorld();
  GameObject& object = world.CreateObject("Owner");
  Owned& owner = object.AddComponent<Owned>();
  const Ref<Owned> owner_ref(owner);
  int progress = 0;
  int completions = 0;
  Tweens& steps = world.GetTweens();
  steps.Start({.Key = "ByComponent",
               .Owner = &owner,
               .Seconds = 1,
               .OnProgress = [&](float) { ++progress; },
               .OnComplete = [&] { ++completions; }});
  steps.Start({.Key = "ByObject",
               .Owner = &object,
               .Seconds = 1,
               .OnProgress = [&](float) { ++progress; },
               .OnComplete = [&] { ++completions; }});
  // The owner is destroyed in this step's own last progress call: its completion is dropped,
  // and so are the other two, in that same frame.
  steps.Start({.Key = "Destroyer",
               .Owner = owner_ref,
               .Seconds = 0.25f,
               .OnProgress =
                   [&](float v) {
                     if (v == 1.0f) world.Destroy(object);
                   },
               .OnComplete = [&] { ++completions; }});
  headless.RunSeconds(2.0);
  EXPECT_EQ(progress, 2 + 2 * 14);  // inside Start, then fourteen frames each
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(steps.RunningCount(), 0u);
  // A step for an owner already gone does nothing at all.
  steps.Start(
      {.Key = "Late", .Owner = owner_ref, .Seconds = 1, .OnProgress = [&](float) { ++progress; }});
  EXPECT_FALSE(steps.IsRunning("Late"));
  EXPECT_EQ(progress, 30);
}

TEST_F(TweenTest, ASceneLoadFromTheFirstProgressCallIsSafe) {
  HeadlessWorld headless;
  World& world = headless.GetWorld();
  world.RegisterScene("Next", [](World&) {});
  std::vector<int> big(1000, 7);  // a capture the callback still reads after the load
  bool completed = false;
  world.GetTweens().Start({.Key = "Load",
                           .Seconds = 1,
                           .OnProgress =
                               [&world, big](float) {
                                 world.LoadScene("Next");  // outside a frame: at once
                                 EXPECT_EQ(big.back(), 7);
                               },
                           .OnComplete = [&] { completed = true; }});
  headless.RunSeconds(2);
  EXPECT_FALSE(completed);
  EXPECT_EQ(world.GetTweens().RunningCount(), 0u);
}

TEST_F(TweenTest, NothingOfTheSceneBeingLeftAdvancesOnceALoadIsPending) {
  HeadlessWorld headless;
  World& world = headless.GetWorld();
  world.RegisterScene("Next", [](World&) {});
  std::vector<std::string> calls;
  Tweens& steps = world.GetTweens();
  const auto logged = [&](std::string key, std::function<void()> then) {
    steps.Start({.Key = key,
                 .Seconds = 0.25f,
                 .OnProgress =
                     [&calls, key](float v) {
                       if (v > 0) calls.push_back(key);
                     },
                 .OnComplete =
                     [&calls, key, then] {
                       calls.push_back(key + "!");
                       if (then) then();
                     }});
  };
  logged("Older", {});
  logged("Loader", [&] { world.LoadScene("Next"); });  // later, so it advances first
  headless.RunSeconds(0.25);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "Loader!");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Older"), 14);  // not in the frame of the load
  EXPECT_EQ(world.GetTweens().RunningCount(), 0u);
}

// ---- Rules a one-line break of tween.cpp got past the tests above with ---------------------
// (scripts/mutate-engine makes the breaks; each test here fails with at least one of them.)

// Per-item keys share their leading text ("MoveReel1", "MoveReel12"): a key is one whole text,
// so starting, stopping or asking after one never touches another that it begins.
TEST_F(TweenTest, KeysMatchWholeNeverByTheirBeginning) {
  tweens.Start({.Key = "MoveReel1", .Seconds = 1});
  tweens.Start({.Key = "MoveReel12", .Seconds = 1});
  tweens.Start({.Key = "Move", .Seconds = 1});
  EXPECT_TRUE(tweens.IsRunning("MoveReel1"));
  EXPECT_TRUE(tweens.IsRunning("MoveReel12"));
  tweens.Stop("MoveReel1");
  EXPECT_FALSE(tweens.IsRunning("MoveReel1"));
  EXPECT_TRUE(tweens.IsRunning("MoveReel12"));
  EXPECT_FALSE(tweens.IsRunning("MoveReel"));
  EXPECT_EQ(tweens.RunningCount(), 2u);
}

// The longest key kept inline and the shortest one on the heap read back whole, typed or
// numbered, and so do their copies.
TEST_F(TweenTest, KeysReadBackWholeOnEitherSideOfTheInlineLength) {
  for (const std::size_t length :
       {TweenKey::kInlineLength - 1, TweenKey::kInlineLength, TweenKey::kInlineLength + 1}) {
    SCOPED_TRACE(length);
    const std::string stem(length - 3, 'k');
    const std::string text = stem + "12x";
    const TweenKey typed(text);
    const TweenKey numbered = TweenKey::Numbered(stem, 12, "x");
    EXPECT_EQ(typed.View(), text);
    EXPECT_EQ(numbered.View(), text);
    EXPECT_EQ(TweenKey(numbered).View(), text);
    Tweens local;
    local.Start({.Key = numbered, .Seconds = 1});
    EXPECT_TRUE(local.IsRunning(text));
  }
}

// Frame times may sum to a hair under a duration; within a microsecond it counts as reached.
TEST_F(TweenTest, AStepEndsWithinAMicrosecondOfItsDurationAndNotBefore) {
  struct Case {
    double short_by;
    bool ends;
  };
  for (const Case c : {Case{0.5e-6, true}, Case{2e-6, false}}) {
    Tweens local;
    bool completed = false;
    local.Start({.Key = "Wait", .Seconds = 0.5f, .OnComplete = [&] { completed = true; }});
    local.Advance(0.25);
    local.Advance(0.25 - c.short_by);
    EXPECT_EQ(completed, c.ends) << "short by " << c.short_by << " s";
  }
}

// Lives in a callback's captures and notes when the last copy of them is destroyed.
struct CaptureWatch {
  explicit CaptureWatch(std::vector<std::string>* written_to) : journal(written_to) {}
  std::vector<std::string>* journal;
  ~CaptureWatch() { journal->push_back("captures freed"); }
};

// A Clear (a scene load) from any callback of a step drops every step there and then, the
// caller's own completion too, but frees nothing until the callback has returned. The note
// after the Clear is written by a helper that lives outside the callback, so a callback freed
// too soon shows in the journal rather than in freed memory.
TEST_F(TweenTest, AClearFromACallbackDropsEveryStepAndFreesNothingBeforeItReturns) {
  enum class At { FirstProgress, Progress, LastProgress, Completion };
  struct Case {
    const char* name;
    At at;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the first progress, inside Start", At::FirstProgress, {"clear returned", "captures freed"}},
      {"a progress of an advance", At::Progress, {"clear returned", "captures freed"}},
      {"the last progress", At::LastProgress, {"Other", "clear returned", "captures freed"}},
      {"the completion", At::Completion, {"Other", "Clearer!", "clear returned", "captures freed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> journal;  // outlives the steps, whose captures note into it
    Tweens local;
    const std::function<void()> clear = [&] {
      local.Clear();
      journal.push_back("clear returned");
    };
    local.Start({.Key = "Other",
                 .Seconds = 1,
                 .OnProgress =
                     [&](float v) {
                       if (v > 0) journal.push_back("Other");
                     },
                 .OnComplete = [&] { journal.push_back("Other!"); }});
    const auto phase = [](float v) {
      return v == 0.0f ? At::FirstProgress : v < 1.0f ? At::Progress : At::LastProgress;
    };
    local.Start(
        {.Key = "Clearer",
         .Seconds = 1,
         .OnProgress =
             [watch = std::make_shared<CaptureWatch>(&journal), &clear, phase, at = c.at](float v) {
               if (phase(v) == at) clear();
             },
         .OnComplete =
             [&journal, &clear, at = c.at] {
               journal.push_back("Clearer!");
               if (at == At::Completion) clear();
             }});
    local.Advance(0.5);
    local.Advance(0.5);
    local.Advance(0.5);
    EXPECT_EQ(journal, c.expected);
    EXPECT_EQ(local.RunningCount(), 0u);
  }
}

}  // namespace
}  // namespace engine
