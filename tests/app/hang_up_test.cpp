// The hang-up watch: while it lives a SIGHUP only raises its flag, one already ignored (nohup)
// stays ignored, and what was there before comes back when it goes.
#include "app/hang_up.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace app {
namespace {

// Whatever this test program was started with, each case starts from the disposition it names
// and leaves the one it found.
class HangUpWatchTest : public ::testing::Test {
 protected:
  void TearDown() override { sigaction(SIGHUP, &found_, nullptr); }

  void Start(void (*disposition)(int)) {
    struct sigaction action {};
    action.sa_handler = disposition;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, &found_);
  }

  static void (*Disposition())(int) {
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    return now.sa_handler;
  }

 private:
  struct sigaction found_ {};
};

TEST_F(HangUpWatchTest, AHangUpRaisesTheFlagInsteadOfEndingTheProcess) {
  Start(SIG_DFL);
  {
    HangUpWatch watch;
    ASSERT_TRUE(watch.Watching());
    EXPECT_FALSE(watch.HungUp());
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_TRUE(watch.HungUp());
  }
  EXPECT_EQ(Disposition(), SIG_DFL);
  // A new watch does not inherit the last one's hang-up.
  HangUpWatch next;
  EXPECT_FALSE(next.HungUp());
}

TEST_F(HangUpWatchTest, AHangUpIgnoredWhenTheWatchStartsStaysIgnored) {
  Start(SIG_IGN);
  {
    HangUpWatch watch;
    EXPECT_FALSE(watch.Watching());
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_FALSE(watch.HungUp());
  }
  EXPECT_EQ(Disposition(), SIG_IGN);
}

}  // namespace
}  // namespace app
