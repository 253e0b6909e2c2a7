/*
 * Passes each noted balance change to the one journal set for the process, or drops it when none
 * is set, and names entries as text.
 */
#include "state/balance_journal.h"

namespace game {
namespace {

// Returned by reference so SetBalanceJournal can replace the pointer; nothing here deletes the
// journal, so its owner must keep it alive while set.
BalanceJournal*& ProcessJournal() {
  static BalanceJournal* journal = nullptr;
  return journal;
}

}  // namespace

std::string_view BalanceJournal::NameOf(Entry entry) {
  switch (entry) {
    case Entry::Load:
      return "load";
    case Entry::Charge:
      return "charge";
    case Entry::TopUp:
      return "top-up";
    case Entry::Credit:
      return "credit";
    case Entry::Save:
      return "save";
    case Entry::SaveFailed:
      return "save-failed";
  }
  return "?";
}

void SetBalanceJournal(BalanceJournal* journal) {
  ProcessJournal() = journal;
}

void NoteBalance(BalanceJournal::Entry entry, int64_t amount, int64_t balance) {
  if (BalanceJournal* journal = ProcessJournal()) journal->Note(entry, amount, balance);
}

}  // namespace game
