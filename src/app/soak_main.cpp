// boothill-soak: hours of game time played headless on one world, checking the balance against
// its journal, the saves against the balance, and the memory for growth.
//
//   boothill-soak [--hours H] [--seed N]
//
// Prints a line an hour and the totals. Exit codes: 0 every check held, 1 a check failed or the
// memory grew by more than 8 MB from the first hour to the last, 2 a bad argument.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/soak.h"

namespace {

constexpr double kMostGrowthMb = 8.0;

int BadArgument(const char* why) {
  std::fprintf(stderr, "boothill-soak: %s (usage: boothill-soak [--hours H] [--seed N])\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 8.0;
  uint64_t seed = 20261224;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return BadArgument("every option takes a value");
    char* end = nullptr;
    if (option == "--hours") {
      hours = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(hours > 0.0 && hours <= 1000.0)) {
        return BadArgument("--hours expects a number of hours above 0, at most 1000");
      }
    } else if (option == "--seed") {
      seed = std::strtoull(argv[++i], &end, 10);
      if (*end != '\0') return BadArgument("--seed expects a whole number");
    } else {
      return BadArgument("unknown option");
    }
  }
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
