// The real game binary, run as a player's machine would run it but on SDL's offscreen video
// driver, driven by scripts: what it draws, what it saves, and how it refuses bad input.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "program_run.h"
#include "rules/line_evaluation.h"
#include "scenes/tuning.h"
#include "script_windows.h"
#include "sqlite/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

using e2e::FirstLosingWindow;
using e2e::ReadAll;
using e2e::RunResult;
using e2e::StopsLine;

enum class Display { Offscreen, None };

// The game's arguments and environment for a run on the offscreen driver, or with
// Display::None on no driver and no display, as on a server.
std::vector<std::string> GameArgs(const std::vector<std::string>& args, bool mute,
                                  Display display) {
  std::vector<std::string> all;
  if (display == Display::Offscreen) {
    all.push_back("--video-driver");
    all.push_back("offscreen");
  }
  if (mute) all.push_back("--mute");
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

std::vector<e2e::EnvChange> GameEnv(Display display) {
  std::vector<e2e::EnvChange> env = {{"SDL_AUDIODRIVER", "dummy"}};
  if (display == Display::None) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      env.emplace_back(name, std::nullopt);
    }
  }
  return env;
}

// Runs the game with these arguments (no shell in between), collecting its output.
RunResult RunGame(const std::vector<std::string>& args, const fs::path& folder, bool mute = true,
                  Display display = Display::Offscreen) {
  return e2e::RunProgram(GameArgs(args, mute, display), GameEnv(display), folder);
}

// Starts a muted run on the offscreen driver without waiting for it.
e2e::RunningProgram StartGame(const std::vector<std::string>& args, const fs::path& folder) {
  return e2e::StartProgram(GameArgs(args, true, Display::Offscreen), GameEnv(Display::Offscreen),
                           folder);
}

struct Surface {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> pixels{nullptr, &SDL_FreeSurface};
  int Width() const { return pixels->w; }
  int Height() const { return pixels->h; }
  uint32_t At(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffffu;
  }
};

Surface LoadPng(const fs::path& path) {
  Surface surface;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return surface;
  surface.pixels.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
  SDL_FreeSurface(loaded);
  return surface;
}

// How many pixels differ inside a pixel rectangle.
int DifferingPixels(const Surface& a, const Surface& b, SDL_Rect area) {
  int differing = 0;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) differing += a.At(x, y) != b.At(x, y) ? 1 : 0;
  }
  return differing;
}

std::size_t DistinctColours(const Surface& image) {
  std::set<uint32_t> colours;
  for (int y = 0; y < image.Height(); y += 4) {
    for (int x = 0; x < image.Width(); x += 4) colours.insert(image.At(x, y));
  }
  return colours.size();
}

// The reel window on a 1280x720 screen, and the pay table beside it.
constexpr SDL_Rect kReels{60, 130, 640, 280};
constexpr SDL_Rect kPayTable{780, 110, 440, 380};

class GameBinary : public e2e::FolderTest {
 protected:
  fs::path WriteScript(const std::string& name, const std::string& text) const {
    const fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path;
  }

  // A spin from a fixed seed and clock, with a screenshot before and after.
  RunResult PlayOneSpin(const std::string& run_name, bool mute = true) {
    const fs::path run = folder_ / run_name;
    fs::create_directories(run);
    const fs::path script = WriteScript(run_name + ".txt",
                                        "# one spin, photographed before and after\n"
                                        "wait 1\n"
                                        "screenshot " +
                                            (run / "before.png").string() +
                                            "\n"
                                            "click ButtonSpin\n"
                                            "wait 8   # the reels land and the win is shown\n"
                                            "screenshot " +
                                            (run / "after.png").string() +
                                            "\n"
                                            "quit\n");
    return RunGame({"--scene", "Game", "--seed", "20261223", "--clock", "2026-12-23 10:00:00",
                    "--data-dir", (run / "data").string(), "--script", script.string()},
                   folder_, mute);
  }

  static bool StoreHas(const fs::path& data, const char* key) {
    engine::RecordingLog log;
    sqlite::SqliteStore store((data / "state.db").string(), log);
    return store.HasKey(key);
  }
  static int32_t StoredInt(const fs::path& data, const char* key) {
    engine::RecordingLog log;
    sqlite::SqliteStore store((data / "state.db").string(), log);
    return store.GetInt(key, -1);
  }
};

TEST_F(GameBinary, ScriptedSpinIsDrawnSavedAndReplaysExactly) {
  const RunResult first = PlayOneSpin("first", /*mute=*/false);
  ASSERT_EQ(first.ExitCode, 0) << first.Err;

  const Surface before = LoadPng(folder_ / "first" / "before.png");
  const Surface after = LoadPng(folder_ / "first" / "after.png");
  ASSERT_TRUE(before.pixels && after.pixels);
  EXPECT_EQ(before.Width(), 1280);
  EXPECT_EQ(before.Height(), 720);
  EXPECT_GT(DistinctColours(before), 200u) << "the screen looks blank";
  EXPECT_GT(DifferingPixels(before, after, kReels), 5000) << "the reels did not move";

  // The balance the game ended on is what the store holds.
  const fs::path data = folder_ / "first" / "data";
  ASSERT_TRUE(StoreHas(data, "Tickets"));
  const int32_t saved = StoredInt(data, "Tickets");
  EXPECT_NE(first.Out.find("balance " + std::to_string(saved) + " tickets"), std::string::npos)
      << first.Out;
  EXPECT_NE(saved, 50000) << "the spin was neither charged nor saved";

  const RunResult second = PlayOneSpin("second");
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_EQ(StoredInt(folder_ / "second" / "data", "Tickets"), saved);
  const Surface replay = LoadPng(folder_ / "second" / "after.png");
  ASSERT_TRUE(replay.pixels);
  EXPECT_EQ(DifferingPixels(after, replay, {0, 0, 1280, 720}), 0);
}

// A session of four chosen spins: a single line, three lines with their total, an epic win's
// celebration, and a mini game played to its end. Every ticket won and bet is in the store.
TEST_F(GameBinary, AScriptedSessionPresentsEveryKindOfWinAndSavesEveryTicket) {
  constexpr int kBet = 3;
  const game::PayRules rules{.PayTableWins = game::tuning::PayTableWins,
                             .WildAmount = game::tuning::WildAmount,
                             .Bet = kBet};
  const auto lines_of = [&](const std::array<int, 3>& at) {
    const game::ReelWindow window{{&game::kStripA, &game::kStripA, &game::kStripB}, at};
    int lines = 0;
    int64_t total = 0;
    for (const game::LineOutcome& line : game::EvaluateWindow(window, rules)) {
      if (line.Result == game::LineResult::Win && line.Amount >= 1) {
        ++lines;
        total += line.Amount;
      }
    }
    return std::pair{lines, total};
  };
  std::array<int, 3> single{};
  for (int n = 0; n < 26 * 26 * 26; ++n) {
    single = {n / 676, n / 26 % 26, n % 26};
    const auto [lines, total] = lines_of(single);
    if (lines == 1 && total <= 10 * kBet) break;
  }
  const std::array<int, 3> three = {0, 0, 2};
  const std::array<int, 3> epic = {9, 9, 9};
  const std::array<int, 3> chest = {8, 8, 0};
  ASSERT_EQ(lines_of(three).first, 3);
  ASSERT_GT(lines_of(epic).second, 100 * kBet);
  const auto stops = [](const std::array<int, 3>& at) {
    return "stops " + std::to_string(at[0]) + " " + std::to_string(at[1]) + " " +
           std::to_string(at[2]) + "\n";
  };
  const fs::path shots = folder_ / "shots";
  fs::create_directories(shots);
  const fs::path script = WriteScript(
      "session.txt", "wait 1\n" + stops(single) + "click ButtonSpin\nwait 5\n" + stops(three) +
                         "click ButtonSpin\nwait 4.3\nscreenshot " + (shots / "line.png").string() +
                         "\nwait 6\n" + stops(epic) + "click ButtonSpin\nwait 10\nscreenshot " +
                         (shots / "epic.png").string() + "\nwait 3\n" + stops(chest) +
                         "click ButtonSpin\nwait 12\nclick Chest0\nwait 1.2\nclick Chest1\n"
                         "wait 1.2\nclick Chest2\nwait 1.6\nscreenshot " +
                         (shots / "chests.png").string() + "\nwait 6\nquit\n");
  const fs::path data = folder_ / "data";
  const RunResult run = RunGame({"--scene", "Game", "--seed", "9", "--clock", "2026-12-23 10:00:00",
                                 "--data-dir", data.string(), "--script", script.string()},
                                folder_);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const int32_t saved = StoredInt(data, "Tickets");
  EXPECT_NE(run.Out.find("balance " + std::to_string(saved) + " tickets"), std::string::npos);
  const int64_t lines_won = lines_of(single).second + lines_of(three).second +
                            lines_of(epic).second + lines_of(chest).second;
  // What is left is the mini game's total: three chests of 25 to 370 times the bet, in fives.
  const int64_t chests_won = saved - (50000 - 4 * 5 * kBet + lines_won);
  EXPECT_EQ(chests_won % (5 * kBet), 0) << chests_won;
  EXPECT_GE(chests_won, 75 * kBet);
  EXPECT_LE(chests_won, 710 * kBet);

  const Surface line = LoadPng(shots / "line.png");
  const Surface celebration = LoadPng(shots / "epic.png");
  const Surface cave = LoadPng(shots / "chests.png");
  ASSERT_TRUE(line.pixels && celebration.pixels && cave.pixels);
  EXPECT_GT(DifferingPixels(line, celebration, kReels), 50000) << "no celebration over the reels";
  EXPECT_GT(DifferingPixels(line, cave, kReels), 50000) << "no chest cave over the reels";
}

// The real game from one seed three ways: at normal speed, with quick spin switched on in the
// options window, and with every spin stopped by a tap on the reels a moment after the press.
// Each ends on the same balance, and the switch is in the save file only when it was set.
TEST_F(GameBinary, QuickSpinAndTapToStopEndOnTheSameBalance) {
  enum class Pace { Normal, Quick, Tapped };
  static constexpr int kSpins = 5;
  const auto play = [this](const std::string& name, Pace pace) {
    std::string text = "wait 1\nclick ButtonOptions\nwait 1.2\n";
    if (pace == Pace::Quick) text += "click QuickSpin\n";
    text += "click ButtonSave\nwait 1.2\n";
    for (int spin = 0; spin < kSpins; ++spin) {
      text += "click ButtonSpin\nwait 0.4\n";
      if (pace == Pace::Tapped) text += "click TapToStop\n";
      text += "wait 11   # the reels land, the longest win is shown, its count ends\n";
    }
    text += "quit\n";
    const fs::path data = folder_ / name;
    const fs::path ledger = folder_ / (name + ".ledger");
    const RunResult run =
        RunGame({"--scene", "Game", "--seed", "20261225", "--clock", "2026-12-25 10:00:00",
                 "--data-dir", data.string(), "--ledger", ledger.string(), "--script",
                 WriteScript(name + ".txt", text).string()},
                folder_);
    EXPECT_EQ(run.ExitCode, 0) << name << ": " << run.Err;
    std::ifstream lines(ledger);
    int charges = 0;
    for (std::string line; std::getline(lines, line);) {
      charges += line.find("\"reason\":\"charge\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(charges, kSpins) << name << ": every press found the spin button ready";
    return data;
  };
  const fs::path normal = play("normal", Pace::Normal);
  const fs::path quick = play("quick", Pace::Quick);
  const fs::path tapped = play("tapped", Pace::Tapped);
  const int32_t balance = StoredInt(normal, "Tickets");
  EXPECT_NE(balance, 50000) << "the spins were neither charged nor saved";
  EXPECT_EQ(StoredInt(quick, "Tickets"), balance);
  EXPECT_EQ(StoredInt(tapped, "Tickets"), balance);
  EXPECT_EQ(StoredInt(normal, "QuickSpin"), 0);
  EXPECT_EQ(StoredInt(quick, "QuickSpin"), 1);
  EXPECT_EQ(StoredInt(tapped, "QuickSpin"), 0);
}

// The whole flow as a new player meets it: the splash, the title with its first-play offer
// (the video counts as watched at once), the game and one losing spin, and back to the title
// with the quit button. The store holds the reward less the spin, and the offer is spent.
TEST_F(GameBinary, FromTheSplashThroughTheTitleIntoTheGameAndBack) {
  const fs::path data = folder_ / "data";
  const fs::path title = folder_ / "title.png";
  const fs::path script = WriteScript(
      "flow.txt", "wait 8.5\nscreenshot " + (folder_ / "splash.png").string() +
                      "\nwait 1.5   # the title loads nine seconds in, and fades in\n"
                      "click ButtonPlay\nwait 0.5\nclick OKButton   # the first-play offer\n"
                      "wait 1.2\n" +
                      StopsLine(FirstLosingWindow()) +
                      "click ButtonSpin\nwait 4\nclick ButtonQuit\nwait 1.2\nscreenshot " +
                      title.string() + "\nquit\n");
  const RunResult run =
      RunGame({"--seed", "5", "--ads", "instant", "--clock", "2026-12-24 09:00:00", "--data-dir",
               data.string(), "--script", script.string()},
              folder_);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(StoredInt(data, "Tickets"), 50000 + 25000 - 15);
  EXPECT_EQ(StoredInt(data, "FirstTime"), 0);
  const Surface splash = LoadPng(folder_ / "splash.png");
  const Surface shown = LoadPng(title);
  ASSERT_TRUE(splash.pixels && shown.pixels);
  EXPECT_GT(DistinctColours(shown), 50u) << "the title, not a blank screen";
  EXPECT_GT(DifferingPixels(splash, shown, {0, 0, 1280, 720}), 1280 * 720 / 2);
}

// The timed rewards end to end: a first session saves the next daily bonus, a second one 21
// hours later collects it, plays five minutes until the offer comes after a losing spin, watches
// the video (the service answers at once) and opens a coffin. The store holds the sum.
TEST_F(GameBinary, TheDailyBonusAndAnAdBonusAreCollectedAndSaved) {
  constexpr int kBet = 3;
  const std::array<int, 3> losing = FirstLosingWindow();
  const fs::path data = folder_ / "data";
  const RunResult first = RunGame({"--scene", "Game", "--frames", "30", "--clock",
                                   "2026-12-23 10:00:00", "--data-dir", data.string()},
                                  folder_);
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  ASSERT_EQ(StoredInt(data, "Tickets"), 50000);

  const fs::path script = WriteScript(
      "rewards.txt", "wait 1\nclick OKButton   # the daily bonus\nwait 300\n" + StopsLine(losing) +
                         "click ButtonSpin\nwait 4\nclick OKButton   # the offer\nwait 1\n"
                         "click Coffin0\nwait 5\nquit\n");
  const RunResult second =
      RunGame({"--scene", "Game", "--seed", "3", "--ads", "instant", "--verbose", "--clock",
               "2026-12-24 07:00:00", "--data-dir", data.string(), "--script", script.string()},
              folder_);
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  const std::string said = "Ad Bonus: ";
  const std::size_t at = second.Err.find(said);
  ASSERT_NE(at, std::string::npos) << second.Err;
  const int prize = std::atoi(second.Err.c_str() + at + said.size());
  ASSERT_TRUE(prize == 10000 || prize == 25000) << "this seed puts the mini game in coffin 0";
  EXPECT_EQ(StoredInt(data, "Tickets"), 50000 + 20000 - 5 * kBet + prize);
  EXPECT_EQ(StoredInt(data, "Bet"), kBet);
}

TEST_F(GameBinary, BadInputIsRefusedBeforeAnythingIsSaved) {
  struct Case {
    const char* name;
    std::string script;  // empty: no script
    std::vector<std::string> extra;
    int exit_code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"unknown option", "", {"--bogus"}, 2, "--bogus"},
      // Opens, and then every read fails: the game's own memory at address 0.
      {"script that cannot be read",
       "",
       {"--script", "/proc/self/mem"},
       2,
       "/proc/self/mem: cannot read the script file"},
      {"bad script line", "wait 1\nclik ButtonSpin\n", {}, 2, "bad_script_line.txt:2"},
      {"missing object", "wait 0.5\nclick NoSuchButton\nquit\n", {}, 3, "NoSuchButton"},
      {"stop off the reel",
       "wait 1\nstops 8 8 26\nclick ButtonSpin\n",
       {},
       2,
       "stop_off_the_reel.txt:2: stops expects three reel positions from 0 to 25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.name;
    for (char& ch : file) ch = ch == ' ' ? '_' : ch;
    const fs::path data = folder_ / (file + "-data");
    std::vector<std::string> args = {"--scene", "Game", "--data-dir", data.string()};
    if (!c.script.empty()) {
      args.push_back("--script");
      args.push_back(WriteScript(file + ".txt", c.script).string());
    }
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult run = RunGame(args, folder_);
    EXPECT_EQ(run.ExitCode, c.exit_code) << run.Err;
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
    const bool nothing_saved = !fs::exists(data / "state.db") || !StoreHas(data, "Tickets");
    EXPECT_TRUE(nothing_saved);
  }
}

TEST_F(GameBinary, QuittingMidSpinSettlesItAndSavesTheBalance) {
  // Half a second into a spin (reels moving, the charge still counting) the script quits: the
  // spin is owed its outcome, so the reels stop where they were to stop, the win is credited,
  // and all of it is saved on the way out. Positions 9, 9, 9 pay on all five lines.
  const game::PayRules rules{
      .PayTableWins = game::tuning::PayTableWins, .WildAmount = game::tuning::WildAmount, .Bet = 3};
  const game::ReelWindow window{{&game::kStripA, &game::kStripA, &game::kStripB}, {9, 9, 9}};
  int64_t won = 0;
  for (const game::LineOutcome& line : game::EvaluateWindow(window, rules)) {
    ASSERT_EQ(line.Result, game::LineResult::Win);
    won += line.Amount;
  }
  const fs::path data = folder_ / "data";
  const fs::path script =
      WriteScript("quit.txt", "wait 1.5\nstops 9 9 9\nclick ButtonSpin\nwait 0.5\nquit\n");
  const RunResult run = RunGame(
      {"--scene", "Game", "--seed", "1", "--data-dir", data.string(), "--script", script.string()},
      folder_);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(StoredInt(data, "Tickets"), 50000 - 5 * 3 + won);
}

// The system asking the game to close (SIGTERM; SIGINT, Ctrl+C in its terminal; SIGHUP, the
// terminal closed) closes it as closing its window does, even in the middle of a spin's
// balance count: the spin is settled and the finished count saved. Each run stops at a
// screenshot written into a FIFO a tenth of a second after the press, inside the one-second
// charge, and gets its signal once the test has read the picture.
TEST_F(GameBinary, SignalsMidSpinCloseTheGameAndSaveTheFinishedCount) {
  struct Case {
    const char* Name;
    int Signal;
  };
  const std::vector<Case> cases = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  // The runs start together and each waits at its screenshot until the test gets to it.
  std::vector<e2e::RunningProgram> runs;
  std::deque<e2e::ScriptStop> shots;
  for (const Case& c : cases) {
    const fs::path run = folder_ / c.Name;
    fs::create_directories(run);
    const e2e::ScriptStop& shot = shots.emplace_back(run / "spinning.png");
    const fs::path script =
        WriteScript(std::string(c.Name) + ".txt",
                    "wait 1\nstops 9 9 9\nclick ButtonSpin\nwait 0.1\n" + shot.Step() +
                        "wait 3600   # never reached: the signal ends the run\n");
    runs.push_back(StartGame({"--scene", "Game", "--seed", "1", "--clock", "2026-12-23 10:00:00",
                              "--data-dir", (run / "data").string(), "--script", script.string()},
                             run));
  }
  const int64_t finished = 50000 - 5 * 3 + e2e::WindowWin({9, 9, 9}, 3);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const fs::path run = folder_ / cases[i].Name;
    ASSERT_TRUE(shots[i].Pass(runs[i])) << "the run never reached its screenshot:\n"
                                        << runs[i].Wait(std::chrono::milliseconds(0)).Err;
    ASSERT_EQ(kill(runs[i].Pid(), cases[i].Signal), 0);
    const RunResult result = runs[i].Wait(std::chrono::seconds(30));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(StoredInt(run / "data", "Tickets"), finished);
    EXPECT_NE(result.Out.find("balance " + std::to_string(finished) + " tickets"),
              std::string::npos)
        << result.Out;
  }
}

// A click on an object that is not shown stops the run where it stands: what the game saved
// before the failing line stays (the spin's charge, saved when its count ended), and nothing
// is saved after it, not even the win the closing settles.
TEST_F(GameBinary, AFailedClickKeepsTheSavesMadeBeforeItAndMakesNoneAfter) {
  const fs::path data = folder_ / "data";
  const fs::path script = WriteScript(
      "fails.txt",
      "wait 1\nstops 9 9 9\nclick ButtonSpin\nwait 1.5   # charged and saved, still spinning\n"
      "click NoSuchButton\nwait 10\nquit\n");
  const RunResult run = RunGame(
      {"--scene", "Game", "--seed", "1", "--data-dir", data.string(), "--script", script.string()},
      folder_);
  EXPECT_EQ(run.ExitCode, 3) << run.Err;
  EXPECT_NE(run.Err.find("fails.txt:5: click: no object named \"NoSuchButton\""), std::string::npos)
      << run.Err;
  ASSERT_GT(e2e::WindowWin({9, 9, 9}, 3), 0);
  EXPECT_EQ(StoredInt(data, "Tickets"), 50000 - 5 * 3);
}

TEST_F(GameBinary, WithNoDisplayItSaysSoAndPlaysTheDemo) {
  const fs::path data = folder_ / "data";
  const fs::path shots = folder_ / "shots";
  const RunResult run =
      RunGame({"--seed", "4", "--data-dir", data.string(), "--shots", shots.string()}, folder_,
              /*mute=*/true, Display::None);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("no display"), std::string::npos) << run.Err;
  std::size_t pictures = 0;
  for (const auto& entry : fs::directory_iterator(shots)) {
    if (entry.path().extension() == ".png") ++pictures;
  }
  EXPECT_EQ(pictures, 12u);
  const int32_t saved = StoredInt(data, "Tickets");
  EXPECT_NE(run.Out.find("balance " + std::to_string(saved) + " tickets"), std::string::npos)
      << run.Out;
}

TEST_F(GameBinary, FramesRunEndsOnItsOwnAndSaysMuted) {
  const RunResult run = RunGame(
      {"--scene", "Game", "--frames", "30", "--data-dir", (folder_ / "data").string()}, folder_);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("muted"), std::string::npos) << run.Err;
}

// The keyboard in the real program: the bet walked with the arrows, spins from the space bar,
// Escape refused while a spin runs (the second spin is charged in the game, not from the
// title) and taken after it, to the title, where it closes the game at once: the script's last
// line is never reached.
TEST_F(GameBinary, KeysPlayTheGameAndEscapeOnTheTitleClosesIt) {
  constexpr int kBet = 5;
  const game::PayRules rules{.PayTableWins = game::tuning::PayTableWins,
                             .WildAmount = game::tuning::WildAmount,
                             .Bet = kBet};
  const game::ReelWindow window{{&game::kStripA, &game::kStripA, &game::kStripB}, {9, 9, 9}};
  int64_t won = 0;
  for (const game::LineOutcome& line : game::EvaluateWindow(window, rules)) won += line.Amount;
  const fs::path data = folder_ / "data";
  const fs::path script = WriteScript("keys.txt",
                                      "wait 1\n"
                                      "key up\nwait 0.2\nkey up\nwait 0.2\nkey down\nwait 0.2\n"
                                      "stops 9 9 9\nkey space\nwait 0.5\n"
                                      "key escape   # locked: the spin is owed its outcome\n"
                                      "wait 12\n"
                                      "stops 9 9 9\nkey enter\nwait 12\n"
                                      "key escape\nwait 1\nkey escape\nwait 1\n"
                                      "click NoSuchButton\n");
  const RunResult run = RunGame(
      {"--scene", "Game", "--seed", "1", "--data-dir", data.string(), "--script", script.string()},
      folder_);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const int64_t balance = 50000 + 2 * (won - 5 * kBet);
  EXPECT_EQ(StoredInt(data, "Bet"), kBet);
  EXPECT_EQ(StoredInt(data, "Tickets"), balance);
  EXPECT_NE(run.Out.find("balance " + std::to_string(balance) + " tickets"), std::string::npos)
      << run.Out;
}

}  // namespace
