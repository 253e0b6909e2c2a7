// One game per save, and a save that cannot be kept is never passed off as kept: a second copy
// on the same save, or a save locked by something else, is refused at start with one line and
// exit code 1; a run whose saves fail ends saying the balance was not saved, with exit code 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

class SaveGuard : public e2e::FolderTest {};

TEST_F(SaveGuard, ASecondCopyOnTheSameSaveIsRefused) {
  const fs::path data = folder_ / "data";
  const fs::path first_out = folder_ / "first";
  fs::create_directories(first_out);
  const fs::path script = folder_ / "long.txt";
  std::ofstream(script) << "wait 1\nscreenshot " << (folder_ / "up.png").string()
                        << "\nwait 3600\nquit\n";
  e2e::RunningProgram first =
      e2e::StartProgram(GameRun(data, {"--script", script.string()}), kQuietSound, first_out);
  for (int waited = 0; !fs::exists(folder_ / "up.png") && waited < 300; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(folder_ / "up.png")) << "the first copy did not start";

  const e2e::RunResult second =
      e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_);
  ::kill(first.Pid(), SIGKILL);
  first.Wait();
  EXPECT_EQ(second.ExitCode, 1);
  const std::vector<std::string> said = LinesOf(second.Err);
  ASSERT_EQ(said.size(), 1u) << second.Err;
  EXPECT_NE(said[0].find("another copy of the game"), std::string::npos) << said[0];

  // Killed, the first copy leaves no lock behind.
  EXPECT_EQ(e2e::RunProgram(GameRun(data, {"--frames", "5"}), kQuietSound, folder_).ExitCode, 0);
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
