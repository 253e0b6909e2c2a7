// fuzz_store_seed FILE: writes a save file as the game leaves one, through the store itself, so
// fuzz_store starts from the real format rather than from bytes that only look like it.
// make fuzz writes it into fuzz_store's working corpus on each run.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/log.h"
#include "sqlite/sqlite_store.h"

namespace {

class PrintingLog final : public engine::DebugLog {
 public:
  void Log(std::string_view line) override {
    std::fprintf(stderr, "fuzz_store_seed: %.*s\n", static_cast<int>(line.size()), line.data());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_store_seed FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  std::error_code ignored;
  std::filesystem::remove(path, ignored);  // the store would otherwise add to what is there
  PrintingLog log;
  sqlite::SqliteStore store(path, log);
  // The keys and kinds GlobalVars saves: a mid-game player with the daily bonus to come.
  store.SetInt("Bet", 25);
  store.SetInt("Tickets", 187500);
  store.SetInt("Music", 1);
  store.SetInt("Sound", 0);
  store.SetInt("FirstTime", 0);
  store.SetString("NextBonus", "639035208000000000");
  return store.Commit() ? 0 : 1;
}
