// DailyBonus: the bonus of 20,000 tickets every 20 hours, as the title and the game scene run it.
//
// Each scene's controller holds one and calls it once per frame: first the check, which
// announces a bonus that has fallen due, then the countdown to the next one. Both scenes share
// the one time stamp in GlobalVars, so a bonus announced on the title is not announced again in
// the game. The rules it keeps:
// - A time stamp equal to the local time, to the tick, is not yet due. When it is due the next
//   bonus is moved 20 hours past the local time and saved before the dialog opens, so a due
//   bonus opens exactly one dialog and missed days are not made up. The next bonus is never
//   more than 20 hours away: a time further ahead (a clock once set ahead, then back) is brought
//   back to 20 hours from now, and no time is ever past the calendar's last tick.
// - The saved game never holds a bonus taken and not paid: until the bonus is credited (the
//   caller credits what TakeAnswered or TakeAllOwed hand over), a save writes the bonus time
//   from before the announcement (GlobalVars::BonusTimeBeforeAnnounced). So a kill before the
//   credit leaves the bonus due at the next start, and a kill after it leaves it paid.
// - What was announced is owed until it is credited exactly once: at the answer, or by the
//   owner's settling through TakeAllOwed() when the dialog is dropped unanswered (the scene is
//   left, the application closes) or the application pauses. An answer that comes after the
//   settling credits nothing.
// - The countdown shows hours (whole days dropped), minutes and seconds, each truncated toward
//   zero, and never a minus sign: anything below one second, a slightly negative remainder
//   between two clock readings included, shows zeros.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/template.h"
#include "screens/message_box.h"
#include "state/global_vars.h"

namespace game {

class DailyBonus {
 public:
  static constexpr int32_t Amount = 20000;
  static constexpr int64_t Interval = GlobalVars::kDailyBonusDelay;  // 20 hours
  static constexpr std::string_view Title = "Daily Bonus";
  static constexpr std::string_view Message =
      "You have been awarded 20,000. Collect more every day!";
  static constexpr std::string_view OKText = "Collect";
  static constexpr std::string_view CancelText = "";  // hides the cancel button

  // The check: true when the bonus has fallen due at `now` and has just been announced (the
  // next one moved on, and saved as still due until it is credited). The caller then opens the
  // dialog with OpenDialog.
  bool CheckDue(int64_t now);
  // Makes the bonus dialog from `dialog` under `holder` and opens it; its answer goes to
  // `answered`.
  static void OpenDialog(engine::World& world, const engine::Template& dialog,
                         engine::GameObject* holder, MessageBox::DONE_MessageBox answered);

  // At an answer: true when the bonus it answers is still owed (it is now taken).
  bool TakeAnswered();
  // Every bonus announced and not yet credited, in tickets; the account is then clear.
  int64_t TakeAllOwed();
  int32_t Owed() const { return owed_; }

  // The remaining time as the countdown shows it: "{0}" hours, "{1:00}" minutes and "{2:00}"
  // seconds of `format`, written into `text` (which keeps its capacity).
  static void WriteCountdown(std::string& text, std::string_view format, int64_t next_bonus,
                             int64_t now);
  // The same, once per frame into the owner's label: written only when the second shown
  // changes, so the other frames of a second cost a subtraction.
  void ShowCountdown(std::string& text, std::string_view format, int64_t next_bonus, int64_t now);

 private:
  int32_t owed_ = 0;
  int64_t shown_second_ = -1;  // whole seconds left, as last written
};

}  // namespace game
