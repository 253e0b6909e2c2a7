// The splash: the state loaded before its first frame, its three steps and their timing up to
// the title's load, and no touch that shortens it.
#include "screens/splash_screen.h"

#include <gtest/gtest.h>

#include "bonus/ad_viewer.h"
#include "harness/headless_game.h"
#include "scenes/scenes.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {
namespace {

class SplashScreenTest : public ::testing::Test {
 protected:
  float PanelAlpha() {
    return game.GetWorld().Find("ZeltSplash")->GetComponent<engine::PanelFader>()->Alpha;
  }
  const std::string& Scene() { return game.GetWorld().ActiveScene(); }

  HeadlessGame game;
};

TEST_F(SplashScreenTest, TheStateIsLoadedAndTheGatewayMadeBeforeTheFirstFrame) {
  game.Fakes().Store.SetInt("Tickets", 1234);
  game.Fakes().Store.Commit();
  const int64_t opened_at = game.Fakes().Clock.NowTicks();
  OpenFirstScene(game.GetWorld());
  EXPECT_EQ(GlobalVars::Get().Tickets, 1234);
  // A first run: the bonus counts from the splash's load.
  EXPECT_EQ(GlobalVars::Get().NextDailyBonusTimeStamp, opened_at + GlobalVars::kDailyBonusDelay);
  EXPECT_NE(AdViewer::Instance, nullptr);
  EXPECT_EQ(PanelAlpha(), 0.0f);
}

TEST_F(SplashScreenTest, FadesInHoldsFadesOutAndLoadsTheTitleAfterNineSeconds) {
  game.Open();  // one frame
  EXPECT_NEAR(PanelAlpha(), 1.0f - (59.0f / 60.0f) * (59.0f / 60.0f), 1e-4f);
  game.RunFrames(59);
  EXPECT_EQ(PanelAlpha(), 1.0f);
  game.RunSeconds(7.0);
  EXPECT_EQ(PanelAlpha(), 1.0f) << "the hold changes nothing";
  game.RunSeconds(0.5);
  EXPECT_NEAR(PanelAlpha(), 0.25f, 0.02f);  // quadratic ease-out: quick at first
  game.RunSeconds(0.45);
  EXPECT_EQ(Scene(), kSplashSceneName);
  game.RunSeconds(0.1);
  EXPECT_EQ(Scene(), kTitleSceneName);
  EXPECT_NE(AdViewer::Instance, nullptr) << "the gateway outlives the splash";
}

TEST_F(SplashScreenTest, TouchesDoNotShortenIt) {
  game.Open();
  for (int i = 0; i < 80; ++i) {
    game.GetWorld().Input().QueueTap(game.GetWorld().View().Center());
    game.RunSeconds(0.1);
  }
  EXPECT_EQ(Scene(), kSplashSceneName);
  game.RunSeconds(1.1);
  EXPECT_EQ(Scene(), kTitleSceneName);
}

}  // namespace
}  // namespace game
