// The player's state for the whole process: bet, ticket balance, switches and bonus times.
//
// There is one holder, shared by every scene and kept across scene changes. BeginProcess() binds
// the store, the clock and the balance journal (balance_journal.h; none by default) and forgets
// any earlier holder; the first Get() after it builds the holder
// afresh, reading the clock then (not at bind) for the two time stamps. Between runs the state
// lives in the key-value store: Load() takes whatever keys are there and keeps defaults for the
// rest, Save() writes every saved key and commits: the six of the first release, then the
// quick-spin switch, which a file written before it lacks and which then reads as off, the
// spin under way, which such a file lacks too (none), that spin's history row (none), and the
// four auto-spin limits (auto_spin_limits.h), which a file from before them lacks and which then
// read as no limit. A stored limit that is not one of its choices reads as no limit too. A
// stored bet outside 1 to 250 counts as the initial bet; a stored balance is read as any whole
// number (an integer of any size, a real number, a text of digits) and clamped to 0 to the largest
// 32-bit balance; anything else leaves the field as it is. A value not taken as it stands is said
// in one line, and the store keeps the file as it was (KeepOriginal). Nothing else touches the
// store, so a change made in memory is lost unless saved. A saved bonus time that is not a plain
// tick count within the calendar counts as 0, which makes the daily bonus due at once rather than
// never.
//
// Single-threaded, like the rest of the game. References from Get() die at the next
// BeginProcess(), which only the app's start-up and tests call; the store, the clock and the
// journal bound must outlive every use of the holder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/clock.h"
#include "engine/store.h"
#include "state/auto_spin_limits.h"
#include "state/balance_journal.h"
#include "state/spin_history.h"

namespace game {

struct CheckedRule;  // how a stored bet or balance is judged (global_vars.cpp)

class GlobalVars {
  struct ProcessKey {
    explicit ProcessKey() = default;
  };

 public:
  static void BeginProcess(engine::KeyValueStore& store, engine::WallClock& clock,
                           BalanceJournal* journal = nullptr);
  // Aborts if no BeginProcess() came first: the wiring is broken.
  static GlobalVars& Get();

  // Only Get() can make a ProcessKey, so only it builds the holder.
  GlobalVars(ProcessKey, engine::KeyValueStore& store, engine::WallClock& clock,
             BalanceJournal* journal);
  GlobalVars(const GlobalVars&) = delete;
  GlobalVars& operator=(const GlobalVars&) = delete;

  void Load();
  // Returns whether the commit reached the disk; on failure the values stay staged for the next.
  bool Save();
  // Whether the last save failed: what the player has is not on the disk.
  bool LastSaveFailed() const { return !last_save_error_.empty(); }
  const std::string& LastSaveError() const { return last_save_error_; }
  // Why the spin history's rows of the last save are not on the disk, though its values are;
  // empty when they are.
  const std::string& LastHistoryError() const { return last_history_error_; }
  // The reason of the first failed save of the process (its values, or its history's rows),
  // once: the player is told once.
  std::optional<std::string> TakeSaveFailureNotice();
  // Credits the balance at once, with no count shown, and notes it in the journal; does not save
  // (the caller saves when it is done). Saturates at the int32 limits instead of wrapping. In the
  // game scene every credit counts up through GameController::IncTickets instead.
  void CreditNow(int32_t Amount);
  // The spin history (spin_history.h), newest first. A row appended reaches the store's history
  // with the next Save(), in its commit.
  void AppendSpinHistory(const SpinHistoryEntry& entry);
  // Appends SpinUnderWayRow, if there is one, and lets it go: the caller saves.
  void AppendSpinUnderWayRow();
  std::vector<std::optional<SpinHistoryEntry>> SpinHistory() const {
    return ReadSpinHistory(store_);
  }
  // Notes a change of the balance, or a save, in the process's journal, if it has one.
  void NoteBalance(BalanceJournal::Entry entry, int64_t amount, int64_t balance) {
    if (journal_ != nullptr) journal_->Note(entry, amount, balance);
  }

  static constexpr int32_t kInitialBet = 3;
  static constexpr int32_t kLowestBet = 1;
  static constexpr int32_t kHighestBet = 250;

  int32_t Bet = kInitialBet;  // per line; a spin costs 5 × Bet
  int32_t Tickets = 50000;
  int32_t Music = 1;  // 1 on, 0 off
  int32_t Sound = 1;
  int32_t FirstTime = 1;  // until the first-play advertisement has been watched
  int32_t QuickSpin = 0;  // 1: the spin clock runs three times as fast; 0 off
  // A spin charged and not yet paid, as the game scene wrote it at the press (empty when none):
  // what the next start needs to finish it by the machine's rules (game_controller.h). Saved
  // after the quick-spin switch; a file without it has no spin under way.
  std::string SpinUnderWay;
  // The history row of that spin, as far as it is known (the press's times and bet, then its
  // stops and lines, then its mini game's chests and picks): appended in the save that settles
  // the spin, the one that clears the record. Saved after SpinUnderWay; a file without it, or
  // without a spin under way, has none.
  std::optional<SpinHistoryEntry> SpinUnderWayRow;
  // How long auto-spin runs and what ends it sooner; saved after the spin and its row.
  AutoSpinLimits AutoSpin;
  // While a bonus plays at a bet of its own (the ad bonus's mini game at 25), the player's own
  // bet: Save() writes it instead of Bet, so a save in the middle keeps the player's bet.
  std::optional<int32_t> PlayersOwnBet;
  float MusicVolume = 1.0f;
  float SoundVolume = 1.0f;
  int64_t NextDailyBonusTimeStamp;  // local date-time ticks
  int64_t NextAdTimeStamp;
  // What the saved file holds beyond what the fields show, so that a save made at any moment,
  // a kill right after it included, keeps only what the rules had already decided:
  // - the part of the balance a running count of the game scene has yet to show (the exact
  //   balance minus Tickets; the count's owner keeps it): Save() writes the exact balance, never
  //   the figure shown while counting;
  // - while a daily bonus is announced and not yet credited, the bonus time from before it was
  //   announced: Save() writes that one, so the file never has a bonus taken that it has not
  //   paid (the bonus's owner keeps it; it goes once the credit is in the balance).
  // Every scene start (Load) begins with neither: the owners settle both before a scene ends.
  int64_t TicketsStillCounting = 0;
  std::optional<int64_t> BonusTimeBeforeAnnounced;
  // The balance and the bonus time a save writes now.
  int32_t SavedTickets() const;
  int64_t SavedBonusTime() const {
    return BonusTimeBeforeAnnounced.value_or(NextDailyBonusTimeStamp);
  }
  // Twenty hours after `now`, but never past the calendar's last tick.
  static int64_t DailyBonusAfter(int64_t now);

  static constexpr int64_t kDailyBonusDelay = 20 * engine::kTicksPerHour;
  static constexpr int64_t kFirstAdDelay = 5 * engine::kTicksPerMinute;

 private:
  void LoadChecked(std::string_view key, int32_t& field, const CheckedRule& rule);
  void LoadChoice(std::string_view key, int32_t& field, std::span<const int32_t> choices,
                  unsigned report_bit);
  void ReportOnce(unsigned report_bit, std::string_view key, const engine::FoundValue& found,
                  int32_t taken);

  engine::KeyValueStore& store_;
  BalanceJournal* journal_;
  std::string last_save_error_;
  std::string last_history_error_;
  unsigned reported_keys_ = 0;  // the checked keys already said to be not taken as they stand
  bool failure_told_ = false;
};

}  // namespace game
