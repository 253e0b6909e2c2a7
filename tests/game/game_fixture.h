// A headless game scene with its random draws scripted, for the slot machine's tests.
//
// The controller draws in a fixed order, and the helpers here script it:
//   start-up   reel 1, 2 and 3 positions (a reel-3 draw of 0 takes a nudge draw), the voice
//   press      extra moves (JustMoveCount = 12 + value), reel 1's stop
//   reel 1     reel 2's stop
//   reel 2     reel 3's stop, then the second-draw roll (and a second stop when it is > 25)
// With 20 ms frames every frame is one fixed step, which is one spin step.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "engine/widgets.h"
#include "harness/headless_game.h"
#include "rules/line_evaluation.h"
#include "state/global_vars.h"

namespace game::fixture {

inline constexpr double kStep = 0.02;  // one fixed step, one spin step

class GameTest : public ::testing::Test {
 protected:
  GlobalVars& Vars() { return GlobalVars::Get(); }
  engine::ScriptedRandom& Random() { return game.Fakes().Random; }
  void Script(std::initializer_list<int32_t> draws) { Random().Push(draws); }

  // Loads the scene with the reels at these positions (reel 3 must not be 0: no nudge draw).
  GameController& Load(int reel1 = 3, int reel2 = 5, int reel3 = 7) {
    Script({reel1, reel2, reel3, 0});
    return game.LoadGame();
  }

  // Runs spin steps, one per 20 ms frame.
  void Steps(int count) { game.RunFrames(count, kStep); }

  engine::Button& ButtonOf(std::string_view name) {
    return *game.GetWorld().Find(name)->GetComponent<engine::Button>();
  }
  bool SpinInteractable() { return ButtonOf("ButtonSpin").Interactable; }
  bool BetButtonsInteractable() {
    return ButtonOf("Button_RaiseBet").Interactable && ButtonOf("Button_LowerBet").Interactable;
  }
  const std::string& LabelText(std::string_view name) {
    return game.GetWorld().Find(name)->GetComponent<engine::TextLabel>()->Text;
  }
  int32_t StoredTickets() { return game.Fakes().Store.CommittedInt("Tickets").value_or(-1); }

  // The saved state the next Load() reads: start-up re-reads the store, so a case that loads
  // the scene again starts from what it saves here, not from what the last case left.
  void SaveState(int32_t tickets, int32_t bet = 3) {
    Vars().Tickets = tickets;
    Vars().Bet = bet;
    Vars().Save();
  }

  // Scripts one spin: 12 + extra moves before the first stop check, the three stops (each
  // reached within a turn of the reel before it stopping), and the second-draw roll for reel 3
  // (0 keeps the first stop). A reel-3 stop of 0 gets its nudge draw scripted to stay at 0.
  void ScriptSpin(int extra, int stop1, int stop2, int stop3, int roll = 0) {
    Script({extra, stop1, stop2, stop3});
    if (stop3 == 0) Script({99});
    Script({roll});
  }
  // Presses the spin button without moving time on, so spin steps start with the next Steps().
  void PressSpin() { ASSERT_TRUE(game.Click("ButtonSpin", 0.0)); }

  // The first window (positions 0 to 24) on these strips that `wanted` accepts, with reel 3
  // never at 0 (no nudge to script). Fails the test when there is none.
  template <class Wanted>
  std::array<int, 3> FindWindow(const std::array<ReelStrip, 3>& strips, Wanted wanted) {
    for (int a = 0; a < 25; ++a) {
      for (int b = 0; b < 25; ++b) {
        for (int c = 1; c < 25; ++c) {
          const ReelWindow window{{&strips[0], &strips[1], &strips[2]}, {a, b, c}};
          if (wanted(EvaluateWindow(window, RulesOf(game.Controller())))) return {a, b, c};
        }
      }
    }
    ADD_FAILURE() << "no such window";
    return {1, 1, 1};
  }
  // Presses spin with the reels to stop at these positions (after 12 moves), then runs frames
  // of 1/60 s until the spin has been evaluated: its presentation starts in the last of them.
  void LandOn(const std::array<int, 3>& stops) {
    GameController& c = game.Controller();
    Script({0});
    c.SetNextStops(stops[0], stops[1], stops[2]);
    PressSpin();
    for (int frame = 0; frame < 600 && c.ReelsSpinning; ++frame) game.RunFrames(1);
    ASSERT_FALSE(c.ReelsSpinning);
  }

  // The first window on the real strips (positions 0 to 25) whose outcome
  // `wanted` accepts, at the bet in force. Fails the test when there is none.
  template <class Wanted>
  std::array<int, 3> FindStops(Wanted wanted) {
    static constexpr std::array<ReelStrip, 3> kReal = {kStripA, kStripA, kStripB};
    for (int a = 0; a < kReelPositions; ++a) {
      for (int b = 0; b < kReelPositions; ++b) {
        for (int c = 0; c < kReelPositions; ++c) {
          const ReelWindow window{{&kReal[0], &kReal[1], &kReal[2]}, {a, b, c}};
          if (wanted(EvaluateWindow(window, RulesOf(game.Controller())))) return {a, b, c};
        }
      }
    }
    ADD_FAILURE() << "no such window";
    return {1, 1, 1};
  }
  // The lines of an outcome that pay, and what they pay in all.
  static int WinningLines(const WindowOutcome& outcome) {
    int lines = 0;
    for (const LineOutcome& line : outcome)
      lines += line.Result == LineResult::Win && line.Amount >= 1;
    return lines;
  }
  static int64_t TotalOf(const WindowOutcome& outcome) {
    int64_t total = 0;
    for (const LineOutcome& line : outcome) {
      if (line.Result == LineResult::Win && line.Amount >= 1) total += line.Amount;
    }
    return total;
  }
  static bool AsksForMiniGame(const WindowOutcome& outcome) {
    return outcome[0].Result == LineResult::MiniGame;
  }

  static PayRules RulesOf(const GameController& controller) {
    return {.PayTableWins = controller.PayTableWins,
            .WildAmount = controller.WildAmount,
            .Bet = GlobalVars::Get().Bet};
  }
  static bool Loses(const WindowOutcome& outcome) {
    for (const LineOutcome& line : outcome) {
      if (line.Result != LineResult::NoWin &&
          !(line.Result == LineResult::Win && line.Amount < 1)) {
        return false;
      }
    }
    return true;
  }

  HeadlessGame game;
};

}  // namespace game::fixture
