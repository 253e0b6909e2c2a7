/*
 * Steps the headless game one frame at a time and, at each whole game hour and at the last frame,
 * compares its exact balance with a sum built only from the journal's entries, and the committed
 * store with the last saved balance. The game writes to the journal while it plays, so the journal
 * has to outlive it. The first checkpoint that finds a mismatch ends the run, with the mismatch as
 * text in the result. Memory is read at the same checkpoints, just after the fakes' records are
 * dropped.
 */
#include "app/soak.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/input.h"
#include "engine/widgets.h"
#include "harness/headless_game.h"
#include "state/balance_journal.h"
#include "state/global_vars.h"

namespace app {
namespace {

// 216,000 frames. A quarter of it, 54,000, divides it evenly, so records are also dropped on the
// very frame of each hourly memory reading.
constexpr int kFramesPerHour = 60 * 60 * 60;

// The second field of statm is the resident size in pages: 25,600 pages of 4,096 bytes make 100
// MB. If the file cannot be read, the result is 0.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages_total = 0;
  long pages_resident = 0;
  statm >> pages_total >> pages_resident;
  return static_cast<double>(pages_resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// Adds up the journal as it goes, so hours of play keep no lines.
class CheckingJournal final : public game::BalanceJournal {
 public:
  // Charges are added just like credits, so they must arrive as negative amounts for the sum to
  // follow the balance.
  void Note(Entry entry, int64_t amount, int64_t balance) override {
    // Only the first load sets the start. A later one leaves the sum alone, so tickets lost across
    // a reload would show as a mismatch.
    if (entry == Entry::Load && !started_) {
      sum_ = balance;
      started_ = true;
    }
    if (entry == Entry::Charge) ++spins_;
    if (entry == Entry::Credit) ++credits_;
    if (entry == Entry::Save) {
      ++saves_;
      last_saved_ = balance;
    }
    if (entry == Entry::Charge || entry == Entry::TopUp || entry == Entry::Credit) sum_ += amount;
  }
  int64_t Sum() const { return sum_; }
  int64_t Spins() const { return spins_; }
  int64_t Credits() const { return credits_; }
  int64_t Saves() const { return saves_; }
  int64_t LastSaved() const { return last_saved_; }

 private:
  bool started_ = false;
  int64_t sum_ = 0;
  int64_t spins_ = 0;
  int64_t credits_ = 0;
  int64_t saves_ = 0;
  // Below zero means no save has been seen yet, and RunSoak then skips the store check.
  int64_t last_saved_ = -1;
};

// One frame of a keen player: videos watched, a chest or a bonus taken, and a new spin whenever
// the machine stands ready with auto-spin off (a balance run low turns it off).
void PlayFrame(game::HeadlessGame& game) {
  engine::World& world = game.GetWorld();
  while (game.Fakes().Ads.Answer(engine::AdResult::Finished)) {
  }
  game::GameController& controller = game.Controller();
  // A bonus is tried only in a frame where no chest was picked.
  if (!game::PickNextChest(world, controller)) game::TakeOfferedBonus(world, controller);
  engine::Toggle* autospin = controller.AutoSpin.get();
  const engine::GameObject* spin = controller.ButtonSpin.get();
  const auto* button = spin != nullptr ? spin->GetComponent<engine::Button>() : nullptr;
  if (autospin != nullptr && !autospin->IsOn() && button != nullptr && button->Interactable &&
      !controller.ReelsSpinning) {
    autospin->SetIsOn(true);  // the machine waits for a press: switching it on spins
  }
  game.RunFrames(1);
}

// The fakes keep a record of what they were asked; hours of it are not the game's memory.
void ForgetRecords(game::HeadlessGame& game) {
  game.Fakes().Audio.FinishOneShots();
  game.Fakes().Audio.History.clear();
  game.Fakes().Random.Draws.clear();
  game.Fakes().Log.Lines.clear();
}

}  // namespace

SoakResult RunSoak(double hours, uint64_t seed,
                   const std::function<void(const SoakHour&)>& each_hour) {
  SoakResult result;
  CheckingJournal journal;
  {
    // The inner block destroys the game before the peak is read, and the journal, declared
    // outside, is still alive at that moment.
    game::HeadlessGame game(nullptr, &journal);
    // Seeding comes before loading, so draws made while the game loads follow the seed too.
    game.Fakes().Random.Reseed(seed);
    game.LoadGame();
    // The fraction of a frame is cut off: 0.5 hours give 108,000 frames.
    const auto frames = static_cast<int64_t>(hours * kFramesPerHour);
    for (int64_t frame = 1; frame <= frames && result.Failure.empty(); ++frame) {
      PlayFrame(game);
      if (frame % (kFramesPerHour / 4) == 0) ForgetRecords(game);
      if (frame % kFramesPerHour != 0 && frame != frames) continue;
      const int64_t exact = game.Controller().ExactTickets();
      if (exact != journal.Sum()) {
        result.Failure = "the balance " + std::to_string(exact) + " is not the journal's " +
                         std::to_string(journal.Sum());
      }
      const std::optional<int32_t> stored = game.Fakes().Store.CommittedInt("Tickets");
      if (stored && journal.LastSaved() >= 0 && *stored != journal.LastSaved()) {
        result.Failure = "the store holds " + std::to_string(*stored) + ", the last save wrote " +
                         std::to_string(journal.LastSaved());
      }
      const double resident = ResidentMegabytes();
      const int hour = static_cast<int>(frame / kFramesPerHour);
      // A run shorter than an hour has a single checkpoint, at hour 0, which then serves as both
      // first and last reading.
      if (hour == 1 || result.FirstHourMb == 0) result.FirstHourMb = resident;
      result.LastHourMb = resident;
      if (each_hour) each_hour({hour, journal.Spins(), exact, resident});
    }
    result.Spins = journal.Spins();
    result.Credits = journal.Credits();
    result.Saves = journal.Saves();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes, and it covers the whole life of the process.
  result.PeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return result;
}

}  // namespace app
