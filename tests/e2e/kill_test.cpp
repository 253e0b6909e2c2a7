// The saved game survives being killed at any moment: the real binary auto-spins from a fixed
// seed and clock and is killed with SIGKILL at random moments. After each kill the file passes
// SQLite's integrity check, holds a balance that a save of the same run, played through
// uninterrupted, wrote (its ledger lists every one), and the next start works.
//
// BOOTHILL_KILLS sets how many kills (3 by default; `make reliability` asks for many).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

// Sixty seconds of auto-spin, a dozen spins; the same every time.
constexpr const char* kAutoSpin = "wait 0.5\nclick AutoSpin\nclick ButtonSpin\nwait 60\nquit\n";

int KillCount() {
  const char* asked = std::getenv("BOOTHILL_KILLS");
  return asked != nullptr ? std::max(1, std::atoi(asked)) : 3;
}

// The balances a ledger's saves wrote.
std::set<int64_t> SavedBalances(const fs::path& ledger) {
  std::set<int64_t> saved;
  std::ifstream lines(ledger);
  constexpr std::string_view kSave = R"("reason":"save","amount":0,"balance":)";
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(kSave);
    if (at != std::string::npos) saved.insert(std::stoll(line.substr(at + kSave.size())));
  }
  return saved;
}

struct FileCheck {
  std::string Integrity;           // "ok" when the file is sound
  std::optional<int64_t> Tickets;  // none when nothing was saved yet
};

FileCheck CheckFile(const fs::path& file) {
  FileCheck check;
  // Opened as the game opens it: a kill in the middle of a commit leaves a hot journal, which
  // SQLite plays back first (a read-only opening could not).
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    check.Integrity = sqlite3_errmsg(db);
    sqlite3_close(db);
    return check;
  }
  const auto ask = [db](const char* sql, auto take) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      take(stmt);
    }
    sqlite3_finalize(stmt);
  };
  ask("PRAGMA integrity_check", [&](sqlite3_stmt* stmt) {
    check.Integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  });
  ask("SELECT value FROM kv WHERE key = 'Tickets'",
      [&](sqlite3_stmt* stmt) { check.Tickets = sqlite3_column_int64(stmt, 0); });
  sqlite3_close(db);
  return check;
}

class KillTest : public e2e::FolderTest {
 protected:
  std::vector<std::string> AutoSpinRun(const fs::path& data, const fs::path& ledger) {
    return {"--scene",
            "Game",
            "--video-driver",
            "offscreen",
            "--mute",
            "--seed",
            "7",
            "--clock",
            "2026-12-24 09:00:00",
            "--data-dir",
            data.string(),
            "--ledger",
            ledger.string(),
            "--script",
            script_.string()};
  }
  void SetUp() override {
    FolderTest::SetUp();
    script_ = folder_ / "autospin.txt";
    std::ofstream(script_) << kAutoSpin;
  }
  fs::path script_;
};

TEST_F(KillTest, AKilledRunLeavesASoundFileWithABalanceASaveWrote) {
  const std::vector<e2e::EnvChange> env = {{"SDL_AUDIODRIVER", "dummy"}};
  const fs::path whole = folder_ / "whole";
  fs::create_directories(whole);
  const auto started = std::chrono::steady_clock::now();
  const e2e::RunResult through =
      e2e::RunProgram(AutoSpinRun(whole / "data", whole / "ledger.jsonl"), env, whole);
  ASSERT_EQ(through.ExitCode, 0) << through.Err;
  const double run_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::set<int64_t> saved = SavedBalances(whole / "ledger.jsonl");
  ASSERT_GE(saved.size(), 5u) << "the run saves after every count";

  std::mt19937 moments(20261224);
  std::uniform_real_distribution<double> when(0.05, run_seconds);
  int killed_mid_run = 0;
  for (int kill = 0; kill < KillCount(); ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const fs::path run = folder_ / ("kill-" + std::to_string(kill));
    fs::create_directories(run);
    e2e::RunningProgram game =
        e2e::StartProgram(AutoSpinRun(run / "data", run / "ledger.jsonl"), env, run);
    std::this_thread::sleep_for(std::chrono::duration<double>(when(moments)));
    ::kill(game.Pid(), SIGKILL);
    killed_mid_run += game.Wait().ExitCode == -1;

    const fs::path file = run / "data" / "state.db";
    if (fs::exists(file)) {
      const FileCheck check = CheckFile(file);
      EXPECT_EQ(check.Integrity, "ok");
      if (check.Tickets) {
        EXPECT_EQ(saved.count(*check.Tickets), 1u) << *check.Tickets;
      }
    }
    const e2e::RunResult next =
        e2e::RunProgram({"--scene", "Game", "--video-driver", "offscreen", "--mute", "--frames",
                         "10", "--data-dir", (run / "data").string()},
                        env, run);
    EXPECT_EQ(next.ExitCode, 0) << next.Err;
    if (!HasFailure()) fs::remove_all(run);
  }
  EXPECT_GT(killed_mid_run, 0) << "no kill landed inside a run";
}

}  // namespace
