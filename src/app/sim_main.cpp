// boothill-sim: the real game played headless for many spins, measured against its par sheet.
//
//   boothill-sim [--spins N] [--jobs N] [--seed N] [--bet N] [--json]
//
// Every spin goes through the game scene and its controller at 60 frames a second of game time
// (app/simulation.h); the jobs are worlds in child processes, each with its own seed. It prints
// each figure's exact value, the measured one and its 99.9 % interval, and whether they agree.
// Exit codes: 0 every figure agrees, 1 a job failed, 2 a bad argument, 3 a figure disagrees.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/par_report.h"
#include "app/simulation.h"
#include "rules/bets.h"
#include "rules/par_sheet.h"
#include "scenes/tuning.h"

namespace {

constexpr int64_t kDefaultSpins = 100'000;
constexpr int64_t kMostSpins = 10'000'000'000;
constexpr int kDefaultJobs = 8;
constexpr int kMostJobs = 256;
constexpr uint64_t kDefaultSeed = 20261222;

constexpr std::string_view kUsage =
    "usage: boothill-sim [--spins N] [--jobs N] [--seed N] [--bet N] [--json]\n"
    "  --spins N  spins to play, 2 to 10000000000 (default 100000)\n"
    "  --jobs N   worlds played side by side, one process each, 1 to 256 (default 8)\n"
    "  --seed N   the run's seed, 0 to 18446744073709551615 (default 20261222: a run replays)\n"
    "  --bet N    the bet per line, one of 1 2 3 5 10 25 50 100 250 (default 1)\n"
    "  --json     the figures as JSON instead of a table\n"
    "Exit codes: 0 every figure agrees with the par sheet, 1 a job failed, 2 a bad argument,\n"
    "3 a figure disagrees.\n";

int BadArgument(const std::string& why) {
  std::fprintf(stderr, "boothill-sim: %s (see --help)\n", why.c_str());
  return 2;
}

// Digits only, within uint64.
std::optional<uint64_t> ParseSeed(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool OnTheLadder(int64_t bet) {
  for (const int32_t rung : game::kBetLadder) {
    if (rung == bet) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<int64_t> spins;
  std::optional<int64_t> jobs;
  std::optional<uint64_t> seed;
  std::optional<int64_t> bet;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--json") {
      json = true;
    } else if (arg == "--help") {
      std::fputs(kUsage.data(), stdout);
      return 0;
    } else if (arg == "--spins" && has_value && !spins) {
      spins = app::ParseCount(argv[++i]);
      if (!spins || *spins < 2 || *spins > kMostSpins) {
        return BadArgument("--spins expects a whole number from 2 to 10000000000, got \"" +
                           std::string(argv[i]) + "\"");
      }
    } else if (arg == "--jobs" && has_value && !jobs) {
      jobs = app::ParseCount(argv[++i]);
      if (!jobs || *jobs < 1 || *jobs > kMostJobs) {
        return BadArgument("--jobs expects a whole number from 1 to 256, got \"" +
                           std::string(argv[i]) + "\"");
      }
    } else if (arg == "--seed" && has_value && !seed) {
      seed = ParseSeed(argv[++i]);
      if (!seed) {
        return BadArgument("--seed expects a whole number from 0 to 18446744073709551615, got \"" +
                           std::string(argv[i]) + "\"");
      }
    } else if (arg == "--bet" && has_value && !bet) {
      bet = app::ParseCount(argv[++i]);
      if (!bet || !OnTheLadder(*bet)) {
        return BadArgument("--bet expects one of 1 2 3 5 10 25 50 100 250, got \"" +
                           std::string(argv[i]) + "\"");
      }
    } else if (arg == "--spins" || arg == "--jobs" || arg == "--seed" || arg == "--bet") {
      return BadArgument(has_value ? "repeated argument \"" + std::string(arg) + "\""
                                   : std::string(arg) + " expects a value");
    } else {
      return BadArgument("unknown argument \"" + std::string(arg) + "\"");
    }
  }

  app::SimulationSetting setting{.Spins = spins.value_or(kDefaultSpins),
                                 .Jobs = static_cast<int>(jobs.value_or(kDefaultJobs)),
                                 .Seed = seed.value_or(kDefaultSeed),
                                 .Bet = static_cast<int32_t>(bet.value_or(1))};
  if (setting.Jobs > setting.Spins) setting.Jobs = static_cast<int>(setting.Spins);

  const auto start = std::chrono::steady_clock::now();
  const app::SimulationRun run =
      app::RunJobs(setting.Spins, setting.Jobs, setting.Bet, setting.Seed);
  setting.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!run.Ok()) {
    std::fprintf(stderr, "boothill-sim: %s\n", run.Error.c_str());
    return 1;
  }

  const game::ParSheet sheet = game::ComputeParSheet(game::tuning::Machine(), setting.Bet);
  const app::SimulationFigures figures = app::Figures(run.Sums, sheet);
  const std::string report =
      json ? app::SimulationJson(figures, setting) : app::SimulationTable(figures, setting);
  std::fputs(report.c_str(), stdout);
  return figures.AllAgree() ? 0 : 3;
}
