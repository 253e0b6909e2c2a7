// The tools' option tables, in the words their --help and complaints use.
#include "app/tool_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "engine/decimal_text.h"
#include "rules/bets.h"

namespace app {
namespace {

// These limits are what the readers enforce. The option tables below, and the complaint in
// ReadHours, repeat the numbers as plain text, so a changed limit has to be changed there as well.
constexpr int32_t kMostParBet = 1'000'000;
constexpr int64_t kLeastSpins = 2;  // a spread of returns needs two spins at least
constexpr int64_t kMostSpins = 10'000'000'000;
constexpr int kMostJobs = 256;
constexpr double kMostHours = 1000.0;

// A whole number from `least` to `most` into `value`; returns what was wrong, empty when nothing.
template <class Integer>
std::string ReadWholeInRange(const std::string& text, Integer least, Integer most, Integer& value) {
  // The limits and the target deduce one Integer type between them, so callers must pass exactly
  // matching types; that is why they write uint64_t{0} or int32_t{1} rather than a bare number.
  const std::optional<Integer> whole = ParseWhole<Integer>(text);
  if (!whole || *whole < least || *whole > most) {
    return "expects a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
           ", got " + Quoted(text);
  }
  // Written only after every check has passed, so a rejected text leaves the setting at its
  // default.
  value = *whole;
  return {};
}

// Serves any settings type with a uint64_t Seed. The range is the whole of that type, so no number
// that fits is turned away.
template <class Settings>
std::string ReadSeed(const std::string& text, Settings& values) {
  return ReadWholeInRange(text, uint64_t{0}, std::numeric_limits<uint64_t>::max(), values.Seed);
}

// Bet is optional here, and an empty one means the whole ladder, so the number is read into a
// local first and stored only when it is good.
std::string ReadParBet(const std::string& text, ParOptions& values) {
  int32_t bet = 0;
  std::string wrong = ReadWholeInRange(text, int32_t{1}, kMostParBet, bet);
  if (wrong.empty()) values.Bet = bet;
  return wrong;
}

// Both limits are int64_t like Spins; the upper one does not fit in 32 bits.
std::string ReadSpins(const std::string& text, SimOptions& values) {
  return ReadWholeInRange(text, kLeastSpins, kMostSpins, values.Spins);
}

std::string ReadJobs(const std::string& text, SimOptions& values) {
  return ReadWholeInRange(text, 1, kMostJobs, values.Jobs);
}

// The simulator plays the game, so its bet is one the player can pick.
std::string ReadSimBet(const std::string& text, SimOptions& values) {
  // A number that parses can still be refused: 4 lies between the rungs 3 and 5 and gets the same
  // complaint as a word would. The complaint lists the rungs from kBetLadder itself, while the
  // help text of --bet spells them out by hand.
  const std::optional<int32_t> bet = ParseWhole<int32_t>(text);
  if (bet &&
      std::find(game::kBetLadder.begin(), game::kBetLadder.end(), *bet) != game::kBetLadder.end()) {
    values.Bet = *bet;
    return {};
  }
  std::string complaint = "expects one of";
  for (const int32_t rung : game::kBetLadder) complaint.append(" ").append(std::to_string(rung));
  return complaint.append(", got ").append(Quoted(text));
}

// Any decimal number ("0.5", "2e1"); infinity and not-a-number fall outside the range.
std::string ReadHours(const std::string& text, SoakOptions& values) {
  double hours = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = engine::FromChars(text.data(), end, hours);
  // Requiring the parse to stop at the end refuses trailing text such as "8h". The range is tested
  // as a negated "inside" because every comparison with not-a-number is false; testing for
  // "outside" instead would let it through.
  if (error != std::errc{} || stop != end || !(hours > 0.0 && hours <= kMostHours)) {
    return "expects a number of hours above 0, at most 1000, got " + Quoted(text);
  }
  values.Hours = hours;
  return {};
}

constexpr ProgramSpec kParProgram{
    .Name = "boothill-par",
    .Description =
        "The exact par sheet of the machine as tuned: without --bet, worked out at "
        "every bet of the ladder, checked to agree, and printed at bet 1.",
    .Footer = "Exit codes: 0 fine, 1 the bets do not agree, 2 a bad argument."};

// An entry takes one of two forms: a value option has a placeholder and a reader function, with a
// null member between them, while a flag has a null placeholder and the bool member it sets.
const auto kParEntries = std::to_array<OptionEntry<ParOptions>>({
    {"--bet", "N",
     "The sheet at a bet per line of N, 1 to 1000000 (default: every bet of the ladder, checked "
     "to agree)",
     nullptr, ReadParBet},
    {"--json", nullptr, "The figures as JSON instead of a table", &ParOptions::Json},
    {"--markdown", nullptr,
     "The whole sheet as a page of Markdown (docs/math.md holds it) instead of a table",
     &ParOptions::Markdown},
});

// The exit codes in these footers are plain text; they have to be kept in step with what each
// tool's main returns.
constexpr ProgramSpec kSimProgram{
    .Name = "boothill-sim",
    .Description = "The real game played headless for many spins, measured against its par sheet.",
    .Footer =
        "Exit codes: 0 every figure agrees with the par sheet, 1 a job failed, 2 a bad "
        "argument, 3 a figure disagrees."};

// The defaults quoted here restate the initial values in SimOptions, which are the ones that take
// effect.
const auto kSimEntries = std::to_array<OptionEntry<SimOptions>>({
    {"--spins", "N", "Spins to play, 2 to 10000000000 (default 100000)", nullptr, ReadSpins},
    {"--jobs", "N", "Worlds played side by side, one process each, 1 to 256 (default 8)", nullptr,
     ReadJobs},
    {"--seed", "N", "The run's seed, 0 to 18446744073709551615 (default 20261222: a run replays)",
     nullptr, ReadSeed<SimOptions>},
    {"--bet", "N", "The bet per line, one of 1 2 3 5 10 25 50 100 250 (default 1)", nullptr,
     ReadSimBet},
    {"--json", nullptr, "The figures as JSON instead of a table", &SimOptions::Json},
});

// The 8 MB is kMostGrowthMb of the soak's main, written out by hand.
constexpr ProgramSpec kSoakProgram{
    .Name = "boothill-soak",
    .Description =
        "Hours of game time played headless on one world, checking the balance "
        "against its journal, the saves against the balance, and the memory for "
        "growth; a line an hour, then the totals.",
    .Footer =
        "Exit codes: 0 every check held, 1 a check failed or the memory grew by more than "
        "8 MB from the first hour to the last, 2 a bad argument."};

const auto kSoakEntries = std::to_array<OptionEntry<SoakOptions>>({
    {"--hours", "H", "Game hours to play, above 0, at most 1000 (default 8)", nullptr, ReadHours},
    {"--seed", "N", "The soak's seed, 0 to 18446744073709551615 (default 20261224)", nullptr,
     ReadSeed<SoakOptions>},
});

}  // namespace

// The table judges each option alone, so the clash between the two output forms is tested after
// the whole line is read, whichever came first. Only a parse that would run is tested; a help
// request or an earlier complaint passes through unchanged.
ParsedParOptions ParseParOptions(int argc, const char* const* argv) {
  ParsedParOptions parsed = ParseCommandLine<ParOptions>(kParProgram, kParEntries, argc, argv);
  if (parsed.Result == ParsedParOptions::Outcome::Run && parsed.Values.Json &&
      parsed.Values.Markdown) {
    return EndParse<ParOptions>(
        RejectArgument(kParProgram.Name, "--json and --markdown are two forms: give one"));
  }
  return parsed;
}

// No two of these options exclude each other, so the parse result needs no further check.
ParsedSimOptions ParseSimOptions(int argc, const char* const* argv) {
  return ParseCommandLine<SimOptions>(kSimProgram, kSimEntries, argc, argv);
}

ParsedSoakOptions ParseSoakOptions(int argc, const char* const* argv) {
  return ParseCommandLine<SoakOptions>(kSoakProgram, kSoakEntries, argc, argv);
}

}  // namespace app
