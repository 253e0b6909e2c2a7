#include "sdl/host_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sdl {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The most the check may take: xdg-mime is a shell script that asks the desktop, and a desktop
// that does not answer must not keep the link's worker for good.
constexpr auto kLongestCheck = std::chrono::seconds(3);
// How long closing the game waits for a link still being opened before leaving it be.
constexpr double kLongestWaitAtExit = 0.5;

// The scheme of a link, in lower case ("market", "https"); empty when it has none.
std::string SchemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == 0 || colon == std::string_view::npos) return {};
  std::string scheme;
  for (const char c : url.substr(0, colon)) {
    const auto byte = static_cast<unsigned char>(c);
    const bool fits =
        std::isalpha(byte) != 0 ||
        (!scheme.empty() && (std::isdigit(byte) != 0 || c == '+' || c == '-' || c == '.'));
    if (!fits) return {};
    scheme.push_back(static_cast<char>(std::tolower(byte)));
  }
  return scheme;
}

// An executable file of that name in a folder of PATH, as execlp would find it.
bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  const std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string_view folder = folders.substr(start, end - start);
    start = end + 1;
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? std::string_view(".") : folder) / program;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored) &&
        access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
    text.pop_back();
  }
  std::size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])) != 0) {
    ++first;
  }
  return text.substr(first);
}

// What `xdg-mime query default x-scheme-handler/SCHEME` names: the desktop file of the program
// that opens such links, or nothing. Its complaints go to /dev/null, not to the player.
std::string DefaultHandler(const std::string& scheme) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string kind = "x-scheme-handler/" + scheme;
  std::string program = "xdg-mime";
  std::string query = "query";
  std::string which = "default";
  std::vector<char*> argv = {program.data(), query.data(), which.data(), kind.data(), nullptr};
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return {};
  }

  std::string answer;
  const SteadyClock::time_point deadline = SteadyClock::now() + kLongestCheck;
  bool finished = false;
  while (!finished) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) break;
    pollfd reading{.fd = pipe_ends[0], .events = POLLIN, .revents = 0};
    if (poll(&reading, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) {
      answer.append(buffer, static_cast<std::size_t>(got));
    } else {
      finished = true;  // the end of its output (or a failed read: nothing more will come)
    }
  }
  close(pipe_ends[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return Trimmed(std::move(answer));
}

// Opens the link when the desktop can, or says in one line why it cannot.
bool OpenLink(const std::string& link, const std::function<void(const std::string&)>& report) {
  const std::string scheme = SchemeOf(link);
  if (scheme.empty()) {
    report("cannot open " + link + ": it is not a link");
    return false;
  }
  if (!OnPath("xdg-open")) {
    report("cannot open " + link + ": there is no xdg-open here to open links with");
    return false;
  }
  if (DefaultHandler(scheme).empty()) {
    report("cannot open " + link + ": no program here opens " + scheme + ": links");
    return false;
  }
  if (SDL_OpenURL(link.c_str()) != 0) {
    report("could not open " + link + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace

struct HostPlatform::Opening {
  std::mutex Guard;
  std::condition_variable Done;
  bool Busy = false;
  engine::DebugLog* Log = nullptr;  // null once the platform has gone
  // Answers whose request has been settled, waiting for the game's thread.
  std::vector<std::pair<engine::Platform::LinkAnswer, bool>> Answers;

  void Report(const std::string& line) {
    const std::lock_guard lock(Guard);
    if (Log != nullptr) Log->Log(line);
  }
};

HostPlatform::HostPlatform(std::string version, engine::DebugLog& log)
    : version_(std::move(version)), opening_(std::make_shared<Opening>()) {
  opening_->Log = &log;
}

HostPlatform::~HostPlatform() {
  FinishOpening(kLongestWaitAtExit);
  const std::lock_guard lock(opening_->Guard);
  opening_->Log = nullptr;
}

void HostPlatform::OpenFirstLink(std::vector<std::string> links, LinkAnswer answer) {
  {
    const std::lock_guard lock(opening_->Guard);
    if (opening_->Busy) return;
    opening_->Busy = true;
  }
  // The worker owns copies of all it uses, so it may finish after the game has closed.
  std::thread([opening = opening_, links = std::move(links), answer = std::move(answer)] {
    bool opened = false;
    for (const std::string& link : links) {
      opened = OpenLink(link, [&opening](const std::string& line) { opening->Report(line); });
      if (opened) break;
    }
    {
      const std::lock_guard lock(opening->Guard);
      opening->Busy = false;
      if (answer) opening->Answers.emplace_back(answer, opened);
    }
    opening->Done.notify_all();
  }).detach();
}

void HostPlatform::AnswerLinks() {
  std::vector<std::pair<LinkAnswer, bool>> due;
  {
    const std::lock_guard lock(opening_->Guard);
    if (opening_->Answers.empty()) return;
    due.swap(opening_->Answers);
  }
  for (auto& [answer, opened] : due) answer(opened);
}

bool HostPlatform::FinishOpening(double seconds) {
  std::unique_lock lock(opening_->Guard);
  return opening_->Done.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [this] { return !opening_->Busy; });
}

void HostPlatform::SetBusyIndicator(bool busy) {
  static SDL_Cursor* const kWait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  static SDL_Cursor* const kArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_SetCursor(busy ? kWait : kArrow);
}

}  // namespace sdl
