// The simulator: the real game played on forked worlds agrees with the exact par sheet; the jobs
// replay by their seeds and add up; a failing job fails the run; the figures' intervals.
#include "app/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scenes/tuning.h"

namespace app {
namespace {

constexpr uint64_t kSeed = 20261222;

std::string Describe(const SimulationFigures& figures) {
  std::string text;
  for (std::size_t i = 0; i < figures.Values.size(); ++i) {
    const Estimate& e = figures.Values[i];
    text += std::string(SimulationFigures::kNames[i]) + ": exact " + std::to_string(e.Exact) +
            ", measured " + std::to_string(e.Measured) + ", interval " + std::to_string(e.Low) +
            " to " + std::to_string(e.High) + "\n";
  }
  return text;
}

// Eight worlds of 750 spins each take about three seconds in the debug build. At the game's
// default bet of 3 (so a win that forgot the bet would show), every figure must lie within 4.5
// standard errors of the exact one: a correct game fails one of the six with odds near 1 in
// 25,000, and the seed is fixed. That holds the hit frequency to about 3 points, the mini game's
// to about 0.4 and the celebrations' to a fraction of their own, but the return only to about 50
// points (one spin's return spreads over 8 total bets); boothill-sim's million spins hold it to 3.
TEST(SimulationTest, RealGameAgreesWithTheParSheet) {
  constexpr int64_t kSpins = 6000;
  constexpr int32_t kBet = 3;
  const SimulationRun run = RunJobs(kSpins, 8, kBet, kSeed);
  ASSERT_TRUE(run.Ok()) << run.Error;
  EXPECT_EQ(run.Sums.Spins, kSpins);
  EXPECT_EQ(run.Sums.Bets, kSpins * 5 * kBet);

  const game::ParSheet sheet = game::ComputeParSheet(game::tuning::Machine(), kBet);
  const SimulationFigures figures = Figures(run.Sums, sheet, 4.5);
  for (std::size_t i = 0; i < figures.Values.size(); ++i) {
    EXPECT_TRUE(figures.Values[i].Agrees()) << SimulationFigures::kNames[i] << " disagrees:\n"
                                            << Describe(figures);
  }
}

// Job j plays JobSeed(seed, j) on a world of its own, and the run adds the jobs up: the forked
// run equals the two worlds played here, each of which replays exactly and differs from the other.
TEST(SimulationTest, JobsReplayByTheirSeedsAndAddUp) {
  const SimulationRun first = PlayWorld(25, 1, JobSeed(kSeed, 0));
  const SimulationRun second = PlayWorld(25, 1, JobSeed(kSeed, 1));
  ASSERT_TRUE(first.Ok() && second.Ok()) << first.Error << second.Error;
  EXPECT_NE(first.Sums, second.Sums);
  EXPECT_EQ(PlayWorld(25, 1, JobSeed(kSeed, 0)).Sums, first.Sums);

  SimulationSums both = first.Sums;
  both.Add(second.Sums);
  const SimulationRun forked = RunJobs(50, 2, 1, kSeed);
  ASSERT_TRUE(forked.Ok()) << forked.Error;
  EXPECT_EQ(forked.Sums, both);
  EXPECT_NE(RunJobs(50, 2, 1, kSeed + 1).Sums, both);
}

// A bet the balance cannot cover is refused by the game, so the job cannot play its first spin:
// the run fails, names the job and its seed, and says why.
TEST(SimulationTest, AFailingJobFailsTheRun) {
  const SimulationRun run = RunJobs(4, 2, 300'000'000, kSeed);
  EXPECT_FALSE(run.Ok());
  EXPECT_EQ(run.Sums, SimulationSums{});
  EXPECT_EQ(run.Error, "job 1 of 2 (seed " + std::to_string(JobSeed(kSeed, 0)) +
                           ") failed: spin 1: the spin button did not take the press");
}

// Four spins of 5 tickets that won 0, 0, 10 and 30: a return of 2 with a spread of one spin's
// return of sqrt(200) / 5; two hits, one mini game, no celebrations.
TEST(SimulationFiguresTest, IntervalsOfTheReturnAndTheFrequencies) {
  const SimulationSums sums{.Spins = 4,
                            .Bets = 20,
                            .Wins = 40,
                            .WinSquares = 1000,
                            .Hits = 2,
                            .MiniGames = 1,
                            .Grades = {0, 0, 0}};
  game::ParSheet sheet;
  sheet.TotalReturn = 3.5;   // beyond 2 + sqrt(2)
  sheet.HitFrequency = 0.5;  // inside Wilson's (5 - sqrt 5) / 10 to (5 + sqrt 5) / 10
  sheet.MiniGameFrequency = 0.1;
  sheet.GradePerSpin = {0.19, 0.21, 0.0};  // none in 4 spins: 0 to 0.2 at z = 1
  const SimulationFigures figures = Figures(sums, sheet, 1.0);
  const auto& v = figures.Values;

  EXPECT_DOUBLE_EQ(v[0].Measured, 2.0);
  EXPECT_NEAR(v[0].Low, 2.0 - std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(v[0].High, 2.0 + std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(v[1].Low, (5.0 - std::sqrt(5.0)) / 10.0, 1e-12);
  EXPECT_NEAR(v[1].High, (5.0 + std::sqrt(5.0)) / 10.0, 1e-12);
  EXPECT_NEAR(v[2].Low, 0.1, 1e-12);  // Wilson's interval of 1 in 4 at z = 1: 0.1 to 0.5
  EXPECT_NEAR(v[2].High, 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(v[3].Low, 0.0);
  EXPECT_NEAR(v[3].High, 0.2, 1e-12);

  EXPECT_TRUE(v[1].Agrees() && v[2].Agrees() && v[3].Agrees() && v[5].Agrees());
  EXPECT_FALSE(v[0].Agrees());
  EXPECT_FALSE(v[4].Agrees());
  EXPECT_FALSE(figures.AllAgree());

  const SimulationSetting setting{.Spins = 4, .Jobs = 1, .Seed = 7, .Bet = 1, .Seconds = 0.5};
  const std::string table = SimulationTable(figures, setting);
  EXPECT_NE(table.find("return to player"), std::string::npos);
  EXPECT_NE(table.find("DISAGREES"), std::string::npos);
  EXPECT_NE(table.find("2 of 6 figures DISAGREE"), std::string::npos);
  EXPECT_NE(table.find("4 spins on 1 world, seed 7"), std::string::npos);
  const std::string json = SimulationJson(figures, setting);
  EXPECT_NE(json.find("\"all_agree\": false"), std::string::npos);
  EXPECT_NE(json.find("\"return\": {\"exact\": 3.5, \"measured\": 2,"), std::string::npos);

  // One spin has no spread yet: its return's interval is everything, printed as null.
  const SimulationFigures one =
      Figures({.Spins = 1, .Bets = 5, .Wins = 5, .WinSquares = 25}, sheet, 1.0);
  EXPECT_EQ(one.Values[0].Low, -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(one.Values[0].Agrees());
  EXPECT_NE(SimulationJson(one, setting).find("\"low\": null, \"high\": null"), std::string::npos);
}

}  // namespace
}  // namespace app
