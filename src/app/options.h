// The game program's command line: what each option means and how a bad one is reported. The
// tools' command lines (app/tool_options.h) keep the first three rules too, through the same
// shared reading (app/command_line.h).
//
// Rules it keeps:
// - Parsing never exits or prints; it hands back what to print, where, and the exit code, so
//   the run loop decides and tests can read every message.
// - A bad argument is one line that names the option and what was wrong, then a hint to
//   --help, each line starting "boothill: "; exit code 2. --help and --version exit 0.
// - Each value option is given at most once and never with an empty value; a value that is
//   itself an option ("--seed --mute") counts as a missing value, not as a file name.
// - --script, --bench-frames, --demo and --history each drive the whole run, so at most one is
//   given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "engine/clock.h"
#include "services/video_ad_service.h"

namespace app {

struct Options {
  std::string DataDir;  // empty: the per-user preferences folder
  std::optional<uint64_t> Seed;
  int Width = 1280;
  int Height = 720;
  bool Fullscreen = false;
  bool Software = false;
  bool Mute = false;
  bool Verbose = false;           // the game's debug lines on standard error too
  std::optional<int64_t> Frames;  // run this many frames, then quit
  std::string VideoDriver;
  std::optional<engine::LocalDateTime> Clock;  // the local wall clock at start
  std::string ScriptPath;
  std::optional<int64_t> BenchFrames;
  bool Demo = false;
  std::string ShotsDir = "demo-shots";
  game::AdMode Ads = game::AdMode::Video;  // how the rewarded videos behave
  std::string LedgerPath;                  // where the balance journal is appended; empty: none
  std::string Scene;     // the scene to start on after the splash has loaded the state; empty: none
  bool History = false;  // print the saved spin history and exit (history_listing.h)

  // Runs meant to be repeatable step time in fixed 1/60 s frames whatever the real time, so a
  // slow machine (or a screenshot) does not change what happens.
  bool FixedSteps() const;
};

// Run with the values, or exit: 0 for --help and --version, 2 for any bad argument.
using ParsedOptions = ParsedCommandLine<Options>;

ParsedOptions ParseOptions(int argc, const char* const* argv);

// The options a page takes from its address's query (`?scene=Game&seed=5&mute=1`): seed, clock
// (also as "2026-12-22T12:00:00"), ads, scene, mute and verbose (1 or 0) and bench-frames, under
// the command line's names and rules, and ledger=console, the ledger's lines on standard output
// (the browser's console). A key of another option, an unknown key or a bad value is one complaint,
// in the command line's words, and is ignored: the game still starts.
struct QueryOptions {
  Options Values;
  std::vector<std::string> Complaints;
};
QueryOptions ParseQuery(std::string_view query);

}  // namespace app
