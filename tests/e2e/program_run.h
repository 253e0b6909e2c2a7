// Runs the real game binary for the end-to-end tests: no shell in between, its standard output
// and error caught in files of a folder, its environment changed as a test says.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rules/line_evaluation.h"
#include "scenes/tuning.h"

namespace e2e {

namespace fs = std::filesystem;

struct RunResult {
  int ExitCode = -1;  // -1 when the run did not exit by itself (a signal ended it)
  int Signal = 0;     // the signal that ended it, 0 when it exited by itself
  std::string Out;
  std::string Err;
};

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A variable to set, or (with no value) to remove, in the game's environment.
using EnvChange = std::pair<std::string, std::optional<std::string>>;

// A run of the game under way. One that is never waited for is killed when this goes, so a
// test that fails half-way leaves nothing running.
class RunningProgram {
 public:
  RunningProgram(pid_t child, fs::path folder) : child_(child), folder_(std::move(folder)) {}
  RunningProgram(RunningProgram&& other) noexcept
      : child_(std::exchange(other.child_, 0)),
        folder_(std::move(other.folder_)),
        ended_(other.ended_),
        status_(other.status_) {}
  RunningProgram& operator=(RunningProgram&&) = delete;
  ~RunningProgram() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }

  pid_t Pid() const { return child_; }

  // Whether the run has ended, without waiting for it.
  bool Ended() {
    if (child_ <= 0 || ended_) return true;
    ended_ = waitpid(child_, &status_, WNOHANG) == child_;
    return ended_;
  }

  // Waits for the run to end; one still going after `limit` is killed, and fails the test.
  RunResult Wait(std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    if (!ended_ && child_ > 0) {
      if (limit) {
        const auto deadline = std::chrono::steady_clock::now() + *limit;
        while (!Ended() && std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!ended_) {
          ADD_FAILURE() << "the game was still running after " << limit->count() << " ms";
          kill(child_, SIGKILL);
        }
      }
      if (!ended_) waitpid(child_, &status_, 0);
    }
    child_ = 0;
    ended_ = true;
    return {WIFEXITED(status_) ? WEXITSTATUS(status_) : -1,
            WIFSIGNALED(status_) ? WTERMSIG(status_) : 0, ReadAll(folder_ / "stdout.txt"),
            ReadAll(folder_ / "stderr.txt")};
  }

 private:
  pid_t child_;
  fs::path folder_;
  bool ended_ = false;
  int status_ = 0;
};

// What a window of stops pays on its five lines at a bet per line, by the machine as tuned.
inline int64_t WindowWin(const std::array<int, 3>& stops, int bet) {
  const game::PayRules rules{.PayTableWins = game::tuning::PayTableWins,
                             .WildAmount = game::tuning::WildAmount,
                             .Bet = bet};
  const game::ReelWindow window{{&game::kStripA, &game::kStripA, &game::kStripB}, stops};
  int64_t won = 0;
  for (const game::LineOutcome& line : game::EvaluateWindow(window, rules)) won += line.Amount;
  return won;
}

// A point where a script's run waits for the test: the script takes a screenshot into this
// named pipe, and the game cannot open it until the test opens the other end. So a test can
// act while the game is held before that step, and knows it has got past it once Pass() returns.
class ScriptStop {
 public:
  explicit ScriptStop(fs::path path) : path_(std::move(path)) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
  }
  ~ScriptStop() { unlink(path_.c_str()); }
  ScriptStop(const ScriptStop&) = delete;
  ScriptStop& operator=(const ScriptStop&) = delete;

  // The line of a script that stops there.
  std::string Step() const { return "screenshot " + path_.string() + "\n"; }

  // Lets `run` take its screenshot and waits until it has: false if the run ended without it,
  // or had not come and gone within `limit`.
  bool Pass(RunningProgram& run, std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
    // Opened without waiting; the game's side opens once this one is there. Until a writer has
    // come, the pipe reports nothing; once it has gone again, it reports the hang-up.
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool passed = false;
    while (!passed && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 50) > 0) {
        char buffer[65536];
        passed = read(fd, buffer, sizeof buffer) == 0 && (ready.revents & POLLHUP) != 0;
      } else if (run.Ended()) {
        break;
      }
    }
    close(fd);
    return passed;
  }

 private:
  fs::path path_;
};

// Starts the game with these arguments, its output in `folder`/stdout.txt and stderr.txt. It
// starts with the signals a terminal's shell gives a program (default actions, none blocked),
// whatever this test was started with: ctest or a CI script run in the background may ignore
// SIGINT or SIGHUP, and a game started so would take no notice of them.
// Its cache is `folder`/cache (XDG_CACHE_HOME), never the machine's own, unless `env` says
// otherwise.
// `in_child` runs in the new process just before the game starts (limits, say).
inline RunningProgram StartProgram(const std::vector<std::string>& args,
                                   const std::vector<EnvChange>& env, const fs::path& folder,
                                   void (*in_child)() = nullptr) {
  const fs::path out = folder / "stdout.txt";
  const fs::path err = folder / "stderr.txt";
  const fs::path cache = fs::absolute(folder) / "cache";
  std::vector<std::string> all = {BOOTHILL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    for (const int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGXFSZ}) {
      signal(signal_number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (in_child != nullptr) in_child();
    execv(argv[0], argv.data());
    _exit(127);
  }
  return RunningProgram(child, folder);
}

// A FIFO the game writes into (a screenshot, say), made and opened for reading before the game
// opens it, so that the game's open never waits and nothing it writes is missed. The game
// cannot get past its write until the test reads what it wrote. (A ScriptStop holds the game at
// its open instead, and keeps nothing of what it writes.)
class FifoReader {
 public:
  explicit FifoReader(const fs::path& path) {
    if (mkfifo(path.c_str(), 0600) == 0)
      fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() {
    if (fd_ >= 0) close(fd_);
  }

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // Reads until the game has written and closed the FIFO, keeping what came in `into` if
  // given. False when the run ended before, or had not done so within half a minute.
  bool ReadToEnd(RunningProgram& run, std::string* into = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<char> buffer(1 << 16);
    while (fd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
      const ssize_t got = read(fd_, buffer.data(), buffer.size());
      if (got > 0) {
        started_ = true;
        if (into != nullptr) into->append(buffer.data(), static_cast<std::size_t>(got));
        continue;
      }
      // Nothing read: the game has not opened the FIFO yet (0 before anything came), has not
      // written since (EAGAIN), or has closed it (0 after what it wrote).
      if (got == 0 && started_) return true;
      if (got < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (run.Ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  int fd_ = -1;
  bool started_ = false;
};

// Runs the game with these arguments to its end, its output in `folder`/stdout.txt and
// stderr.txt.
inline RunResult RunProgram(const std::vector<std::string>& args, const std::vector<EnvChange>& env,
                            const fs::path& folder) {
  return StartProgram(args, env, folder).Wait();
}

// A test with a folder of its own for the run's files, kept when the test fails so its output
// and screenshots can be looked at.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a '/': one folder all the same, or its parent stays.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder_ = fs::temp_directory_path() / ("boothill-e2e-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder_);
  }

  fs::path folder_;
};

}  // namespace e2e
