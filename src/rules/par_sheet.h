// The par sheet: the exact odds of the machine as tuned, from the same rules the game plays by.
//
// Every stop the game can draw is enumerated with its exact probability: reels 1 and 2 by the
// stop draw, reel 3 by the stop draw (its nudge included) and the second draw that keeps the
// lower-scoring of two stops, ties to the second. Each window is evaluated by the game's own
// line evaluation, and the mini game by the chest rules, over every amount and every choice of
// three chests. No sampling anywhere.
//
// The cycle is the number of equally likely outcomes of one spin's draws: reel 1's stop, reel
// 2's, reel 3's draw with its nudge roll, the roll for the second draw and the second draw
// (390,625,000,000 as shipped). The exact weights are counts of spins, or of lines, in that
// cycle; a mini game's total is weighed over the mini game's own outcomes, so what mixes the two
// (the return, a spin's win) is a fraction over their product. The return and every count are
// exact; the variance is read from exact sums with one division in long double (good to about
// 1e-18 of its size), and the ranges by games played from it by the normal approximation.
//
// What a spin pays is what the game credits: the lines that win at least one ticket, and the
// mini game's total when line 1 asks for it. The grades are counted per spin: the lines' total
// is graded once, and a mini game's total once more, as the game celebrates each.
//
// Strips carrying the spin-to-win or move-up symbols (codes 16 to 19) are refused: their
// features change the spin itself and are not modelled.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/line_evaluation.h"
#include "rules/symbols.h"
#include "rules/win_grades.h"

namespace game {

// 128-bit sums keep the exact weights; GCC's extension, named once so the pedantic warning
// stays quiet.
__extension__ typedef unsigned __int128 Uint128;

struct MachineTuning {
  std::array<ReelStrip, 3> Strips{};
  std::span<const int32_t> PayTableWins;  // per unit of the bet per line, by win kind
  int32_t WildAmount = 2;
  int32_t ChestCount = 5;  // 3 to 5; three are picked
  WinThresholds Grades;
};

// An exact non-negative fraction.
struct Fraction {
  Uint128 Numerator = 0;
  Uint128 Denominator = 1;
  double Value() const;
  friend bool operator==(const Fraction& a, const Fraction& b);  // as numbers
};

struct KindFigures {
  double PerLine = 0.0;        // the chance that a line shows this kind
  double PerSpin = 0.0;        // the chance that a spin shows it on one line or more
  double TotalBetShare = 0.0;  // what it pays back, as a share of the total bet
  double ReturnShare = 0.0;    // what it pays back, as a share of the whole return
};

struct MiniGameFigures {
  double ExpectedBets = 0.0;  // the total's mean, in bets per line
  double StandardDeviationBets = 0.0;
  int32_t MinBets = 0;
  int32_t MaxBets = 0;
  // The smallest total reached with at least this chance: 10, 25, 50, 75, 90 and 99 %.
  std::array<int32_t, 6> PercentileBets{};
  static constexpr std::array<int, 6> kPercentiles = {10, 25, 50, 75, 90, 99};
};

// How the winning spins pay against their stake, the total bet: counts of spins in the cycle.
// A mini game always pays more than a spin costs (three chests of 25 bets per line at least).
struct StakeCounts {
  Uint128 Less = 0;
  Uint128 Equal = 0;
  Uint128 More = 0;
  friend bool operator==(const StakeCounts&, const StakeCounts&) = default;
};

// Where a player's measured return lies after some spins, as shares of the total bet.
struct ReturnRange {
  double Low = 0.0;  // never below 0: no player gets back less than nothing
  double High = 0.0;
};

struct ParSheet {
  int32_t Bet = 1;  // per line; a spin costs five times it
  // Shares of the total bet.
  double LineReturn = 0.0;
  double MiniGameReturn = 0.0;
  double TotalReturn = 0.0;
  Fraction LineReturnExact;
  Fraction MiniGameReturnExact;
  Fraction TotalReturnExact;
  // Were reel 3 drawn once, without its second draw: the return, and the mini game's chance.
  Fraction ReturnDrawnOnce;
  Fraction MiniGameDrawnOnce;
  // Chances per spin.
  double HitFrequency = 0.0;  // pays anything or starts the mini game
  double MiniGameFrequency = 0.0;
  std::array<double, 3> GradePerSpin{};  // big, huge, epic celebrations a spin brings
  std::array<KindFigures, kWinKindCount> Kinds{};
  MiniGameFigures MiniGame;
  int64_t LargestLineWin = 0;  // tickets at this bet
  int64_t LargestSpinWin = 0;  // the lines with the largest mini game on the same spin
  Fraction LargestSpinWinChance;
  double Variance = 0.0;           // of one spin's return, in total bets squared
  double StandardDeviation = 0.0;  // of one spin's return, in total bets
  double VolatilityIndex = 0.0;    // 1.645 standard deviations: 90 % of spins, two-sided
  // Spins after which the measured return lies within one point (1 % of the total bet) of the
  // exact one with 90 % confidence.
  int64_t SpinsForOnePoint = 0;

  // The exact weights the figures come from, divided by the bet where they scale with it: two
  // sheets with equal odds have equal ones. Counts are of spins in the cycle, or of lines
  // (five a spin) for the kinds; the lines' totals are in bets per line.
  struct Exact {
    Uint128 Cycle = 0;
    Uint128 LineReturnPerBet = 0;
    Uint128 MiniGameSpins = 0;
    Uint128 HitSpins = 0;
    std::array<Uint128, 3> LineGrades{};
    std::array<Uint128, kWinKindCount> KindLines{};
    std::array<Uint128, kWinKindCount> KindSpins{};
    std::array<Uint128, kWinKindCount> KindReturnPerBet{};
    StakeCounts Stake;
    // Each reel's single draw: its number of equally likely outcomes (the stop, and the nudge's
    // roll where the strip has one), and reel 3's weights over it. Then where reel 3 stops after
    // the second draw, counted over every stop of reels 1 and 2.
    std::array<int64_t, 3> DrawOutcomes{};
    std::array<int64_t, kReelPositions> Reel3Draw{};
    std::array<Uint128, kReelPositions> Reel3Final{};
    // Spins by the total their lines pay, in bets per line: those that start no mini game, and
    // those that do.
    std::vector<Uint128> LinesWithout;
    std::vector<Uint128> LinesWithMiniGame;
    friend bool operator==(const Exact&, const Exact&) = default;
  } Weights;
};

ParSheet ComputeParSheet(const MachineTuning& tuning, int32_t bet);

// Two-sided normal quantiles: 90 % and 99 % of a normal distribution lie within these many
// standard deviations of its mean.
inline constexpr double kZ90 = 1.6448536269514722;
inline constexpr double kZ99 = 2.5758293035489004;

// The range that holds a share of the players after `spins` spins each, by the normal
// approximation of the mean of that many spins (z from above). It is poor for counts that see
// few mini games: the true spread is lopsided, most players below the mean and a few far above.
ReturnRange ReturnAfter(const ParSheet& sheet, int64_t spins, double z);

// The odds the pay table publishes, the two parts joined by `separator`: for the shipped tuning
// "Returns 95.9 % · wins 1 in 2.0 spins" (the return to one decimal, 95.85012 % rounded). A win is
// a spin that pays anything or starts the mini game.
std::string PublishedOdds(const ParSheet& sheet, std::string_view separator = " \u00b7 ");

}  // namespace game
