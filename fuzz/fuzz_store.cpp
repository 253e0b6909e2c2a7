// fuzz_store: any bytes as the save file that sqlite::SqliteStore opens.
//
// The store promises never to crash on a bad file (sqlite_store.h): one that is no save is moved
// aside, kept as it was, and a fresh one started; another program's database is refused and left
// as it was; one it cannot open leaves it in memory only, saying so. So whatever the file holds,
// afterwards the store is open, commits a value that a second store on the same file reads back
// (with the game's values as they were), or it logged why not. And no file blocks every start:
// the next opening of the same path is open, unless the file is another program's database,
// which every opening refuses and none writes. The game's own keys are read in every kind, since
// a damaged file may hold anything under them.
//
// Each run writes the input as state.db in a private folder made once per process (under
// $TMPDIR, or /tmp; make fuzz uses /dev/shm, as SQLite syncs every commit) and empties it after.
//
//   make fuzz                      # every target, FUZZ_SECONDS each
//   build/fuzz/bin/fuzz_store -max_len=16384 build/fuzz/corpus/fuzz_store
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "engine/log.h"
#include "fuzz_check.h"
#include "sqlite/sqlite_store.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Expect;

constexpr std::string_view kGameKeys[] = {"Bet",   "Tickets",   "Music",
                                          "Sound", "FirstTime", "NextBonus"};
constexpr int32_t kProbe = -1234567;

class PrivateFolder {
 public:
  PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_store.XXXXXX";
    Expect(::mkdtemp(pattern.data()) != nullptr, "a private folder for the save files");
    path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const fs::path& Path() const { return path_; }
  void Empty() const {
    for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
  }

 private:
  fs::path path_;
};

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A damaged file may hold any kind under the game's keys: Get* take only their own kind (an
// integer only within 32 bits) and give the fallback for anything else.
void CheckKinds(const sqlite::SqliteStore& store) {
  for (const std::string_view key : kGameKeys) {
    const std::optional<engine::FoundValue> found = store.GetFound(key);
    Expect(found.has_value() == store.HasKey(key), "a key found is a key the store has");
    const auto* whole = found ? std::get_if<int64_t>(&*found) : nullptr;
    const bool narrow = whole && *whole >= std::numeric_limits<int32_t>::min() &&
                        *whole <= std::numeric_limits<int32_t>::max();
    Expect(store.GetInt(key, 7) == (narrow ? *whole : 7) &&
               store.GetInt(key, -7) == (narrow ? *whole : -7),
           "GetInt gives a 32-bit integer as found, the fallback for anything else");
    const auto* text = found ? std::get_if<std::string>(&*found) : nullptr;
    Expect(store.GetString(key, "-") == (text ? *text : "-"),
           "GetString gives a text as found, the fallback for anything else");
  }
}

bool SameGameValues(const sqlite::SqliteStore& a, const sqlite::SqliteStore& b) {
  for (const std::string_view key : kGameKeys) {
    if (a.GetFound(key) != b.GetFound(key)) return false;
  }
  return true;
}

// A value committed is in the file for the next run, and the values not touched are as they were.
void CheckCommit(sqlite::SqliteStore& store, engine::RecordingLog& log) {
  store.SetInt("FuzzProbe", kProbe);
  const size_t said = log.Lines.size();
  if (!store.Commit()) {
    Expect(log.Lines.size() > said, "a failed commit says why");
    Expect(store.GetInt("FuzzProbe") == kProbe, "a failed commit keeps the value staged");
    return;
  }
  Expect(store.GetInt("FuzzProbe") == kProbe, "a committed value reads back");
  engine::RecordingLog again_log;
  const sqlite::SqliteStore again(store.Path(), again_log);
  Expect(again.IsOpen() && again.GetInt("FuzzProbe") == kProbe,
         "a committed value is in the file for the next run");
  Expect(SameGameValues(store, again), "a commit keeps the values it did not touch");
}

void Check(const fs::path& folder, std::string_view input) {
  const std::string path = (folder / "state.db").string();
  {
    engine::RecordingLog log;
    sqlite::SqliteStore store(path, log);
    CheckKinds(store);
    if (!store.MovedAsideTo().empty()) {
      Expect(Contents(store.MovedAsideTo()) == input, "a file that is no save is kept as it was");
      Expect(store.IsOpen() && !store.HasKey("Tickets"),
             "a file that is no save gives a fresh store");
    }
    if (store.IsForeign()) {
      Expect(!store.IsOpen() && Contents(path) == input,
             "another program's database is refused and left as it was");
    }
    if (!store.IsOpen()) {
      Expect(!log.Lines.empty(), "a store that cannot open its file says why");
    } else {
      CheckCommit(store, log);
    }
  }
  engine::RecordingLog next_log;
  const sqlite::SqliteStore next(path, next_log);
  Expect(next.IsOpen() || (next.IsForeign() && Contents(path) == input),
         "no file blocks every start: the next opening is open, or refuses another program's "
         "database again without writing it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const PrivateFolder folder;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(folder.Path() / "state.db", std::ios::binary | std::ios::trunc);
    file.write(input.data(), static_cast<std::streamsize>(input.size()));
    Expect(file.good(), "the input written as the save file");
  }
  Check(folder.Path(), input);
  folder.Empty();
  return 0;
}
