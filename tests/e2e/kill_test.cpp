// The saved game survives being killed at any moment: the real binary plays a scripted moment
// of the game from a fixed seed and clock (auto-spin; counts saved from the options window; the
// mini game; the daily bonus's dialog; the ad offer, its video and the coffins) and is killed
// with SIGKILL at random moments of it. After each kill the file passes SQLite's integrity
// check and holds a balance the killed run's own ledger reached (the ledger is written through
// line by line, so it holds every balance up to the kill: a save can never hold a figure shown
// while a count ran), and the next start works, finishing first a spin the kill cut short (the
// file then holds its record). A daily bonus announced when the kill came is never lost and
// never paid twice: it is in the file, or the next start pays it. Every spin charged has its
// history row once, in the file or written by the next start: none twice, none lost but the one
// a kill caught between its charge and the save of it.
//
// BOOTHILL_KILLS sets how many kills each moment takes (2 by default; `make reliability` asks
// for many).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "program_run.h"
#include "script_windows.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFreshBalance = 50000;
constexpr int64_t kDailyBonus = 20000;
// A first start at this time makes the save; the daily bonus is due 20 hours later.
constexpr const char* kFirstStart = "2026-12-23 10:00:00";
constexpr const char* kBonusDue = "2026-12-24 07:00:00";

int KillCount() {
  const char* asked = std::getenv("BOOTHILL_KILLS");
  return asked != nullptr ? std::max(1, std::atoi(asked)) : 2;
}

// What a ledger says: the balances it reached (the one each charge, top-up, credit or load left)
// and the balances its saves wrote. A save writes no balance of its own: each must be one the
// ledger reached.
struct Ledger {
  std::set<int64_t> Reached;
  std::vector<int64_t> Saved;
  int64_t Charges = 0;  // the spins charged
};

Ledger ReadLedger(const fs::path& file) {
  Ledger ledger;
  std::ifstream lines(file);
  constexpr std::string_view kBalance = R"("balance":)";
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(kBalance);
    if (at == std::string::npos) continue;
    const int64_t balance = std::stoll(line.substr(at + kBalance.size()));
    if (line.find(R"("reason":"charge")") != std::string::npos) ++ledger.Charges;
    if (line.find(R"("reason":"save)") != std::string::npos) {
      ledger.Saved.push_back(balance);
    } else {
      ledger.Reached.insert(balance);
    }
  }
  return ledger;
}

struct FileCheck {
  std::string Integrity;           // "ok" when the file is sound
  std::optional<int64_t> Tickets;  // none when nothing was saved yet
  std::string SpinUnderWay;        // the record of a spin charged and not yet paid
  int64_t HistoryRows = 0;         // the spins the history holds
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
  ask("SELECT value FROM kv WHERE key = 'SpinUnderWay'", [&](sqlite3_stmt* stmt) {
    if (const unsigned char* text = sqlite3_column_text(stmt, 0)) {
      check.SpinUnderWay = reinterpret_cast<const char*>(text);
    }
  });
  ask("SELECT count(*) FROM history",
      [&](sqlite3_stmt* stmt) { check.HistoryRows = sqlite3_column_int64(stmt, 0); });
  sqlite3_close(db);
  return check;
}

// A moment of the game to kill in: the script that plays it and how the run is started.
struct Moment {
  const char* Name;
  std::string Script;
  std::vector<std::string> Options;  // beside the scene, the driver, the data and the ledger
  bool OnASavedGame = false;         // plays on a save made a day before (the bonus is due)
};

// A moment is named by its name in the test's output.
void PrintTo(const Moment& moment, std::ostream* out) {
  *out << moment.Name;
}

std::vector<Moment> Moments() {
  const std::string losing = e2e::StopsLine(e2e::FirstLosingWindow());
  return {
      {"AutoSpin",
       "wait 0.5\nclick AutoSpin\nwait 60\nquit\n",
       {"--seed", "7", "--clock", "2026-12-24 09:00:00"}},
      // A big win, saved from the options window while its count runs (its credit comes 10.4 s
      // in, its count ends a second later).
      {"CountsSavedFromTheOptions",
       "wait 1\nstops 9 9 9\nclick ButtonSpin\nwait 8.6\nclick ButtonOptions\nwait 1\n"
       "click ButtonSave\nwait 3\nquit\n",
       {"--seed", "9", "--clock", "2026-12-24 09:00:00"}},
      {"MiniGame",
       "wait 1\nstops 8 8 0\nclick ButtonSpin\nwait 12\nclick Chest0\nwait 1.2\nclick Chest1\n"
       "wait 1.2\nclick Chest2\nwait 8\nquit\n",
       {"--seed", "9", "--clock", "2026-12-24 09:00:00"}},
      {"DailyBonusDialog",
       "wait 1\nclick OKButton\nwait 6\nquit\n",
       {"--seed", "3", "--clock", kBonusDue},
       true},
      // A losing spin, the offer of a video, the video, a coffin and its prize.
      // The offer comes five minutes into a session.
      {"AdOfferVideoAndCoffins",
       "wait 300\n" + losing +
           "click ButtonSpin\nwait 4\nclick OKButton\nwait 1\nclick Coffin0\n"
           "wait 6\nquit\n",
       {"--seed", "3", "--ads", "instant", "--clock", "2026-12-24 09:00:00"}},
  };
}

class KillTest : public e2e::FolderTest, public ::testing::WithParamInterface<Moment> {
 protected:
  std::vector<std::string> Run(const fs::path& data, const fs::path& ledger,
                               const fs::path& script) const {
    std::vector<std::string> args = {"--scene",       "Game",       "--video-driver", "offscreen",
                                     "--mute",        "--data-dir", data.string(),    "--ledger",
                                     ledger.string(), "--script",   script.string()};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    return args;
  }

  // A fresh save, or the save of a start a day before the moment's clock.
  void MakeSave(const fs::path& data) {
    fs::create_directories(data);
    if (!GetParam().OnASavedGame) return;
    const e2e::RunResult first =
        e2e::RunProgram({"--scene", "Game", "--video-driver", "offscreen", "--mute", "--frames",
                         "30", "--clock", kFirstStart, "--data-dir", data.string()},
                        env_, folder_);
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
  }

  // Starts the game on the killed run's save and closes it two seconds in, which settles what
  // a dialog announced; what the file holds then, and what the start said.
  struct Next {
    FileCheck File;
    std::string Said;
  };
  Next NextStart(const fs::path& run) {
    const fs::path quit = run / "quit.txt";
    std::ofstream(quit) << "wait 2\nquit\n";
    std::vector<std::string> args = {
        "--scene",    "Game",       "--video-driver",        "offscreen",
        "--mute",     "--data-dir", (run / "data").string(), "--script",
        quit.string()};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    const e2e::RunResult next = e2e::RunProgram(args, env_, run);
    EXPECT_EQ(next.ExitCode, 0) << next.Err;
    return {CheckFile(run / "data" / "state.db"), next.Err};
  }

  const std::vector<e2e::EnvChange> env_ = {{"SDL_AUDIODRIVER", "dummy"}};
  int spins_finished_ = 0;
};

TEST_P(KillTest, AKilledRunLeavesASoundFileWithABalanceItsLedgerReached) {
  const Moment& moment = GetParam();
  const fs::path script = folder_ / "moment.txt";
  std::ofstream(script) << moment.Script;

  // Played through once: the script is right, and how long the moment takes to play.
  const fs::path whole = folder_ / "whole";
  ASSERT_NO_FATAL_FAILURE(MakeSave(whole / "data"));
  const auto started = std::chrono::steady_clock::now();
  const e2e::RunResult through =
      e2e::RunProgram(Run(whole / "data", whole / "ledger.jsonl", script), env_, whole);
  ASSERT_EQ(through.ExitCode, 0) << through.Err;
  const double run_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const FileCheck played_file = CheckFile(whole / "data" / "state.db");
  const std::optional<int64_t> played = played_file.Tickets;
  ASSERT_TRUE(played);
  const Ledger played_ledger = ReadLedger(whole / "ledger.jsonl");
  EXPECT_EQ(played_file.HistoryRows, played_ledger.Charges) << "a row for every spin played";
  ASSERT_FALSE(played_ledger.Saved.empty());
  for (const int64_t saved : played_ledger.Saved) {
    EXPECT_EQ(played_ledger.Reached.count(saved), 1u)
        << "a save wrote " << saved << ", a balance the ledger never reached";
  }
  if (moment.OnASavedGame) {
    ASSERT_EQ(*played, kFreshBalance + kDailyBonus);
  }

  std::mt19937 moments(20261224);
  std::uniform_real_distribution<double> when(0.05, run_seconds);
  int killed_mid_run = 0;
  for (int kill = 0; kill < KillCount(); ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const fs::path run = folder_ / ("kill-" + std::to_string(kill));
    ASSERT_NO_FATAL_FAILURE(MakeSave(run / "data"));
    e2e::RunningProgram game =
        e2e::StartProgram(Run(run / "data", run / "ledger.jsonl", script), env_, run);
    std::this_thread::sleep_for(std::chrono::duration<double>(when(moments)));
    ::kill(game.Pid(), SIGKILL);
    killed_mid_run += game.Wait().ExitCode == -1;

    const fs::path file = run / "data" / "state.db";
    std::string spin_under_way;
    if (fs::exists(file)) {
      const FileCheck check = CheckFile(file);
      spin_under_way = check.SpinUnderWay;
      EXPECT_EQ(check.Integrity, "ok");
      if (check.Tickets) {
        const std::set<int64_t> reached = ReadLedger(run / "ledger.jsonl").Reached;
        EXPECT_EQ(reached.count(*check.Tickets), 1u)
            << *check.Tickets << " is no balance the killed run's ledger reached";
      }
    }
    const Next next = NextStart(run);
    // A spin the kill cut short is finished first thing, and said so.
    EXPECT_EQ(next.File.SpinUnderWay, "");
    const int64_t charged = ReadLedger(run / "ledger.jsonl").Charges;
    EXPECT_LE(next.File.HistoryRows, charged) << "no spin written twice";
    EXPECT_GE(next.File.HistoryRows, charged - 1) << "no spin saved and lost";
    if (!spin_under_way.empty()) {
      ++spins_finished_;
      EXPECT_NE(next.Said.find("the last spin, cut short, was finished"), std::string::npos)
          << next.Said;
    }
    // The bonus was announced the moment the scene started: whatever the kill cut short, it is
    // paid once, in the file or by the next start.
    if (moment.OnASavedGame) {
      EXPECT_EQ(next.File.Tickets, kFreshBalance + kDailyBonus);
    }
    if (!HasFailure()) fs::remove_all(run);
  }
  EXPECT_GT(killed_mid_run, 0) << "no kill landed inside a run";
  std::printf("%s: %d kills, %d of them in a spin, finished by the next start\n", moment.Name,
              KillCount(), spins_finished_);
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, KillTest, ::testing::ValuesIn(Moments()),
                         [](const ::testing::TestParamInfo<Moment>& moment) {
                           return std::string(moment.param.Name);
                         });

}  // namespace
