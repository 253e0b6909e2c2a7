// The simulated rewarded-video service: readiness in each mode, one result per show from a
// later frame, shows that cannot be shown, and the advert itself (it takes every touch, its
// skip button, its end, its countdown and jingle, and scene loads in the middle of it).
#include "services/video_ad_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/headless.h"
#include "engine/widgets.h"
#include "state/global_vars.h"

namespace engine {
// Results read as words in a failure message.
void PrintTo(AdResult result, std::ostream* out) {
  // The value of the result is the index, so the names have to stand in the order of the AdResult
  // enumerators, and a new enumerator needs its name added here or the lookup runs past the end.
  constexpr const char* kNames[] = {"Finished", "Skipped", "Failed"};
  *out << kNames[static_cast<int>(result)];
}
}  // namespace engine

namespace game {
namespace {

using engine::AdResult;
using engine::GameObject;
using engine::Vec2;
using Results = std::vector<AdResult>;

// Every duration below is counted in frames of this length: 180 frames are 3 seconds, 900 are 15
// and 300 are 5. That lets a test check the frame before a change and the frame of the change
// itself.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kLoadFrames = 180;   // kLoadSeconds
constexpr int kVideoFrames = 900;  // kVideoSeconds
constexpr int kSkipFrames = 300;   // kSkipAfterSeconds
constexpr std::string_view kPlacement = "Android_Rewarded";

// Drives the service through a real world one frame at a time. Start or StartReady comes first,
// then Show and Run, and what the service reported is read from results_.
class VideoAdServiceTest : public testing::Test {
 protected:
  VideoAdServiceTest() { GlobalVars::BeginProcess(fakes_.Store, fakes_.Clock); }

  // A fresh world with a fresh service in this mode; attached unless told otherwise.
  void Start(AdMode mode, bool attach = true) {
    // The old world goes before emplace destroys the service it was given. The fakes stay, so the
    // clock runs on and the stored values carry over from one Start to the next.
    world_.reset();
    ads_.emplace(mode);
    engine::Services services = fakes_.All();
    services.Ads = &*ads_;
    world_ = std::make_unique<engine::World>(services);
    if (attach) ads_->Attach(*world_);
  }
  // Initialises and waits until a video has loaded.
  void StartReady(AdMode mode) {
    Start(mode);
    ads_->Initialize("1234567", true);
    // Only Video mode needs this wait. AdMode::None never becomes ready, so a test of that mode
    // has to call Start and Initialize itself.
    Run(kLoadFrames);
    ASSERT_TRUE(Ready());
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The clock and the frame advance by the same step, so code that reads the time and code
      // that adds up frame times agree.
      fakes_.Clock.AdvanceSeconds(kFrame);
      world_->Frame(kFrame);
    }
  }
  void Tap(Vec2 at) {
    // A queued tap is handled by the next frame, so each Tap also costs the running video one
    // frame, which tests with exact counts have to subtract.
    world_->Input().QueueTap(at);
    Run(1);
  }

  bool Ready() const { return ads_->IsReady(kPlacement); }
  // Shows an ad whose result is noted in results_.
  void Show() {
    ads_->Show(kPlacement, [this](AdResult result) { results_.push_back(result); });
  }

  GameObject* Video() const { return world_->Find("AdVideo"); }
  GameObject& Part(std::string_view name) const {
    GameObject* part = world_->Find(name);
    EXPECT_NE(part, nullptr) << name;
    return *part;
  }
  std::string Countdown() const {
    return Part("AdCountdown").GetComponent<engine::TextLabel>()->Text;
  }
  bool JingleSounding() const { return fakes_.Audio.IsSounding("ad_jingle"); }

  // A button over the whole screen, made before any video, that counts its clicks.
  GameObject& AddButtonBeneath(int& clicks, std::string_view name = "Beneath") {
    // Centred and as large as the view, the button catches a touch at any point that nothing above
    // it takes. It holds the counter by reference, so the counter must live as long as the button
    // can be clicked.
    GameObject& object = world_->CreateObject(name);
    object.SetLocalPosition(world_->View().Center());
    auto& button = object.AddComponent<engine::Button>();
    button.Size = world_->View().Size;
    button.OnClick = [&clicks] { ++clicks; };
    return object;
  }

  // Declared in the order they must outlive each other: the world goes first, then the
  // service, then the fakes. The fakes' own FakeAdService stays unused.
  engine::HeadlessServices fakes_;
  std::optional<VideoAdService> ads_;
  std::unique_ptr<engine::World> world_;
  // Start does not empty this, so a test that loops over modes clears it after each round.
  // Otherwise the results of one round would be counted in the next.
  Results results_;
};

TEST(AdModeTest, EveryNameReadsBackAndNothingElseParses) {
  for (AdMode mode : {AdMode::Video, AdMode::None, AdMode::Fail, AdMode::Skip, AdMode::Instant}) {
    EXPECT_EQ(ParseAdMode(AdModeName(mode)), mode) << AdModeName(mode);
  }
  // The loop above would pass with any set of distinct names, so one spelling is pinned here.
  EXPECT_EQ(AdModeName(AdMode::Instant), "instant");
  // Matching is exact: upper case, a space on either side, a longer word and the empty string are
  // all refused.
  for (std::string_view bad : {"", "Video", "VIDEO", " video", "video ", "videos", "skipped"}) {
    EXPECT_FALSE(ParseAdMode(bad).has_value()) << '"' << bad << '"';
  }
}

TEST_F(VideoAdServiceTest, ReadinessFollowsInitialiseAndTheLoadTime) {
  struct Case {
    AdMode Mode;
    bool AtInitialise;  // right after Initialize
    bool JustBefore;    // a frame before the load time is up
    bool AfterLoad;
  };
  const std::vector<Case> cases = {
      {AdMode::Video, false, false, true}, {AdMode::None, false, false, false},
      {AdMode::Fail, true, true, true},    {AdMode::Skip, true, true, true},
      {AdMode::Instant, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdModeName(c.Mode));
    Start(c.Mode);
    EXPECT_FALSE(ads_->IsInitialized());
    Run(kLoadFrames + 60);  // time before Initialize loads nothing
    EXPECT_FALSE(Ready());
    ads_->Initialize("1234567", true);
    EXPECT_TRUE(ads_->IsInitialized());
    EXPECT_EQ(Ready(), c.AtInitialise);
    Run(kLoadFrames - 1);
    EXPECT_EQ(Ready(), c.JustBefore);
    Run(1);
    EXPECT_EQ(Ready(), c.AfterLoad);
  }
}

TEST_F(VideoAdServiceTest, InitializeKeepsTheFirstGameIdAndTestMode) {
  Start(AdMode::Video);
  ads_->Initialize("1234567", true);
  // This stops one frame short of the load. Had the second Initialize started the load over, the
  // Run(1) below would leave it 179 frames short.
  Run(kLoadFrames - 1);
  ads_->Initialize("7654321", false);  // ignored: neither the values nor the load start over
  EXPECT_EQ(ads_->GameId(), "1234567");
  EXPECT_TRUE(ads_->TestMode());
  Run(1);
  EXPECT_TRUE(Ready());
}

TEST_F(VideoAdServiceTest, NotReadyWhileAShowIsUnderWayAndAgainAfterIt) {
  struct Case {
    AdMode Mode;
    int ShowFrames;    // until the result comes
    int ReloadFrames;  // after the result, until ready again
  };
  const std::vector<Case> cases = {
      {AdMode::Video, kVideoFrames, kLoadFrames},
      {AdMode::Fail, 1, 0},
      {AdMode::Skip, 1, 0},
      {AdMode::Instant, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdModeName(c.Mode));
    StartReady(c.Mode);
    Show();
    EXPECT_FALSE(Ready());
    EXPECT_TRUE(ads_->IsShowing());
    // For the modes that answer after one frame this runs no frames at all, and the check below
    // repeats the one made right after Show.
    Run(c.ShowFrames - 1);
    EXPECT_FALSE(Ready());
    Run(1);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_FALSE(ads_->IsShowing());
    // Only a video has to load again, so it is ready 900 + 180 = 1080 frames after the show. The
    // other modes are ready in the same frame that brings the result.
    if (c.ReloadFrames > 0) {
      EXPECT_FALSE(Ready());
      Run(c.ReloadFrames - 1);
      EXPECT_FALSE(Ready());
      Run(1);
    }
    EXPECT_TRUE(Ready());
    results_.clear();
  }
}

TEST_F(VideoAdServiceTest, EachModeReportsOnceFromTheNextFrameNeverInsideShow) {
  struct Case {
    AdMode Mode;
    AdResult Expected;
  };
  const std::vector<Case> cases = {
      {AdMode::None, AdResult::Failed},
      {AdMode::Fail, AdResult::Failed},
      {AdMode::Skip, AdResult::Skipped},
      {AdMode::Instant, AdResult::Finished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdModeName(c.Mode));
    Start(c.Mode);
    ads_->Initialize("1234567", true);
    Run(kLoadFrames);
    // Counted before the show, so that an object the show made and did not remove would raise the
    // later count.
    const std::size_t objects = world_->LiveObjectCount();
    Show();
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(ads_->LastPlacement(), kPlacement);
    Run(1);
    EXPECT_EQ(results_, Results{c.Expected});
    Run(60);
    EXPECT_EQ(results_, Results{c.Expected});
    EXPECT_EQ(world_->LiveObjectCount(), objects);  // nothing of the show is left behind
    results_.clear();
  }
}

TEST_F(VideoAdServiceTest, ShowsThatCannotBeShownFailFromTheNextFrame) {
  struct Case {
    std::string Name;
    bool Initialise;
    int FramesBeforeShow;
  };
  // In the second case the frame after Show is the 180th since Initialize, when the load time is
  // up. The result must still be Failed, because the show was refused when it was asked for.
  const std::vector<Case> cases = {
      {"not initialised", false, kLoadFrames},
      {"still loading", true, kLoadFrames - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(AdMode::Video);
    if (c.Initialise) ads_->Initialize("1234567", true);
    Run(c.FramesBeforeShow);
    Show();
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(Video(), nullptr);
    Run(1);
    EXPECT_EQ(results_, Results{AdResult::Failed});
    // Long enough for a whole video, so a show that was merely put off until the load was done
    // would add a Finished here.
    Run(kVideoFrames);
    EXPECT_EQ(results_, Results{AdResult::Failed});
    results_.clear();
  }
}

TEST_F(VideoAdServiceTest, ASecondShowWhileOneIsUnderWayFailsAndTheFirstGoesOn) {
  for (AdMode mode : {AdMode::Video, AdMode::Instant}) {
    SCOPED_TRACE(AdModeName(mode));
    StartReady(mode);
    Show();
    std::optional<AdResult> second;
    // The second show notes its result apart from results_, so a mix-up of the two callbacks would
    // be seen. In Instant mode both results arrive in the same frame, Finished for the first and
    // Failed for this one.
    ads_->Show(kPlacement, [&second](AdResult result) { second = result; });
    Run(1);
    EXPECT_EQ(second, AdResult::Failed);
    Run(kVideoFrames);
    EXPECT_EQ(results_, Results{AdResult::Finished});
    results_.clear();
  }
}

TEST_F(VideoAdServiceTest, AShowBeforeAnyWorldFailsOnceTheWorldIsThere) {
  Start(AdMode::Instant, /*attach=*/false);
  ads_->Initialize("1234567", true);
  EXPECT_FALSE(Ready());
  Show();
  // Frames of a world the service is not attached to deliver nothing, so the result stays pending.
  Run(5);
  EXPECT_TRUE(results_.empty());
  ads_->Attach(*world_);
  EXPECT_TRUE(results_.empty());
  Run(1);
  // Instant mode would report Finished, but there was no world when Show was called, and attaching
  // one later does not revive the show.
  EXPECT_EQ(results_, Results{AdResult::Failed});
  EXPECT_TRUE(Ready());
}

TEST_F(VideoAdServiceTest, AResultHandlerMayShowTheNextAdAtOnce) {
  struct Case {
    AdMode Mode;
    int Frames;
    Results Expected;  // the second comes a frame after the first: the first show was over
  };
  const std::vector<Case> cases = {
      {AdMode::Instant, 1, {AdResult::Finished, AdResult::Finished}},
      {AdMode::Video, kVideoFrames, {AdResult::Finished, AdResult::Failed}},  // still loading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdModeName(c.Mode));
    StartReady(c.Mode);
    // The inner Show uses the plain handler, so the chain ends after two results. The first show
    // has to be over before its handler runs, or the second Instant show would fail as a show
    // during another.
    ads_->Show(kPlacement, [this](AdResult result) {
      results_.push_back(result);
      Show();
    });
    Run(c.Frames);
    EXPECT_EQ(results_, Results{c.Expected.front()});
    Run(1);
    EXPECT_EQ(results_, c.Expected);
    results_.clear();
  }
}

TEST_F(VideoAdServiceTest, TheVideoPlaysToItsEndReportsFinishedOnceAndRemovesItself) {
  StartReady(AdMode::Video);
  Show();
  ASSERT_NE(Video(), nullptr);
  EXPECT_EQ(world_->Roots().back(), Video());
  EXPECT_TRUE(JingleSounding());
  Run(kVideoFrames - 1);
  EXPECT_TRUE(results_.empty());
  ASSERT_NE(Video(), nullptr);
  Run(1);
  EXPECT_EQ(results_, Results{AdResult::Finished});
  EXPECT_EQ(Video(), nullptr);
  EXPECT_FALSE(JingleSounding());
  Run(kVideoFrames);
  EXPECT_EQ(results_, Results{AdResult::Finished});
}

TEST_F(VideoAdServiceTest, TheCountdownShowsTheWholeSecondsLeft) {
  StartReady(AdMode::Video);
  Show();
  struct Mark {
    int Frame;  // since the show
    std::string Text;
  };
  // The seconds left are rounded up: at frame 59 about 14.02 are left and show as 15, and at frame
  // 899 the last 0.02 show as 1. Frame 60 falls right on the boundary, where frame times adding up
  // to slightly less than a second would still give 15 if simply rounded up.
  const std::vector<Mark> marks = {{0, "15"},  {30, "15"}, {59, "15"}, {60, "14"},
                                   {61, "14"}, {540, "6"}, {841, "1"}, {899, "1"}};
  int frame = 0;
  for (const Mark& mark : marks) {
    // Marks count from the show, so only the difference is run, and the list has to stay in
    // ascending order.
    Run(mark.Frame - frame);
    frame = mark.Frame;
    EXPECT_EQ(Countdown(), mark.Text) << "at frame " << frame;
  }
}

TEST_F(VideoAdServiceTest, NothingBeneathTheVideoTakesATouch) {
  StartReady(AdMode::Video);
  int clicks = 0;
  AddButtonBeneath(clicks);
  const Vec2 centre = world_->View().Center();
  // Shows that the button does react when uncovered. Without this, a count that stays put under
  // the video would prove nothing.
  Tap(centre);
  ASSERT_EQ(clicks, 1);

  Show();
  const Vec2 skip_at = Part("SkipButton").WorldPosition();  // hidden for now: no way through
  // These four taps take four frames, far from the 300 after which skipping is offered, so the tap
  // on the hidden button cannot end the video.
  for (Vec2 at : {centre, skip_at, Part("AdCountdown").WorldPosition(), Vec2{1.0f, 1.0f}}) {
    Tap(at);
  }
  EXPECT_EQ(clicks, 1);
  Run(kVideoFrames);
  ASSERT_EQ(results_, Results{AdResult::Finished});
  Tap(centre);
  EXPECT_EQ(clicks, 2);
}

TEST_F(VideoAdServiceTest, SkipIsOfferedAfterFiveSecondsAndReportsSkippedOnce) {
  StartReady(AdMode::Video);
  Show();
  GameObject& skip = Part("SkipButton");
  const Vec2 skip_at = skip.WorldPosition();
  // With the 299 frames run here, the frame inside the next Tap is the 300th, the one that shows
  // the button.
  Run(kSkipFrames - 1);
  EXPECT_FALSE(skip.ActiveInHierarchy());
  Tap(skip_at);  // lands before the button shows, in the frame that shows it
  EXPECT_TRUE(results_.empty());
  ASSERT_TRUE(skip.ActiveInHierarchy());
  EXPECT_EQ(skip.FindChild("Text")->GetComponent<engine::TextLabel>()->Text, "Skip");

  Tap(skip_at);
  EXPECT_EQ(results_, Results{AdResult::Skipped});
  EXPECT_EQ(Video(), nullptr);
  EXPECT_FALSE(JingleSounding());
  Tap(skip_at);
  // Runs past the point where the skipped video would have ended, so a clock left running would
  // report a Finished as well.
  Run(kVideoFrames);
  EXPECT_EQ(results_, Results{AdResult::Skipped});
}

TEST_F(VideoAdServiceTest, TheJinglePlaysLoopedAtTheMusicVolume) {
  for (int music : {1, 0}) {
    SCOPED_TRACE(music);
    fakes_.Store.SetInt("Music", music);
    fakes_.Store.Commit();
    // The fixture's constructor has already started GlobalVars, so a value stored afterwards
    // counts only once it is loaded again.
    GlobalVars::Get().Load();
    StartReady(AdMode::Video);
    Show();
    const engine::RecordingAudioDevice::Played* jingle = fakes_.Audio.Last();
    ASSERT_NE(jingle, nullptr);
    EXPECT_EQ(jingle->Clip, "ad_jingle");
    EXPECT_TRUE(jingle->Loop);
    // With the music off the jingle is still started and goes on sounding, at volume 0.
    EXPECT_EQ(jingle->Volume, static_cast<float>(music));
    EXPECT_TRUE(JingleSounding());
  }
}

TEST_F(VideoAdServiceTest, ASceneLoadMidVideoNeitherEndsItNorLosesItsResult) {
  StartReady(AdMode::Video);
  int saloon_clicks = 0;
  int street_clicks = 0;
  world_->RegisterScene("Saloon", [&](engine::World&) { AddButtonBeneath(saloon_clicks); });
  world_->RegisterScene("Street", [&](engine::World&) { AddButtonBeneath(street_clicks); });
  world_->LoadScene("Saloon");
  Show();
  Run(kVideoFrames / 2);

  world_->LoadScene("Street");
  ASSERT_NE(Video(), nullptr);
  EXPECT_TRUE(JingleSounding());
  // The video is checked for its place on top only after a frame has run since the load.
  Run(1);
  EXPECT_EQ(world_->Roots().back(), Video());  // back over the new scene
  Tap(world_->View().Center());
  EXPECT_EQ(street_clicks, 0);
  // 450 frames, one more and the tap's own make 452, or about 7.53 seconds. The 7.47 left are
  // rounded up to 8.
  EXPECT_EQ(Countdown(), "8");  // the clock went on through the load
  // Those 452 and these 447 make 899, so the next frame is the video's last, just as it would be
  // without a scene load.
  Run(kVideoFrames / 2 - 3);
  EXPECT_TRUE(results_.empty());
  Run(1);
  EXPECT_EQ(results_, Results{AdResult::Finished});
  EXPECT_EQ(Video(), nullptr);
}

TEST_F(VideoAdServiceTest, AResultOnItsWaySurvivesASceneLoad) {
  StartReady(AdMode::Instant);
  world_->RegisterScene("Street", [](engine::World&) {});
  Show();
  // The load falls between the show and the frame that reports it, so a result tied to an object
  // of the old scene would be lost.
  world_->LoadScene("Street");
  Run(1);
  EXPECT_EQ(results_, Results{AdResult::Finished});
}

}  // namespace
}  // namespace game
