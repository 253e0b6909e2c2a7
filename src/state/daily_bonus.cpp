/*
 * Runs the bonus from due check to payout on two pieces of shared state: the time stamps in
 * GlobalVars and the count owed_. CheckDue raises the count, TakeAnswered lowers it by one and
 * TakeAllOwed empties it; whichever brings it to zero also clears BonusTimeBeforeAnnounced. The
 * countdown works only from the times passed in.
 */
#include "state/daily_bonus.h"

#include <algorithm>

#include "engine/format.h"
#include "engine/world.h"
#include "state/global_vars.h"

namespace game {

bool DailyBonus::CheckDue(int64_t now) {
  GlobalVars& vars = GlobalVars::Get();
  // A clock once set ahead, and then back, must not hold the bonus back until that date.
  vars.NextDailyBonusTimeStamp =
      std::min(vars.NextDailyBonusTimeStamp, GlobalVars::DailyBonusAfter(now));
  if (!(vars.NextDailyBonusTimeStamp < now)) return false;
  // Only the first unpaid bonus records its time; one announced while another is owed must not
  // overwrite that earlier stamp.
  if (owed_ == 0) vars.BonusTimeBeforeAnnounced = vars.NextDailyBonusTimeStamp;
  vars.NextDailyBonusTimeStamp = GlobalVars::DailyBonusAfter(now);
  vars.Save();
  ++owed_;
  return true;
}

void DailyBonus::OpenDialog(engine::World& world, const engine::Template& dialog,
                            engine::GameObject* holder, MessageBox::DONE_MessageBox answered) {
  MessageBox::MakeUnder(world, dialog, holder)
      .Open(Title, Message, std::move(answered), OKText, CancelText);
}

bool DailyBonus::TakeAnswered() {
  if (owed_ == 0) return false;
  if (--owed_ == 0) GlobalVars::Get().BonusTimeBeforeAnnounced.reset();
  return true;
}

int64_t DailyBonus::TakeAllOwed() {
  // Widened before the multiplication, so the product is computed in 64 bits.
  const int64_t tickets = int64_t{owed_} * Amount;
  if (owed_ > 0) GlobalVars::Get().BonusTimeBeforeAnnounced.reset();
  owed_ = 0;
  return tickets;
}

void DailyBonus::ShowCountdown(std::string& text, std::string_view format, int64_t next_bonus,
                               int64_t now) {
  const int64_t second = std::max<int64_t>(next_bonus - now, 0) / engine::kTicksPerSecond;
  // An empty label is written even within the same second.
  if (second == shown_second_ && !text.empty()) return;
  shown_second_ = second;
  WriteCountdown(text, format, next_bonus, now);
}

void DailyBonus::WriteCountdown(std::string& text, std::string_view format, int64_t next_bonus,
                                int64_t now) {
  const int64_t remaining = std::max<int64_t>(next_bonus - now, 0);
  // With 25 h 1 min 1 s left, this gives 1, 1 and 1.
  const int64_t hours = remaining / engine::kTicksPerHour % 24;
  const int64_t minutes = remaining / engine::kTicksPerMinute % 60;
  const int64_t seconds = remaining / engine::kTicksPerSecond % 60;
  engine::FormatTo(text, format, {hours, minutes, seconds});
}

}  // namespace game
