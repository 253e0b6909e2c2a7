// The real game binary on a machine with no display and no sound, as on a server or in a
// container: the runs that play by themselves keep off the player's saved game, and nothing
// but the game's own lines reaches the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "program_run.h"
#include "sqlite/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

using e2e::EnvChange;
using e2e::RunResult;

// Runs the game with these arguments (no shell in between) in an environment with no display
// and no sound server, changed further as given.
RunResult RunBare(const std::vector<std::string>& args, const std::vector<EnvChange>& env,
                  const fs::path& folder) {
  std::vector<EnvChange> all;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                           "XDG_RUNTIME_DIR", "PULSE_SERVER"}) {
    all.emplace_back(name, std::nullopt);
  }
  all.insert(all.end(), env.begin(), env.end());
  return e2e::RunProgram(args, all, folder);
}

// The lines of standard error that are not the game's own.
std::vector<std::string> StrayLines(const std::string& err) {
  std::vector<std::string> stray;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("boothill: ")) stray.push_back(line);
  }
  return stray;
}

std::vector<fs::path> SavedGamesUnder(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(folder, ignored);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename() == "state.db") found.push_back(it->path());
  }
  return found;
}

class DesktopRun : public e2e::FolderTest {};

TEST_F(DesktopRun, RunsThatPlayByThemselvesKeepOffThePlayersSave) {
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    bool SaysSo;  // the demo names its own save when it starts
  };
  const std::vector<Case> cases = {
      {"the demo that stands in for a display", {}, true},
      {"--demo", {"--demo"}, true},
      {"--bench-frames", {"--bench-frames", "60"}, false},
  };
  const fs::path home = folder_ / "home";
  const fs::path data_home = folder_ / "data-home";
  const fs::path temp = folder_ / "tmp";
  fs::create_directories(home);
  fs::create_directories(temp);
  // The player's own saved game, where SDL's preferences folder is (XDG_DATA_HOME first).
  const fs::path players = data_home / "Boothill" / "BoothillBonanza" / "state.db";
  fs::create_directories(players.parent_path());
  {
    engine::RecordingLog log;
    sqlite::SqliteStore store(players.string(), log);
    store.SetInt("Tickets", 777);
    store.Commit();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = {"--mute", "--seed", "4", "--shots",
                                     (folder_ / "shots").string()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const RunResult run = RunBare(
        args, {{"HOME", home.string()}, {"XDG_DATA_HOME", data_home.string()}, {"TMPDIR", temp}},
        folder_);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(SavedGamesUnder(home), std::vector<fs::path>{});
    EXPECT_EQ(SavedGamesUnder(data_home), std::vector<fs::path>{players});
    engine::RecordingLog log;
    EXPECT_EQ(sqlite::SqliteStore(players.string(), log).GetInt("Tickets", -1), 777);
    EXPECT_TRUE(fs::is_empty(temp)) << "the run's own save was left behind";
    const std::string said = "boothill: the demo plays on a fresh saved game in " + temp.string();
    EXPECT_EQ(run.Err.find(said) != std::string::npos, c.SaysSo) << run.Err;
    EXPECT_EQ(StrayLines(run.Err), std::vector<std::string>{});
  }
}

// Every line on standard error is the game's, whatever sound driver is asked for: where none
// can open, the game says so once and the sound libraries are never left to complain. A bad
// option's complaint and its hint are the game's lines too.
TEST_F(DesktopRun, WithoutDisplayOrSoundEveryLineIsTheGames) {
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::optional<std::string> AudioDriver;
    bool NeedsNoSoundCard;  // only a machine without one can show the driver failing
    int ExitCode = 0;
  };
  const std::vector<Case> cases = {
      {"played with no display at all", {}, std::nullopt, true},
      {"ALSA asked for", {"--frames", "30"}, "alsa", true},
      {"PulseAudio asked for", {"--frames", "30"}, "pulseaudio", true},
      {"PipeWire, then ALSA", {"--frames", "30"}, "pipewire,alsa", true},
      {"SDL's dummy sound", {"--frames", "30"}, "dummy", false},
      {"muted", {"--frames", "30", "--mute"}, std::nullopt, false},
      {"a bad option", {"--frames", "0"}, std::nullopt, false, 2},
  };
  const bool sound_card = fs::exists("/dev/snd");
  int ran = 0;
  for (const Case& c : cases) {
    if (c.NeedsNoSoundCard && sound_card) continue;
    SCOPED_TRACE(c.Name);
    ++ran;
    std::vector<std::string> args = {"--data-dir", (folder_ / "data").string(), "--shots",
                                     (folder_ / "shots").string()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    std::vector<EnvChange> env = {{"HOME", folder_.string()}};
    if (c.AudioDriver) env.emplace_back("SDL_AUDIODRIVER", *c.AudioDriver);
    const RunResult run = RunBare(args, env, folder_);
    ASSERT_EQ(run.ExitCode, c.ExitCode) << run.Err;
    // SDL's dummy driver opens like a sound card: nothing to say then.
    if (c.AudioDriver != "dummy") {
      EXPECT_FALSE(run.Err.empty()) << "the game says nothing of the sound it cannot play";
    }
    EXPECT_EQ(StrayLines(run.Err), std::vector<std::string>{}) << run.Err;
  }
  EXPECT_GE(ran, 2);
}

}  // namespace
