#include "web/indexed_db_store.h"

#include "web/page.h"

namespace web {

bool IndexedDbStore::Commit() {
  error_.clear();
  if (!store_.Commit()) return false;
  std::string problem = StorageProblem();
  if (problem.empty()) problem = TakeFlushError();
  if (!problem.empty()) {
    error_ = "progress cannot be saved in this browser (" + problem + ")";
    return false;
  }
  StartFlush();
  return true;
}

}  // namespace web
