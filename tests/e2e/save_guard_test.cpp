// One game per save, and a save that cannot be kept is never passed off as kept: a second copy
// on the same save, or a save locked by something else, that is a link or another program's
// database, is refused at start with one line and exit code 1; a run whose saves fail, or whose
// save was replaced under it, ends saying the balance was not saved, with exit code 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

const std::vector<e2e::EnvChange> kQuietSound = {{"SDL_AUDIODRIVER", "dummy"}};

std::vector<std::string> GameRun(const fs::path& data, std::vector<std::string> more) {
  std::vector<std::string> args = {"--scene", "Game",       "--video-driver", "offscreen",
                                   "--mute",  "--data-dir", data.string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line != "boothill: muted: the game plays silent") lines.push_back(line);
  }
  return lines;
}

// Runs `sql` on the database at `path`, making it if it is missing, as another program would.
void MakeDatabase(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

std::string Digest(const std::string& bytes) {
  return std::to_string(bytes.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(bytes));
}

// What a folder holds: each entry's name with its size and a hash of its bytes, or with where it
// leads for a link.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> held;
  for (const auto& entry : fs::directory_iterator(folder)) {
    held[entry.path().filename().string()] =
        entry.is_symlink() ? "link to " + fs::read_symlink(entry.path()).string()
                           : Digest(e2e::ReadAll(entry.path()));
  }
  return held;
}

class SaveGuard : public e2e::FolderTest {
 protected:
  // Starts a game on `data` that plays a second, then waits at `held` until the test lets it
  // on, and then plays `then`. Returns once the game has its save open.
  e2e::RunningProgram StartHeld(const fs::path& data, const e2e::ScriptStop& held,
                                const std::string& then) {
    const fs::path out = folder_ / "held-run";
    fs::create_directories(out);
    const e2e::ScriptStop started(folder_ / "started.png");
    const fs::path script = folder_ / "held.txt";
    std::ofstream(script) << "wait 1\n" << started.Step() << held.Step() << then;
    e2e::RunningProgram run = e2e::StartProgram(
        GameRun(data, {"--seed", "3", "--script", script.string()}), kQuietSound, out);
    EXPECT_TRUE(started.Pass(run)) << e2e::ReadAll(out / "stderr.txt");
    return run;
  }
};

// However a second copy reaches the save while the first plays it, it is refused with one line:
// through the same folder, through it once the lock file older games kept is removed, through a
// hard link of the save in another folder. The first copy started on a file that is no save:
// the lock went with the fresh file made in its place. Killed, the first copy leaves no lock.
TEST_F(SaveGuard, ASecondCopyOnTheSameSaveIsRefused) {
  const fs::path data = folder_ / "data";
  fs::create_directories(data);
  std::ofstream(data / "state.db") << "not a save";
  const e2e::ScriptStop held(folder_ / "held.png");
  e2e::RunningProgram first = StartHeld(data, held, "quit\n");

  struct WayIn {
    const char* Name;
    std::function<fs::path()> Reach;
  };
  const WayIn ways[] = {
      {"the same folder", [&] { return data; }},
      {"the same folder, its lock file removed",
       [&] {
         fs::remove(data / "state.db.lock");
         return data;
       }},
      {"a hard link of the save in another folder",
       [&] {
         const fs::path other = folder_ / "other";
         fs::create_directories(other);
         fs::create_hard_link(data / "state.db", other / "state.db");
         return other;
       }},
  };
  for (const WayIn& way : ways) {
    SCOPED_TRACE(way.Name);
    const e2e::RunResult second =
        e2e::RunProgram(GameRun(way.Reach(), {"--frames", "5"}), kQuietSound, folder_);
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_EQ(LinesOf(second.Err).size(), 1u) << second.Err;
    EXPECT_NE(second.Err.find("another copy of the game"), std::string::npos) << second.Err;
  }
  ::kill(first.Pid(), SIGKILL);
  first.Wait();
  EXPECT_EQ(e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_).ExitCode, 0);
}

// The file at the save's path changed under a running game: a copy put in its place, the file
// moved away, a link put in its place that leads to where it went. From then on the game's saves
// fail and write nothing, and the run ends "NOT saved", with the reason, and exit code 1.
TEST_F(SaveGuard, ASaveReplacedWhileTheGameRunsIsNotWrittenAndTheRunSaysSo) {
  struct Change {
    const char* Name;
    std::function<void(const fs::path& save, const fs::path& aside)> Make;
  };
  const Change changes[] = {
      {"a copy put in its place",
       [](const fs::path& save, const fs::path& aside) {
         fs::copy_file(save, aside);
         fs::rename(aside, save);
       }},
      {"moved away", [](const fs::path& save, const fs::path& aside) { fs::rename(save, aside); }},
      {"a link put in its place",
       [](const fs::path& save, const fs::path& aside) {
         fs::rename(save, aside);
         fs::create_symlink(aside, save);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.Name);
    const fs::path data = folder_ / "data";
    fs::remove_all(data);
    ASSERT_EQ(e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_).ExitCode, 0);
    const e2e::ScriptStop held(folder_ / "held.png");
    e2e::RunningProgram run = StartHeld(data, held, "click ButtonSpin\nwait 8\nquit\n");
    change.Make(data / "state.db", data / "state.db.moved");
    const auto before = Snapshot(data);
    EXPECT_TRUE(held.Pass(run));
    const e2e::RunResult result = run.Wait();
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    EXPECT_NE(result.Out.find(
                  "tickets, NOT saved (the save was replaced or moved)"),
              std::string::npos)
        << result.Out;
    EXPECT_EQ(Snapshot(data), before);
  }
}

// What others left where the save goes is never followed nor written into: a save that is a link
// (to another program's database, or leading nowhere) or that holds another program's tables is
// refused at start with one line, and a link where older games kept their lock file is left alone.
TEST_F(SaveGuard, PlantedFilesAreNeitherFollowedNorWritten) {
  const char* const kAccounts =
      "CREATE TABLE accounts (id INTEGER PRIMARY KEY, owner TEXT);"
      "INSERT INTO accounts VALUES (1, 'Doc')";
  struct Planted {
    const char* Name;
    std::function<void(const fs::path& data, const fs::path& elsewhere)> Plant;
    int ExitCode;
    const char* Said;  // in the one line of a refusal
  };
  const Planted planted[] = {
      {"the save a link to another program's database",
       [&](const fs::path& data, const fs::path& elsewhere) {
         MakeDatabase(elsewhere / "accounts.db", kAccounts);
         fs::create_symlink(elsewhere / "accounts.db", data / "state.db");
       },
       1, "is a link"},
      {"the save a link that leads nowhere",
       [](const fs::path& data, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "missing.db", data / "state.db");
       },
       1, "is a link"},
      {"the save holding another program's tables",
       [&](const fs::path& data, const fs::path&) { MakeDatabase(data / "state.db", kAccounts); },
       1, "accounts"},
      {"the old lock file a link that leads nowhere",
       [](const fs::path& data, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "missing", data / "state.db.lock");
       },
       0, ""},
  };
  for (const Planted& plant : planted) {
    SCOPED_TRACE(plant.Name);
    const fs::path data = folder_ / "data";
    const fs::path elsewhere = folder_ / "elsewhere";
    for (const fs::path& folder : {data, elsewhere}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    plant.Plant(data, elsewhere);
    const auto data_before = Snapshot(data);
    const auto elsewhere_before = Snapshot(elsewhere);
    const e2e::RunResult run =
        e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_);
    EXPECT_EQ(run.ExitCode, plant.ExitCode) << run.Err;
    EXPECT_EQ(Snapshot(elsewhere), elsewhere_before);
    if (plant.ExitCode == 0) continue;
    EXPECT_EQ(Snapshot(data), data_before);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(LinesOf(run.Err).size(), 1u) << run.Err;
    EXPECT_NE(run.Err.find(plant.Said), std::string::npos) << run.Err;
  }
}

// A file that is no save, garbage or a table of the game's name in another layout, is moved aside
// and the game plays afresh, its saves kept: the lock went with the fresh file.
TEST_F(SaveGuard, AFileThatIsNoSaveIsMovedAsideAndTheGamePlaysAfresh) {
  struct NoSave {
    const char* Name;
    std::function<void(const fs::path& save)> Make;
  };
  const NoSave files[] = {
      {"garbage", [](const fs::path& save) { std::ofstream(save) << "not a save"; }},
      {"a view of the table's name",
       [](const fs::path& save) {
         MakeDatabase(save, "CREATE VIEW kv AS SELECT 'Tickets' AS key, 5 AS value");
       }},
  };
  for (const NoSave& file : files) {
    SCOPED_TRACE(file.Name);
    const fs::path data = folder_ / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    file.Make(data / "state.db");
    const e2e::RunResult run =
        e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out.find("NOT saved"), std::string::npos) << run.Out;
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(data)) {
      aside += entry.path().filename().string().starts_with("state.db.corrupt-");
    }
    EXPECT_EQ(aside, 1);
  }
}

TEST_F(SaveGuard, ASaveLockedBySomethingElseIsRefused) {
  const fs::path data = folder_ / "data";
  ASSERT_EQ(e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_).ExitCode, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data / "state.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const e2e::RunResult run =
      e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(run.ExitCode, 1);
  const std::vector<std::string> said = LinesOf(run.Err);
  ASSERT_EQ(said.size(), 1u) << run.Err;
  EXPECT_NE(said[0].find("cannot be opened"), std::string::npos) << said[0];
  EXPECT_EQ(run.Out, "");
}

// A save edited by hand: a bet far beyond the ladder and a balance written as text. The bet
// counts as the initial one, the balance is taken for the number it reads as, each says so in
// one line, and the file as it was is kept beside the save.
TEST_F(SaveGuard, AHandEditedSaveIsReadWithCareAndKeptAside) {
  const fs::path data = folder_ / "data";
  ASSERT_EQ(e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_).ExitCode, 0);
  sqlite3* editor = nullptr;
  ASSERT_EQ(sqlite3_open((data / "state.db").c_str(), &editor), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(editor,
                         "UPDATE kv SET value = 500000000 WHERE key = 'Bet';"
                         "UPDATE kv SET value = '123456' WHERE key = 'Tickets';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(editor);

  const e2e::RunResult run =
      e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "Boothill Bonanza: balance 123456 tickets\n");
  int said_bet = 0;
  int said_tickets = 0;
  for (const std::string& line : LinesOf(run.Err)) {
    said_bet += line.find("\"Bet\" held 500000000, taken as 3") != std::string::npos;
    said_tickets += line.find("\"Tickets\" held the text \"123456\"") != std::string::npos;
  }
  EXPECT_EQ(said_bet, 1) << run.Err;
  EXPECT_EQ(said_tickets, 1) << run.Err;
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(data)) {
    kept += entry.path().filename().string().starts_with("state.db.original-");
  }
  EXPECT_EQ(kept, 1);

  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open((data / "state.db").c_str(), &reader), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT typeof(value), value FROM kv WHERE key = 'Tickets'",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "integer");
  EXPECT_EQ(sqlite3_column_int64(stmt, 1), 123456);
  sqlite3_finalize(stmt);
  sqlite3_close(reader);
}

// No file may grow past 2 KiB: the run's output fits, but the save's journal (a page of the save
// and more) does not, so every save fails as on a full disk.
void NoRoomToWrite() {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit small{2048, 2048};
  setrlimit(RLIMIT_FSIZE, &small);
}

TEST_F(SaveGuard, ARunWhoseSavesFailSaysSoAndEndsWithExitCodeOne) {
  const fs::path data = folder_ / "data";
  ASSERT_EQ(e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_).ExitCode, 0);
  const fs::path script = folder_ / "spin.txt";
  std::ofstream(script) << "wait 1\nclick ButtonSpin\nwait 8\nquit\n";
  const e2e::RunResult run =
      e2e::StartProgram(GameRun(data, {"--seed", "3", "--script", script.string()}), kQuietSound,
                        folder_, NoRoomToWrite)
          .Wait();
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Out.find("tickets, NOT saved ("), std::string::npos) << run.Out;
}

}  // namespace
