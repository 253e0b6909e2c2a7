// The command lines of the tools beside the game: boothill-par, boothill-sim and boothill-soak.
//
// Rules they keep (through app/command_line.h, as the game's own options do):
// - Parsing never exits or prints; each tool's main prints what the parse says and runs.
// - A bad argument is one line naming the option and what was wrong, then the hint to --help,
//   each line starting with the tool's name ("boothill-sim: "); exit code 2. --help lists the
//   options, their ranges and defaults, and the tool's exit codes, and exits 0.
// - Each value option is given at most once and never empty; a value that is itself an option
//   counts as missing. An option not given keeps the default below.
#pragma once

#include <cstdint>
#include <optional>

#include "app/command_line.h"

namespace app {

// boothill-par [--bet N] [--json | --markdown]
struct ParOptions {
  std::optional<int32_t> Bet;  // 1 to 1000000; none: every bet of the ladder, checked to agree
  bool Json = false;
  bool Markdown = false;  // the whole sheet as docs/math.md holds it; never with --json

  bool operator==(const ParOptions&) const = default;
};

// boothill-sim [--spins N] [--jobs N] [--seed N] [--bet N] [--json]
struct SimOptions {
  int64_t Spins = 100'000;  // 2 to 10000000000
  int Jobs = 8;             // 1 to 256
  uint64_t Seed = 20261222;
  int32_t Bet = 1;  // a bet of the ladder
  bool Json = false;

  bool operator==(const SimOptions&) const = default;
};

// boothill-soak [--hours H] [--seed N]
struct SoakOptions {
  double Hours = 8.0;  // above 0, at most 1000
  uint64_t Seed = 20261224;

  bool operator==(const SoakOptions&) const = default;
};

using ParsedParOptions = ParsedCommandLine<ParOptions>;
using ParsedSimOptions = ParsedCommandLine<SimOptions>;
using ParsedSoakOptions = ParsedCommandLine<SoakOptions>;

ParsedParOptions ParseParOptions(int argc, const char* const* argv);
ParsedSimOptions ParseSimOptions(int argc, const char* const* argv);
ParsedSoakOptions ParseSoakOptions(int argc, const char* const* argv);

}  // namespace app
