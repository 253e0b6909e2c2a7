// boothill-sim: the real game played headless for many spins, measured against its par sheet.
//
//   boothill-sim [--spins N] [--jobs N] [--seed N] [--bet N] [--json]
//
// Every spin goes through the game scene and its controller at 60 frames a second of game time
// (app/simulation.h); the jobs are worlds in child processes, each with its own seed. It prints
// each figure's exact value, the measured one and its 99.9 % interval, and whether they agree.
// --help lists the options with their ranges and defaults (app/tool_options.h reads them); a bad
// argument is one line naming it, then a hint to --help, on standard error.
// Exit codes: 0 every figure agrees, 1 a job failed, 2 a bad argument, 3 a figure disagrees.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/par_report.h"
#include "app/simulation.h"
#include "app/tool_options.h"
#include "rules/par_sheet.h"
#include "scenes/tuning.h"

int main(int argc, char** argv) {
  const app::ParsedSimOptions parsed = app::ParseSimOptions(argc, argv);
  if (parsed.Result == app::ParsedSimOptions::Outcome::Exit) {
    std::fputs(parsed.Output.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
    return parsed.ExitCode;
  }
  const app::SimOptions& options = parsed.Values;

  app::SimulationSetting setting{
      .Spins = options.Spins, .Jobs = options.Jobs, .Seed = options.Seed, .Bet = options.Bet};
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
      options.Json ? app::SimulationJson(figures, setting) : app::SimulationTable(figures, setting);
  std::fputs(report.c_str(), stdout);
  return figures.AllAgree() ? 0 : 3;
}
