// Runs the real game binary for the end-to-end tests: no shell in between, its standard output
// and error caught in files of a folder, its environment changed as a test says.
#pragma once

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

namespace e2e {

namespace fs = std::filesystem;

struct RunResult {
  int ExitCode = -1;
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

// Starts the game with these arguments, its output in `folder`/stdout.txt and stderr.txt;
// returns its process id at once.
// `in_child` runs in the new process just before the game starts (limits, signal dispositions).
inline pid_t StartProgram(const std::vector<std::string>& args, const std::vector<EnvChange>& env,
                          const fs::path& folder, void (*in_child)() = nullptr) {
  const fs::path out = folder / "stdout.txt";
  const fs::path err = folder / "stderr.txt";
  std::vector<std::string> all = {BOOTHILL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    if (in_child != nullptr) in_child();
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Waits for a started run to end and collects what it said; exit code -1 when a signal ended it.
inline RunResult WaitForProgram(pid_t child, const fs::path& folder) {
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(folder / "stdout.txt"),
          ReadAll(folder / "stderr.txt")};
}

// Runs the game with these arguments to its end, its output in `folder`.
inline RunResult RunProgram(const std::vector<std::string>& args, const std::vector<EnvChange>& env,
                            const fs::path& folder) {
  return WaitForProgram(StartProgram(args, env, folder), folder);
}

// A test with a folder of its own for the run's files, kept when the test fails so its output
// and screenshots can be looked at.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("boothill-e2e-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder_);
  }

  fs::path folder_;
};

}  // namespace e2e
