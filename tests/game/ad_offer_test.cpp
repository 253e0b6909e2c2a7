// The advertisement offer in the game scene: its timer, the offer's road through the real scene
// for every answer and video outcome, the coffin-pick game it opens, and the prizes that are
// never lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "bonus/ad_bonus_game.h"
#include "bonus/ad_viewer.h"
#include "bonus/mini_game.h"
#include "engine/format.h"
#include "game_fixture.h"
#include "screens/message_box.h"
#include "state/scene_names.h"

namespace game {
namespace {

using engine::AdResult;
using engine::kTicksPerMinute;

constexpr int32_t kStart = 50000;
constexpr int32_t kBet = 3;
constexpr int kFramesPerSecond = 60;
constexpr engine::Color kPaleYellow{1.0f, 1.0f, 0.6f, 1.0f};
constexpr engine::Color kOrange{1.0f, 0.5f, 0.0f, 1.0f};

class AdOfferTest : public fixture::GameTest {
 protected:
  int64_t Now() { return game.Fakes().Clock.NowTicks(); }
  engine::FakeAdService& Service() { return game.Fakes().Ads; }
  AdBonusGame& Coffins() { return *game.Controller().AdBonus; }
  engine::AudioPlayer& Music() { return *game.Controller().BackgroundSound; }
  // The scene's frame at exactly the clock's present moment.
  void FrameNow() { game.RunFrames(1, 0.0); }

  GameController& LoadAtStake() {
    SaveState(kStart, kBet);
    GameController& c = Load();
    game.RunSeconds(1.1);  // start-up's own count of the balance is over
    return c;
  }
  // Moves the clock just past the offer's time stamp and runs the timer.
  void RunOutTheTimer() {
    game.Fakes().Clock.Set(Vars().NextAdTimeStamp + 1);
    FrameNow();
  }
  // Raises the offer, then plays a losing spin, whose NextSpin opens the offer dialog.
  void OpenOffer() {
    RunOutTheTimer();
    ASSERT_TRUE(game.Controller().NeedsAd);
    LandOn(FindStops(Loses));
    ASSERT_TRUE(OfferShown());
  }
  bool OfferShown() {
    for (const engine::GameObject* child : game.GetWorld().Find("Holder")->Children()) {
      const auto* box = child->GetComponent<MessageBox>();
      if (box != nullptr && box->Title->Text == "Get a Reward") return true;
    }
    return false;
  }
  // Answers the offer "Collect" and lets the video end so; the coffins are dealt with these
  // draws: the mini game in coffin `minigame`, the 25,000 in coffin `big`.
  void WatchVideo(int minigame = 0, int big = 1) {
    ASSERT_TRUE(game.Click("OKButton"));
    Script({minigame, big});
    ASSERT_TRUE(Service().Answer(AdResult::Finished));
    game.RunSeconds(0.5);  // the answered offer fades out over the coffins, taking their touches
  }
  int CoffinWith(int32_t prize) {
    const AdBonusGame& coffins = Coffins();
    for (int i = 0; i < 3; ++i) {
      if (coffins.RewardAmounts[static_cast<std::size_t>(
              coffins.Rewards[static_cast<std::size_t>(i)])] == prize) {
        return i;
      }
    }
    return -1;
  }
  void Pick(int coffin) { ASSERT_TRUE(game.Click(engine::Format("Coffin{0}", {coffin}))); }
  const std::string& Picture(int coffin) {
    return Coffins()
        .SelectionButtons[static_cast<std::size_t>(coffin)]
        ->GetComponent<engine::Sprite>()
        ->Picture;
  }
  const engine::TextLabel& Prize(int coffin) {
    return *Coffins().PrizeText[static_cast<std::size_t>(coffin)];
  }
  bool PrizeShown(int coffin) { return Prize(coffin).Owner().ActiveSelf(); }
  bool ControlsBack() { return SpinInteractable() && BetButtonsInteractable(); }
};

// --- The timer --------------------------------------------------------------------------------

TEST_F(AdOfferTest, TheTimerRaisesTheOfferFiveMinutesIntoTheSceneWhenAVideoIsReady) {
  const int64_t loaded = Now();
  GameController& c = LoadAtStake();
  const int64_t stamp = Vars().NextAdTimeStamp;
  EXPECT_EQ(stamp, loaded + static_cast<int64_t>(engine::kTicksPerSecond / 60.0 + 0.5) +
                       5 * kTicksPerMinute);
  game.Fakes().Clock.Set(stamp);
  FrameNow();
  EXPECT_FALSE(c.NeedsAd);  // equal to the tick is not yet
  game.Fakes().Clock.Set(stamp + 1);
  FrameNow();
  EXPECT_TRUE(c.NeedsAd);
  EXPECT_EQ(Vars().NextAdTimeStamp, stamp + 1 + kTicksPerMinute);
}

TEST_F(AdOfferTest, WithoutAVideoReadyTheTimerLooksAgainFiveMinutesLater) {
  GameController& c = LoadAtStake();
  Service().Ready = false;
  RunOutTheTimer();
  EXPECT_FALSE(c.NeedsAd);
  EXPECT_EQ(Vars().NextAdTimeStamp, Now() + 5 * kTicksPerMinute);
}

// While raised the timer waits; once NextSpin has opened the offer, the one-minute stamp of the
// raise runs again, so an offer left unanswered is raised anew a minute later.
TEST_F(AdOfferTest, ARaisedOfferHoldsTheTimerUntilItOpensThenItRunsOnItsOneMinuteStamp) {
  GameController& c = LoadAtStake();
  RunOutTheTimer();
  const int64_t recheck = Vars().NextAdTimeStamp;
  game.Fakes().Clock.Set(recheck + 10 * kTicksPerMinute);
  FrameNow();
  EXPECT_TRUE(c.NeedsAd);
  EXPECT_EQ(Vars().NextAdTimeStamp, recheck);
  LandOn(FindStops(Loses));
  EXPECT_TRUE(OfferShown());
  EXPECT_FALSE(c.NeedsAd);
  FrameNow();  // the stamp was passed long ago: raised again at once, dialog still open
  EXPECT_TRUE(c.NeedsAd);
}

// --- The offer's road ---------------------------------------------------------------------------

TEST_F(AdOfferTest, SkipResumesTheMusicReArmsTheOfferFiveMinutesAheadSavesAndGoesOn) {
  GameController& c = LoadAtStake();
  OpenOffer();
  EXPECT_FALSE(ControlsBack());
  const int commits = game.Fakes().Store.CommitCount();
  ASSERT_TRUE(game.Click("CancelButton", 0.0));
  EXPECT_FALSE(c.NeedsAd);
  EXPECT_EQ(Vars().NextAdTimeStamp, Now() + 5 * kTicksPerMinute);
  EXPECT_GT(game.Fakes().Store.CommitCount(), commits);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_TRUE(ControlsBack());
  EXPECT_TRUE(Service().ShownPlacements.empty());
}

TEST_F(AdOfferTest, CollectSilencesTheMusicAndShowsTheRewardedVideoWhileTheControlsWait) {
  LoadAtStake();
  OpenOffer();
  ASSERT_TRUE(game.Click("OKButton"));
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_EQ(Service().ShownPlacements, std::vector<std::string>{"Android_Rewarded"});
  game.RunSeconds(30.0);  // no time-out: the game waits for the video
  EXPECT_FALSE(ControlsBack());
  EXPECT_FALSE(Coffins().Owner().ActiveSelf());
}

// A video not watched to its end: the music again, no reward, the next spin, and the offer's
// stamp where the raise put it.
// No reward, and one sentence that says why; the controls come back once it is read.
TEST_F(AdOfferTest, AVideoNotWatchedToItsEndResumesTheMusicAndGoesOnWithNoReward) {
  for (const AdResult outcome : {AdResult::Skipped, AdResult::Failed}) {
    SCOPED_TRACE(outcome == AdResult::Skipped ? "skipped" : "failed");
    GameController& c = LoadAtStake();
    OpenOffer();
    const int64_t stamp = Vars().NextAdTimeStamp;
    const int32_t tickets = Vars().Tickets;
    ASSERT_TRUE(game.Click("OKButton"));
    game.RunSeconds(1.0);  // the offer fades out
    ASSERT_TRUE(Service().Answer(outcome));
    EXPECT_TRUE(Music().IsPlaying());
    game.RunSeconds(0.5);
    const engine::GameObject* box = game.GetWorld().Find("MessageBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponent<MessageBox>()->Message->Text,
              outcome == AdResult::Skipped
                  ? "Watch the video to the end to open the coffins."
                  : "No video is ready right now. Try again in a few minutes.");
    EXPECT_FALSE(ControlsBack()) << "until the reason is read";
    ASSERT_TRUE(game.Click("OKButton"));
    EXPECT_TRUE(ControlsBack());
    EXPECT_FALSE(Coffins().Owner().ActiveSelf());
    EXPECT_EQ(Vars().NextAdTimeStamp, stamp);
    EXPECT_FALSE(c.NeedsAd);
    game.RunSeconds(2.0);
    EXPECT_EQ(Vars().Tickets, tickets);
  }
}

TEST_F(AdOfferTest, AWatchedVideoOpensTheCoffinsDealtAfresh) {
  LoadAtStake();
  OpenOffer();
  WatchVideo(2, 0);
  AdBonusGame& coffins = Coffins();
  EXPECT_TRUE(coffins.Owner().ActiveSelf());
  EXPECT_TRUE(coffins.CanClick);
  EXPECT_EQ(coffins.Rewards, (std::array<int32_t, 3>{1, 0, 2}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Picture(i), "coffin_closed");
    EXPECT_FALSE(PrizeShown(i));
    EXPECT_EQ(Prize(i).TextColor, kPaleYellow);
    EXPECT_TRUE(coffins.SelectionButtons[static_cast<std::size_t>(i)]->Interactable);
  }
  EXPECT_EQ(Prize(0).Text, "25,000");
  EXPECT_EQ(Prize(1).Text, "10,000");
  EXPECT_EQ(Prize(2).Text, "Minigame");
  EXPECT_FALSE(ControlsBack());
}

// A video that ends after its scene has gone finds nothing to open and touches nothing.
TEST_F(AdOfferTest, AVideoFinishedAfterTheSceneWasLeftDoesNothing) {
  LoadAtStake();
  OpenOffer();
  ASSERT_TRUE(game.Click("OKButton"));
  game.GetWorld().LoadScene(kTitleSceneName);
  game.RunFrames(2);
  const int32_t tickets = Vars().Tickets;
  const int commits = game.Fakes().Store.CommitCount();
  ASSERT_TRUE(Service().Answer(AdResult::Finished));
  game.RunSeconds(5.0);
  EXPECT_EQ(Vars().Tickets, tickets);
  EXPECT_EQ(game.Fakes().Store.CommitCount(), commits);
  EXPECT_EQ(game.GetWorld().Find("AdBonus"), nullptr);
}

// --- The coffins
// ----------------------------------------------------------------------------------

// Begin draws the mini game's coffin, then draws again until it finds a coffin still empty for
// the 25,000: each of the six arrangements comes from exactly one pair of useful draws, and a
// draw on a taken coffin is drawn again.
TEST_F(AdOfferTest, TheSixArrangementsComeOneFromEachPairOfDrawsAndNoPrizeRepeats) {
  LoadAtStake();
  AdBonusGame& coffins = Coffins();
  std::set<std::array<int32_t, 3>> arrangements;
  for (int minigame = 0; minigame < 3; ++minigame) {
    for (int big = 0; big < 3; ++big) {
      if (big == minigame) continue;
      Script({minigame, minigame, big});  // the second draw hits the taken coffin
      const std::size_t drawn = game.Fakes().Random.Draws.size();
      coffins.Begin([](int32_t) {});
      EXPECT_EQ(game.Fakes().Random.Remaining(), 0U);
      const auto& draws = game.Fakes().Random.Draws;
      ASSERT_EQ(draws.size(), drawn + 3);
      for (std::size_t i = drawn; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].Low, 0);  // uniform over the three coffins
        EXPECT_EQ(draws[i].High, 3);
      }
      std::array<int32_t, 3> sorted = coffins.Rewards;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, (std::array<int32_t, 3>{0, 1, 2}));
      EXPECT_EQ(coffins.Rewards[static_cast<std::size_t>(minigame)], 2);
      EXPECT_EQ(coffins.Rewards[static_cast<std::size_t>(big)], 1);
      arrangements.insert(coffins.Rewards);
    }
  }
  EXPECT_EQ(arrangements.size(), 6U);
}

// The timeline of a pick, frame by frame: the picked coffin opens at once with its sound, smoke
// and prize; the other two open together a second after it, and the prize goes out at 3 s.
TEST_F(AdOfferTest, APickOpensItsCoffinThenTheOthersAndReportsThreeSecondsLater) {
  LoadAtStake();
  AdBonusGame& coffins = Coffins();
  std::vector<std::pair<uint64_t, int32_t>> reports;
  Script({0, 1});  // the mini game in coffin 0, the 25,000 in coffin 1
  coffins.Begin([&](int32_t prize) { reports.push_back({game.GetWorld().FrameCount(), prize}); });
  engine::RecordingAudioDevice& audio = game.Fakes().Audio;
  Pick(1);
  const uint64_t picked = game.GetWorld().FrameCount();
  EXPECT_EQ(Picture(1), "coffin_opening");
  EXPECT_TRUE(PrizeShown(1));
  EXPECT_EQ(Prize(1).TextColor, kOrange);
  EXPECT_EQ(audio.PlayCount("coffin_open"), 1);
  const engine::GameObject* smoke = coffins.Owner().FindChild("Smoke");
  ASSERT_NE(smoke, nullptr);
  const engine::Vec2 coffin_at = coffins.SelectionButtons[1]->Owner().LocalPosition();
  EXPECT_EQ(smoke->LocalPosition().x, coffin_at.x + 10.0f);
  EXPECT_NEAR(smoke->LocalPosition().y, coffin_at.y - 15.0f, 1.0f);  // already rising
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(coffins.SelectionButtons[static_cast<std::size_t>(i)]->Interactable);
  }

  // The pick's own frame is the timeline's first sixtieth of a second.
  const auto run_to = [&](int frame) {
    game.RunFrames(frame - static_cast<int>(game.GetWorld().FrameCount() - picked) - 1);
  };
  run_to(kFramesPerSecond / 4 - 1);
  EXPECT_EQ(Picture(1), "coffin_opening");
  run_to(kFramesPerSecond / 4);  // 0.25 s
  EXPECT_EQ(Picture(1), "coffin_open");
  EXPECT_EQ(Picture(0), "coffin_closed");
  run_to(kFramesPerSecond * 5 / 4 - 1);
  EXPECT_EQ(Picture(0), "coffin_closed");
  run_to(kFramesPerSecond * 5 / 4);  // 1.25 s
  EXPECT_EQ(Picture(0), "coffin_opening");
  EXPECT_EQ(Picture(2), "coffin_opening");
  EXPECT_EQ(audio.PlayCount("coffin_open"), 3);
  EXPECT_FALSE(PrizeShown(0));
  run_to(kFramesPerSecond * 3 / 2);  // 1.5 s
  for (int other : {0, 2}) {
    EXPECT_EQ(Picture(other), "coffin_open");
    EXPECT_TRUE(PrizeShown(other));
    EXPECT_EQ(Prize(other).TextColor, kPaleYellow);
  }
  run_to(3 * kFramesPerSecond - 1);
  EXPECT_TRUE(reports.empty());
  run_to(3 * kFramesPerSecond);  // 3 s
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0], (std::pair<uint64_t, int32_t>{picked + 3 * kFramesPerSecond - 1, 25000}));
  EXPECT_FALSE(coffins.Owner().ActiveSelf());
  game.RunSeconds(2.0);
  EXPECT_EQ(reports.size(), 1U);
}

TEST_F(AdOfferTest, ASecondPressAndAPressAfterThePickAreIgnored) {
  LoadAtStake();
  AdBonusGame& coffins = Coffins();
  int reports = 0;
  Script({0, 1});
  coffins.Begin([&reports](int32_t) { ++reports; });
  Pick(2);
  coffins.CLICK_Button(0);  // the buttons are greyed out; the handler refuses too
  EXPECT_EQ(game.Fakes().Audio.PlayCount("coffin_open"), 1);
  EXPECT_FALSE(PrizeShown(0));
  game.RunSeconds(3.5);
  EXPECT_EQ(reports, 1);
}

// Each ticket prize is counted in exactly over one second; the next spin step comes one
// second after the coffin game's end, and the offer is re-armed five minutes from it.
TEST_F(AdOfferTest, ATicketPrizeIsCountedInOverOneSecondAndTheGameGoesOnASecondLater) {
  for (const int32_t prize : {10000, 25000}) {
    SCOPED_TRACE(prize);
    GameController& c = LoadAtStake();
    OpenOffer();
    WatchVideo();
    const int32_t before = Vars().Tickets;
    Pick(CoffinWith(prize));
    game.RunSeconds(3.0);  // the coffins reported in the last of these frames
    EXPECT_NEAR(static_cast<double>(Vars().NextAdTimeStamp - Now()),
                static_cast<double>(5 * kTicksPerMinute), engine::kTicksPerSecond / 59.0);
    EXPECT_TRUE(game.Fakes().Log.Contains("Ad Bonus: " + std::to_string(prize)));
    EXPECT_FALSE(c.NeedsAd);
    EXPECT_TRUE(Music().IsPlaying());
    game.RunSeconds(0.5);
    EXPECT_GT(Vars().Tickets, before);
    EXPECT_LT(Vars().Tickets, before + prize);
    EXPECT_FALSE(ControlsBack());
    game.RunSeconds(0.5);
    EXPECT_EQ(Vars().Tickets, before + prize);
    EXPECT_EQ(StoredTickets(), before + prize);
    EXPECT_TRUE(ControlsBack());
  }
}

// The mini game is played at bet 25: its chests hold multiples of 25, the player's own bet is
// back at its end, and the saved bet never changed, also when the game is paused and saved in
// the middle of it.
TEST_F(AdOfferTest, TheMiniGamePrizeIsPlayedAtBet25AndThePlayersBetComesBack) {
  GameController& c = LoadAtStake();
  OpenOffer();
  WatchVideo();
  Pick(CoffinWith(-1));
  game.RunSeconds(3.0);
  const engine::RecordingLog& log = game.Fakes().Log;
  const auto said = std::find(log.Lines.begin(), log.Lines.end(), "Ad Bonus: -1");
  ASSERT_NE(said, log.Lines.end());
  ASSERT_NE(said + 1, log.Lines.end());
  EXPECT_EQ(*(said + 1), "Starting ad bonus minigame");
  MiniGame& mini = *c.Minigame;
  ASSERT_TRUE(mini.IsRunning());
  EXPECT_EQ(Vars().Bet, 25);
  EXPECT_EQ(c.StoredBet, kBet);
  EXPECT_FALSE(c.PayTableAmounts->ActiveSelf());
  for (const int32_t amount : mini.WinAmount) EXPECT_EQ(amount % 25, 0);
  EXPECT_EQ(game.Fakes().Store.CommittedInt("Bet"), kBet);
  game.GetWorld().ApplicationPause();  // a save in the middle of it
  EXPECT_EQ(game.Fakes().Store.CommittedInt("Bet"), kBet) << "the bet saved is the player's own";
  EXPECT_EQ(Vars().Bet, 25);
  const int32_t before = Vars().Tickets;
  ASSERT_TRUE(game.PlayUntilSpinSettles(40.0));
  EXPECT_EQ(Vars().Bet, kBet);
  EXPECT_EQ(game.Fakes().Store.CommittedInt("Bet"), kBet);
  EXPECT_EQ(Vars().Tickets, before + mini.MGAmountTotal);
  EXPECT_EQ(StoredTickets(), before + mini.MGAmountTotal);
}

// A prize that shows is owed: pausing, closing or leaving the scene before the coffins have
// finished credits it at once and saves it, exactly once. Before the pick nothing is owed.
TEST_F(AdOfferTest, APickedPrizeIsCreditedAtOnceWhenTheGamePausesClosesOrIsLeft) {
  enum class Moment { Pause, Close, Leave };
  for (const Moment moment : {Moment::Pause, Moment::Close, Moment::Leave}) {
    SCOPED_TRACE(static_cast<int>(moment));
    LoadAtStake();
    OpenOffer();
    WatchVideo();
    const int32_t before = Vars().Tickets;
    Pick(CoffinWith(25000));
    game.RunSeconds(0.5);
    if (moment == Moment::Pause) game.GetWorld().ApplicationPause();
    if (moment == Moment::Close) game.GetWorld().ApplicationQuit();
    if (moment == Moment::Leave) game.GetWorld().LoadScene(kTitleSceneName);
    EXPECT_EQ(Vars().Tickets, before + 25000);
    EXPECT_EQ(StoredTickets(), before + 25000);
    game.RunSeconds(5.0);
    EXPECT_EQ(Vars().Tickets, before + 25000);
    if (moment == Moment::Pause) {
      EXPECT_TRUE(ControlsBack());  // play went on from there
    }
  }
}

TEST_F(AdOfferTest, ClosingWithTheMiniGamePickedPlaysItOutAndClosingBeforeThePickOwesNothing) {
  GameController& c = LoadAtStake();
  OpenOffer();
  WatchVideo();
  const int32_t before = Vars().Tickets;
  game.GetWorld().ApplicationQuit();
  EXPECT_EQ(StoredTickets(), before);
  EXPECT_TRUE(Coffins().CanClick);

  LoadAtStake();
  OpenOffer();
  WatchVideo();
  Pick(CoffinWith(-1));
  game.GetWorld().ApplicationQuit();
  const MiniGame& mini = *game.Controller().Minigame;
  EXPECT_FALSE(mini.IsRunning());
  EXPECT_GT(mini.MGAmountTotal, 0);
  EXPECT_EQ(StoredTickets(), before + mini.MGAmountTotal);
  EXPECT_EQ(Vars().Bet, kBet);
  EXPECT_EQ(game.Fakes().Store.CommittedInt("Bet"), kBet);
  (void)c;
}

}  // namespace
}  // namespace game
