/*
 * Maps each kind of entry to a fixed string literal, so the returned view stays valid.
 */
#include "state/balance_journal.h"

namespace game {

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
  // Reached only by a value outside the enumerators.
  return "?";
}

}  // namespace game
