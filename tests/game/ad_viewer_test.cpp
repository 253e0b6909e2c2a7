// The rewarded-ad gateway: one service initialisation per process, the current gateway, one
// report per show whatever the outcome, and the debug lines that go with them.
#include "bonus/ad_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/headless.h"

namespace game {
namespace {

using engine::AdResult;

class AdViewerTest : public testing::Test {
 protected:
  engine::World& World() { return headless_.GetWorld(); }
  engine::FakeAdService& Service() { return headless_.Fakes().Ads; }

  // A gateway with a debug label whose text starts empty, wired before it wakes, as a scene
  // or template wires it.
  AdViewer& MakeGateway(const char* name = "AdViewer") {
    const engine::Template gateway{
        .Name = name, .Build = [](engine::GameObject& root) {
          engine::World& world = root.GetWorld();
          auto& label = world.CreateObject("DebugWindow", &root).AddComponent<engine::TextLabel>();
          root.AddComponent<AdViewer>().DebugWindow = label;
        }};
    return *World().Instantiate(gateway).GetComponent<AdViewer>();
  }
  const std::string& DebugText(const AdViewer& gateway) { return gateway.DebugWindow->Text; }

  engine::HeadlessWorld headless_;
};

TEST_F(AdViewerTest, TheFirstEnableInitialisesTheServiceOnceAndWritesTwoLines) {
  AdViewer& gateway = MakeGateway();
  EXPECT_EQ(AdViewer::Instance, &gateway);
  EXPECT_EQ(Service().InitializeCalls, 1);
  EXPECT_EQ(Service().GameId, AdViewer::GameId());
  EXPECT_FALSE(Service().TestMode);
  EXPECT_EQ(DebugText(gateway), "Starting ad System\nAd System Started\n");
  EXPECT_TRUE(gateway.Owner().SurvivesSceneLoad());
}

// The holding scene loaded twice: the service stays initialised once, the later gateway is
// the one in use, and the earlier one lives on unused.
TEST_F(AdViewerTest, ASecondGatewayFindsTheServiceInitialisedAndBecomesTheInstance) {
  AdViewer& first = MakeGateway("First");
  AdViewer& second = MakeGateway("Second");
  EXPECT_EQ(Service().InitializeCalls, 1);
  EXPECT_EQ(AdViewer::Instance, &second);
  EXPECT_TRUE(first.Owner().IsAlive());
  World().Destroy(second.Owner());
  EXPECT_EQ(AdViewer::Instance, nullptr);  // never a gateway that is gone
}

TEST_F(AdViewerTest, ReadinessIsAskedAnewEachTime) {
  AdViewer& gateway = MakeGateway();
  Service().Ready = false;
  EXPECT_FALSE(gateway.GetAdAvailable());
  Service().Ready = true;
  EXPECT_TRUE(gateway.GetAdAvailable());
}

TEST_F(AdViewerTest, EveryShowReportsOnceAndOnlyAFinishedVideoCountsAsWatched) {
  struct Case {
    const char* what;
    AdResult result;
    bool watched;
    const char* line;  // after the line announcing the show
  };
  const std::array<Case, 4> cases = {{
      {"finished", AdResult::Finished, true, ""},
      {"skipped", AdResult::Skipped, false, "Video was skipped.\n"},
      {"failed", AdResult::Failed, false, "Video failed to show.\n"},
      {"a result the gateway does not know", static_cast<AdResult>(7), false, ""},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdViewer& gateway = MakeGateway();
    gateway.DebugWindow->Text.clear();
    std::vector<bool> reports;
    gateway.ViewAd([&reports](bool watched) { reports.push_back(watched); });
    EXPECT_TRUE(reports.empty());  // the outcome comes later, never inside ViewAd
    ASSERT_EQ(Service().ShownPlacements.back(), AdViewer::Placement);
    const std::string announced = DebugText(gateway);
    EXPECT_FALSE(announced.empty());
    ASSERT_TRUE(Service().Answer(c.result));
    EXPECT_EQ(reports, std::vector<bool>{c.watched});
    EXPECT_EQ(DebugText(gateway), announced + c.line);
    EXPECT_FALSE(Service().Answer(c.result));  // nothing else was waiting
    EXPECT_EQ(reports.size(), 1U);
  }
}

// The requester may ask for the next video from inside its report.
TEST_F(AdViewerTest, ARequesterMayAskForTheNextVideoFromItsReport) {
  AdViewer& gateway = MakeGateway();
  std::vector<std::string> reports;
  gateway.ViewAd([&](bool first) {
    reports.push_back(first ? "first watched" : "first not watched");
    gateway.ViewAd(
        [&](bool second) { reports.push_back(second ? "second watched" : "second not"); });
  });
  Service().Answer(AdResult::Skipped);
  Service().Answer(AdResult::Finished);
  EXPECT_EQ(reports, (std::vector<std::string>{"first not watched", "second watched"}));
}

TEST_F(AdViewerTest, WithoutADebugLabelTheLinesAreDropped) {
  engine::GameObject& object = World().CreateObject("AdViewer");
  AdViewer& gateway = object.AddComponent<AdViewer>();
  bool watched = false;
  gateway.ViewAd([&watched](bool ok) { watched = ok; });
  Service().Answer(AdResult::Finished);
  EXPECT_TRUE(watched);
}

}  // namespace
}  // namespace game
