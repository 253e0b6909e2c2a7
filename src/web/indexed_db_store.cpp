#include "web/indexed_db_store.h"

#include "web/page.h"

namespace web {

bool IndexedDbStore::Commit() {
  error_.clear();
  if (!Beneath().Commit()) return false;
  // Short, for the game's message box; the browser's own words go to the log.
  if (std::string problem = StorageProblem(); !problem.empty()) {
    error_ = "this browser keeps no saved games here";
    return false;
  }
  if (const std::string refused = TakeFlushError(); !refused.empty()) {
    log_.Log("IndexedDB did not keep the last save: " + refused);
    error_ = "the browser refused to store it";
    return false;
  }
  StartFlush();
  return true;
}

}  // namespace web
