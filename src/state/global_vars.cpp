#include "state/global_vars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/check.h"
#include "engine/format.h"

namespace game {
namespace {

constexpr std::string_view kNextBonusKey = "NextBonus";
constexpr std::string_view kQuickSpinKey = "QuickSpin";
constexpr std::string_view kSpinUnderWayKey = "SpinUnderWay";
constexpr std::string_view kSpinUnderWayRowKey = "SpinUnderWayRow";
// Kept short: every save stages every key, and a key this short needs no text of its own.
constexpr std::string_view kAutoSpinCountKey = "AutoSpinCount";
constexpr std::string_view kAutoStopWinKey = "AutoStopWin";
constexpr std::string_view kAutoStopBonusKey = "AutoStopBonus";
constexpr std::string_view kAutoStopLossKey = "AutoStopLoss";
// A spin's record is a few dozen characters; anything longer is not one.
constexpr std::size_t kLongestSpinRecord = 160;

struct Binding {
  engine::KeyValueStore* store = nullptr;
  engine::WallClock* clock = nullptr;
  BalanceJournal* journal = nullptr;
  std::optional<GlobalVars> vars;
};

Binding& ProcessBinding() {
  static Binding binding;
  return binding;
}

// The saved bonus time is text, so anything at all may be there; only a tick count on the
// calendar is honoured.
int64_t BonusTicksFromText(std::string_view text) {
  const std::optional<int64_t> ticks = engine::ParseInt64(text);
  if (!ticks || *ticks < 0 || *ticks > engine::kMaxTicks) return 0;
  return *ticks;
}

void LoadInt(const engine::KeyValueStore& store, std::string_view key, int32_t& field) {
  if (store.HasKey(key)) field = store.GetInt(key, field);
}

// A stored whole number, whatever its kind: an integer of any size, a real number with nothing
// after the point, or a text that is a plain decimal integer. Nothing else reads as one.
std::optional<int64_t> WholeNumber(const engine::FoundValue& found) {
  if (const auto* number = std::get_if<int64_t>(&found)) return *number;
  if (const auto* real = std::get_if<double>(&found)) {
    constexpr double kLimit = 9.2e18;  // well inside int64, whatever the rounding
    if (!std::isfinite(*real) || std::trunc(*real) != *real || std::fabs(*real) > kLimit) {
      return std::nullopt;
    }
    return static_cast<int64_t>(*real);
  }
  if (const auto* text = std::get_if<std::string>(&found)) return engine::ParseInt64(*text);
  return std::nullopt;  // a blob, a NULL
}

std::string Shown(const engine::FoundValue& found) {
  if (const auto* number = std::get_if<int64_t>(&found)) return std::to_string(*number);
  if (const auto* real = std::get_if<double>(&found)) {
    char text[48];
    std::snprintf(text, sizeof text, "the real number %.17g", *real);
    return text;
  }
  if (const auto* other = std::get_if<engine::OtherKind>(&found)) return other->What;
  std::string quoted = "the text \"";
  quoted.append(std::get<std::string>(found)).append(1, '"');
  return quoted;
}

}  // namespace

// How a checked key is read: whole numbers within [Lowest, Highest] are taken, one beyond it
// becomes Beyond(whole), and anything else becomes Unreadable (none: the field stays).
struct CheckedRule {
  int64_t Lowest;
  int64_t Highest;
  int32_t (*Beyond)(int64_t whole);
  std::optional<int32_t> Unreadable;
  unsigned ReportBit;  // said once a process, by this bit of the holder's account
};

namespace {

constexpr int32_t kMostTickets = std::numeric_limits<int32_t>::max();

constexpr CheckedRule kBetRule{GlobalVars::kLowestBet, GlobalVars::kHighestBet,
                               [](int64_t) { return GlobalVars::kInitialBet; },
                               GlobalVars::kInitialBet, 1u};
// A negative balance counts as 0 (then the top-up applies); a larger one is what the game holds.
constexpr CheckedRule kTicketsRule{
    0, kMostTickets, [](int64_t whole) { return whole < 0 ? 0 : kMostTickets; }, std::nullopt, 2u};

}  // namespace

// The bet and the balance are read with care: a hand-edited or foreign file could make spins
// free, pay for themselves or overflow. What is not taken as it stands is said in one line, and
// the file as it was is kept aside before anything overwrites it.
void GlobalVars::LoadChecked(std::string_view key, int32_t& field, const CheckedRule& rule) {
  const std::optional<engine::FoundValue> found = store_.GetFound(key);
  if (!found) return;
  const std::optional<int64_t> whole = WholeNumber(*found);
  const bool in_range = whole && *whole >= rule.Lowest && *whole <= rule.Highest;
  const int32_t value = in_range ? static_cast<int32_t>(*whole)
                        : whole  ? rule.Beyond(*whole)
                                 : rule.Unreadable.value_or(field);
  const bool as_it_stands = in_range && std::holds_alternative<int64_t>(*found);
  if (!as_it_stands) ReportOnce(rule.ReportBit, key, *found, value);
  field = value;
}

// Every scene start reads the store again; what it holds is said once a process.
void GlobalVars::ReportOnce(unsigned report_bit, std::string_view key,
                            const engine::FoundValue& found, int32_t taken) {
  if ((reported_keys_ & report_bit) != 0) return;
  reported_keys_ |= report_bit;
  std::string why = "\"";
  why.append(key).append("\" held ").append(Shown(found)).append(", taken as ");
  why.append(std::to_string(taken));
  store_.KeepOriginal(why);
}

// A limit is one of its ladder's values, stored as an integer, or the ladder's first rung (no
// limit): the file decides, so a limit a process chose and did not save is gone.
void GlobalVars::LoadChoice(std::string_view key, int32_t& field, std::span<const int32_t> choices,
                            unsigned report_bit) {
  field = choices.front();
  const std::optional<engine::FoundValue> found = store_.GetFound(key);
  if (!found) return;
  const auto* number = std::get_if<int64_t>(&*found);
  if (number != nullptr && std::find(choices.begin(), choices.end(), *number) != choices.end()) {
    field = static_cast<int32_t>(*number);
    return;
  }
  ReportOnce(report_bit, key, *found, field);
}

void GlobalVars::BeginProcess(engine::KeyValueStore& store, engine::WallClock& clock,
                              BalanceJournal* journal) {
  Binding& binding = ProcessBinding();
  binding.vars.reset();
  binding.store = &store;
  binding.clock = &clock;
  binding.journal = journal;
}

GlobalVars& GlobalVars::Get() {
  Binding& binding = ProcessBinding();
  engine::Check(binding.store != nullptr,
                "GlobalVars::Get() called before GlobalVars::BeginProcess()");
  if (!binding.vars) {
    binding.vars.emplace(ProcessKey{}, *binding.store, *binding.clock, binding.journal);
  }
  return *binding.vars;
}

// The clock is read once per time stamp, in field order.
GlobalVars::GlobalVars(ProcessKey, engine::KeyValueStore& store, engine::WallClock& clock,
                       BalanceJournal* journal)
    : NextDailyBonusTimeStamp(DailyBonusAfter(clock.NowTicks())),
      NextAdTimeStamp(clock.NowTicks() + kFirstAdDelay),
      store_(store),
      journal_(journal) {}

void GlobalVars::Load() {
  LoadChecked("Bet", Bet, kBetRule);
  LoadChecked("Tickets", Tickets, kTicketsRule);
  LoadInt(store_, "Music", Music);
  LoadInt(store_, "Sound", Sound);
  LoadInt(store_, "FirstTime", FirstTime);
  if (store_.HasKey(kNextBonusKey)) {
    NextDailyBonusTimeStamp = BonusTicksFromText(store_.GetString(kNextBonusKey));
  }
  // A switch: anything but off is on, and a file from before the switch has it off.
  QuickSpin = store_.GetInt(kQuickSpinKey, 0) != 0 ? 1 : 0;
  SpinUnderWay = store_.GetString(kSpinUnderWayKey, "");
  if (SpinUnderWay.size() > kLongestSpinRecord) SpinUnderWay.clear();
  // A row without its spin is nobody's; one that cannot be read is no row.
  SpinUnderWayRow.reset();
  if (!SpinUnderWay.empty())
    SpinUnderWayRow = ParseHistoryRow(store_.GetString(kSpinUnderWayRowKey));
  LoadChoice(kAutoSpinCountKey, AutoSpin.Spins, kAutoSpinCounts, 4u);
  LoadChoice(kAutoStopWinKey, AutoSpin.WinTimesBet, kAutoSpinWinTimes, 8u);
  LoadChoice(kAutoStopBonusKey, AutoSpin.OnBonus, kAutoSpinBonusSwitch, 16u);
  LoadChoice(kAutoStopLossKey, AutoSpin.Loss, kAutoSpinLosses, 32u);
  MusicVolume = static_cast<float>(Music);
  SoundVolume = static_cast<float>(Sound);
  TicketsStillCounting = 0;
  BonusTimeBeforeAnnounced.reset();
  NoteBalance(BalanceJournal::Entry::Load, 0, Tickets);
}

bool GlobalVars::Save() {
  store_.SetInt("Bet", PlayersOwnBet.value_or(Bet));
  const int32_t tickets = SavedTickets();
  store_.SetInt("Tickets", tickets);
  store_.SetInt("Music", Music);
  store_.SetInt("Sound", Sound);
  store_.SetInt("FirstTime", FirstTime);
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, SavedBonusTime()).ptr;
  store_.SetString(kNextBonusKey, std::string_view(digits, static_cast<size_t>(end - digits)));
  store_.SetInt(kQuickSpinKey, QuickSpin);  // after the six keys of the first release
  store_.SetString(kSpinUnderWayKey, SpinUnderWay);
  store_.SetString(kSpinUnderWayRowKey, SpinUnderWayRow ? FormatHistoryRow(*SpinUnderWayRow) : "");
  store_.SetInt(kAutoSpinCountKey, AutoSpin.Spins);
  store_.SetInt(kAutoStopWinKey, AutoSpin.WinTimesBet);
  store_.SetInt(kAutoStopBonusKey, AutoSpin.OnBonus);
  store_.SetInt(kAutoStopLossKey, AutoSpin.Loss);
  const bool saved = store_.Commit();
  last_save_error_ = saved ? std::string() : store_.CommitError();
  if (!saved && last_save_error_.empty()) last_save_error_ = "the disk refused it";
  // The balance is on the disk; the rows that are not stay staged for the next save.
  last_history_error_ = saved ? store_.HistoryError() : std::string();
  NoteBalance(saved ? BalanceJournal::Entry::Save : BalanceJournal::Entry::SaveFailed, 0, tickets);
  return saved;
}

std::optional<std::string> GlobalVars::TakeSaveFailureNotice() {
  if (failure_told_ || (!LastSaveFailed() && last_history_error_.empty())) return std::nullopt;
  failure_told_ = true;
  if (LastSaveFailed()) return last_save_error_;
  return "the spin history cannot be written: " + last_history_error_;
}

int32_t GlobalVars::SavedTickets() const {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{Tickets} + TicketsStillCounting,
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t GlobalVars::DailyBonusAfter(int64_t now) {
  return now > engine::kMaxTicks - kDailyBonusDelay ? engine::kMaxTicks : now + kDailyBonusDelay;
}

void GlobalVars::CreditNow(int32_t Amount) {
  const int64_t total = int64_t{Tickets} + int64_t{Amount};
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
  Tickets = static_cast<int32_t>(std::clamp(total, kLowest, kHighest));
  NoteBalance(BalanceJournal::Entry::Credit, Amount, Tickets);
}

void GlobalVars::AppendSpinHistory(const SpinHistoryEntry& entry) {
  store_.AppendHistory(FormatHistoryRow(entry));
}

void GlobalVars::AppendSpinUnderWayRow() {
  if (!SpinUnderWayRow) return;
  AppendSpinHistory(*SpinUnderWayRow);
  SpinUnderWayRow.reset();
}

}  // namespace game
