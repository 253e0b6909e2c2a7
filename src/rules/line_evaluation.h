// What a stopped reel window pays, line by line, as free rules over plain data.
//
// The game controller wraps these (CheckWin and friends write its fields); the par-sheet tool,
// the tests and the benchmarks call them directly, so there is one source of truth.
//
// Rules kept here:
// - A line reads one symbol per reel through the line geometry (centre, top, bottom and the two
//   diagonals); gaps read as blank, and the move-up bars 17 to 19 read as bars 8 to 10 before
//   anything else looks at them.
// - On line 1 exactly one mini-game symbol ends the line at once: no win, a mini-game request.
// - Otherwise the kinds are tried in a fixed order (Blanks before Wilds1), the first that holds
//   wins. Wilds (7) stand in for sevens and bars and multiply by the wild factor for the kinds
//   that multiply; the rodeo wild (15) stands in on reel 3 only, without multiplying.
// - A line-1 window with no win and exactly one spin-to-win symbol reports the trigger.
// - Amounts are 32-bit products that wrap rather than trap; with real bets and pay factors
//   they stay far inside the range.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rules/symbols.h"

namespace game {

inline constexpr int kLineCount = 5;

// The three symbols a line reads, reels 1, 2 and 3 in order.
using LineSymbols = std::array<int32_t, 3>;

// Three reels: their strips and their positions (reel 3 may be a candidate stop).
struct ReelWindow {
  std::array<const ReelStrip*, 3> Strips{};
  std::array<int, 3> Positions{};
};

struct PayRules {
  std::span<const int32_t> PayTableWins;  // factor per win kind; missing entries count 1
  int32_t WildAmount = 2;
  int32_t Bet = 1;  // per line
};

// A substitution test: whether it holds, and the wild multiplier it left behind.
struct TestResult {
  bool Holds = false;
  int32_t Multiplier = 1;
};

enum class LineResult : uint8_t { NoWin, Win, MiniGame };

struct LineOutcome {
  LineResult Result = LineResult::NoWin;
  Wins Kind = Wins::Jackpot;      // meaningful for Win only
  int32_t Amount = 0;             // meaningful for Win only; may be 0 or negative
  int32_t Multiplier = 1;         // what the evaluation leaves in the controller's Multiplier
  bool SpinToWinTrigger = false;  // line 1, no win, exactly one spin-to-win symbol
};

// Symbols of line 1 to 5, with 17 to 19 already read as bars.
LineSymbols ReadLine(const ReelWindow& window, int line);

int32_t GetWinAmount(std::span<const int32_t> pay_table, Wins kind);
TestResult Check3Kind(int32_t type, LineSymbols symbols, bool allow_wild, int32_t wild_amount);
TestResult CheckAnySevens(LineSymbols symbols, int32_t wild_amount);
TestResult CheckAnyBars(LineSymbols symbols, int32_t wild_amount);
TestResult Check1Kind(int32_t type, LineSymbols symbols, bool include_wild, int32_t wild_amount);

LineOutcome EvaluateLine(LineSymbols symbols, int line, const PayRules& rules);

using WindowOutcome = std::array<LineOutcome, kLineCount>;  // entry 0 is line 1
WindowOutcome EvaluateWindow(const ReelWindow& window, const PayRules& rules);

// The score the second draw for reel 3 compares: every positive line amount, plus 100 times
// the bet per line for a mini-game request on line 1. The request is weighed like the line wins
// it is compared with (they scale with the bet, and so does what the mini game pays), so every
// bet plays the same odds.
int32_t TestWinScore(const WindowOutcome& outcome, int32_t bet);

}  // namespace game
