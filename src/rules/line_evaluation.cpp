/*
 * Turns a stopped reel window into one outcome per line, and those outcomes into a single score
 * for comparing windows. EvaluateWindow sends each line through ReadLine, then EvaluateLine, which
 * returns at the first rule that holds, so the order of its tests is part of the pay rules. The
 * tests take the symbols by value and start from a fresh multiplier of 1, so the wilds replaced by
 * a failed test do not leak into the next one. Nothing is kept between calls.
 */
#include "rules/line_evaluation.h"

#include <algorithm>
#include <optional>

#include "rules/reel_model.h"

namespace game {
namespace {

using C = SymbolCodes;

// Offsets added to the positions of reels 1, 2 and 3, for lines 1 to 5.
constexpr std::array<std::array<int, 3>, kLineCount> kLineOffsets = {{
    {0, 0, 0},     // centre row
    {1, 1, 1},     // top row
    {-1, -1, -1},  // bottom row
    {1, 0, -1},    // top left to bottom right
    {-1, 0, 1},    // bottom left to top right
}};

constexpr int32_t kMiniGameTestScore = 100;

// Amounts wrap instead of overflowing into undefined behaviour.
int32_t Times(int32_t a, int32_t b) {
  // Unsigned products wrap modulo 2^32, where a signed overflow would be undefined: 65536 times
  // 65536 gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t ReadAsBar(int32_t symbol) {
  switch (symbol) {
    case C::REEL_MOVEUP1BAR:
      return C::REEL_BAR1;
    case C::REEL_MOVEUP2BAR:
      return C::REEL_BAR2;
    case C::REEL_MOVEUP3BAR:
      return C::REEL_BAR3;
    default:
      return symbol;
  }
}

int CountOf(LineSymbols symbols, int32_t code) {
  return static_cast<int>(std::count(symbols.begin(), symbols.end(), code));
}

bool IsSeven(int32_t symbol) {
  return symbol == C::REEL_REDSEVEN || symbol == C::REEL_WHITESEVEN || symbol == C::REEL_BLUESEVEN;
}

bool IsBar(int32_t symbol) {
  return symbol == C::REEL_BAR1 || symbol == C::REEL_BAR2 || symbol == C::REEL_BAR3;
}

// Replaces a wild by `as`, multiplying in one wild factor.
void SubstituteWild(int32_t& symbol, int32_t as, TestResult& result, int32_t wild_amount) {
  // Each replaced wild multiplies once more, so with a factor of 2 two wilds leave 4. The
  // multiplier grows even if the test then fails.
  if (symbol != C::REEL_WILD) return;
  symbol = as;
  result.Multiplier = Times(result.Multiplier, wild_amount);
}

LineOutcome Won(Wins kind, int32_t amount, int32_t multiplier) {
  return {.Result = LineResult::Win, .Kind = kind, .Amount = amount, .Multiplier = multiplier};
}

}  // namespace

LineSymbols ReadLine(const ReelWindow& window, int line) {
  // Lines count from 1 and are not checked here, so callers must pass 1 to kLineCount.
  const auto& offsets = kLineOffsets[static_cast<std::size_t>(line - 1)];
  LineSymbols symbols{};
  for (std::size_t reel = 0; reel < 3; ++reel) {
    const int position = window.Positions[reel] + offsets[reel];
    symbols[reel] = ReadAsBar(SymbolAtPosition(*window.Strips[reel], position));
  }
  return symbols;
}

int32_t GetWinAmount(std::span<const int32_t> pay_table, Wins kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A kind beyond the end of the table gets factor 1, so it pays the bet itself rather than
  // nothing.
  return index < pay_table.size() ? pay_table[index] : 1;
}

TestResult Check3Kind(int32_t type, LineSymbols symbols, bool allow_wild, int32_t wild_amount) {
  TestResult result;
  if (allow_wild) {
    for (int32_t& symbol : symbols) SubstituteWild(symbol, type, result, wild_amount);
    // On reels 1 and 2 a rodeo wild stays as it is and the test fails. With factor 2, wild, red
    // seven, rodeo wild holds for red sevens at multiplier 2, not 4.
    if (symbols[2] == C::REEL_RODEOWILD) symbols[2] = type;
  }
  result.Holds = CountOf(symbols, type) == 3;
  return result;
}

TestResult CheckAnySevens(LineSymbols symbols, int32_t wild_amount) {
  TestResult result;
  for (int32_t& symbol : symbols) SubstituteWild(symbol, C::REEL_REDSEVEN, result, wild_amount);
  result.Holds = std::all_of(symbols.begin(), symbols.end(), IsSeven);
  return result;
}

TestResult CheckAnyBars(LineSymbols symbols, int32_t wild_amount) {
  TestResult result;
  SubstituteWild(symbols[0], C::REEL_BAR1, result, wild_amount);
  SubstituteWild(symbols[1], C::REEL_BAR1, result, wild_amount);
  if (symbols[2] == C::REEL_RODEOWILD) {
    symbols[2] = C::REEL_BAR1;
  } else {
    SubstituteWild(symbols[2], C::REEL_BAR1, result, wild_amount);
  }
  result.Holds = std::all_of(symbols.begin(), symbols.end(), IsBar);
  return result;
}

TestResult Check1Kind(int32_t type, LineSymbols symbols, bool include_wild, int32_t wild_amount) {
  TestResult result;
  if (include_wild) {
    for (int32_t& symbol : symbols) SubstituteWild(symbol, type, result, wild_amount);
  }
  // Counted after substitution, so a wild turned into the type counts towards the one allowed.
  result.Holds = CountOf(symbols, type) == 1;
  return result;
}

// The kinds made of three symbols, sevens and bars with wilds standing in, in their order.
template <class Pay>
std::optional<LineOutcome> MatchSymbols(LineSymbols symbols, const Pay& pay, int32_t wild) {
  struct ThreeOfAKind {
    Wins kind;
    int32_t type;
  };
  constexpr std::array<ThreeOfAKind, 3> kSevens = {{{Wins::RedSevens, C::REEL_REDSEVEN},
                                                    {Wins::WhiteSevens, C::REEL_WHITESEVEN},
                                                    {Wins::BlueSevens, C::REEL_BLUESEVEN}}};
  constexpr std::array<ThreeOfAKind, 3> kBars = {
      {{Wins::Bars3, C::REEL_BAR3}, {Wins::Bars2, C::REEL_BAR2}, {Wins::Bars1, C::REEL_BAR1}}};
  const auto won = [&](Wins kind, TestResult test) {
    // The amount already includes the multiplier, so it must not be applied again: bet 5, factor
    // 10 and two wilds at 2 give 5 * 10 * 4 = 200.
    return Won(kind, Times(pay(kind), test.Multiplier), test.Multiplier);
  };
  // Single colours go before the mixed test, which would also accept them. Wild, wild, rodeo wild
  // fits several kinds and ends here as red sevens.
  for (const auto& [kind, type] : kSevens) {
    const TestResult test = Check3Kind(type, symbols, true, wild);
    if (test.Holds) return won(kind, test);
  }
  if (const TestResult test = CheckAnySevens(symbols, wild); test.Holds) {
    return won(Wins::AnySevens, test);
  }
  for (const auto& [kind, type] : kBars) {
    const TestResult test = Check3Kind(type, symbols, true, wild);
    if (test.Holds) return won(kind, test);
  }
  if (const TestResult test = CheckAnyBars(symbols, wild); test.Holds) {
    return won(Wins::AnyBars, test);
  }
  return std::nullopt;
}

LineOutcome EvaluateLine(LineSymbols symbols, int line, const PayRules& rules) {
  // Two mini-game symbols, or one on another line, fall through to the ordinary tests.
  if (line == 1 && CountOf(symbols, C::REEL_MiniGame) == 1) {
    return {.Result = LineResult::MiniGame};
  }
  const int32_t bet = rules.Bet;
  const int32_t wild = rules.WildAmount;
  const auto pay = [&](Wins kind) { return Times(bet, GetWinAmount(rules.PayTableWins, kind)); };

  // Must precede MatchSymbols, where three wilds would pass as red sevens.
  if (CountOf(symbols, C::REEL_WILD) == 3) return Won(Wins::Jackpot, pay(Wins::Jackpot), 1);

  // Every kind but the last two needs three symbols, so a line with a blank on it can only be
  // three blanks or one wild. Skipping the symbol tests there changes no result (an all-blank
  // line never holds them and carries no wild to multiply) and is most of the lines evaluated.
  const int blanks = CountOf(symbols, C::REEL_BLANK);
  if (blanks == 3) return Won(Wins::Blanks, pay(Wins::Blanks), 1);
  if (blanks == 0) {
    if (const std::optional<LineOutcome> won = MatchSymbols(symbols, pay, wild)) return *won;
  }
  // Replacing a wild by a wild leaves the symbols alone but still builds the multiplier. The
  // amount below leaves that multiplier out.
  const TestResult one_wild = Check1Kind(C::REEL_WILD, symbols, true, wild);
  if (one_wild.Holds) return Won(Wins::Wilds1, pay(Wins::Wilds1), one_wild.Multiplier);

  if (line != 1) return {.Multiplier = one_wild.Multiplier};
  return {.SpinToWinTrigger = CountOf(symbols, C::REEL_SPINTOWIN) == 1};
}

WindowOutcome EvaluateWindow(const ReelWindow& window, const PayRules& rules) {
  WindowOutcome outcome;
  for (int line = 1; line <= kLineCount; ++line) {
    outcome[static_cast<std::size_t>(line - 1)] = EvaluateLine(ReadLine(window, line), line, rules);
  }
  return outcome;
}

int32_t TestWinScore(const WindowOutcome& outcome, int32_t bet) {
  int32_t total = 0;
  for (const LineOutcome& line : outcome) {
    if (line.Result == LineResult::MiniGame) total += Times(kMiniGameTestScore, bet);
    // Zero or negative wins are left out, so they cannot lower the score. At bet 2, a mini game
    // plus a win of 10 scores 210.
    if (line.Result == LineResult::Win && line.Amount > 0) total += line.Amount;
  }
  return total;
}

}  // namespace game
