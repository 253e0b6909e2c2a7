// The game program as a player meets it: the real `boothill` beside this benchmark in bin/,
// spawned with SDL's dummy sound (or muted), on SDL's offscreen driver unless said otherwise.
//
// - FirstFrame: a 1280x720 run of --bench-frames 1, timed from the spawn to the process gone
//   (the run ends at its first frame); `first_frame_ms` is the game's own "first frame
//   presented N ms after start". Of the splash, the first screen a player sees, and of the
//   machine, the scene the frame benchmark starts on. Once with an empty XDG_CACHE_HOME each
//   time, once with one a previous run filled.
// - Close: the time from SIGTERM to the process gone, once the scene has loaded (live play,
//   1280x720), and while the machine's scene is loading at 3840x2160 (its art workers started).
// - WindowClose: the time from a window manager's close to the process gone, once the scene has
//   loaded (live play, 1280x720), on SDL's x11 driver in an Xvfb of the benchmark's own. There is
//   no window manager there: the benchmark sends the game's window the message a close button
//   sends (WM_DELETE_WINDOW). Skipped where Xvfb is not installed.
// Each figure is a run of its own, repeated; min, median and max are reported.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

// ---------------------------------------------------------------------------------------------

// Waits for the run to end, as Reap, but at most `limit`: a run still going then is killed.
std::optional<int> ReapWithin(pid_t pid, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::optional<fs::path> FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / program;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// An Xvfb of the benchmark's own, on the first free display number (Xvfb finds it and tells it
// through -displayfd), with a connection to it; stopped when this goes.
class VirtualDisplay {
 public:
  // Null when Xvfb could not be started or connected to.
  static std::unique_ptr<VirtualDisplay> Start(const fs::path& xvfb) {
    int told[2];
    if (pipe(told) != 0) return nullptr;
    auto display = std::make_unique<VirtualDisplay>();
    display->server_ = fork();
    if (display->server_ == 0) {
      close(told[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(told[1]);
      execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(told[1]);
    std::string number;
    char c = 0;
    while (read(told[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(told[0]);
    if (display->server_ < 0 || number.empty()) return nullptr;
    display->name_ = ":" + number;
    // A window listed may be gone by the time it is asked about (SDL makes short-lived ones
    // while it probes OpenGL): that is no reason to end the benchmark, as Xlib's default would.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display->connection_ = XOpenDisplay(display->name_.c_str());
    if (display->connection_ == nullptr) return nullptr;
    return display;
  }
  VirtualDisplay() = default;
  ~VirtualDisplay() {
    if (connection_ != nullptr) XCloseDisplay(connection_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }

  // Whether a top-level window of this process came within the limit.
  bool WaitForWindowOf(pid_t pid, std::chrono::milliseconds limit) const {
    const Clock::time_point deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (WindowOf(pid)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The top-level window whose _NET_WM_PID is this process's, now. With no window manager it is
  // a child of the root itself.
  std::optional<::Window> WindowOf(pid_t pid) const {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children,
                   &count) == 0) {
      return std::nullopt;
    }
    std::optional<::Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (PidOf(children[i]) == pid) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // What a window manager's close button sends: the window is asked to close, not destroyed.
  void AskToClose(::Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection_, window, False, NoEventMask, &event);
    XFlush(connection_);
  }

 private:
  std::optional<pid_t> PidOf(::Window window) const {
    const Atom net_wm_pid = XInternAtom(connection_, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::optional<pid_t> pid;
    if (XGetWindowProperty(connection_, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &left, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 1) {
      pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return pid;
  }

  pid_t server_ = -1;
  std::string name_;
  Display* connection_ = nullptr;
};

// The window manager's close to the process gone, on the x11 driver, once the scene has loaded.
// A window close the game misses would otherwise hang the benchmark: it waits this long at most.
void BM_WindowClose(benchmark::State& state) {
  constexpr std::chrono::seconds kLongestWait{10};
  const bool sound = state.range(0) != 0;
  const std::optional<fs::path> xvfb = FindOnPath("Xvfb");
  if (!xvfb) {
    state.SkipWithError("Xvfb is not installed (Debian's xvfb; scripts/setup installs it)");
    return;
  }
  const std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start(*xvfb);
  if (!display) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const Scratch scratch("window-close");
  std::vector<std::string> args = {
      "--video-driver", "x11",  "--size",     "1280x720",
      "--scene",        "Game", "--data-dir", (scratch.Path() / "data").string()};
  if (!sound) args.push_back("--mute");
  const std::vector<std::pair<std::string, std::string>> env = {
      {"DISPLAY", display->Name()},
      {"SDL_AUDIODRIVER", "dummy"},
      {"XDG_CACHE_HOME", (scratch.Path() / "cache").string()}};
  for (auto _ : state) {
    scratch.Empty();
    const Spawned run = Spawn(args, env, scratch.Path() / "out.txt");
    if (!display->WaitForWindowOf(run.Pid, kLongestWait)) {
      ReapWithin(run.Pid, std::chrono::seconds(0));
      state.SkipWithError("the game's window did not appear");
      break;
    }
    // As in BM_Close: the scene has loaded well within this, its art drawn and on screen.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The window is looked for again: SDL makes it anew when it gives it an OpenGL renderer, so
    // the first one seen may be gone.
    const std::optional<::Window> window = display->WindowOf(run.Pid);
    const Clock::time_point closed = Clock::now();
    if (window) display->AskToClose(*window);
    const std::optional<int> code = ReapWithin(run.Pid, kLongestWait);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - closed).count());
    if (!window || code != 0) {
      state.SkipWithError("the run did not end cleanly on its window's close");
      break;
    }
  }
}
BENCHMARK(BM_WindowClose)
    ->ArgNames({"sound"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->Apply(AddMinMax);

}  // namespace

BENCHMARK_MAIN();
