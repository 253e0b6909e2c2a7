// The par sheet: machines small enough to work out by hand, the stop draw's weights against the
// draw itself, the same odds at every bet, and the odds the pay table publishes.
#include "rules/par_sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game_fixture.h"
#include "rules/bets.h"
#include "rules/reel_model.h"
#include "scenes/tuning.h"

namespace game {
namespace {

using C = SymbolCodes;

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
};

std::vector<HandCase> HandCases() {
  static const std::array<int32_t, kWinKindCount> kBarsPayTen = {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0};
  static const std::array<int32_t, kWinKindCount> kNothing = {};
  const double even = 13.0 / 25.0;
  const double odd = 12.0 / 25.0;
  const double centre = StaysHigh(even);  // line 1 pays when reel 3 stops even
  const double rows = StaysHigh(odd);     // two lines pay when reel 3 stops odd
  const double lines = even * even * 10 * centre + (odd * odd + odd * even) * 20 * rows;
  const double hits = even * even * centre + (odd * odd + odd * even) * rows;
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
  return {
      {"bars alone at bet 1", machine(Filled(C::REEL_BAR1), kBarsPayTen, 5), 1, lines / 5, hits,
       0.0, 0.0},
      {"bars alone at bet 7: the same odds", machine(Filled(C::REEL_BAR1), kBarsPayTen, 5), 7,
       lines / 5, hits, 0.0, 0.0},
      {"a chest on reel 3, five chests", machine(chest_strip, kNothing, 5), 1, 0.0, chest, chest,
       chest * mini_mean(5) / 5},
      {"a chest on reel 3, three chests at bet 25", machine(chest_strip, kNothing, 3), 25, 0.0,
       chest, chest, chest * mini_mean(3) / 5},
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
