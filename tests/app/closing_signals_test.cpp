// The closing-signal watch: while it lives a SIGHUP or a SIGQUIT only raises its flag, one
// already ignored (nohup, a shell's background job) stays ignored without costing the other
// its watch, and what was there before comes back when it goes.
#include "app/closing_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstring>
#include <string>

namespace app {
namespace {

using Disposition = void (*)(int);

// Whatever this test program was started with, each case starts from the dispositions it names
// and leaves the ones it found.
class ClosingSignalWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], nullptr, &found_[i]);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &found_[i], nullptr);
  }

  // One disposition for each of kSignals, in its order.
  void Start(const std::array<Disposition, 2>& dispositions) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction action {};
      action.sa_handler = dispositions[i];
      sigemptyset(&action.sa_mask);
      sigaction(kSignals[i], &action, nullptr);
    }
  }

  static Disposition DispositionOf(int signal_number) {
    struct sigaction now {};
    sigaction(signal_number, nullptr, &now);
    return now.sa_handler;
  }

  static constexpr std::array<int, 2> kSignals = ClosingSignalWatch::kSignals;

 private:
  std::array<struct sigaction, 2> found_{};
};

TEST_F(ClosingSignalWatchTest, EachClosingSignalRaisesTheFlagInsteadOfEndingTheProcess) {
  static_assert(kSignals == std::array<int, 2>{SIGHUP, SIGQUIT});
  for (const int signal_number : kSignals) {
    SCOPED_TRACE(std::string("signal ") + sigabbrev_np(signal_number));
    Start({SIG_DFL, SIG_DFL});
    {
      ClosingSignalWatch watch;
      ASSERT_TRUE(watch.Watching(SIGHUP) && watch.Watching(SIGQUIT));
      EXPECT_FALSE(watch.Watching(SIGTERM));  // SDL's to turn into its quit event
      EXPECT_FALSE(watch.CloseAsked());
      ASSERT_EQ(raise(signal_number), 0);
      EXPECT_TRUE(watch.CloseAsked());
    }
    for (const int watched : kSignals) EXPECT_EQ(DispositionOf(watched), SIG_DFL);
    // A new watch does not inherit the last one's signal.
    ClosingSignalWatch next;
    EXPECT_FALSE(next.CloseAsked());
  }
}

TEST_F(ClosingSignalWatchTest, ASignalIgnoredWhenTheWatchStartsStaysIgnoredAndTheOtherIsWatched) {
  for (std::size_t ignored = 0; ignored < kSignals.size(); ++ignored) {
    const int quiet = kSignals[ignored];
    const int other = kSignals[1 - ignored];
    SCOPED_TRACE(std::string("ignored ") + sigabbrev_np(quiet));
    std::array<Disposition, 2> dispositions = {SIG_DFL, SIG_DFL};
    dispositions[ignored] = SIG_IGN;
    Start(dispositions);
    {
      ClosingSignalWatch watch;
      EXPECT_FALSE(watch.Watching(quiet));
      EXPECT_TRUE(watch.Watching(other));
      ASSERT_EQ(raise(quiet), 0);
      EXPECT_FALSE(watch.CloseAsked());
      ASSERT_EQ(raise(other), 0);
      EXPECT_TRUE(watch.CloseAsked());
    }
    EXPECT_EQ(DispositionOf(quiet), SIG_IGN);
    EXPECT_EQ(DispositionOf(other), SIG_DFL);
  }
}

}  // namespace
}  // namespace app
