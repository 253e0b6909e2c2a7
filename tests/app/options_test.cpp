// The command line: good lines give the values, bad ones one clear line and exit code 2.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Feeds argument lists and page queries to the option parsers and checks the values, exit codes
// and messages that come back. Command-line tests go through this helper, which puts a program
// name at index 0 and takes the c_str pointers only after that insert, since inserting can move
// the strings. The pointers last until the helper returns, so the tests read the result once the
// argument strings are gone. No null pointer ends the array, so the count is its only bound. Query
// tests call ParseQuery directly and read a list of complaints instead of an outcome.
ParsedOptions Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "boothill");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(OptionsTest, NoArgumentsRunWithTheDefaults) {
  const ParsedOptions parsed = Parse({});
  EXPECT_EQ(parsed.Result, ParsedOptions::Outcome::Run);
  EXPECT_EQ(parsed.Output, "");
  const Options& values = parsed.Values;
  EXPECT_EQ(values.DataDir, "");
  // None of the four may count as given when absent. Zero is no way to say "not given" for frames:
  // the bad-argument cases below refuse --frames 0.
  EXPECT_FALSE(values.Seed || values.Frames || values.Clock || values.BenchFrames);
  EXPECT_EQ(values.Width, 1280);
  EXPECT_EQ(values.Height, 720);
  EXPECT_FALSE(values.Fullscreen || values.Software || values.Mute || values.Demo);
  EXPECT_EQ(values.ShotsDir, "demo-shots");
  EXPECT_EQ(values.Ads, game::AdMode::Video);
  EXPECT_FALSE(values.FixedSteps());
}

TEST(OptionsTest, EveryOptionReachesItsValue) {
  // The values sit at edges: the seed is 2^64 - 1, the largest that fits 64 unsigned bits, 320x180
  // is the smallest size accepted, and February 29 exists because 2024 is a leap year. --frames=90
  // covers the joined form while the others use two arguments. --demo is absent because it is
  // refused beside --script.
  const ParsedOptions parsed = Parse({"--data-dir",     "/tmp/save",
                                      "--seed",         "18446744073709551615",
                                      "--size",         "320x180",
                                      "--fullscreen",   "--software",
                                      "--mute",         "--frames=90",
                                      "--video-driver", "offscreen",
                                      "--clock",        "2024-02-29 23:59:59",
                                      "--script",       "demo.txt",
                                      "--shots",        "out",
                                      "--ads",          "instant"});
  ASSERT_EQ(parsed.Result, ParsedOptions::Outcome::Run) << parsed.Output;
  const Options& values = parsed.Values;
  EXPECT_EQ(values.DataDir, "/tmp/save");
  EXPECT_EQ(values.Seed, 18446744073709551615u);
  EXPECT_EQ(values.Width, 320);
  EXPECT_EQ(values.Height, 180);
  EXPECT_TRUE(values.Fullscreen && values.Software && values.Mute);
  EXPECT_EQ(values.Frames, 90);
  EXPECT_EQ(values.VideoDriver, "offscreen");
  EXPECT_EQ(values.Clock,
            (engine::LocalDateTime{
                .Year = 2024, .Month = 2, .Day = 29, .Hour = 23, .Minute = 59, .Second = 59}));
  EXPECT_EQ(values.ScriptPath, "demo.txt");
  EXPECT_EQ(values.ShotsDir, "out");
  EXPECT_EQ(values.Ads, game::AdMode::Instant);
  // Needs a command line of its own, because a second --ads on the first one would be refused as a
  // repeat.
  EXPECT_EQ(Parse({"--ads=none"}).Values.Ads, game::AdMode::None);
}

TEST(OptionsTest, RunsThatMustRepeatStepFixedFrames) {
  // Each entry is a whole command line, so each of these options must bring fixed steps by itself,
  // without help from another.
  const std::vector<std::vector<std::string>> fixed = {
      {"--script", "a.txt"}, {"--frames", "1"}, {"--bench-frames", "600"}, {"--demo"}};
  for (const auto& arguments : fixed) {
    const ParsedOptions parsed = Parse(arguments);
    ASSERT_EQ(parsed.Result, ParsedOptions::Outcome::Run) << parsed.Output;
    EXPECT_TRUE(parsed.Values.FixedSteps()) << arguments.front();
  }
  EXPECT_EQ(Parse({"--bench-frames", "600"}).Values.BenchFrames, 600);
  EXPECT_TRUE(Parse({"--demo"}).Values.Demo);
  // The upper size limits are themselves accepted; 7681 and 4321 are refused in the next test.
  // Neither --size nor --mute may turn fixed steps on.
  const ParsedOptions largest = Parse({"--size", "7680x4320", "--mute"});
  ASSERT_EQ(largest.Result, ParsedOptions::Outcome::Run) << largest.Output;
  EXPECT_EQ(largest.Values.Width, 7680);
  EXPECT_EQ(largest.Values.Height, 4320);
  EXPECT_FALSE(largest.Values.FixedSteps());
}

TEST(OptionsTest, BadArgumentsNameTheOptionOnOneLineAndExitWithTwo) {
  struct Case {
    std::vector<std::string> Arguments;
    // May be just the start of the message, so a case can leave out the part that another case
    // already spells out.
    std::string Complaint;  // the first line, after "boothill: "
  };
  // A following argument that starts with two dashes is not taken as a value, so "--seed --mute"
  // lacks one, while "-1" is taken and then refused as a number. An empty value after "=" counts
  // as missing. The seed 18446744073709551616 is one past the 64-bit limit and must not wrap to 0.
  // 2023 has no February 29. Names of ad modes are case-sensitive, and a switch refuses even
  // "=false".
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"demo.txt"}, "unexpected argument \"demo.txt\""},
      {{"--seed", "1", "2"}, "unexpected argument \"2\""},
      {{"--seed"}, "--seed needs a value: --seed N"},
      {{"--seed", "--mute"}, "--seed needs a value"},
      {{"--script="}, "--script needs a value: --script FILE"},
      {{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
      {{"--seed", "abc"}, "--seed expects a whole number"},
      {{"--seed", "-1"}, "--seed expects a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed expects a whole number"},
      {{"--seed", "12 "}, "--seed expects a whole number"},
      {{"--frames", "0"}, "--frames expects a whole number of frames, 1 or more, got \"0\""},
      {{"--frames", "1.5"}, "--frames expects a whole number of frames"},
      {{"--bench-frames", "-3"}, "--bench-frames expects a whole number of frames"},
      {{"--size", "12x"}, "--size expects WIDTHxHEIGHT such as 1280x720, got \"12x\""},
      {{"--size", "1280"}, "--size expects WIDTHxHEIGHT"},
      {{"--size", "1280x720x2"}, "--size expects WIDTHxHEIGHT"},
      {{"--size", "+1280x720"}, "--size expects WIDTHxHEIGHT"},
      {{"--size", "319x720"}, "--size expects a width from 320 to 7680 pixels, got 319"},
      {{"--size", "7681x720"}, "--size expects a width from 320 to 7680 pixels, got 7681"},
      {{"--size", "1280x179"}, "--size expects a height from 180 to 4320 pixels, got 179"},
      {{"--size", "1280x4321"}, "--size expects a height from 180 to 4320 pixels, got 4321"},
      {{"--clock", "2023-02-29 08:00:00"}, "--clock expects a real local time"},
      {{"--clock", "2026-12-22"}, "--clock expects a real local time"},
      {{"--mute=abc"}, "--mute is a switch and takes no value, got \"abc\""},
      {{"--fullscreen=false"}, "--fullscreen is a switch and takes no value"},
      {{"--demo", "--script", "a.txt"}, "--script and --demo cannot be used together"},
      {{"--bench-frames", "5", "--demo"}, "--bench-frames and --demo cannot be used together"},
      {{"--ads", "always"}, "--ads expects video, none, fail, skip or instant, got \"always\""},
      {{"--ads", "Video"}, "--ads expects video, none, fail, skip or instant"},
      {{"--ads"}, "--ads needs a value: --ads MODE"},
      {{"--ads", "skip", "--ads", "fail"}, "--ads is given more than once"},
      // Control characters are written out, so the complaint stays one line.
      {{"--seed", "1\n"},
       "--seed expects a whole number from 0 to 18446744073709551615, got \"1\\n\""},
      {{"--x\n\x1b"}, "unknown option \"--x\\n\\x1b\""},
  };
  for (const Case& bad : cases) {
    std::string joined;
    for (const std::string& argument : bad.Arguments) joined += argument + " ";
    const ParsedOptions parsed = Parse(bad.Arguments);
    EXPECT_EQ(parsed.Result, ParsedOptions::Outcome::Exit) << joined;
    EXPECT_EQ(parsed.ExitCode, 2) << joined;
    // Without a newline, find gives npos and this takes the whole output; the check of the
    // remainder below then fails on an empty string.
    const std::string first_line = parsed.Output.substr(0, parsed.Output.find('\n'));
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(first_line.rfind("boothill: " + bad.Complaint, 0), 0u)
        << joined << "gave: " << parsed.Output;
    // Compared in full, so the hint must be the only thing after the complaint: a second complaint
    // would fail here.
    EXPECT_EQ(parsed.Output.substr(first_line.size()),
              "\nboothill: run with --help to see the options\n")
        << joined;
  }
}

TEST(OptionsTest, HelpListsEveryOptionAndExitsWithZero) {
  for (const char* flag : {"--help", "-h"}) {
    const ParsedOptions parsed = Parse({"--seed", "abc", flag});  // help wins over a bad value
    EXPECT_EQ(parsed.Result, ParsedOptions::Outcome::Exit);
    EXPECT_EQ(parsed.ExitCode, 0);
    // The value words are part of the searched text, so renaming one in the help breaks this test.
    // The help writes WxH where the complaint about a bad size writes WIDTHxHEIGHT.
    for (const char* option :
         {"--data-dir DIR", "--seed N", "--size WxH", "--fullscreen", "--software", "--mute",
          "--frames N", "--video-driver NAME", "--clock TIME", "--script FILE", "--bench-frames N",
          "--demo", "--shots DIR", "--ads MODE", "--version", "--help"}) {
      EXPECT_NE(parsed.Output.find(option), std::string::npos) << option << "\n" << parsed.Output;
    }
    EXPECT_EQ(parsed.Output.back(), '\n');
  }
}

TEST(OptionsTest, VersionPrintsTheGameAndItsVersion) {
  const ParsedOptions parsed = Parse({"--version"});
  EXPECT_EQ(parsed.Result, ParsedOptions::Outcome::Exit);
  EXPECT_EQ(parsed.ExitCode, 0);
  // The macro must expand to a string literal, because the compiler joins it to its neighbours.
  EXPECT_EQ(parsed.Output, "Boothill Bonanza " BOOTHILL_VERSION "\n");
}

// The page's query: the options that make sense on a page, escaped as browsers send them.
TEST(OptionsTest, APageQueryGivesThePagesOptions) {
  // %3A decodes to a colon and "+" to a space, giving 2026-12-22T12:00:00 and "Title Screen". The
  // clock takes a T between date and time here, and a space on the command line above. "console"
  // is a word of the query that becomes the path /dev/stdout.
  const QueryOptions parsed = ParseQuery(
      "seed=5&clock=2026-12-22T12%3A00%3A00&ads=none&ledger=console&mute=1&scene=Title+Screen"
      "&bench-frames=60");
  EXPECT_TRUE(parsed.Complaints.empty());
  EXPECT_EQ(parsed.Values.Seed, 5u);
  ASSERT_TRUE(parsed.Values.Clock);
  EXPECT_EQ(parsed.Values.Clock->Hour, 12);
  EXPECT_EQ(parsed.Values.Ads, game::AdMode::None);
  EXPECT_EQ(parsed.Values.LedgerPath, "/dev/stdout");
  EXPECT_TRUE(parsed.Values.Mute);
  EXPECT_EQ(parsed.Values.Scene, "Title Screen");
  EXPECT_EQ(parsed.Values.BenchFrames, 60);
  EXPECT_FALSE(ParseQuery("mute=0").Values.Mute);
  EXPECT_TRUE(ParseQuery("").Complaints.empty());
}

// Whatever is wrong is said in one line each and left out; the rest still counts.
TEST(OptionsTest, APageQuerysBadPartsAreSaidAndIgnored) {
  // Some complaints leave out the "the page's query:" prefix, which is why they are searched for
  // anywhere in the message. In the last case %0a is decoded to a newline first and then written
  // out as \n.
  const struct {
    const char* Query;
    const char* Complaint;
  } cases[] = {
      {"seed=five", "the page's query: \"seed\" expects a whole number"},
      {"data-dir=/etc", "the page's query: \"data-dir\" is not an option of the page"},
      {"script=x.txt", "\"script\" is not an option of the page"},
      {"wibble=1", "\"wibble\" is not an option of the page"},
      {"ledger=/tmp/file", "\"ledger\" expects console, got \"/tmp/file\""},
      {"mute=yes", "\"mute\" expects 1 or 0"},
      {"clock=noon", "\"clock\" expects a real local time"},
      {"scene=%0aGame", "\"scene\" expects Splash, \"Title Screen\" or Game, got \"\\nGame\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Query);
    // The tail adds a good seed, an empty part between two ampersands and a bare switch. Exactly
    // one complaint may result, so "seed=five&seed=7&&mute" objects to "five" alone. After
    // "mute=yes" the bare mute still switches the sound off.
    const QueryOptions parsed = ParseQuery(std::string(c.Query) + "&seed=7&&mute");
    ASSERT_EQ(parsed.Complaints.size(), 1u);
    EXPECT_NE(parsed.Complaints[0].find(c.Complaint), std::string::npos) << parsed.Complaints[0];
    EXPECT_NE(parsed.Complaints[0].find("; it is ignored"), std::string::npos);
    EXPECT_TRUE(parsed.Values.Mute) << "a switch named alone is on";
    EXPECT_TRUE(parsed.Values.DataDir.empty());
    EXPECT_TRUE(parsed.Values.ScriptPath.empty());
  }
  // A refused value does not use up its option, so the later seed counts.
  EXPECT_EQ(ParseQuery("seed=five&seed=7").Values.Seed, 7u);
}

}  // namespace
}  // namespace app
