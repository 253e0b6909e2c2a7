// The balance journal: every change of the player's balance and every save, written down as it
// happens, so that a run can be audited afterwards (`--ledger FILE`) and a test can tell every
// balance a run could legitimately have saved.
//
// The process's journal is handed to the saved state at the process's start
// (GlobalVars::BeginProcess; none by default, and then noting costs a test of a pointer). The
// game notes through it (GlobalVars::NoteBalance), with the amount and the balance it leads to
// once every running count has ended:
//   Load       the balance read from the store at a scene start (amount 0)
//   Charge     a spin's bet, negative
//   TopUp      the 100 tickets given when a charge would leave less than 100
//   Credit     a win, a mini game, a prize, a bonus
//   Save       a save that reached the disk, with the balance it wrote
//   SaveFailed a save that did not
// So the balance always equals the last Load plus the amounts noted since, and the saved
// balance is one that a Save line names.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

class BalanceJournal {
 public:
  enum class Entry { Load, Charge, TopUp, Credit, Save, SaveFailed };

  virtual ~BalanceJournal() = default;
  virtual void Note(Entry entry, int64_t amount, int64_t balance) = 0;

  // "load", "charge", "top-up", "credit", "save", "save-failed".
  static std::string_view NameOf(Entry entry);
};

// Keeps every entry, for tests.
class RecordingJournal final : public BalanceJournal {
 public:
  struct Line {
    Entry What;
    int64_t Amount;
    int64_t Balance;
  };
  void Note(Entry entry, int64_t amount, int64_t balance) override {
    Lines.push_back({entry, amount, balance});
  }
  std::vector<Line> Lines;
};

}  // namespace game
