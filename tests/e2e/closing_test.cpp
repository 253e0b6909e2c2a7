// Closing the game from outside it. While the machine's scene is still loading at 3840x2160,
// its art being rasterised by the workers: the run still saves everything a run closed after
// its load saves, ends with exit code 0 and its final line, and says nothing of the art it gave
// up waiting for. By SIGQUIT in the middle of a count: the same close as SIGTERM's. By signals
// that land while a screenshot is being written: the picture arrives whole and the run ends as
// they ask. And a run under a file-size limit is not killed by it: its saves fail as
// on a full disk, and it ends saying so.
#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

// Every key of the save with its value as text; "integrity" holds SQLite's verdict.
std::map<std::string, std::string> SavedValues(const fs::path& file) {
  std::map<std::string, std::string> values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return values;
  }
  const auto each_row = [db](const char* sql, auto take) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(stmt) == SQLITE_ROW) take(stmt);
    sqlite3_finalize(stmt);
  };
  const auto text = [](sqlite3_stmt* stmt, int column) {
    const unsigned char* value = sqlite3_column_text(stmt, column);
    return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
  };
  each_row("PRAGMA integrity_check",
           [&](sqlite3_stmt* stmt) { values["integrity"] = text(stmt, 0); });
  each_row("SELECT key, value FROM kv",
           [&](sqlite3_stmt* stmt) { values[text(stmt, 0)] = text(stmt, 1); });
  sqlite3_close(db);
  return values;
}

// How many threads the process runs now; 0 once it is gone.
int ThreadCount(pid_t pid) {
  DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (tasks == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A run that dumps core fails its test, and its core file would only be left lying about.
void NoCoreDump() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// No file may grow past 2 KiB (ulimit -f 2), with SIGXFSZ at the default action a shell leaves
// it at, which ends the process: the run's output fits, but the save's journal does not.
void TwoKibibytesAFile() {
  const rlimit small{2048, 2048};
  setrlimit(RLIMIT_FSIZE, &small);
}

// The call the game's main thread waits in, as the kernel gives it: the call's number, then its
// arguments ("1 0x12 0x7f3a2c0 0x7a120 ..."), or "running".
std::string MainThreadCall(pid_t pid) {
  std::string call;
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::getline(in, call);
  return call;
}

bool IsWrite(const std::string& call) {
  return call.starts_with(std::to_string(SYS_write) + " ");
}

// How many bytes wait in the pipe to be read.
int WaitingInPipe(int fd) {
  int bytes = 0;
  return ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : 0;
}

class Closing : public e2e::FolderTest {
 protected:
  std::vector<std::string> LoadingRun(const fs::path& data, const fs::path& script) const {
    return {
        "--scene",     "Game",     "--size",       "3840x2160", "--video-driver",      "offscreen",
        "--mute",      "--seed",   "11",           "--clock",   "2026-12-24 09:00:00", "--data-dir",
        data.string(), "--script", script.string()};
  }
  // A muted run of the machine on the offscreen driver, with these arguments after.
  static std::vector<std::string> MachineRun(const fs::path& data,
                                             const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--scene", "Game",       "--video-driver", "offscreen",
                                     "--mute",  "--data-dir", data.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  fs::path WriteScript(const std::string& name, const std::string& text) const {
    const fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(Closing, ClosedWhileTheSceneLoadsTheRunSavesEverythingAndEndsCleanly) {
  // What a run closed once its scene has loaded and played a while leaves.
  const fs::path loaded = folder_ / "loaded";
  const e2e::RunResult reference =
      e2e::RunProgram(LoadingRun(loaded, WriteScript("loaded.txt", "wait 1\nquit\n")), {}, folder_);
  ASSERT_EQ(reference.ExitCode, 0) << reference.Err;
  const std::map<std::string, std::string> expected = SavedValues(loaded / "state.db");
  ASSERT_EQ(expected.at("integrity"), "ok");
  ASSERT_EQ(expected.at("Tickets"), "50000");

  // The art workers start with the scene's first frame, which waits for its art: the close
  // comes while it does (or, on a machine quick enough, just after).
  const fs::path closed = folder_ / "closed";
  e2e::RunningProgram run =
      e2e::StartProgram(LoadingRun(closed, WriteScript("forever.txt", "wait 3600\n")), {}, folder_);
  constexpr int kMainAndTwoWorkers = 3;
  while (!run.Ended() && ThreadCount(run.Pid()) < kMainAndTwoWorkers) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(kill(run.Pid(), SIGTERM), 0);
  const e2e::RunResult result = run.Wait();

  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Out, "Boothill Bonanza: balance 50000 tickets\n");
  EXPECT_EQ(LinesOf(result.Err),
            std::vector<std::string>{"boothill: muted: the game plays silent"});
  const std::map<std::string, std::string> saved = SavedValues(closed / "state.db");
  EXPECT_EQ(saved, expected);
}

// SDL turns SIGTERM and SIGINT into its quit event; SIGQUIT (Ctrl+\\ in the terminal) closes the
// game the same way, even in the middle of a spin's balance count: the spin is settled and the
// finished count saved, exit code 0. The run stops at a screenshot written into a FIFO a tenth
// of a second after the press, inside the one-second charge, and gets its signal once the test
// has read the picture.
TEST_F(Closing, SigquitMidCountSettlesTheSpinSavesAndEndsCleanly) {
  const fs::path data = folder_ / "data";
  const fs::path fifo = folder_ / "spinning.png";
  e2e::FifoReader shot(fifo);
  ASSERT_TRUE(shot.IsOpen()) << std::strerror(errno);
  const fs::path script = WriteScript(
      "quit.txt", "wait 1\nstops 9 9 9\nclick ButtonSpin\nwait 0.1\nscreenshot " + fifo.string() +
                      "\nwait 3600   # never reached: the signal ends the run\n");
  e2e::RunningProgram run = e2e::StartProgram(
      MachineRun(data, {"--seed", "1", "--clock", "2026-12-23 10:00:00", "--script", script}),
      {{"SDL_AUDIODRIVER", "dummy"}}, folder_, NoCoreDump);
  ASSERT_TRUE(shot.ReadToEnd(run)) << "the run never reached its screenshot:\n"
                                   << run.Wait(std::chrono::milliseconds(0)).Err;
  ASSERT_EQ(kill(run.Pid(), SIGQUIT), 0);
  const e2e::RunResult result = run.Wait(std::chrono::seconds(30));

  EXPECT_EQ(result.Signal, 0);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  const int64_t finished = 50000 - 5 * 3 + e2e::WindowWin({9, 9, 9}, 3);
  ASSERT_GT(finished, 50000 - 5 * 3);
  EXPECT_EQ(SavedValues(data / "state.db")["Tickets"], std::to_string(finished));
  EXPECT_EQ(result.Out, "Boothill Bonanza: balance " + std::to_string(finished) + " tickets\n");
}

// A signal that lands while a screenshot is being written into a pipe nobody reads yet
// interrupts the write, as SDL's handlers for SIGTERM and SIGINT do not ask for it to be
// restarted: the writing goes on from where it stopped, the picture arrives whole and once, and
// the run then closes as the signals ask, with exit code 0. The first signal lands in the write
// that filled the pipe, which returns what it wrote; the second in the write for the rest,
// which had written nothing yet and fails (SDL's handler, once it has run, puts itself back
// restarting, hence a second kind of signal).
TEST_F(Closing, SignalsDuringAScreenshotsWriteNeitherFailTheRunNorBreakThePicture) {
  const fs::path fifo = folder_ / "shot.png";
  e2e::FifoReader shot(fifo);
  ASSERT_TRUE(shot.IsOpen()) << std::strerror(errno);
  // A pipe of one page: the picture fills it many times over, so its write has to wait.
  ASSERT_GT(fcntl(shot.Fd(), F_SETPIPE_SZ, 4096), 0) << std::strerror(errno);
  const fs::path script =
      WriteScript("shot.txt", "wait 1\nscreenshot " + fifo.string() + "\nwait 3600\n");
  e2e::RunningProgram run =
      e2e::StartProgram(MachineRun(folder_ / "data", {"--script", script.string()}),
                        {{"SDL_AUDIODRIVER", "dummy"}}, folder_);
  std::string last_write;
  for (const int signal_number : {SIGTERM, SIGINT}) {
    // Each once the picture's writing waits in a write call other than the last one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string call;
    while (!run.Ended() && std::chrono::steady_clock::now() < deadline) {
      call = MainThreadCall(run.Pid());
      if (WaitingInPipe(shot.Fd()) > 0 && IsWrite(call) && call != last_write) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(IsWrite(call) && call != last_write)
        << "the screenshot's writing never waited (again):\n"
        << run.Wait(std::chrono::milliseconds(0)).Err;
    ASSERT_EQ(kill(run.Pid(), signal_number), 0);
    last_write = call;
  }
  std::string picture;
  ASSERT_TRUE(shot.ReadToEnd(run, &picture)) << run.Wait(std::chrono::milliseconds(0)).Err;
  const e2e::RunResult result = run.Wait(std::chrono::seconds(30));

  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Out, "Boothill Bonanza: balance 50000 tickets\n");
  const std::string signature = "\x89PNG\r\n\x1a\n";
  EXPECT_TRUE(picture.starts_with(signature));
  EXPECT_EQ(picture.find(signature, 1), std::string::npos) << "written more than once";
  EXPECT_TRUE(picture.ends_with(std::string("IEND\xae\x42\x60\x82", 8)));
  SDL_Surface* decoded =
      IMG_Load_RW(SDL_RWFromConstMem(picture.data(), static_cast<int>(picture.size())), 1);
  ASSERT_NE(decoded, nullptr) << IMG_GetError();
  EXPECT_EQ(decoded->w, 1280);
  EXPECT_EQ(decoded->h, 720);
  SDL_FreeSurface(decoded);
}

// Under a file-size limit the first save that would grow a file past it fails as on a full
// disk, instead of the limit's SIGXFSZ ending the game on the spot without a word: the save
// stays as it was, and the run ends with its final line saying the balance was NOT saved and
// exit code 1.
TEST_F(Closing, UnderAFileSizeLimitTheSavesFailAndTheRunSaysSoInsteadOfDying) {
  const fs::path data = folder_ / "data";
  const std::vector<e2e::EnvChange> env = {{"SDL_AUDIODRIVER", "dummy"}};
  const e2e::RunResult first = e2e::RunProgram(MachineRun(data, {"--frames", "5"}), env, folder_);
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  const std::map<std::string, std::string> before = SavedValues(data / "state.db");

  const e2e::RunResult limited =
      e2e::StartProgram(MachineRun(data, {"--frames", "5"}), env, folder_, TwoKibibytesAFile)
          .Wait(std::chrono::seconds(60));
  EXPECT_EQ(limited.Signal, 0);
  EXPECT_EQ(limited.ExitCode, 1) << limited.Err;
  const std::vector<std::string> lines = LinesOf(limited.Out);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("Boothill Bonanza: balance 50000 tickets, NOT saved ("))
      << limited.Out;
  EXPECT_EQ(SavedValues(data / "state.db"), before);
}

}  // namespace
