// `boothill --history`: the spins a save holds, one JSON line each, oldest first, read without
// touching the save: beside a game playing on it too. No save prints nothing; a row that cannot
// be read is a line saying so; a file that is no save is one line and exit code 1.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

const std::vector<e2e::EnvChange> kQuietSound = {{"SDL_AUDIODRIVER", "dummy"}};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Digest(const fs::path& path) {
  const std::string bytes = e2e::ReadAll(path);
  return std::to_string(bytes.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(bytes));
}

// What a folder holds: each file's name with its size and a hash of its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> held;
  for (const auto& entry : fs::directory_iterator(folder)) {
    held[entry.path().filename().string()] = Digest(entry.path());
  }
  return held;
}

class HistoryListing : public e2e::FolderTest {
 protected:
  e2e::RunResult ListHistory(const fs::path& data) {
    return e2e::RunProgram({"--history", "--data-dir", data.string()}, {}, folder_);
  }

  // The game on `data` playing `script` (after its first second), from a fixed seed.
  std::vector<std::string> GameRun(const fs::path& data, const fs::path& script) const {
    return {"--scene",     "Game",     "--video-driver", "offscreen",           "--mute",
            "--seed",      "20261223", "--clock",        "2026-12-23 10:00:00", "--data-dir",
            data.string(), "--script", script.string()};
  }

  fs::path WriteScript(const std::string& text) const {
    const fs::path path = folder_ / "spins.txt";
    std::ofstream(path) << text;
    return path;
  }
};

// The number after `"key":` in a line of JSON; -1 when it is not there.
int64_t NumberAfter(const std::string& line, const std::string& key) {
  const std::string field = "\"" + key + "\":";
  const std::size_t at = line.find(field);
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + field.size()));
}

// Two spins played, two lines listed in the order played, each the spin's as the game saved it;
// listed while the game plays on the save, the save is neither written nor kept from the game,
// which plays a third spin and lists it the next time.
TEST_F(HistoryListing, ListsTheSavedSpinsOldestFirstBesideAGamePlayingOnTheSave) {
  const fs::path data = folder_ / "data";
  const fs::path game_out = folder_ / "game-run";
  fs::create_directories(game_out);
  const e2e::ScriptStop reached(folder_ / "reached.png");
  const e2e::ScriptStop held(folder_ / "held.png");
  const fs::path script = WriteScript(
      "wait 1\nstops 4 5 6\nclick ButtonSpin\nwait 8\n"
      "stops 9 9 9\nclick ButtonSpin\nwait 20   # a jackpot's celebration\n" +
      reached.Step() + held.Step() + "click ButtonSpin\nwait 8\nquit\n");
  e2e::RunningProgram game = e2e::StartProgram(GameRun(data, script), kQuietSound, game_out);
  ASSERT_TRUE(reached.Pass(game)) << e2e::ReadAll(game_out / "stderr.txt");

  const std::map<std::string, std::string> before = Snapshot(data);
  const e2e::RunResult listed = ListHistory(data);
  EXPECT_EQ(Snapshot(data), before) << "only read";
  EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
  EXPECT_EQ(listed.Err, "");
  const std::vector<std::string> lines = LinesOf(listed.Out);
  ASSERT_EQ(lines.size(), 2u) << listed.Out;
  EXPECT_NE(lines[0].find("\"stops\":[4,5,6]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"stops\":[9,9,9]"), std::string::npos) << lines[1];
  EXPECT_EQ(NumberAfter(lines[0], "balance_after"), 50000 - 15 + e2e::WindowWin({4, 5, 6}, 3));
  EXPECT_EQ(NumberAfter(lines[1], "balance_after"),
            NumberAfter(lines[0], "balance_after") - 15 + e2e::WindowWin({9, 9, 9}, 3));
  EXPECT_EQ(NumberAfter(lines[1], "credited"), e2e::WindowWin({9, 9, 9}, 3));
  EXPECT_NE(lines[0].find("\"wall_time\":\"2026-12-23 "), std::string::npos) << lines[0];

  ASSERT_TRUE(held.Pass(game));
  const e2e::RunResult played = game.Wait(std::chrono::seconds(60));
  EXPECT_EQ(played.ExitCode, 0) << played.Err << played.Out;
  const std::vector<std::string> after = LinesOf(ListHistory(data).Out);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2), lines);
}

// Nothing saved yet, or a save from before the history: nothing to list, and nothing made.
TEST_F(HistoryListing, NoSaveOrNoHistoryListsNothing) {
  const fs::path empty = folder_ / "empty";
  fs::create_directories(empty);
  const fs::path missing = folder_ / "missing";
  const fs::path older = folder_ / "older";
  fs::create_directories(older);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((older / "state.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);"
                         "INSERT INTO kv VALUES ('Tickets', 5)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  for (const fs::path& data : {empty, missing, older}) {
    SCOPED_TRACE(data.filename().string());
    const bool existed = fs::exists(data);
    const auto before = existed ? Snapshot(data) : std::map<std::string, std::string>{};
    const e2e::RunResult listed = ListHistory(data);
    EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
    EXPECT_EQ(listed.Out, "");
    EXPECT_EQ(listed.Err, "");
    EXPECT_EQ(fs::exists(data), existed);
    if (existed) {
      EXPECT_EQ(Snapshot(data), before);
    }
  }
}

// A row the game cannot read is listed as such, in its place; a file that is no save is said in
// one line, exit code 1, and left as it is.
TEST_F(HistoryListing, AnUnreadableRowIsMarkedAndAFileThatIsNoSaveIsSaid) {
  const fs::path data = folder_ / "data";
  const fs::path script = WriteScript("wait 1\nstops 4 5 6\nclick ButtonSpin\nwait 8\nquit\n");
  ASSERT_EQ(e2e::RunProgram(GameRun(data, script), kQuietSound, folder_).ExitCode, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "state.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "INSERT INTO history (row) VALUES ('h1 garbled');"
                         "INSERT INTO history (row) VALUES (x'00ff')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::vector<std::string> lines = LinesOf(ListHistory(data).Out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"stops\":[4,5,6]"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "{\"unreadable\":true,\"index\":1}");
  EXPECT_EQ(lines[2], "{\"unreadable\":true,\"index\":2}");

  const fs::path other = folder_ / "other";
  fs::create_directories(other);
  std::ofstream(other / "state.db") << "coins=1000\n";
  const auto before = Snapshot(other);
  const e2e::RunResult refused = ListHistory(other);
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_EQ(refused.Out, "");
  EXPECT_EQ(LinesOf(refused.Err).size(), 1u) << refused.Err;
  EXPECT_NE(refused.Err.find("cannot be read"), std::string::npos) << refused.Err;
  EXPECT_EQ(Snapshot(other), before);
}

}  // namespace
