// The simulator: the real game played headless, spin after spin, measured against the par sheet.
//
// One world plays its spins as a player would: the game scene and its controller, the real
// draws and presentations at 60 frames a second of game time, the chests of a mini game picked
// at random (by a generator of the world's own, apart from the game's draws). The balance is
// kept far from running out, no video offer and no daily bonus ever comes, and the bet is set
// once. Each spin gives what it won (the exact balance after it, less the one before it, plus
// the total bet), whether it paid or started the mini game, whether it started the mini game,
// and every big-win celebration shown, graded by its title.
//
// The saved state is process-wide and only one HeadlessGame may live per process, so a run of
// several worlds forks one child process per job: each plays its share on its own world, seeded
// by the run's seed and its job number, writes its sums to a pipe and exits; the parent adds
// them up. The sums are exact integers, so any split of the spins over jobs adds up alike and a
// run with the same seed and jobs replays exactly.
//
// The figures: the return is the sum of wins over the sum of bets, with a normal interval from
// the sample standard deviation of one spin's return; the frequencies are proportions with a
// Wilson score interval, which holds the exact value exactly when the measured one lies within
// z standard errors of it (the standard error the exact value implies). A figure agrees when
// its exact value lies inside its interval.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/par_sheet.h"

namespace app {

// z of a two-sided 99.9 % interval.
inline constexpr double kZ999 = 3.2905;

struct SimulationSums {
  int64_t Spins = 0;
  int64_t Bets = 0;              // tickets staked
  int64_t Wins = 0;              // tickets won, mini games included
  game::Uint128 WinSquares = 0;  // per spin, in tickets squared
  int64_t Hits = 0;              // spins that paid or started the mini game
  int64_t MiniGames = 0;
  std::array<int64_t, 3> Grades{};  // big, huge and epic celebrations shown

  void Add(const SimulationSums& other);
  friend bool operator==(const SimulationSums&, const SimulationSums&) = default;
};

// What a world or a run of them gave: the sums, or why it failed.
struct SimulationRun {
  SimulationSums Sums;
  std::string Error;  // empty when every spin was played
  bool Ok() const { return Error.empty(); }
};

// Plays `spins` spins at a bet of `bet` per line on a HeadlessGame of this process (none may be
// alive), its draws seeded by `seed`.
SimulationRun PlayWorld(int64_t spins, int32_t bet, uint64_t seed);

// The seed job `job` of a run seeded `seed` plays with.
uint64_t JobSeed(uint64_t seed, int job);

// Forks min(jobs, spins) child processes, each playing its share of the spins on its own world
// seeded JobSeed(seed, job), and adds up their sums. A child that fails, dies or reports nothing
// fails the run, and the message names it.
SimulationRun RunJobs(int64_t spins, int jobs, int32_t bet, uint64_t seed);

struct Estimate {
  double Exact = 0.0;
  double Measured = 0.0;
  double Low = 0.0;
  double High = 0.0;
  bool Agrees() const { return Low <= Exact && Exact <= High; }
};

struct SimulationFigures {
  static constexpr std::size_t kCount = 6;
  // In the order of Values: the return, hit frequency, mini-game frequency, then the big, huge
  // and epic celebrations per spin.
  static constexpr std::array<std::string_view, kCount> kNames = {
      "return",       "hit_frequency", "mini_game_frequency",
      "big_per_spin", "huge_per_spin", "epic_per_spin"};
  std::array<Estimate, kCount> Values{};
  bool AllAgree() const;
};

// The figures of `sums` beside the sheet's exact values, with intervals of `z` (two or more
// spins; a spread that cannot be measured yet gives an interval of everything).
SimulationFigures Figures(const SimulationSums& sums, const game::ParSheet& sheet,
                          double z = kZ999);

struct SimulationSetting {
  int64_t Spins = 0;
  int Jobs = 0;
  uint64_t Seed = 0;
  int32_t Bet = 1;
  double Seconds = 0.0;  // wall time
};

std::string SimulationTable(const SimulationFigures& figures, const SimulationSetting& setting);
std::string SimulationJson(const SimulationFigures& figures, const SimulationSetting& setting);

}  // namespace app
