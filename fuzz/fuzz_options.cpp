// fuzz_options: any bytes as a command line for app::ParseOptions, split into arguments at NUL
// bytes (as the kernel hands them over) after the program's name.
//
// It must never abort, throw or leak, whatever CLI11 makes of the words, and it keeps the
// promises of options.h: a rejection is exit code 2 and exactly two lines, the first naming an
// option or the argument at fault, the second the hint to --help, both "boothill: "; --help and
// --version exit 0 with text; a run's values are in their ranges (a window from 320x180 to
// 7680x4320, frame counts of one or more, a scene the game has, one run mode at most).
//
//   make fuzz                      # every target, FUZZ_SECONDS each
//   build/fuzz/bin/fuzz_options -dict=fuzz/fuzz_options.dict build/fuzz/corpus/fuzz_options
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/options.h"
#include "fuzz_check.h"

namespace {

using fuzz::Expect;

constexpr std::string_view kHint = "boothill: run with --help to see the options\n";
constexpr std::array<std::string_view, 18> kOptionNames = {
    "--data-dir", "--seed",  "--size",   "--fullscreen", "--software",     "--mute",
    "--frames",   "--clock", "--script", "--demo",       "--video-driver", "--shots",
    "--ads",      "--scene", "--help",   "--version",    "--bench-frames", "--ledger"};

// The complaint quotes the argument at fault or names one of ours (a switch given a value, two
// run modes together); CLI11's own messages name the option too.
bool NamesTheFault(std::string_view complaint, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (complaint.find(app::Quoted(argument)) != std::string_view::npos) return true;
  }
  for (const std::string_view option : kOptionNames) {
    if (complaint.find(option) != std::string_view::npos) return true;
  }
  return false;
}

void CheckRejection(const std::string& output, const std::vector<std::string>& arguments) {
  Expect(output.starts_with("boothill: ") && output.ends_with(kHint),
         "a rejection is the complaint, then the hint, each \"boothill: \"");
  const std::string_view complaint =
      std::string_view(output).substr(0, output.size() - kHint.size());
  Expect(complaint.size() > 11 && complaint.find('\n') == complaint.size() - 1,
         "a rejection's complaint is one line");
  Expect(NamesTheFault(complaint, arguments), "a rejection names the option at fault");
}

void CheckRun(const app::Options& values) {
  Expect(values.Width >= 320 && values.Width <= 7680, "a width of 320 to 7680");
  Expect(values.Height >= 180 && values.Height <= 4320, "a height of 180 to 4320");
  Expect(!values.Frames || *values.Frames >= 1, "--frames of one or more");
  Expect(!values.BenchFrames || *values.BenchFrames >= 1, "--bench-frames of one or more");
  const int modes = !values.ScriptPath.empty() + values.BenchFrames.has_value() + values.Demo;
  Expect(modes <= 1, "one run mode at most");
  Expect(values.Scene.empty() || values.Scene == "Splash" || values.Scene == "Title Screen" ||
             values.Scene == "Game",
         "a scene the game has");
  Expect(!game::AdModeName(values.Ads).empty(), "an ad mode the game has");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= line.size();) {
    const size_t end = std::min(line.find('\0', start), line.size());
    arguments.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
  if (size == 0) arguments.clear();  // the bare program, no empty argument after it

  std::vector<const char*> argv = {"boothill"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const app::ParsedOptions parsed =
      app::ParseOptions(static_cast<int>(argv.size() - 1), argv.data());

  if (parsed.Result == app::ParsedOptions::Outcome::Run) {
    Expect(parsed.ExitCode == 0 && parsed.Output.empty(), "a run has nothing to print");
    CheckRun(parsed.Values);
  } else if (parsed.ExitCode == 0) {
    Expect(!parsed.Output.empty() && parsed.Output.back() == '\n', "help or version, a whole line");
  } else {
    Expect(parsed.ExitCode == 2, "a bad argument is exit code 2");
    CheckRejection(parsed.Output, arguments);
  }
  return 0;
}
