// boothill-soak: hours of game time played headless on one world, checking the balance against
// its journal, the saves against the balance, and the memory for growth.
//
//   boothill-soak [--hours H] [--seed N]
//
// --hours is above 0, at most 1000 (default 8); --seed defaults to 20261224. --help lists the
// options (app/tool_options.h reads them); a bad argument is one line naming it, then a hint to
// --help, on standard error. Prints a line an hour and the totals. Exit codes: 0 every check held,
// 1 a check failed or the memory grew by more than 8 MB from the first hour to the last, 2 a bad
// argument.
#include <cstdint>
#include <cstdio>

#include "app/soak.h"
#include "app/tool_options.h"

namespace {

constexpr double kMostGrowthMb = 8.0;

}  // namespace

int main(int argc, char** argv) {
  const app::ParsedSoakOptions parsed = app::ParseSoakOptions(argc, argv);
  if (parsed.Result == app::ParsedSoakOptions::Outcome::Exit) {
    std::fputs(parsed.Output.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
    return parsed.ExitCode;
  }
  const double hours = parsed.Values.Hours;
  const uint64_t seed = parsed.Values.Seed;
  const app::SoakResult result = app::RunSoak(hours, seed, [](const app::SoakHour& hour) {
    std::printf("hour %d: %lld spins, balance %lld, resident %.1f MB\n", hour.Hour,
                static_cast<long long>(hour.Spins), static_cast<long long>(hour.Balance),
                hour.ResidentMb);
    std::fflush(stdout);
  });
  std::printf(
      "soak: %.1f game hours, %lld spins, %lld credits, %lld saves; resident %.1f MB after the "
      "first hour, %.1f MB at the end, peak %.1f MB\n",
      hours, static_cast<long long>(result.Spins), static_cast<long long>(result.Credits),
      static_cast<long long>(result.Saves), result.FirstHourMb, result.LastHourMb, result.PeakMb);
  if (!result.Failure.empty()) {
    std::fprintf(stderr, "boothill-soak: %s\n", result.Failure.c_str());
    return 1;
  }
  if (result.LastHourMb - result.FirstHourMb > kMostGrowthMb) {
    std::fprintf(stderr, "boothill-soak: memory grew by %.1f MB\n",
                 result.LastHourMb - result.FirstHourMb);
    return 1;
  }
  return 0;
}
