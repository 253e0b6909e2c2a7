// Nothing owed is lost: the application closing (or pausing) at any moment of a spin, its
// presentation or a mini game, with the saved balance checked. One fixture for every moment:
// spin, wait for the moment, close, read the store.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "bonus/mini_game.h"
#include "game_fixture.h"

namespace game {
namespace {

constexpr std::array<ReelStrip, 3> kReal = {kStripA, kStripA, kStripB};
constexpr int32_t kStart = 50000;
constexpr int32_t kBet = 3;

class Settle : public fixture::GameTest {
 protected:
  int64_t WinOf(const std::array<int, 3>& stops) {
    const ReelWindow window{{&kReal[0], &kReal[1], &kReal[2]}, {stops[0], stops[1], stops[2]}};
    return TotalOf(EvaluateWindow(window, RulesOf(game.Controller())));
  }
  // What the opened chests of the (last) mini game held.
  int64_t ChestsOpened() {
    const MiniGame& mini = *game.Controller().Minigame;
    int64_t sum = 0;
    for (std::size_t i = 0; i < mini.WinAmount.size(); ++i) {
      if (mini.ChestsOpened[i]) sum += mini.WinAmount[i];
    }
    return sum;
  }
  void Quit() { game.GetWorld().ApplicationQuit(); }
  void PickSoon(int chest) { ASSERT_TRUE(game.Click("Chest" + std::to_string(chest))); }
};

// Closed while the reels still move: the stops still to come are drawn as the cycle draws
// them (reel 2's when reel 1 stops, reel 3's and its second draw when reel 2 stops), every
// scripted draw is taken, and the window they make is paid.
TEST_F(Settle, ClosingMidSpinDrawsTheRemainingStopsInTheCyclesOrderAndPays) {
  SaveState(kStart, kBet);
  GameController& c = Load();
  // Drawn stops: 0 to 24, and reel 3 never at 0 (that would take a nudge draw).
  const auto win = FindWindow(kReal, [](const WindowOutcome& o) { return TotalOf(o) >= 30; });
  // The second candidate for reel 3: the one that scores least beside reels 1 and 2.
  std::array<int, 3> lower = win;
  int32_t least = INT32_MAX;
  for (int stop = 1; stop < 25; ++stop) {
    const ReelWindow window{{&kReal[0], &kReal[1], &kReal[2]}, {win[0], win[1], stop}};
    const int32_t score = TestWinScore(EvaluateWindow(window, RulesOf(c)), Vars().Bet);
    if (score < least) {
      least = score;
      lower[2] = stop;
    }
  }
  ASSERT_NE(lower[2], win[2]);
  struct Case {
    const char* moment;
    double after;  // seconds after the press
    int roll;      // the second draw's roll for reel 3
    int expected_reel3;
  };
  // A roll above 25 draws a second stop for reel 3 (scripted: the losing one), which pays less.
  const std::array<Case, 3> cases = {{
      {"moving, no reel stopped", 0.2, 0, win[2]},
      {"moving, the second draw taken", 0.2, 99, lower[2]},
      {"reel 3 landing", 0.0, 0, win[2]},
  }};
  for (const Case& moment : cases) {
    SCOPED_TRACE(moment.moment);
    SaveState(kStart, kBet);
    GameController& fresh = Load();
    Script({0, win[0], win[1], win[2], moment.roll});
    if (moment.roll > 25) Script({lower[2]});
    PressSpin();
    if (moment.after > 0) {
      game.RunSeconds(moment.after);
      ASSERT_TRUE(fresh.ReelSpinning1);
    } else {
      while (fresh.ReelSpinning3) game.RunFrames(1);
      ASSERT_TRUE(fresh.ReelsSpinning);  // landing
    }
    Quit();
    EXPECT_FALSE(fresh.ReelsSpinning);
    EXPECT_EQ((std::array<int, 3>{fresh.Reel1, fresh.Reel2, fresh.Reel3}),
              (std::array<int, 3>{win[0], win[1], moment.expected_reel3}));
    EXPECT_EQ(Random().Remaining(), 0u);
    const std::array<int, 3> landed = {win[0], win[1], moment.expected_reel3};
    EXPECT_EQ(StoredTickets(), kStart - 5 * kBet + WinOf(landed));
  }
  (void)c;
}

// Closed at any moment of a presentation: the win is credited once, whether or not the
// presentation had credited it yet, and saved.
TEST_F(Settle, ClosingMidPresentationCreditsTheWinOnce) {
  struct Case {
    const char* moment;
    int lines;  // winning lines of the window
    bool big;
    double after;  // seconds after the evaluation
  };
  const std::array<Case, 4> cases = {{
      {"a single line, its credit still counting", 1, false, 0.5},
      {"three lines, before the total credits them", 3, false, 1.0},
      {"the total of three lines, counting", 3, false, 4.0},
      {"a big win's celebration", 1, true, 1.0},
  }};
  for (const Case& moment : cases) {
    SCOPED_TRACE(moment.moment);
    SaveState(kStart, kBet);
    GameController& c = Load();
    const int64_t big_above = 10 * int64_t{kBet};
    const auto stops = FindStops([&](const WindowOutcome& o) {
      return WinningLines(o) == moment.lines && (TotalOf(o) > big_above) == moment.big &&
             !AsksForMiniGame(o);
    });
    LandOn(stops);
    game.RunSeconds(moment.after);
    Quit();
    EXPECT_EQ(StoredTickets(), kStart - 5 * kBet + WinOf(stops));
    // Nothing more is credited if the application carried on after all.
    game.RunSeconds(8.0);
    EXPECT_EQ(c.ExactTickets(), kStart - 5 * kBet + WinOf(stops));
  }
}

// A mini game asked for, or under way at any stage, is finished with random picks for the
// picks left, and its total credited with the spin's own win.
TEST_F(Settle, ClosingWithAMiniGameOwedFinishesItWithRandomPicks) {
  struct Case {
    const char* moment;
    bool line_win;  // the window also pays lines, presented first
    int picks;      // picks the player made before the close
    double after;   // seconds after the last of them (or after the evaluation)
  };
  const std::array<Case, 5> cases = {{
      {"asked for, the lines still presented", true, 0, 0.0},
      {"waiting for the first pick", false, 0, 0.5},
      {"counting the second pick", false, 2, 0.5},
      {"revealing", false, 3, 1.5},
      {"its celebration after the report", false, 3, 4.5},
  }};
  for (const Case& moment : cases) {
    SCOPED_TRACE(moment.moment);
    SaveState(kStart, kBet);
    GameController& c = Load();
    const auto stops = FindStops([&](const WindowOutcome& o) {
      return AsksForMiniGame(o) && (WinningLines(o) >= 2) == moment.line_win &&
             (WinningLines(o) == 0) == !moment.line_win;
    });
    LandOn(stops);
    if (!moment.line_win) {
      ASSERT_TRUE(c.Minigame->IsRunning());
    }
    for (int pick = 0; pick < moment.picks; ++pick) {
      game.RunSeconds(pick == 0 ? 0.5 : 1.0);
      PickSoon(pick);
    }
    game.RunSeconds(moment.after);
    Quit();
    EXPECT_FALSE(c.Minigame->IsRunning());
    EXPECT_FALSE(c.NeedsMiniGame);
    EXPECT_EQ(c.Minigame->ChestsLeft, 0);
    EXPECT_EQ(StoredTickets(), kStart - 5 * kBet + WinOf(stops) + ChestsOpened());
    EXPECT_EQ(Vars().Bet, kBet);
  }
}

// Pausing is not closing: counts finish and are saved, and play goes on where it was.
TEST_F(Settle, PausingMidPresentationOrMiniGameSavesTheCountsAndPlayGoesOn) {
  SaveState(kStart, kBet);
  GameController& c = Load();
  const auto lines = FindStops([](const WindowOutcome& o) {
    return WinningLines(o) == 3 && TotalOf(o) <= 30 && !AsksForMiniGame(o);
  });
  LandOn(lines);
  game.RunSeconds(1.0);  // the second line is on; nothing credited yet
  game.GetWorld().ApplicationPause();
  EXPECT_EQ(StoredTickets(), kStart - 5 * kBet);
  EXPECT_FALSE(SpinInteractable());
  ASSERT_TRUE(game.RunUntilSpinSettles());
  game.RunSeconds(1.0);
  EXPECT_EQ(StoredTickets(), kStart - 5 * kBet + WinOf(lines));

  const int32_t before = StoredTickets();
  const auto chest =
      FindStops([](const WindowOutcome& o) { return AsksForMiniGame(o) && WinningLines(o) == 0; });
  LandOn(chest);
  game.RunSeconds(0.5);
  PickSoon(1);
  game.RunSeconds(0.5);
  game.GetWorld().ApplicationPause();
  EXPECT_EQ(StoredTickets(), before - 5 * kBet);
  EXPECT_TRUE(c.Minigame->IsRunning());
  ASSERT_TRUE(game.PlayUntilSpinSettles());
  game.RunSeconds(1.0);
  EXPECT_EQ(StoredTickets(), before - 5 * kBet + ChestsOpened());
}

}  // namespace
}  // namespace game
