// The par sheet: machines small enough to work out by hand, the stop draw's weights against the
// draw itself, the cycle's counts against each other and against a count of every outcome, the
// same odds at every bet, and the odds the pay table publishes.
#include "rules/par_sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game_fixture.h"
#include "rules/bets.h"
#include "rules/chest_rules.h"
#include "rules/line_evaluation.h"
#include "rules/reel_model.h"
#include "scenes/tuning.h"

namespace game {
namespace {

using C = SymbolCodes;

std::string Digits(Uint128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

constexpr ReelStrip Filled(int32_t code) {
  ReelStrip strip{};
  strip.fill(code);
  return strip;
}

// Reel 3 keeps the lower-scoring stop: the first one outright 26 times in 100, else the lower
// of two draws. For a high score drawn with chance q, it stays high with 0.26 q + 0.74 q^2.
constexpr double StaysHigh(double q) {
  return 0.26 * q + 0.74 * q * q;
}

// Strips of bars alone, and a table that pays 10 for three bars: every line is bars or blanks
// by the parity of its reel positions (even stops show a symbol on the centre row, odd ones on
// the rows above and below). Lines 2 and 3 need three odd stops, lines 4 and 5 odd, even, odd,
// line 1 three even ones. Reels 1 and 2 stop even 13 times in 25.
struct HandCase {
  const char* what;
  MachineTuning machine;
  int32_t bet;
  double line_return;
  double hit;
  double mini_game_frequency;
  double mini_game_return;
  double variance;  // of one spin's return, in total bets
  double largest_spin_chance;
};

// A small chest's moments, in bets per line: half the time one of 15 steps of 5 from 25, else
// one of 30. The big chest is one of 50 steps from 125.
constexpr double UniformSteps(int steps, double from, int power) {
  double sum = 0;
  for (int k = 0; k < steps; ++k)
    sum += power == 1 ? from + 5 * k : (from + 5 * k) * (from + 5 * k);
  return sum / steps;
}

// The mini game's mean square in bets per line: three small chests, or the big one and two small
// 3 times in `chests`.
double MiniGameSquare(int chests) {
  const double small = (UniformSteps(15, 25, 1) + UniformSteps(30, 25, 1)) / 2;
  const double small_square = (UniformSteps(15, 25, 2) + UniformSteps(30, 25, 2)) / 2;
  const double big = UniformSteps(50, 125, 1);
  const double big_square = UniformSteps(50, 125, 2);
  // E[(a + b + c)^2] for independent a, b, c.
  const auto of_three = [](double a, double a2, double b, double b2, double c, double c2) {
    return a2 + b2 + c2 + 2 * (a * b + a * c + b * c);
  };
  const double picked = 3.0 / chests;
  return picked * of_three(big, big_square, small, small_square, small, small_square) +
         (1 - picked) * of_three(small, small_square, small, small_square, small, small_square);
}

std::vector<HandCase> HandCases() {
  static const std::array<int32_t, kWinKindCount> kBarsPayTen = {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0};
  static const std::array<int32_t, kWinKindCount> kNothing = {};
  const double even = 13.0 / 25.0;
  const double odd = 12.0 / 25.0;
  const double centre = StaysHigh(even);  // line 1 pays when reel 3 stops even
  const double rows = StaysHigh(odd);     // two lines pay when reel 3 stops odd
  const double lines = even * even * 10 * centre + (odd * odd + odd * even) * 20 * rows;
  const double hits = even * even * centre + (odd * odd + odd * even) * rows;
  // A spin pays 2 total bets on line 1 alone or 4 on two lines.
  const double two_lines = (odd * odd + odd * even) * rows;
  const double bars_square = even * even * centre * 4 + two_lines * 16;
  const double bars_variance = bars_square - (lines / 5) * (lines / 5);
  // Reel 3 with the chest at index 0: it shows on line 1 only at stop 0, drawn 1 in 25 and
  // then left there 49 times in 100 (51 are nudged on). Nothing else pays: the chest is the
  // only score the second draw sees.
  const double chest = StaysHigh(0.49 / 25.0);
  ReelStrip chest_strip = Filled(C::REEL_BAR1);
  chest_strip[0] = C::REEL_MiniGame;
  const auto machine = [](ReelStrip third, std::span<const int32_t> pays, int32_t chests) {
    return MachineTuning{.Strips = {Filled(C::REEL_BAR1), Filled(C::REEL_BAR1), third},
                         .PayTableWins = pays,
                         .WildAmount = 2,
                         .ChestCount = chests};
  };
  // A mini game's mean, in bets: three small chests (78.75 each on average) with the big one
  // (247.5) in place of one of them 3 times in `chests`.
  const auto mini_mean = [](double chests) { return 3 * 78.75 + 3.0 / chests * (247.5 - 78.75); };
  const auto chest_variance = [&](int chests) {
    const double mean = chest * mini_mean(chests) / 5;
    return chest * MiniGameSquare(chests) / 25 - mean * mean;
  };
  // The largest mini game: the big chest at 370 opened, with two small ones at 170 (1 in 60).
  const auto best_mini_game = [](double chests) { return 3.0 / chests / 50 / 60 / 60; };
  return {
      {"bars alone at bet 1", machine(Filled(C::REEL_BAR1), kBarsPayTen, 5), 1, lines / 5, hits,
       0.0, 0.0, bars_variance, two_lines},
      {"bars alone at bet 7: the same odds", machine(Filled(C::REEL_BAR1), kBarsPayTen, 5), 7,
       lines / 5, hits, 0.0, 0.0, bars_variance, two_lines},
      {"a chest on reel 3, five chests", machine(chest_strip, kNothing, 5), 1, 0.0, chest, chest,
       chest * mini_mean(5) / 5, chest_variance(5), chest * best_mini_game(5)},
      {"a chest on reel 3, three chests at bet 25", machine(chest_strip, kNothing, 3), 25, 0.0,
       chest, chest, chest * mini_mean(3) / 5, chest_variance(3), chest * best_mini_game(3)},
  };
}

TEST(ParSheet, SmallMachinesComeOutAsWorkedOutByHand) {
  for (const HandCase& c : HandCases()) {
    SCOPED_TRACE(c.what);
    const ParSheet sheet = ComputeParSheet(c.machine, c.bet);
    EXPECT_NEAR(sheet.LineReturn, c.line_return, 1e-12);
    EXPECT_NEAR(sheet.HitFrequency, c.hit, 1e-12);
    EXPECT_NEAR(sheet.MiniGameFrequency, c.mini_game_frequency, 1e-12);
    EXPECT_NEAR(sheet.MiniGameReturn, c.mini_game_return, 1e-12);
    EXPECT_NEAR(sheet.TotalReturn, c.line_return + c.mini_game_return, 1e-12);
    EXPECT_NEAR(sheet.TotalReturnExact.Value(), sheet.TotalReturn, 1e-15);
    EXPECT_NEAR(sheet.Variance, c.variance, 1e-9 * c.variance);
    EXPECT_NEAR(sheet.LargestSpinWinChance.Value(), c.largest_spin_chance,
                1e-12 * c.largest_spin_chance);
  }
}

// What a winning spin pays against the total bet, at the edge: bars alone at bet 3 (a spin costs
// 15), line 1 alone or two lines paying. A spin that pays its cost back exactly is neither less
// nor more.
TEST(ParSheet, AWinIsCountedLessThanItsStakeOnlyBelowItAndMoreOnlyAboveIt) {
  struct Case {
    int32_t bars_pay;  // per line, in bets per line
    double less, equal, more;
  };
  const double even = 13.0 / 25.0;
  const double odd = 12.0 / 25.0;
  const double one_line = even * even * StaysHigh(even);
  const double two_lines = (odd * odd + odd * even) * StaysHigh(odd);
  const std::array<Case, 3> cases = {{
      {2, one_line + two_lines, 0.0, 0.0},  // 2 or 4 of the 5 bets a spin costs
      {3, one_line, 0.0, two_lines},        // 3, or 6
      {5, 0.0, one_line, two_lines},        // 5 exactly, or 10
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bars_pay);
    std::array<int32_t, kWinKindCount> pays{};
    pays[static_cast<std::size_t>(Wins::Bars1)] = c.bars_pay;
    const MachineTuning machine{
        .Strips = {Filled(C::REEL_BAR1), Filled(C::REEL_BAR1), Filled(C::REEL_BAR1)},
        .PayTableWins = pays};
    const ParSheet::Exact weights = ComputeParSheet(machine, 3).Weights;
    const auto chance = [&](Uint128 count) {
      return static_cast<double>(count) / static_cast<double>(weights.Cycle);
    };
    EXPECT_NEAR(chance(weights.Stake.Less), c.less, 1e-12);
    EXPECT_NEAR(chance(weights.Stake.Equal), c.equal, 1e-12);
    EXPECT_NEAR(chance(weights.Stake.More), c.more, 1e-12);
  }
}

TEST(ParSheet, TheMiniGamesSpreadIsThatOfThreeChestsOpenedBlind) {
  struct Case {
    int32_t chests;
    double mean;
    int32_t min;
    int32_t max;
  };
  // Three chests: the big one always opened, so the least is 125 + 25 + 25.
  const std::array<Case, 3> cases = {
      {{3, 405.0, 175, 710}, {4, 236.25 + 0.75 * 168.75, 75, 710}, {5, 337.5, 75, 710}}};
  ReelStrip chest_strip = Filled(C::REEL_BAR1);
  chest_strip[0] = C::REEL_MiniGame;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chests);
    const MachineTuning machine{.Strips = {Filled(C::REEL_BAR1), Filled(C::REEL_BAR1), chest_strip},
                                .ChestCount = c.chests};
    const MiniGameFigures mini = ComputeParSheet(machine, 1).MiniGame;
    EXPECT_DOUBLE_EQ(mini.ExpectedBets, c.mean);
    EXPECT_EQ(mini.MinBets, c.min);
    EXPECT_EQ(mini.MaxBets, c.max);
    for (std::size_t p = 1; p < mini.PercentileBets.size(); ++p) {
      EXPECT_LE(mini.PercentileBets[p - 1], mini.PercentileBets[p]);
    }
    EXPECT_EQ(mini.PercentileBets[0] % 5, 0);
  }
}

// The weights the sheet uses are those of the draw itself: every value the stop draw and its
// nudge roll can take, each with its chance, tallied.
TEST(ParSheet, StopDrawWeightsAreTheDrawsOwnOdds) {
  ReelStrip wheel_strip = kStripA;
  wheel_strip[3] = C::REEL_PRIZEWHEEL;
  for (const ReelStrip* strip : {&kStripB, static_cast<const ReelStrip*>(&wheel_strip)}) {
    for (int reel = 1; reel <= 3; ++reel) {
      SCOPED_TRACE(reel);
      std::array<int64_t, kReelPositions> tally{};
      for (int drawn = 0; drawn < kStopDraws; ++drawn) {
        const int32_t symbol = (*strip)[static_cast<std::size_t>(drawn / 2)];
        const bool rolls = reel == 3 && drawn % 2 == 0;
        const int outcomes = !rolls                         ? 1
                             : symbol == C::REEL_MiniGame   ? kMiniGameNudgeRolls
                             : symbol == C::REEL_PRIZEWHEEL ? kPrizeWheelNudgeRolls
                                                            : 1;
        for (int roll = 0; roll < outcomes; ++roll) {
          engine::ScriptedRandom random;
          random.Push({drawn, roll});
          const int stop = DrawReelStop(random, reel, *strip);
          tally[static_cast<std::size_t>(stop)] += kStopDrawWeight / kStopDraws / outcomes;
        }
      }
      EXPECT_EQ(StopDrawWeights(reel, *strip), tally);
    }
  }
}

// Every bet of the ladder plays the same odds: the exact weights divided by the bet agree.
TEST(ParSheet, TheShippedMachinePlaysTheSameOddsAtEveryBet) {
  const ParSheet one = ComputeParSheet(tuning::Machine(), 1);
  for (const int32_t bet : kBetLadder) {
    SCOPED_TRACE(bet);
    const ParSheet sheet = ComputeParSheet(tuning::Machine(), bet);
    EXPECT_TRUE(sheet.Weights == one.Weights);
    EXPECT_TRUE(sheet.TotalReturnExact == one.TotalReturnExact);
    EXPECT_EQ(sheet.LargestLineWin, one.LargestLineWin * bet);
  }
  EXPECT_GE(one.TotalReturn, 0.94);
  EXPECT_LE(one.TotalReturn, 0.97);
}

// The shipped machine's counts, each against another way to reach it: the cycle against the
// draws' own denominators, every tally of spins against the cycle, the kinds' returns against
// the lines', and the parts of the return against the whole.
TEST(ParSheet, TheShippedCycleIsEveryOutcomeOfTheDrawsAndItsCountsAddUp) {
  const ParSheet sheet = ComputeParSheet(tuning::Machine(), 1);
  const ParSheet::Exact& w = sheet.Weights;
  // Reels 1 and 2 draw a stop; reel 3 a stop and its nudge's roll, then the roll for a second
  // draw, then that draw.
  const Uint128 reel3 = Uint128{kStopDraws} * kMiniGameNudgeRolls;
  EXPECT_TRUE(w.Cycle == Uint128{kStopDraws} * kStopDraws * reel3 * kSecondDrawRolls * reel3);
  EXPECT_EQ(w.Cycle, Uint128{390'625'000'000});
  EXPECT_EQ(w.DrawOutcomes, (std::array<int64_t, 3>{kStopDraws, kStopDraws, 2500}));

  const auto sum = [](const auto& counts) {
    return std::accumulate(counts.begin(), counts.end(), Uint128{0});
  };
  EXPECT_TRUE(sum(w.Reel3Final) == w.Cycle);
  EXPECT_EQ(sum(w.Reel3Draw), w.DrawOutcomes[2]);
  EXPECT_TRUE(sum(w.LinesWithout) + sum(w.LinesWithMiniGame) == w.Cycle);
  EXPECT_TRUE(sum(w.LinesWithMiniGame) == w.MiniGameSpins);
  // Every winning spin pays less than, just, or more than its stake; the rest pay nothing.
  EXPECT_TRUE(w.Stake.Less + w.Stake.Equal + w.Stake.More == w.HitSpins);
  EXPECT_TRUE(w.HitSpins + w.LinesWithout[0] == w.Cycle);
  // The chest shows on line 1 only where reel 3 stops at 0.
  EXPECT_TRUE(w.MiniGameSpins == w.Reel3Final[0]);
  EXPECT_TRUE(sum(w.KindReturnPerBet) == w.LineReturnPerBet);
  for (std::size_t k = 0; k < kWinKindCount; ++k) {
    EXPECT_TRUE(w.KindSpins[k] <= w.KindLines[k]) << k;
    EXPECT_TRUE(w.KindLines[k] <= w.KindSpins[k] * kLineCount) << k;
  }

  // The lines and the mini game make the return, as shares of the total bet and of the return.
  double bet_shares = 0;
  double return_shares = sheet.MiniGameReturn / sheet.TotalReturn;
  for (const KindFigures& kind : sheet.Kinds) {
    bet_shares += kind.TotalBetShare;
    return_shares += kind.ReturnShare;
  }
  EXPECT_NEAR(bet_shares, sheet.LineReturn, 1e-12);
  EXPECT_NEAR(return_shares, 1.0, 1e-12);
  const Fraction& lines = sheet.LineReturnExact;
  const Fraction& mini = sheet.MiniGameReturnExact;
  const Fraction& total = sheet.TotalReturnExact;
  EXPECT_TRUE((lines.Numerator * mini.Denominator + mini.Numerator * lines.Denominator) *
                  total.Denominator ==
              total.Numerator * lines.Denominator * mini.Denominator);
  EXPECT_EQ(Digits(total.Numerator) + "/" + Digits(total.Denominator), "374414543661/390625000000");
}

// Reel 3 drawn once, as the draw alone weighs its stops: every window of the three reels, its
// lines and its chest, with the mini game's mean of 337.5 bets.
TEST(ParSheet, WithoutTheSecondDrawTheReturnIsThatOfTheStopDrawAlone) {
  const MachineTuning machine = tuning::Machine();
  const PayRules rules{.PayTableWins = machine.PayTableWins, .WildAmount = machine.WildAmount};
  std::array<std::array<int64_t, kReelPositions>, 3> draws{};
  for (int reel = 1; reel <= 3; ++reel) {
    draws[static_cast<std::size_t>(reel - 1)] = StopDrawWeights(reel, machine.Strips[2]);
  }
  Uint128 lines = 0;
  Uint128 chests = 0;
  for (int a = 0; a < kReelPositions; ++a) {
    for (int b = 0; b < kReelPositions; ++b) {
      for (int c = 0; c < kReelPositions; ++c) {
        const Uint128 weight = Uint128(draws[0][static_cast<std::size_t>(a)]) *
                               Uint128(draws[1][static_cast<std::size_t>(b)]) *
                               Uint128(draws[2][static_cast<std::size_t>(c)]);
        if (weight == 0) continue;
        const ReelWindow window{{&machine.Strips[0], &machine.Strips[1], &machine.Strips[2]},
                                {a, b, c}};
        const WindowOutcome outcome = EvaluateWindow(window, rules);
        if (outcome[0].Result == LineResult::MiniGame) chests += weight;
        for (const LineOutcome& line : outcome) {
          if (line.Result == LineResult::Win && line.Amount >= 1)
            lines += weight * static_cast<Uint128>(line.Amount);
        }
      }
    }
  }
  const Uint128 all = Uint128{kStopDrawWeight} * kStopDrawWeight * kStopDrawWeight;
  // (lines + chests * 675 / 2) / (all * 5)
  const Fraction once{lines * 2 + chests * 675, all * 5 * 2};
  const ParSheet sheet = ComputeParSheet(machine, 1);
  EXPECT_TRUE(sheet.ReturnDrawnOnce == once)
      << sheet.ReturnDrawnOnce.Value() << " against " << once.Value();
  EXPECT_TRUE(sheet.MiniGameDrawnOnce == (Fraction{chests, all}));
}

// The top award against a count of every outcome of the draws, one by one: reel 3's first stop
// (each of the 2,500 values of the stop draw and its nudge roll, through the game's own draw),
// the roll for a second draw (26 of 100 keep the first), and the second stop. Stops of reels 1
// and 2 that no reel-3 stop makes a jackpot of count none.
TEST(ParSheet, TheJackpotsOddsAgreeWithACountOfEveryOutcome) {
  const MachineTuning machine = tuning::Machine();
  const PayRules rules{.PayTableWins = machine.PayTableWins, .WildAmount = machine.WildAmount};
  constexpr int kOutcomes = kStopDraws * kMiniGameNudgeRolls;
  std::array<int, kOutcomes> stop_of{};
  for (int outcome = 0; outcome < kOutcomes; ++outcome) {
    engine::ScriptedRandom random;
    random.Push({outcome / kMiniGameNudgeRolls, outcome % kMiniGameNudgeRolls});
    stop_of[static_cast<std::size_t>(outcome)] = DrawReelStop(random, 3, machine.Strips[2]);
  }
  Uint128 jackpot_spins = 0;
  for (int a = 0; a < kStopDraws; ++a) {
    for (int b = 0; b < kStopDraws; ++b) {
      std::array<int32_t, kOutcomes> score{};
      std::array<bool, kOutcomes> jackpot{};
      bool any = false;
      for (int outcome = 0; outcome < kOutcomes; ++outcome) {
        const ReelWindow window{{&machine.Strips[0], &machine.Strips[1], &machine.Strips[2]},
                                {a, b, stop_of[static_cast<std::size_t>(outcome)]}};
        const WindowOutcome lines = EvaluateWindow(window, rules);
        score[static_cast<std::size_t>(outcome)] = TestWinScore(lines, 1);
        for (const LineOutcome& line : lines) {
          if (line.Result == LineResult::Win && line.Kind == Wins::Jackpot) {
            jackpot[static_cast<std::size_t>(outcome)] = true;
          }
        }
        any = any || jackpot[static_cast<std::size_t>(outcome)];
      }
      if (!any) continue;
      for (std::size_t first = 0; first < kOutcomes; ++first) {
        if (jackpot[first]) {
          jackpot_spins += Uint128{kSecondDrawKeepsFirstBelow} * kOutcomes;
        }
        uint64_t kept = 0;
        for (std::size_t second = 0; second < kOutcomes; ++second) {
          const bool first_stays = score[second] > score[first];
          if (first_stays ? jackpot[first] : jackpot[second]) ++kept;
        }
        jackpot_spins += Uint128{kSecondDrawRolls - kSecondDrawKeepsFirstBelow} * kept;
      }
    }
  }
  const ParSheet sheet = ComputeParSheet(machine, 1);
  const auto jackpot = static_cast<std::size_t>(Wins::Jackpot);
  EXPECT_EQ(Digits(sheet.Weights.KindSpins[jackpot]), Digits(jackpot_spins));
  EXPECT_EQ(Digits(sheet.Weights.KindLines[jackpot]), Digits(jackpot_spins));  // one line at most
}

// The ranges by games played narrow with the square root of the spins: at the count the sheet
// gives for one point, the 90 % range is one point either side. The quantiles are the normal
// distribution's, and no range reaches below nothing.
TEST(ParSheet, TheReturnsRangeNarrowsToOnePointWhereTheSheetSaysItDoes) {
  EXPECT_NEAR(0.5 * std::erfc(kZ90 / std::sqrt(2.0)), 0.05, 1e-15);
  EXPECT_NEAR(0.5 * std::erfc(kZ99 / std::sqrt(2.0)), 0.005, 1e-15);
  const ParSheet sheet = ComputeParSheet(tuning::Machine(), 1);
  const int64_t spins = sheet.SpinsForOnePoint;
  const ReturnRange at = ReturnAfter(sheet, spins, kZ90);
  const ReturnRange before = ReturnAfter(sheet, spins - 1, kZ90);
  EXPECT_LE(at.High - sheet.TotalReturn, 0.01);
  EXPECT_GT(before.High - sheet.TotalReturn, 0.01);
  EXPECT_NEAR(sheet.TotalReturn - at.Low, at.High - sheet.TotalReturn, 1e-15);
  const ReturnRange few = ReturnAfter(sheet, 100, kZ99);
  EXPECT_EQ(few.Low, 0.0);
  EXPECT_NEAR(few.High, sheet.TotalReturn + kZ99 * sheet.StandardDeviation / 10, 1e-15);
}

TEST(ParSheet, ThePublishedOddsAreTheSheetsOwn) {
  const ParSheet sheet = ComputeParSheet(HandCases()[0].machine, 1);
  char expected[80];
  std::snprintf(expected, sizeof expected, "Returns %.1f %% \u00b7 wins 1 in %.1f spins",
                100.0 * sheet.TotalReturn, 1.0 / sheet.HitFrequency);
  EXPECT_EQ(PublishedOdds(sheet), expected);
}

class PublishedOddsInTheScene : public fixture::GameTest {};

TEST_F(PublishedOddsInTheScene, ThePayTableShowsTheShippedMachinesOdds) {
  Load();
  const ParSheet sheet = ComputeParSheet(tuning::Machine(), 1);
  EXPECT_EQ(LabelText("PublishedOdds"), PublishedOdds(sheet, "\n"));
  EXPECT_NE(LabelText("PublishedOdds").find("Returns 95.9 %"), std::string::npos);
}

}  // namespace
}  // namespace game
