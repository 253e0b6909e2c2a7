// A program's command line, read with CLI11 and checked in our own words: the part the game and
// its tools (boothill-par, boothill-sim, boothill-soak) share, so every one of them takes its
// options, answers --help and reports a bad argument the same way.
//
// Rules it keeps:
// - Parsing never exits or prints; it hands back what to print, where, and the exit code, so
//   each program's main decides and tests can read every message.
// - A bad argument is one line that names the option and what was wrong, then a hint to
//   --help, each line starting with the program's name and ": "; exit code 2. --help (and
//   --version, for a program that has one) prints to standard output and exits 0.
// - Each value option is given at most once and never with an empty value; a value that is
//   itself an option ("--seed --mute") counts as a missing value, not as a value. A switch
//   takes no value; giving it twice is the same as once.
// - When several arguments are wrong, the complaint is about a word that is no option at all
//   first, then the first wrong option in the program's own table order.
// - Control characters are written out ("\n", "\x1b", "\u009b"), and so are bytes that are not
//   UTF-8 ("\xff"), so a complaint stays one line whatever was typed and sends the terminal
//   nothing but text.
#pragma once

#include <charconv>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

inline constexpr int kBadArgumentExitCode = 2;

// What a parse hands back: run with Values, or exit with ExitCode after printing Output.
template <class Settings>
struct ParsedCommandLine {
  enum class Outcome { Run, Exit };
  Outcome Result = Outcome::Run;
  int ExitCode = 0;  // 0 for --help and --version, 2 for any bad argument
  // Help or version (for stdout) or the error (for stderr), ending in '\n'; empty for a run.
  std::string Output;
  Settings Values;
};

// A parse that does not run: what to print, and the exit code.
struct CommandLineExit {
  int ExitCode = 0;
  std::string Output;
};

// The program as --help introduces it.
struct ProgramSpec {
  std::string_view Name;         // starts every line written about a bad argument
  std::string_view Description;  // the first line of --help
  std::string_view Version;      // what --version prints; empty: no --version
  std::string_view Footer;       // printed after the options by --help; may be empty
};

// One option of a program's table: a switch sets a bool member, a value option reads its text
// through Apply, which returns what was wrong (after the option's name), empty when nothing.
template <class Settings>
struct OptionEntry {
  const char* Flag;
  const char* ValueName;  // null for a switch
  const char* Description;
  bool Settings::*Switch = nullptr;
  std::string (*Apply)(const std::string& text, Settings& values) = nullptr;
};

// The option table as CLI11 is told it, without the program's types.
struct OptionSpec {
  std::string_view Flag;
  std::string_view ValueName;  // empty for a switch
  std::string_view Description;
};

// Reads the text given to option `index` of the table (empty for a switch); returns what was
// wrong, empty when nothing.
using ReadOption = std::function<std::string(size_t index, const std::string& text)>;

// Splits the line with CLI11 and hands each given option to `read` in table order; nothing when
// every option was read, otherwise what to print and the exit code.
std::optional<CommandLineExit> ReadCommandLine(const ProgramSpec& program,
                                               std::span<const OptionSpec> options, int argc,
                                               const char* const* argv, const ReadOption& read);

// The two lines of a bad argument: the complaint (written out to stay one line), then the hint.
CommandLineExit RejectArgument(std::string_view program_name, std::string_view complaint);

// The text in double quotes, as a complaint shows what was typed: written out as the rules above
// say.
std::string Quoted(std::string_view text);

// The whole text, digits only (a sign where the type has one); no spaces, no trailing junk.
template <class Integer>
std::optional<Integer> ParseWhole(std::string_view text) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

template <class Settings>
ParsedCommandLine<Settings> EndParse(CommandLineExit exit) {
  ParsedCommandLine<Settings> parsed;
  parsed.Result = ParsedCommandLine<Settings>::Outcome::Exit;
  parsed.ExitCode = exit.ExitCode;
  parsed.Output = std::move(exit.Output);
  return parsed;
}

// Parses the line against the table into a fresh Settings, whose defaults stand for options
// not given.
template <class Settings>
ParsedCommandLine<Settings> ParseCommandLine(const ProgramSpec& program,
                                             std::span<const OptionEntry<Settings>> entries,
                                             int argc, const char* const* argv) {
  std::vector<OptionSpec> options;
  options.reserve(entries.size());
  for (const OptionEntry<Settings>& entry : entries) {
    options.push_back(
        {entry.Flag, entry.ValueName == nullptr ? "" : entry.ValueName, entry.Description});
  }
  ParsedCommandLine<Settings> parsed;
  const auto read = [&](size_t index, const std::string& text) {
    const OptionEntry<Settings>& entry = entries[index];
    if (entry.Switch == nullptr) return entry.Apply(text, parsed.Values);
    parsed.Values.*entry.Switch = true;
    return std::string{};
  };
  if (auto exit = ReadCommandLine(program, options, argc, argv, read)) {
    return EndParse<Settings>(std::move(*exit));
  }
  return parsed;
}

}  // namespace app
