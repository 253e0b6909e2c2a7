// Closing the game while the machine's scene is still loading at 3840x2160, its art being
// rasterised by the workers: the run still saves everything a run closed after its load saves,
// ends with exit code 0 and its final line, and says nothing of the art it gave up waiting for.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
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

class Closing : public e2e::FolderTest {
 protected:
  std::vector<std::string> LoadingRun(const fs::path& data, const fs::path& script) const {
    return {
        "--scene",     "Game",     "--size",       "3840x2160", "--video-driver",      "offscreen",
        "--mute",      "--seed",   "11",           "--clock",   "2026-12-24 09:00:00", "--data-dir",
        data.string(), "--script", script.string()};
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

}  // namespace
