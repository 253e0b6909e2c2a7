// GameController: line evaluation written into the controller's fields.
//
// The rules live in slot/line_evaluation.h; these wrappers only decide which fields a result
// touches: WinCoins and LineWinType only when a kind matches, NeedsMiniGame (or a test score of
// 100) for the mini-game trigger, NewSpinTillWin for the spin-to-win trigger when no run is on.
#include "engine/check.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {

ReelWindow GameController::Window(bool use_reel_stop) const {
  return {.Strips = {&Order[0], &Order[1], &Order[2]},
          .Positions = {Reel1, Reel2, use_reel_stop ? ReelStop3 : Reel3}};
}

// A replay pays its lines at the bet it was played at.
PayRules GameController::Rules() const {
  const int32_t bet = replay_ ? replay_->Entry.Bet : GlobalVars::Get().Bet;
  return {.PayTableWins = PayTableWins, .WildAmount = WildAmount, .Bet = bet};
}

void GameController::CheckWin(int32_t Line, bool UseReelStop) {
  engine::Check(Line >= 1 && Line <= kLineCount, "paylines run from 1 to 5");
  ApplyLine(Line, EvaluateLine(ReadLine(Window(UseReelStop), Line), Line, Rules()), UseReelStop);
}

// What one line's outcome writes into the controller, for CheckWin, the spin's evaluation and
// the test score alike.
void GameController::ApplyLine(int32_t Line, const LineOutcome& outcome, bool UseReelStop) {
  Multiplier = outcome.Multiplier;
  switch (outcome.Result) {
    case LineResult::MiniGame:
      if (UseReelStop) {
        WinCoins = 100;
      } else {
        NeedsMiniGame = true;
      }
      return;
    case LineResult::Win:
      WinCoins = outcome.Amount;
      LineWinType[static_cast<std::size_t>(Line)] = static_cast<int32_t>(outcome.Kind);
      return;
    case LineResult::NoWin:
      if (outcome.SpinToWinTrigger && !NewSpinTillWin && !SpinTillWin) NewSpinTillWin = true;
      return;
  }
}

int32_t GameController::GetWinAmount(Wins Type) const {
  return game::GetWinAmount(PayTableWins, Type);
}

// The check methods leave their multiplier in Multiplier, as the evaluation does.
bool GameController::KeepMultiplier(TestResult test) {
  Multiplier = test.Multiplier;
  return test.Holds;
}

bool GameController::Check3Kind(int32_t Type, int32_t Type1, int32_t Type2, int32_t Type3,
                                bool AllowWild) {
  return KeepMultiplier(game::Check3Kind(Type, {Type1, Type2, Type3}, AllowWild, WildAmount));
}

bool GameController::CheckAnySevens(int32_t Type1, int32_t Type2, int32_t Type3) {
  return KeepMultiplier(game::CheckAnySevens({Type1, Type2, Type3}, WildAmount));
}

bool GameController::CheckAnyBars(int32_t Type1, int32_t Type2, int32_t Type3) {
  return KeepMultiplier(game::CheckAnyBars({Type1, Type2, Type3}, WildAmount));
}

bool GameController::Check1Kind(int32_t Type, int32_t Type1, int32_t Type2, int32_t Type3,
                                bool IncludeWild) {
  return KeepMultiplier(game::Check1Kind(Type, {Type1, Type2, Type3}, IncludeWild, WildAmount));
}

// The score is the rules' own; the lines are still applied for what they write (the kinds, the
// multiplier, a spin-to-win request), as the machine's test run does.
int32_t GameController::GetTestWin() {
  const WindowOutcome outcome = EvaluateWindow(Window(true), Rules());
  for (int32_t line = 1; line <= kLineCount; ++line) {
    ApplyLine(line, outcome[static_cast<std::size_t>(line - 1)], true);
  }
  WinCoins = 0;
  NeedsMiniGame = false;
  return TestWinScore(outcome, GlobalVars::Get().Bet);
}

}  // namespace game
