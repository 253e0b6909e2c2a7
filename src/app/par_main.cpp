// boothill-par: the exact par sheet of the machine as tuned (scenes/tuning.h).
//
//   boothill-par [--bet N] [--json]
//
// Without --bet it works the sheet out at every bet of the ladder, checks that all of them play
// the same odds, and prints it once (at bet 1); with --bet it prints the sheet at that bet.
// Exit codes: 0 fine, 1 the bets do not agree, 2 a bad argument.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/par_report.h"
#include "rules/bets.h"
#include "rules/par_sheet.h"
#include "scenes/tuning.h"

namespace {

constexpr std::string_view kUsage =
    "usage: boothill-par [--bet N] [--json]\n"
    "  --bet N   the sheet at a bet per line of N (1 to 1000000); without it, every bet of the\n"
    "            ladder is worked out and checked to agree\n"
    "  --json    the figures as JSON instead of a table\n";

int BadArgument(const std::string& why) {
  std::fprintf(stderr, "boothill-par: %s\n%.*s", why.c_str(), static_cast<int>(kUsage.size()),
               kUsage.data());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<int32_t> bet;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--help") {
      std::fputs(kUsage.data(), stdout);
      return 0;
    } else if (arg == "--bet" && i + 1 < argc && !bet) {
      const std::optional<int64_t> value = app::ParseCount(argv[++i]);
      if (!value || *value < 1 || *value > 1'000'000) {
        return BadArgument("--bet expects a whole number from 1 to 1000000, got \"" +
                           std::string(argv[i]) + "\"");
      }
      bet = static_cast<int32_t>(*value);
    } else {
      return BadArgument("unknown or repeated argument \"" + std::string(arg) + "\"");
    }
  }

  const auto start = std::chrono::steady_clock::now();
  const game::MachineTuning machine = game::tuning::Machine();
  const game::ParSheet sheet = game::ComputeParSheet(machine, bet.value_or(1));
  app::BetAgreement agreement;
  if (!bet) agreement = app::CheckEveryBet(machine, sheet);
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  const std::string report = json ? app::ParSheetJson(sheet, machine, agreement, milliseconds)
                                  : app::ParSheetTable(sheet, machine, agreement, milliseconds);
  std::fputs(report.c_str(), stdout);
  return agreement.Checked && !agreement.Agree ? 1 : 0;
}
