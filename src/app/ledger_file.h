// The ledger of a run (--ledger FILE): the balance journal as JSON lines appended to a file,
// one per entry, each with the game time in seconds since the run started:
//   {"time":12.350,"reason":"charge","amount":-15,"balance":49985}
// Each line is written through at once, in one write, so a run killed at any moment leaves every
// line it noted before it, whole.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/world.h"
#include "state/balance_journal.h"

namespace app {

class LedgerFile final : public game::BalanceJournal {
  struct OpenKey {
    explicit OpenKey() = default;
  };

 public:
  // Null, with the reason, when the file cannot be opened for appending.
  static std::unique_ptr<LedgerFile> Open(const std::string& path, std::string& error);

  // The clock of the entries; until it is set they are at time 0.
  void Attach(const engine::World& world) { world_ = &world; }
  void Note(Entry entry, int64_t amount, int64_t balance) override;

  // Only Open() makes the key: a ledger always has its file.
  LedgerFile(OpenKey, int fd) : fd_(fd) {}
  ~LedgerFile() override;
  LedgerFile(const LedgerFile&) = delete;
  LedgerFile& operator=(const LedgerFile&) = delete;

 private:
  int fd_;
  const engine::World* world_ = nullptr;
};

}  // namespace app
