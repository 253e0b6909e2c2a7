// Auto-spin's limits through the real scene: each ends its chain at the right spin, the toggle
// counts the spins left, the panel sets the limits while a chain runs, and a chain with limits
// plays the very spins of one without them up to where the limit ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/format.h"
#include "game_fixture.h"
#include "screens/message_box.h"

namespace game {
namespace {

constexpr int32_t kBet = 25;  // a spin costs 125
constexpr int64_t kTotalBet = 5 * kBet;

// What a spin of a chain lands on.
enum class Lands {
  Lose,
  SmallWin,  // less than 10 times the total bet
  Win10x,    // at least 10 times the total bet, less than 50
  Win50x,    // at least 50 times
  MiniGame,  // the chest on line 1, nothing else that pays 10 times the bet
  Offer,     // a losing spin, then the reward offer: its video is watched and a coffin pays 10,000
};

class AutoSpinLimitsTest : public fixture::GameTest {
 protected:
  GameController& LoadAtStake() {
    SaveState(50000, kBet);
    GameController& c = Load();
    game.RunSeconds(1.1);  // start-up's count of the balance is over
    return c;
  }

  std::array<int, 3> StopsFor(Lands lands) {
    return FindStops([lands](const WindowOutcome& o) {
      const int64_t paid = TotalOf(o);
      switch (lands) {
        case Lands::Lose:
        case Lands::Offer:
          return Loses(o);
        case Lands::SmallWin:
          return !AsksForMiniGame(o) && paid >= 1 && paid < 10 * kTotalBet;
        case Lands::Win10x:
          return !AsksForMiniGame(o) && paid >= 10 * kTotalBet && paid < 50 * kTotalBet;
        case Lands::Win50x:
          return !AsksForMiniGame(o) && paid >= 50 * kTotalBet;
        case Lands::MiniGame:
          return AsksForMiniGame(o) && paid < kTotalBet;
      }
      return false;
    });
  }

  bool OfferShown() {
    for (const engine::GameObject* child : game.GetWorld().Find("Holder")->Children()) {
      const auto* box = child->GetComponent<MessageBox>();
      if (box != nullptr && box->Title->Text == "Get a Reward") return true;
    }
    return false;
  }

  // The offer after the spin under way: "Collect", the video watched, the coffin of 10,000.
  void TakeTheCoffins() {
    for (int frame = 0; frame < 600 && !OfferShown(); ++frame) game.RunFrames(1);
    ASSERT_TRUE(OfferShown());
    game.RunSeconds(0.6);
    ASSERT_TRUE(game.Click("OKButton"));
    Script({0, 1});  // the mini game in coffin 0, 25,000 in coffin 1: 10,000 in coffin 2
    ASSERT_TRUE(game.Fakes().Ads.Answer(engine::AdResult::Finished));
    game.RunSeconds(0.5);
    ASSERT_TRUE(game.Click("Coffin2"));
  }

  // Switches auto-spin on while the machine waits and plays the chain, each spin landing as
  // `plan` says (losing beyond it), until the toggle switches itself off; returns the spins
  // charged. The chain is cut at 15 spins.
  int RunChain(const std::vector<Lands>& plan) {
    GameController& c = game.Controller();
    const auto lands = [&plan](int spin) {
      return spin <= static_cast<int>(plan.size()) ? plan[static_cast<std::size_t>(spin - 1)]
                                                   : Lands::Lose;
    };
    const auto aim = [&](int spin) {
      const std::array<int, 3> stops = StopsFor(lands(spin));
      c.SetNextStops(stops[0], stops[1], stops[2]);
    };
    aim(1);
    EXPECT_TRUE(game.Click("AutoSpin", 0.0));
    for (int spin = 1; spin <= kCut; ++spin) {
      EXPECT_TRUE(c.ReelsSpinning) << "spin " << spin;
      if (lands(spin) == Lands::Offer) {
        c.NeedsAd = true;  // as the offer's timer raises it
        TakeTheCoffins();
      }
      EXPECT_TRUE(game.PlayUntilSpinSettles()) << "spin " << spin;
      aim(spin + 1);
      // What follows: the next automatic press, or the chain's end.
      for (int frame = 0; frame < 400 && !c.ReelsSpinning && c.AutoSpin->IsOn(); ++frame) {
        game.RunFrames(1);
      }
      if (!c.AutoSpin->IsOn()) {
        EXPECT_TRUE(game.PlayUntilSpinSettles());
        EXPECT_FALSE(c.ReelsSpinning);
        EXPECT_TRUE(SpinInteractable()) << "the controls come back";
        EXPECT_TRUE(BetButtonsInteractable());
        EXPECT_FALSE(game.GetWorld().GetTweens().IsRunning("NextSpinWait"));
        return spin;
      }
    }
    return kCut;
  }
  static constexpr int kCut = 15;
};

TEST_F(AutoSpinLimitsTest, EachLimitEndsTheChainAtTheRightSpin) {
  const struct {
    const char* name;
    AutoSpinLimits limits;
    std::vector<Lands> plan;
    int spins;
  } cases[] = {
      {"ten spins", {.Spins = 10}, {}, 10},
      {"until stopped: the cut", {}, {}, 15},
      {"a win of 10x the bet",
       {.WinTimesBet = 10},
       {Lands::SmallWin, Lands::Lose, Lands::Win10x},
       3},
      {"a win of 10x is not one of 50x", {.Spins = 10, .WinTimesBet = 50}, {Lands::Win10x}, 10},
      {"a win of 50x", {.Spins = 25, .WinTimesBet = 50}, {Lands::Lose, Lands::Win50x}, 2},
      {"the mini game", {.Spins = 10, .OnBonus = 1}, {Lands::Lose, Lands::MiniGame}, 2},
      {"the mini game, the switch off", {.Spins = 4}, {Lands::MiniGame}, 4},
      {"the coffins", {.Spins = 10, .OnBonus = 1}, {Lands::Lose, Lands::Offer}, 2},
      {"the coffins, the switch off", {.Spins = 3}, {Lands::Offer}, 3},
      // 8 spins of 125 have taken 1,000, which is not more than 1,000; the ninth is.
      {"a loss of more than 1,000", {.Loss = 1000}, {}, 9},
      {"the count before the loss", {.Spins = 10, .Loss = 25000}, {}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadAtStake();
    Vars().AutoSpin = c.limits;
    EXPECT_EQ(RunChain(c.plan), c.spins);
  }
}

// The toggle reads the spins still to come from the press on (0 on the chain's last spin), and
// AUTO SPIN again once the chain ends; a chain without a count never shows one. A chain switched
// on during the player's own spin begins there: that spin is not one of its count.
TEST_F(AutoSpinLimitsTest, TheToggleCountsTheSpinsLeft) {
  GameController& c = LoadAtStake();
  const auto caption = [this] { return LabelText("AutoSpinText"); };
  EXPECT_EQ(caption(), "AUTO SPIN");
  Vars().AutoSpin.Spins = 10;
  PressSpin();  // the player's own
  ASSERT_TRUE(game.Click("AutoSpin"));
  EXPECT_EQ(caption(), "10 LEFT");
  ASSERT_TRUE(game.PlayUntilSpinSettles());
  for (int left = 9; left >= 0; --left) {
    game.RunSeconds(2.1);  // the automatic press
    ASSERT_TRUE(c.ReelsSpinning);
    EXPECT_EQ(caption(), engine::Format("{0} LEFT", {left}));
    ASSERT_TRUE(game.PlayUntilSpinSettles());
  }
  EXPECT_FALSE(c.AutoSpin->IsOn());
  EXPECT_EQ(caption(), "AUTO SPIN");

  Vars().AutoSpin.Spins = 0;
  ASSERT_TRUE(game.Click("AutoSpin", 0.0));
  EXPECT_TRUE(c.ReelsSpinning);
  EXPECT_EQ(caption(), "AUTO SPIN");
}

// The panel opens over a running chain and leaves it running; a choice is in force at once
// (the count on the toggle follows), a lit choice tapped again stays lit, and CLOSE saves the
// choices and closes the panel.
TEST_F(AutoSpinLimitsTest, ThePanelSetsTheLimitsWhileAChainRuns) {
  GameController& c = LoadAtStake();
  const std::array<int, 3> lose = StopsFor(Lands::Lose);
  c.SetNextStops(lose[0], lose[1], lose[2]);
  ASSERT_TRUE(game.Click("AutoSpin", 0.0));
  ASSERT_TRUE(game.Click("ButtonAutoSpinLimits"));
  game.RunSeconds(0.3);
  const auto lit = [this](std::string_view name) {
    return game.GetWorld().Find(name)->GetComponent<engine::Toggle>()->IsOn();
  };
  EXPECT_TRUE(lit("AutoSpinsUntilStopped"));
  EXPECT_TRUE(lit("StopOnWinNever"));
  EXPECT_TRUE(lit("StopOnLossNever"));
  EXPECT_FALSE(lit("StopOnBonus"));
  ASSERT_TRUE(game.Click("AutoSpin"));
  EXPECT_TRUE(c.AutoSpin->IsOn()) << "the panel takes every touch beneath it";

  ASSERT_TRUE(game.Click("AutoSpins25"));
  EXPECT_EQ(LabelText("AutoSpinText"), "24 LEFT");  // one spin charged already
  ASSERT_TRUE(game.Click("AutoSpins25"));
  EXPECT_TRUE(lit("AutoSpins25"));
  EXPECT_FALSE(lit("AutoSpinsUntilStopped"));
  ASSERT_TRUE(game.Click("StopOnWin100"));
  ASSERT_TRUE(game.Click("StopOnLoss5000"));
  ASSERT_TRUE(game.Click("StopOnBonus"));
  EXPECT_EQ(Vars().AutoSpin,
            (AutoSpinLimits{.Spins = 25, .WinTimesBet = 100, .OnBonus = 1, .Loss = 5000}));

  // The chain went on beneath the panel.
  c.SetNextStops(lose[0], lose[1], lose[2]);
  ASSERT_TRUE(game.PlayUntilSpinSettles());
  game.RunSeconds(2.1);
  EXPECT_TRUE(c.ReelsSpinning);
  EXPECT_TRUE(c.AutoSpin->IsOn());

  ASSERT_TRUE(game.Click("ButtonCloseLimits"));
  EXPECT_EQ(game.Fakes().Store.CommittedInt("AutoSpinCount"), 25);
  EXPECT_EQ(game.Fakes().Store.CommittedInt("AutoStopWin"), 100);
  EXPECT_EQ(game.Fakes().Store.CommittedInt("AutoStopBonus"), 1);
  EXPECT_EQ(game.Fakes().Store.CommittedInt("AutoStopLoss"), 5000);
  game.RunSeconds(0.3);
  EXPECT_EQ(game.GetWorld().Find("AutoSpinLimits"), nullptr);
  EXPECT_TRUE(c.AutoSpin->IsOn());
}

// One spin of a chain as the player sees it land.
struct SpinSeen {
  std::array<int32_t, 3> Stops;
  int32_t Won;
  int64_t Balance;
  friend bool operator==(const SpinSeen&, const SpinSeen&) = default;
};

// A chain from the same seed, with or without limits, until it ends or has made `most` spins.
// With `open_panel`, the limits panel is opened during the third spin and closed again.
std::vector<SpinSeen> PlayChain(const AutoSpinLimits& limits, int most, bool open_panel) {
  HeadlessGame game;
  GameController& c = game.LoadGame();
  GlobalVars::Get().AutoSpin = limits;
  std::vector<SpinSeen> seen;
  EXPECT_TRUE(game.Click("AutoSpin", 0.0));
  while (static_cast<int>(seen.size()) < most) {
    if (open_panel && seen.size() == 2) {
      EXPECT_TRUE(game.Click("ButtonAutoSpinLimits"));
      game.RunSeconds(0.3);
      EXPECT_TRUE(game.Click("ButtonCloseLimits"));
    }
    EXPECT_TRUE(game.PlayUntilSpinSettles());
    seen.push_back({{c.Reel1, c.Reel2, c.Reel3}, c.TotalWin, c.ExactTickets()});
    for (int frame = 0; frame < 400 && !c.ReelsSpinning && c.AutoSpin->IsOn(); ++frame) {
      game.RunFrames(1);
    }
    if (!c.AutoSpin->IsOn()) break;
  }
  return seen;
}

TEST(AutoSpinLimitsSameSpins, AChainWithLimitsPlaysTheSpinsOfOneWithoutUpToItsEnd) {
  const std::vector<SpinSeen> free = PlayChain({}, 14, false);
  const std::vector<SpinSeen> limited =
      PlayChain({.Spins = 10, .WinTimesBet = 100, .OnBonus = 0, .Loss = 50000}, 30, true);
  ASSERT_EQ(free.size(), 14u);
  ASSERT_EQ(limited.size(), 10u);
  EXPECT_TRUE(std::equal(limited.begin(), limited.end(), free.begin()));
}

}  // namespace
}  // namespace game
