// The tools' command lines: each tool's defaults and ranges, its bad arguments as one line and
// the hint with exit code 2, and --help listing every option with exit code 0.
#include "app/tool_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

// Drives the command-line parsers of the three tools through one path and checks what comes back.
// Small wrappers put the tool's name in front of the arguments and call its parser as a main
// would. Parses that should run are compared field by field or as whole settings. Those that
// should end the run are reduced to one plain ending, so a single table can mix cases of different
// tools. The expected texts are spelled out here, so a change to a tool's range, default or
// wording has to be made in these tables too.
enum class Tool { Par, Sim, Soak };

std::string_view NameOf(Tool tool) {
  switch (tool) {
    case Tool::Par:
      return "boothill-par";
    case Tool::Sim:
      return "boothill-sim";
    case Tool::Soak:
      return "boothill-soak";
  }
  // Reached only by a value that is none of the enumerators. With no default case, a compiler that
  // checks switches can point out a tool added to the enum but not here.
  return {};
}

// The line as the tool's main hands it over, its name first.
template <class Settings>
ParsedCommandLine<Settings> Parse(ParsedCommandLine<Settings> (*parse)(int, const char* const*),
                                  std::string_view name, std::vector<std::string> arguments) {
  // The name goes in before any pointer is taken: an insertion may move the strings, and a short
  // string's characters move with it.
  arguments.insert(arguments.begin(), std::string(name));
  std::vector<const char*> argv;
  // The pointers borrow from the strings in the vector, so it must stay unchanged until the parser
  // returns. Unlike a real main's argv, no null pointer follows the last argument, so a parser has
  // to stop by the count.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return parse(static_cast<int>(argv.size()), argv.data());
}

// These three wrappers have the same shape apart from the settings type, which lets ExpectRuns
// take any of them as a function pointer.
ParsedParOptions ParsePar(std::vector<std::string> arguments) {
  return Parse(ParseParOptions, NameOf(Tool::Par), std::move(arguments));
}
ParsedSimOptions ParseSim(std::vector<std::string> arguments) {
  return Parse(ParseSimOptions, NameOf(Tool::Sim), std::move(arguments));
}
ParsedSoakOptions ParseSoak(std::vector<std::string> arguments) {
  return Parse(ParseSoakOptions, NameOf(Tool::Soak), std::move(arguments));
}

// What a parse that ends the run says, whichever tool it was.
struct Ending {
  // The defaults describe a run that goes on, so an ending nobody filled in fails the checks that
  // expect an exit.
  bool Exits = false;
  int ExitCode = 0;
  std::string Output;
};

// Each settings type has an Outcome enum of its own, and these cannot be compared with one
// another. Turning the outcome into a bool here is what lets the three tools share one table.
template <class Settings>
Ending EndingOf(const ParsedCommandLine<Settings>& parsed) {
  return {parsed.Result == ParsedCommandLine<Settings>::Outcome::Exit, parsed.ExitCode,
          parsed.Output};
}

Ending ParseWith(Tool tool, const std::vector<std::string>& arguments) {
  switch (tool) {
    case Tool::Par:
      return EndingOf(ParsePar(arguments));
    case Tool::Sim:
      return EndingOf(ParseSim(arguments));
    case Tool::Soak:
      return EndingOf(ParseSoak(arguments));
  }
  return {};
}

// Every argument is followed by a space, the last one too, so a failure message can go straight on
// with its next word: "--bet 1 gave: ...".
std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& argument : arguments) joined += argument + " ";
  return joined;
}

// A command line and the whole settings it should give. Fields that a case leaves out of Expected
// keep the settings' own defaults, so {.Bet = 1} also expects Json to be false.
template <class Settings>
struct RunCase {
  std::vector<std::string> Arguments;
  Settings Expected;
};

template <class Settings>
void ExpectRuns(ParsedCommandLine<Settings> (*parse)(std::vector<std::string>),
                const std::vector<RunCase<Settings>>& cases) {
  for (const RunCase<Settings>& good : cases) {
    const ParsedCommandLine<Settings> parsed = parse(good.Arguments);
    // Values mean something only when the outcome is Run, so a refused line stops this helper.
    // That skips the remaining cases of this tool, but the calling test goes on to the next tool.
    ASSERT_EQ(parsed.Result, ParsedCommandLine<Settings>::Outcome::Run)
        << Joined(good.Arguments) << "gave: " << parsed.Output;
    EXPECT_EQ(parsed.Output, "") << Joined(good.Arguments);
    EXPECT_TRUE(parsed.Values == good.Expected) << Joined(good.Arguments);
  }
}

TEST(ToolOptionsTest, NoArgumentsRunWithEachToolsDefaults) {
  const ParsedParOptions par = ParsePar({});
  ASSERT_EQ(par.Result, ParsedParOptions::Outcome::Run) << par.Output;
  EXPECT_FALSE(par.Values.Bet.has_value());  // every bet of the ladder, checked to agree
  EXPECT_FALSE(par.Values.Json);
  EXPECT_FALSE(par.Values.Markdown);

  const ParsedSimOptions sim = ParseSim({});
  ASSERT_EQ(sim.Result, ParsedSimOptions::Outcome::Run) << sim.Output;
  EXPECT_EQ(sim.Values.Spins, 100'000);
  EXPECT_EQ(sim.Values.Jobs, 8);
  EXPECT_EQ(sim.Values.Seed, 20261222u);
  EXPECT_EQ(sim.Values.Bet, 1);
  EXPECT_FALSE(sim.Values.Json);

  const ParsedSoakOptions soak = ParseSoak({});
  ASSERT_EQ(soak.Result, ParsedSoakOptions::Outcome::Run) << soak.Output;
  // 8.0 has an exact binary form, as do the hours 0.25, 20 and 1000 used further down, so plain
  // equality is enough.
  EXPECT_EQ(soak.Values.Hours, 8.0);
  EXPECT_EQ(soak.Values.Seed, 20261224u);
}

TEST(ToolOptionsTest, ValuesAtTheEndsOfEachRangeReachTheTool) {
  // Both spellings of a value are covered, "--bet 1" and "--bet=1000000". A switch may be repeated
  // without harm, whereas an option with a value may not, as the bad arguments show.
  ExpectRuns<ParOptions>(ParsePar,
                         {
                             {{"--bet", "1"}, {.Bet = 1}},
                             {{"--bet=1000000", "--json"}, {.Bet = 1'000'000, .Json = true}},
                             {{"--json", "--json"}, {.Json = true}},
                             {{"--markdown"}, {.Markdown = true}},
                         });

  // Ten billion spins do not fit in 32 bits, and the largest seed, 2^64 - 1, does not fit in a
  // signed 64-bit number, so these cases also guard the width of the fields. Seed 0 is a seed like
  // any other, not a sign that none was given.
  std::vector<RunCase<SimOptions>> sim = {
      {{"--spins", "2", "--jobs", "1"}, {.Spins = 2, .Jobs = 1}},
      {{"--spins", "10000000000", "--jobs=256"}, {.Spins = 10'000'000'000, .Jobs = 256}},
      {{"--seed", "0", "--json"}, {.Seed = 0, .Json = true}},
      {{"--seed", "18446744073709551615"}, {.Seed = 18446744073709551615u}},
  };
  // The ladder has gaps, so its two ends would not prove the rest: each bet is tried. The same
  // list stands in the complaint and in the help text below, and the three must change together.
  for (const int32_t bet : {1, 2, 3, 5, 10, 25, 50, 100, 250}) {
    sim.push_back({{"--bet", std::to_string(bet)}, {.Bet = bet}});
  }
  ExpectRuns<SimOptions>(ParseSim, sim);

  // The range has no smallest value, as 0 itself is refused, so a quarter of an hour stands for
  // the low end; 1000 is still allowed. Hours may be written with an exponent: 2e1 is 20.
  ExpectRuns<SoakOptions>(ParseSoak,
                          {
                              {{"--hours", "0.25"}, {.Hours = 0.25}},
                              {{"--hours", "1000"}, {.Hours = 1000.0}},
                              {{"--hours=2e1", "--seed", "0"}, {.Hours = 20.0, .Seed = 0}},
                              {{"--seed", "18446744073709551615"}, {.Seed = 18446744073709551615u}},
                          });
}

TEST(ToolOptionsTest, BadArgumentsNameTheOptionOnOneLineAndExitWithTwo) {
  struct Case {
    Tool Program;
    std::vector<std::string> Arguments;
    // Compared in full, not searched for, so it must match to the last quote mark.
    std::string Complaint;  // the whole first line, after the tool's name and ": "
  };
  // Each of these prefixes stops before the quoted value, which the case adds as it was typed.
  const std::string kWholeSeed =
      "--seed expects a whole number from 0 to 18446744073709551615, got ";
  const std::string kLadder = "--bet expects one of 1 2 3 5 10 25 50 100 250, got ";
  const std::string kHours = "--hours expects a number of hours above 0, at most 1000, got ";
  // Several values look close to good ones. Seed 18446744073709551616 is 2^64, which would wrap
  // round to 0, and -1 would wrap to the largest seed. Not-a-number fails every comparison, so a
  // check written as "below or above the range" would let it through. "8h" and "12 " begin with a
  // number, so the whole text has to be read. "-1" counts as a value despite its dash, while
  // "--json" after --seed leaves the seed without one.
  const std::vector<Case> cases = {
      // Words that are no option of the tool's; --version is the game's alone.
      {Tool::Par, {"--frobnicate"}, "unknown option \"--frobnicate\""},
      {Tool::Par, {"--version"}, "unknown option \"--version\""},
      {Tool::Sim, {"--hours", "2"}, "unknown option \"--hours\""},
      {Tool::Soak, {"--bet", "5"}, "unknown option \"--bet\""},
      {Tool::Soak, {"8"}, "unexpected argument \"8\" (every argument is an option)"},
      {Tool::Sim, {"--spins", "5", "6"}, "unexpected argument \"6\" (every argument is an option)"},
      // Missing, empty, repeated values; a switch given one.
      {Tool::Par, {"--bet"}, "--bet needs a value: --bet N"},
      {Tool::Sim, {"--seed", "--json"}, "--seed needs a value: --seed N"},
      {Tool::Soak, {"--hours="}, "--hours needs a value: --hours H"},
      {Tool::Par, {"--bet", "2", "--bet", "2"}, "--bet is given more than once"},
      {Tool::Sim, {"--jobs", "2", "--jobs=3"}, "--jobs is given more than once"},
      {Tool::Soak, {"--seed", "1", "--seed", "1"}, "--seed is given more than once"},
      {Tool::Sim, {"--json=yes"}, "--json is a switch and takes no value, got \"yes\""},
      {Tool::Par, {"--markdown", "--json"}, "--json and --markdown are two forms: give one"},
      // boothill-par: a bet per line of 1 to 1000000.
      {Tool::Par, {"--bet", "0"}, "--bet expects a whole number from 1 to 1000000, got \"0\""},
      {Tool::Par,
       {"--bet", "1000001"},
       "--bet expects a whole number from 1 to 1000000, got \"1000001\""},
      {Tool::Par, {"--bet", "2.5"}, "--bet expects a whole number from 1 to 1000000, got \"2.5\""},
      {Tool::Par,
       {"--bet", "99999999999"},
       "--bet expects a whole number from 1 to 1000000, got \"99999999999\""},
      // boothill-sim: 2 to 10^10 spins, 1 to 256 jobs, a 64-bit seed, a bet of the ladder.
      {Tool::Sim,
       {"--spins", "1"},
       "--spins expects a whole number from 2 to 10000000000, got \"1\""},
      {Tool::Sim,
       {"--spins", "10000000001"},
       "--spins expects a whole number from 2 to 10000000000, got \"10000000001\""},
      {Tool::Sim, {"--jobs", "0"}, "--jobs expects a whole number from 1 to 256, got \"0\""},
      {Tool::Sim, {"--jobs", "257"}, "--jobs expects a whole number from 1 to 256, got \"257\""},
      {Tool::Sim, {"--seed", "18446744073709551616"}, kWholeSeed + "\"18446744073709551616\""},
      {Tool::Sim, {"--seed", "-1"}, kWholeSeed + "\"-1\""},
      {Tool::Sim, {"--bet", "4"}, kLadder + "\"4\""},
      {Tool::Sim, {"--bet", "1000"}, kLadder + "\"1000\""},
      {Tool::Sim, {"--bet", "ten"}, kLadder + "\"ten\""},
      // boothill-soak: above 0 and at most 1000 hours, a 64-bit seed.
      {Tool::Soak, {"--hours", "0"}, kHours + "\"0\""},
      {Tool::Soak, {"--hours", "-0.5"}, kHours + "\"-0.5\""},
      {Tool::Soak, {"--hours", "1000.5"}, kHours + "\"1000.5\""},
      {Tool::Soak, {"--hours", "inf"}, kHours + "\"inf\""},
      {Tool::Soak, {"--hours", "nan"}, kHours + "\"nan\""},
      {Tool::Soak, {"--hours", "8h"}, kHours + "\"8h\""},
      {Tool::Soak, {"--seed", "12 "}, kWholeSeed + "\"12 \""},
      {Tool::Soak, {"--seed", "+5"}, kWholeSeed + "\"+5\""},
      // The first wrong option of the tool's table is the one named, and a control character
      // typed into a value is written out so the complaint stays one line.
      {Tool::Sim,
       {"--bet", "4", "--spins", "1"},
       "--spins expects a whole number from 2 to 10000000000, got \"1\""},
      {Tool::Par, {"--bet", "1\n"}, "--bet expects a whole number from 1 to 1000000, got \"1\\n\""},
  };
  // The checks in this loop do not stop the test, so one run shows every case that went wrong.
  for (const Case& bad : cases) {
    const std::string name(NameOf(bad.Program));
    const std::string line = name + " " + Joined(bad.Arguments);
    const Ending ending = ParseWith(bad.Program, bad.Arguments);
    EXPECT_TRUE(ending.Exits) << line;
    EXPECT_EQ(ending.ExitCode, 2) << line;
    // Equality over the whole output also rules out a second complaint or a usage text. For a lone
    // --bet it is "boothill-par: --bet needs a value: --bet N", then "boothill-par: run with
    // --help to see the options".
    EXPECT_EQ(ending.Output,
              name + ": " + bad.Complaint + "\n" + name + ": run with --help to see the options\n")
        << line;
  }
}

TEST(ToolOptionsTest, HelpListsEveryOptionWithItsRangeAndTheExitCodes) {
  struct Case {
    Tool Program;
    // Fragments looked for anywhere in the help, so its layout and order may change freely. The
    // simulator's seed default is left without its closing bracket, which allows more text after
    // the number.
    std::vector<std::string> Listed;
  };
  const std::vector<Case> cases = {
      {Tool::Par,
       {"--bet N", "1 to 1000000", "--json", "--markdown", "--help",
        "Exit codes: 0 fine, 1 the bets do not agree, 2 a bad argument."}},
      {Tool::Sim,
       {"--spins N", "2 to 10000000000 (default 100000)", "--jobs N", "1 to 256 (default 8)",
        "--seed N", "0 to 18446744073709551615 (default 20261222", "--bet N",
        "one of 1 2 3 5 10 25 50 100 250 (default 1)", "--json", "--help",
        "Exit codes: 0 every figure agrees with the par sheet, 1 a job failed, 2 a bad argument, "
        "3 a figure disagrees."}},
      {Tool::Soak,
       {"--hours H", "above 0, at most 1000 (default 8)", "--seed N",
        "0 to 18446744073709551615 (default 20261224)", "--help",
        "Exit codes: 0 every check held, 1 a check failed or the memory grew by more than 8 MB "
        "from the first hour to the last, 2 a bad argument."}},
  };
  for (const Case& tool : cases) {
    const std::string name(NameOf(tool.Program));
    // Help wins over a bad argument given beside it, as in the game.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"--seed", "x", "-h"}}) {
      // The second line is bad in a different way per tool: boothill-par has no --seed at all,
      // while the other two have one that cannot be "x". Help must win in both cases, with exit
      // code 0 rather than 2.
      const Ending ending = ParseWith(tool.Program, arguments);
      const std::string line = name + " " + Joined(arguments);
      EXPECT_TRUE(ending.Exits) << line;
      EXPECT_EQ(ending.ExitCode, 0) << line;
      EXPECT_NE(ending.Output.find("Usage: " + name + " [OPTIONS]"), std::string::npos) << line;
      for (const std::string& listed : tool.Listed) {
        EXPECT_NE(ending.Output.find(listed), std::string::npos)
            << line << "lacks " << listed << "\n"
            << ending.Output;
      }
      // The tools refuse --version as unknown, so their help must not offer it.
      EXPECT_EQ(ending.Output.find("--version"), std::string::npos) << line;
      EXPECT_EQ(ending.Output.back(), '\n') << line;
    }
  }
}

}  // namespace
}  // namespace app
