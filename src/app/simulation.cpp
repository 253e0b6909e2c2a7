/*
 * Plays many spins of the real game without a screen and turns the totals into figures set against
 * a par sheet. RunJobs splits the spins among forked children; each runs PlayWorld on its own seed
 * and sends one fixed-size report back through a pipe. The parent reads and reaps the children in
 * job order and adds up their sums, or drops them all when a job fails. Figures then makes an
 * interval for each measure, and the table and JSON writers print them in one shared order.
 */
#include "app/simulation.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "bonus/mini_game.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "harness/headless_game.h"
#include "state/global_vars.h"

namespace app {
namespace {

// Far above any spin's cost and below the balance's int32 ceiling by more than any spin wins.
constexpr int32_t kPlentyOfTickets = 1'000'000'000;
// Game time a spin may take, mini game and celebrations included, before the world is stuck.
constexpr double kMostSecondsPerSpin = 600.0;
// Keeps the chest picks' generator apart from the game's own draws of the same seed.
constexpr uint64_t kPickSalt = 0xC4E5'7C4E'57C4'E57Cu;

// Grades counts by position in this list, and Figures pairs the same positions with the par
// sheet's grades and the labels, so the order matters as much as the wording.
constexpr std::array<std::string_view, 3> kGradeTitles = {"Big Win!", "HUGE Win!", "EPIC Win!"};

// The arguments pass straight to snprintf, so each must be a plain C type matching its conversion:
// callers cast int64_t to long long for %lld and pass c_str() for %s.
template <class... Values>
std::string Printed(const char* format, Values... values) {
  // Text beyond 511 characters is cut, so long output is built from several calls.
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// While the mini game waits for a pick, taps one of the closed chests, each as likely as the
// others; the tap lands in the next frame.
void PickRandomChest(engine::World& world, const game::GameController& controller,
                     engine::SeededRandom& picks) {
  const game::MiniGame* mini_game = controller.Minigame.get();
  // A tap is queued only while the game accepts one, so no random number is drawn in other frames
  // and the picks stay repeatable for a seed.
  if (mini_game == nullptr || !mini_game->IsRunning() || !mini_game->CanOpenChests) return;
  std::array<const engine::GameObject*, game::MiniGame::kMostChests> closed{};
  std::size_t count = 0;
  // The bound on count keeps closed from overflowing should the list hold more chests than the
  // array has room for.
  for (std::size_t i = 0; i < mini_game->ButtonSelect.size() && count < closed.size(); ++i) {
    const engine::GameObject* chest = mini_game->ButtonSelect[i].get();
    if (chest != nullptr && !mini_game->ChestsOpened[i]) closed[count++] = chest;
  }
  if (count == 0) return;
  const auto pick = static_cast<std::size_t>(picks.Range(0, static_cast<int32_t>(count)));
  world.Input().QueueTap(closed[pick]->WorldPosition());
}

// What one spin brought, watched frame by frame.
struct SpinWatch {
  // Stays set once seen, so a mini game that has ended by the time the spin settles still counts.
  bool MiniGame = false;
  bool Celebrating = false;
  std::array<int, 3> Grades{};
  std::string Error;

  void Observe(const game::GameController& controller) {
    if (const game::MiniGame* mini_game = controller.Minigame.get()) {
      MiniGame = MiniGame || mini_game->IsRunning();
    }
    const engine::GameObject* window = controller.BigWinWindow.get();
    const bool celebrating = window != nullptr && window->ActiveSelf();
    // Only the change from hidden to shown counts, so a window that stays up for hundreds of
    // frames adds one grade, that of the title it opened with.
    if (celebrating && !Celebrating) {
      const engine::TextLabel* title = controller.BigWinTitleText.get();
      const std::string_view text = title != nullptr ? std::string_view(title->Text) : "";
      const auto grade = std::find(kGradeTitles.begin(), kGradeTitles.end(), text);
      // An unknown title fails the run instead of being left out of the counts, which would skew
      // the measured frequencies unnoticed.
      if (grade == kGradeTitles.end()) {
        Error = "a celebration came with the title \"" + std::string(text) + "\"";
      } else {
        ++Grades[static_cast<std::size_t>(grade - kGradeTitles.begin())];
      }
    }
    Celebrating = celebrating;
  }
};

// Spins are counted from zero in the loop and from one in messages: index 0 reads "spin 1: ...".
std::string SpinError(int64_t spin, const std::string& why) {
  return Printed("spin %lld: %s", static_cast<long long>(spin + 1), why.c_str());
}

// Ours, written whole in one write (well under PIPE_BUF, so it is never split).
struct ChildReport {
  SimulationSums Sums;
  char Error[1024];
};
// The report crosses the pipe as raw bytes, which works because parent and child are the same
// program and the struct holds no pointers.
static_assert(std::is_trivially_copyable_v<ChildReport> && sizeof(ChildReport) <= PIPE_BUF);

// Carries on after a short write or an interrupting signal; false means that the report did not go
// out whole.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads until the end of the pipe; returns the bytes read (at most `size`).
std::size_t ReadAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  std::size_t total = 0;
  char overflow[256];
  for (;;) {
    // Once the buffer is full, further bytes go to overflow and are thrown away, so the writer is
    // never blocked and the end of the pipe is still reached.
    char* into = total < size ? bytes + total : overflow;
    const std::size_t room = total < size ? size - total : sizeof overflow;
    const ssize_t got = read(fd, into, room);
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the reading as the end of the pipe does; the short count then tells
    // ChildFailure that the report is incomplete.
    if (got <= 0) return std::min(total, size);
    total += static_cast<std::size_t>(got);
  }
}

// A child's side of RunJobs: plays, reports, never returns.
[[noreturn]] void RunChild(int write_fd, int64_t spins, int32_t bet, uint64_t seed) {
  const SimulationRun run = PlayWorld(spins, bet, seed);
  // Zeroed first, and at most 1023 bytes of the message are copied, so Error always ends in a null
  // byte and is empty after a good run.
  ChildReport report{};
  report.Sums = run.Sums;
  const std::size_t length = std::min(run.Error.size(), sizeof report.Error - 1);
  std::memcpy(report.Error, run.Error.data(), length);
  const bool sent = WriteAll(write_fd, &report, sizeof report);
  close(write_fd);
  // _exit skips the exit handlers and stream flushing that belong to the parent, whose state this
  // process merely copied.
  _exit(sent && run.Ok() ? 0 : 1);
}

struct Child {
  pid_t Pid = -1;
  int ReadFd = -1;
  uint64_t Seed = 0;
};

// How a child ended, when it did not end well; empty when it did.
std::string ChildFailure(int status, std::size_t bytes, const ChildReport& report) {
  // The order runs from the most telling cause to the least. A killed child has no exit code, and
  // a child that reported an error also exits with 1, so its own message must be looked at before
  // the code.
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return Printed("was killed by signal %d (%s)", signal, strsignal(signal));
  }
  if (bytes == sizeof report && report.Error[0] != '\0') return report.Error;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Printed("exited with code %d", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  if (bytes != sizeof report) return "ended without reporting its sums";
  return {};
}

// A signal may interrupt the wait without the child having ended, so only other errors are
// returned, as -1.
pid_t WaitFor(pid_t pid, int& status) {
  pid_t done = -1;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done;
}

// Gives 0 rather than a division by zero when nothing was played.
double Ratio(double part, double whole) {
  return whole > 0.0 ? part / whole : 0.0;
}

// The interval of a proportion `hits` of `spins`, by Wilson's score.
Estimate Proportion(int64_t hits, int64_t spins, double exact, double z) {
  const double n = static_cast<double>(spins);
  const double p = Ratio(static_cast<double>(hits), n);
  Estimate estimate{.Exact = exact, .Measured = p};
  // With no spins nothing is known, so the interval is the whole range a proportion can take.
  if (spins < 1) {
    estimate.Low = 0.0;
    estimate.High = 1.0;
    return estimate;
  }
  // Unlike the plain normal interval, this one keeps a width when no hit was seen. With z = 3.29,
  // 0 hits in 100 spins give a centre and a half width of about 0.049 each, so the interval runs
  // from 0 to about 0.098.
  const double z2 = z * z;
  const double scale = 1.0 + z2 / n;
  const double centre = (p + z2 / (2.0 * n)) / scale;
  const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / scale;
  estimate.Low = std::max(0.0, centre - half);
  estimate.High = std::min(1.0, centre + half);
  return estimate;
}

// The return: wins over bets, with the sample spread of one spin's return.
Estimate Return(const SimulationSums& sums, double exact, double z) {
  Estimate estimate{
      .Exact = exact,
      .Measured = Ratio(static_cast<double>(sums.Wins), static_cast<double>(sums.Bets))};
  // A sample variance divides by n - 1, so it needs two spins; with fewer the interval is
  // unbounded.
  if (sums.Spins < 2 || sums.Bets <= 0) {
    estimate.Low = -std::numeric_limits<double>::infinity();
    estimate.High = std::numeric_limits<double>::infinity();
    return estimate;
  }
  const auto n = static_cast<long double>(sums.Spins);
  const auto wins = static_cast<long double>(sums.Wins);
  const long double squares = static_cast<long double>(sums.WinSquares);
  // Sample variance from running totals, so no single win has to be kept. Four spins at 50 winning
  // 0, 0, 150 and 50 have wins 200 and squares 25000: (25000 - 10000) / 3 = 5000, a spread of
  // about 1.41 bets. The floor at zero catches rounding when all wins are nearly equal.
  const long double variance = std::max(0.0L, (squares - wins * wins / n) / (n - 1.0L));
  const long double bet_per_spin = static_cast<long double>(sums.Bets) / n;
  const auto spread = static_cast<double>(std::sqrt(variance) / bet_per_spin);
  const double half = z * spread / std::sqrt(static_cast<double>(sums.Spins));
  estimate.Low = estimate.Measured - half;
  estimate.High = estimate.Measured + half;
  return estimate;
}

// In the order in which Figures fills Values; the table pairs them by index.
constexpr std::array<std::string_view, SimulationFigures::kCount> kLabels = {
    "return to player",      "a spin pays or starts the mini game",
    "the mini game",         "a big win celebrated",
    "a huge win celebrated", "an epic win celebrated"};

std::string Percent(double share) {
  if (!std::isfinite(share)) return share < 0 ? "-inf" : "inf";
  return Printed("%.4f %%", 100.0 * share);
}

// JSON has no infinity or NaN, so an unbounded end of an interval becomes null.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  return Printed("%.10g", value);
}

}  // namespace

// Jobs are merged only through here, so a total added to SimulationSums must be added here as well
// or it is lost between processes.
void SimulationSums::Add(const SimulationSums& other) {
  Spins += other.Spins;
  Bets += other.Bets;
  Wins += other.Wins;
  WinSquares += other.WinSquares;
  Hits += other.Hits;
  MiniGames += other.MiniGames;
  for (std::size_t g = 0; g < Grades.size(); ++g) Grades[g] += other.Grades[g];
}

// Plays the spins one after another in a single world. The first spin that goes wrong ends the run
// with its number and reason, and the sums then hold only the spins before it.
SimulationRun PlayWorld(int64_t spins, int32_t bet, uint64_t seed) {
  SimulationRun run;
  game::HeadlessGame game;
  engine::HeadlessServices& fakes = game.Fakes();
  fakes.Ads.Ready = false;  // no video is ever offered
  fakes.Random.Reseed(seed);
  // A separate generator, so choosing chests never shifts the sequence the game draws from.
  engine::SeededRandom picks(seed ^ kPickSalt);
  game::GlobalVars& vars = game::GlobalVars::Get();
  vars.NextDailyBonusTimeStamp = engine::kMaxTicks;
  game::GameController& controller = game.LoadGame();
  vars.Bet = bet;
  controller.UpdateBetButton();
  engine::World& world = game.GetWorld();
  // A spin stakes the bet five times, so a bet of 10 costs 50; widening first keeps the product
  // out of 32-bit arithmetic.
  const int64_t total_bet = 5 * int64_t{bet};
  const auto most_frames = static_cast<int>(kMostSecondsPerSpin / engine::HeadlessWorld::kFrame);

  for (int64_t spin = 0; spin < spins; ++spin) {
    // The simulated clock runs for weeks: the daily bonus is kept from ever falling due.
    vars.NextDailyBonusTimeStamp = engine::kMaxTicks;
    // Refilled before each spin, so the balance can neither run dry nor creep up to its ceiling
    // over a long run.
    vars.Tickets = kPlentyOfTickets;  // taken up at once while no count runs
    fakes.Audio.FinishOneShots();     // as a real device's sounds end
    fakes.Random.Draws.clear();       // the record is for tests; a long run need not keep it
    // Must be read after the refill and before the press, since the win is worked out from this
    // balance.
    const int64_t before = controller.ExactTickets();
    if (!game.Click("ButtonSpin") || !controller.ReelsSpinning) {
      run.Error = SpinError(spin, "the spin button did not take the press");
      return run;
    }
    SpinWatch watch;
    for (int frame = 0;; ++frame) {
      // Observed before the settled test, so the state right after the press and that of the last
      // frame are both seen.
      watch.Observe(controller);
      if (!watch.Error.empty()) {
        run.Error = SpinError(spin, watch.Error);
        return run;
      }
      if (game::SpinHasSettled(world, controller)) break;
      if (frame == most_frames) {
        run.Error = SpinError(
            spin, Printed("did not settle within %.0f s of game time", kMostSecondsPerSpin));
        return run;
      }
      // Queued before the frame runs, because that frame is the one that delivers the tap.
      PickRandomChest(world, controller, picks);
      game.RunFrames(1);
    }
    // The stake is added back to leave the gross win. At a stake of 50, a balance down by 50 means
    // a win of 0, and one up by 70 means a win of 120.
    const int64_t win = controller.ExactTickets() - before + total_bet;
    if (win < 0) {
      run.Error = SpinError(spin, Printed("the balance fell by %lld more than the bet",
                                          static_cast<long long>(-win)));
      return run;
    }
    SimulationSums& sums = run.Sums;
    ++sums.Spins;
    sums.Bets += total_bet;
    sums.Wins += win;
    sums.WinSquares += static_cast<game::Uint128>(win) * static_cast<game::Uint128>(win);
    // A spin that both pays and starts the mini game is one hit, as the label says "or".
    if (win > 0 || watch.MiniGame) ++sums.Hits;
    if (watch.MiniGame) ++sums.MiniGames;
    for (std::size_t g = 0; g < sums.Grades.size(); ++g) sums.Grades[g] += watch.Grades[g];
  }
  return run;
}

// Depends on nothing but the seed and the job's index, so the same settings give each job the same
// seed again. Adding 1 to the job keeps seed 0 with job 0 from feeding the mixer a zero, which it
// would return unchanged.
uint64_t JobSeed(uint64_t seed, int job) {
  // SplitMix64's finaliser over the seed and the job: neighbouring jobs get unrelated seeds.
  uint64_t z = seed + 0x9E3779B97F4A7C15u * (static_cast<uint64_t>(job) + 1u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// Starts all the children first, then collects them in order. The first error is the one kept, and
// every child that was started is still read and reaped after it.
SimulationRun RunJobs(int64_t spins, int jobs, int32_t bet, uint64_t seed) {
  SimulationRun run;
  if (spins < 1) return run;
  // No more jobs than spins, so each child has at least one to play.
  const int count = static_cast<int>(std::clamp<int64_t>(jobs, 1, spins));
  std::vector<Child> children;
  children.reserve(static_cast<std::size_t>(count));
  for (int job = 0; job < count; ++job) {
    // The remainder goes to the first jobs, one spin each: 10 spins on 3 jobs are shared as 4, 3
    // and 3.
    const int64_t share = spins / count + (job < spins % count ? 1 : 0);
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) {
      run.Error = Printed("could not open a pipe for job %d: %s", job + 1, std::strerror(errno));
      break;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const Child child{.Pid = fork(), .ReadFd = fds[0], .Seed = JobSeed(seed, job)};
    if (child.Pid == 0) {
      close(fds[0]);
      // The fork copied the parent's read ends of the earlier pipes too; this child has no use for
      // them.
      for (const Child& earlier : children) close(earlier.ReadFd);
      RunChild(fds[1], share, bet, child.Seed);
    }
    // The parent must let go of its write end before reading, or ReadAll would wait forever for
    // the end of the pipe. Closing it before the next fork also keeps later children from holding
    // it open.
    close(fds[1]);
    if (child.Pid < 0) {
      run.Error = Printed("could not start job %d: %s", job + 1, std::strerror(errno));
      close(fds[0]);
      break;
    }
    children.push_back(child);
  }
  // Only a failure to start gets here with an error; the children already playing are stopped
  // rather than waited for, and the loop below reaps them.
  if (!run.Ok()) {
    for (const Child& child : children) kill(child.Pid, SIGKILL);
  }
  for (std::size_t job = 0; job < children.size(); ++job) {
    const Child& child = children[job];
    ChildReport report{};
    // Reading in job order holds no one up: a report fits in its pipe, so a later child can write
    // and exit before its turn comes.
    const std::size_t bytes = ReadAll(child.ReadFd, &report, sizeof report);
    close(child.ReadFd);
    int status = 0;
    if (WaitFor(child.Pid, status) < 0) {
      if (run.Ok()) run.Error = Printed("lost job %zu: %s", job + 1, std::strerror(errno));
      continue;
    }
    if (!run.Ok()) continue;  // the run failed already; the rest are only reaped
    report.Error[sizeof report.Error - 1] = '\0';
    const std::string failure = ChildFailure(status, bytes, report);
    if (!failure.empty()) {
      // Reads like "job 2 of 4 (seed 7) failed: spin 3: ..." when the child sent a message, and
      // "job 2 of 4 (seed 7) was killed by signal 9 ..." when it did not exit by itself.
      run.Error =
          Printed("job %zu of %d (seed %llu) %s%s", job + 1, count,
                  static_cast<unsigned long long>(child.Seed),
                  WIFEXITED(status) && report.Error[0] != '\0' ? "failed: " : "", failure.c_str());
      continue;
    }
    run.Sums.Add(report.Sums);
  }
  // Sums from only some of the jobs would look like a complete but smaller run, so they are
  // cleared.
  if (!run.Ok()) run.Sums = {};
  return run;
}

bool SimulationFigures::AllAgree() const {
  return std::all_of(Values.begin(), Values.end(), [](const Estimate& e) { return e.Agrees(); });
}

// The order filled in here is shared with kLabels and kNames, so a new or moved figure has to
// change in all three.
SimulationFigures Figures(const SimulationSums& sums, const game::ParSheet& sheet, double z) {
  SimulationFigures figures;
  figures.Values[0] = Return(sums, sheet.TotalReturn, z);
  figures.Values[1] = Proportion(sums.Hits, sums.Spins, sheet.HitFrequency, z);
  figures.Values[2] = Proportion(sums.MiniGames, sums.Spins, sheet.MiniGameFrequency, z);
  // Big, huge and epic wins take places 3, 4 and 5.
  for (std::size_t g = 0; g < sums.Grades.size(); ++g) {
    figures.Values[3 + g] = Proportion(sums.Grades[g], sums.Spins, sheet.GradePerSpin[g], z);
  }
  return figures;
}

std::string SimulationTable(const SimulationFigures& figures, const SimulationSetting& setting) {
  std::string out = Printed(
      "Boothill Bonanza: the real game played against its par sheet at a bet of %d per line "
      "(a spin costs %d)\n\n",
      setting.Bet, 5 * setting.Bet);
  out += Printed("  %-36s %11s  %11s  %s\n", "", "exact", "measured", "99.9 % interval");
  int disagreeing = 0;
  for (std::size_t i = 0; i < figures.Values.size(); ++i) {
    const Estimate& e = figures.Values[i];
    if (!e.Agrees()) ++disagreeing;
    const std::string interval = Percent(e.Low) + " to " + Percent(e.High);
    out += Printed("  %-36s %11s  %11s  %-24s  %s\n", std::string(kLabels[i]).c_str(),
                   Percent(e.Exact).c_str(), Percent(e.Measured).c_str(), interval.c_str(),
                   e.Agrees() ? "agrees" : "DISAGREES");
  }
  // A run too short for the clock to measure shows a rate of 0 instead of dividing by zero.
  const double rate =
      setting.Seconds > 0.0 ? static_cast<double>(setting.Spins) / setting.Seconds : 0.0;
  out += Printed(
      "\n%lld spins on %d world%s, seed %llu, in %.1f s of wall time (%.0f spins a second)\n",
      static_cast<long long>(setting.Spins), setting.Jobs, setting.Jobs == 1 ? "" : "s",
      static_cast<unsigned long long>(setting.Seed), setting.Seconds, rate);
  if (disagreeing == 0) {
    out += "Every figure agrees with the par sheet.\n";
  } else {
    out += Printed("%d of %zu figures DISAGREE with the par sheet.\n", disagreeing,
                   figures.Values.size());
  }
  return out;
}

std::string SimulationJson(const SimulationFigures& figures, const SimulationSetting& setting) {
  std::string out = "{\n";
  out += Printed("  \"bet\": %d,\n  \"spins\": %lld,\n  \"jobs\": %d,\n  \"seed\": %llu,\n",
                 setting.Bet, static_cast<long long>(setting.Spins), setting.Jobs,
                 static_cast<unsigned long long>(setting.Seed));
  out += "  \"figures\": {\n";
  for (std::size_t i = 0; i < figures.Values.size(); ++i) {
    const Estimate& e = figures.Values[i];
    // Names go in without escaping, so they must hold no quotes or backslashes. The last entry
    // gets no comma, which JSON would reject.
    out += "    \"" + std::string(SimulationFigures::kNames[i]) +
           "\": {\"exact\": " + Number(e.Exact) + ", \"measured\": " + Number(e.Measured) +
           ", \"low\": " + Number(e.Low) + ", \"high\": " + Number(e.High) +
           ", \"agrees\": " + (e.Agrees() ? "true" : "false") + "}" +
           (i + 1 < figures.Values.size() ? ",\n" : "\n");
  }
  out += "  },\n";
  out += std::string("  \"all_agree\": ") + (figures.AllAgree() ? "true" : "false") + ",\n";
  out += "  \"seconds\": " + Number(setting.Seconds) + "\n}\n";
  return out;
}

}  // namespace app
