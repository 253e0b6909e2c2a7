// The game program as a player meets it: the real `boothill` beside this benchmark in bin/,
// spawned on SDL's offscreen driver with SDL's dummy sound (or muted).
//
// - FirstFrame: a 1280x720 run of --bench-frames 1, timed from the spawn to the process gone
//   (the run ends at its first frame); `first_frame_ms` is the game's own "first frame
//   presented N ms after start". Of the splash, the first screen a player sees, and of the
//   machine, the scene the frame benchmark starts on. Once with an empty XDG_CACHE_HOME each
//   time, once with one a previous run filled.
// - Close: the time from SIGTERM to the process gone, once the scene has loaded (live play,
//   1280x720), and while the machine's scene is loading at 3840x2160 (its art workers started).
// Each figure is a run of its own, repeated; min, median and max are reported.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "min_max.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 7;

fs::path GameBinary() {
  return fs::read_symlink("/proc/self/exe").parent_path() / "boothill";
}

// A folder of the benchmark's own under the system's temporary folder, removed at the end.
class Scratch {
 public:
  explicit Scratch(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("boothill-bench-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& Path() const { return path_; }
  void Empty() const {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }

 private:
  fs::path path_;
};

struct Spawned {
  pid_t Pid = -1;
  Clock::time_point Start;
};

// The game with these arguments and environment additions, its standard output in `out`.
Spawned Spawn(const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, std::string>>& env, const fs::path& out) {
  std::vector<std::string> all = {GameBinary().string()};
  all.insert(all.end(), args.begin(), args.end());
  Spawned spawned{.Start = Clock::now()};
  spawned.Pid = fork();
  if (spawned.Pid == 0) {
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return spawned;
}

// Waits for the run to end; its exit code, or nothing when a signal ended it.
std::optional<int> Reap(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::optional<double> FirstFrameMs(const fs::path& out) {
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  const std::string said = text.str();
  constexpr std::string_view kSays = "first frame presented ";
  const std::size_t at = said.find(kSays);
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(said.c_str() + at + kSays.size(), nullptr);
}

int ThreadCount(pid_t pid) {
  std::error_code failed;
  int count = 0;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", failed), end;
       !failed && it != end; it.increment(failed)) {
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------

enum class Cache { Empty, Filled };

void BM_FirstFrame(benchmark::State& state) {
  const auto cache = static_cast<Cache>(state.range(0));
  const bool machine = state.range(1) != 0;
  const Scratch scratch(cache == Cache::Empty ? "first-empty" : "first-filled");
  const fs::path cache_home = scratch.Path() / "cache";
  const fs::path out = scratch.Path() / "out.txt";
  const std::vector<std::string> args = {
      "--video-driver", "offscreen", "--size",  "1280x720",
      "--bench-frames", "1",         "--scene", machine ? "Game" : "Splash"};
  const std::vector<std::pair<std::string, std::string>> env = {
      {"SDL_AUDIODRIVER", "dummy"}, {"XDG_CACHE_HOME", cache_home.string()}};
  fs::create_directories(cache_home);
  if (cache == Cache::Filled) Reap(Spawn(args, env, out).Pid);
  double first_frame = 0.0;
  for (auto _ : state) {
    if (cache == Cache::Empty) {
      fs::remove_all(cache_home);
      fs::create_directories(cache_home);
    }
    const Spawned run = Spawn(args, env, out);
    const std::optional<int> code = Reap(run.Pid);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - run.Start).count());
    const std::optional<double> reported = FirstFrameMs(out);
    if (code != 0 || !reported) {
      state.SkipWithError("the run failed or did not report its first frame");
      break;
    }
    first_frame = *reported;
  }
  state.counters["first_frame_ms"] = first_frame;
}
BENCHMARK(BM_FirstFrame)
    ->ArgNames({"filled_cache", "machine"})
    ->ArgsProduct({{static_cast<int>(Cache::Empty), static_cast<int>(Cache::Filled)}, {0, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->Apply(AddMinMax);

enum class Moment { SceneLoaded, Loading4k };

// SIGTERM to the process gone.
void BM_Close(benchmark::State& state) {
  const auto moment = static_cast<Moment>(state.range(0));
  const bool sound = state.range(1) != 0;
  const Scratch scratch("close");
  std::vector<std::string> args = {"--video-driver", "offscreen",
                                   "--scene",        "Game",
                                   "--data-dir",     (scratch.Path() / "data").string()};
  if (!sound) args.push_back("--mute");
  args.push_back("--size");
  args.push_back(moment == Moment::Loading4k ? "3840x2160" : "1280x720");
  const std::vector<std::pair<std::string, std::string>> env = {
      {"SDL_AUDIODRIVER", "dummy"}, {"XDG_CACHE_HOME", (scratch.Path() / "cache").string()}};
  // The main thread (and with sound SDL's, and the bank's own until it is made), then the art
  // workers, which start with the scene's first frame.
  const int loading_threads = sound ? 4 : 3;
  for (auto _ : state) {
    scratch.Empty();
    const Spawned run = Spawn(args, env, scratch.Path() / "out.txt");
    if (moment == Moment::SceneLoaded) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    } else {
      while (ThreadCount(run.Pid) < loading_threads && ThreadCount(run.Pid) > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    const Clock::time_point closed = Clock::now();
    kill(run.Pid, SIGTERM);
    const std::optional<int> code = Reap(run.Pid);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - closed).count());
    if (code != 0) {
      state.SkipWithError("the run did not end cleanly");
      break;
    }
  }
}
BENCHMARK(BM_Close)
    ->ArgNames({"loading_4k", "sound"})
    ->Args({static_cast<int>(Moment::SceneLoaded), 0})
    ->Args({static_cast<int>(Moment::SceneLoaded), 1})
    ->Args({static_cast<int>(Moment::Loading4k), 0})
    ->Args({static_cast<int>(Moment::Loading4k), 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->Apply(AddMinMax);

}  // namespace

BENCHMARK_MAIN();
