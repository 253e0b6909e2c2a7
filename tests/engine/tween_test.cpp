// The rules of value tweens, each as the smallest story that breaks when the rule does.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
