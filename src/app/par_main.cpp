// boothill-par: the exact par sheet of the machine as tuned (scenes/tuning.h).
//
//   boothill-par [--bet N] [--json | --markdown]
//
// Without --bet it works the sheet out at every bet of the ladder, checks that all of them play
// the same odds, and prints it once (at bet 1); with --bet it prints the sheet at that bet.
// --markdown writes the whole sheet as docs/math.md holds it between its two marker lines.
// --bet takes 1 to 1000000. --help lists the options (app/tool_options.h reads them); a bad
// argument is one line naming it, then a hint to --help, on standard error.
// Exit codes: 0 fine, 1 the bets do not agree, 2 a bad argument.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/par_report.h"
#include "app/tool_options.h"
#include "rules/bets.h"
#include "rules/par_sheet.h"
#include "scenes/tuning.h"

int main(int argc, char** argv) {
  const app::ParsedParOptions parsed = app::ParseParOptions(argc, argv);
  if (parsed.Result == app::ParsedParOptions::Outcome::Exit) {
    std::fputs(parsed.Output.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
    return parsed.ExitCode;
  }
  const std::optional<int32_t> bet = parsed.Values.Bet;

  const auto start = std::chrono::steady_clock::now();
  const game::MachineTuning machine = game::tuning::Machine();
  const game::ParSheet sheet = game::ComputeParSheet(machine, bet.value_or(1));
  app::BetAgreement agreement;
  if (!bet) agreement = app::CheckEveryBet(machine, sheet);
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  const std::string report =
      parsed.Values.Markdown ? app::ParSheetMarkdown(sheet, machine, agreement)
      : parsed.Values.Json   ? app::ParSheetJson(sheet, machine, agreement, milliseconds)
                             : app::ParSheetTable(sheet, machine, agreement, milliseconds);
  std::fputs(report.c_str(), stdout);
  return agreement.Checked && !agreement.Agree ? 1 : 0;
}
