// The key-value stores: the shared semantics run against both MemoryStore and SqliteStore; the
// file handling (persistence, corruption, permissions, failing disks, crashes) against SQLite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/log.h"
#include "engine/memory_store.h"
#include "sqlite/sqlite_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using sqlite::SqliteStore;
using namespace std::string_literals;

// A fresh folder for one test, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::path(testing::TempDir()) / "boothill-store-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

class NullLog final : public DebugLog {
 public:
  void Log(std::string_view) override {}
};

// A second, raw connection to a store's file, to look at what is really on disk.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(db);
  }
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
  }
  // The first column of the first row, as text; nullopt for no row or NULL.
  std::optional<std::string> Query(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_.get());
      return std::nullopt;
    }
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    if (!text) return std::nullopt;
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
  }
  std::optional<std::string> TypeOf(const std::string& key) {
    return Query("SELECT typeof(value) FROM kv WHERE key = '" + key + "'");
  }

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db_{nullptr, &sqlite3_close_v2};
};

// Runs `sql` on the database at `path`, making it if it is missing, as another program would.
int MakeDatabase(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  int code = sqlite3_open(path.c_str(), &db);
  if (code == SQLITE_OK) code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  return code;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random() & 0xffu);
  return bytes;
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777u;
}

// The files of a folder whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, std::string_view prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) found.push_back(entry.path().string());
  }
  return found;
}

// ---- Shared semantics: both stores -------------------------------------------------------------

struct MemoryKind {
  static std::unique_ptr<KeyValueStore> Open(const std::string&, DebugLog&) {
    return std::make_unique<MemoryStore>();
  }
};

struct SqliteKind {
  static std::unique_ptr<KeyValueStore> Open(const std::string& path, DebugLog& log) {
    return std::make_unique<SqliteStore>(path, log);
  }
};

struct KindNames {
  template <typename Kind>
  static std::string GetName(int) {
    return std::is_same_v<Kind, MemoryKind> ? "Memory" : "Sqlite";
  }
};

template <typename Kind>
class StoreTest : public testing::Test {
 protected:
  TempFolder folder_;
  RecordingLog log_;
  std::unique_ptr<KeyValueStore> store_ = Kind::Open(folder_.File("save.db"), log_);
};

using StoreKinds = testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(StoreTest, StoreKinds, KindNames);

TYPED_TEST(StoreTest, MissingKeyGivesTheFallback) {
  KeyValueStore& store = *this->store_;
  EXPECT_FALSE(store.HasKey("coins"));
  EXPECT_EQ(store.GetInt("coins"), 0);
  EXPECT_EQ(store.GetInt("coins", 7), 7);
  EXPECT_EQ(store.GetString("name"), "");
  EXPECT_EQ(store.GetString("name", "stranger"), "stranger");
}

TYPED_TEST(StoreTest, ReadsSeeStagedValuesBeforeAndAfterCommit) {
  KeyValueStore& store = *this->store_;
  store.SetInt("coins", 1000);
  store.SetString("name", "Doc");
  EXPECT_TRUE(store.HasKey("coins"));
  EXPECT_EQ(store.GetInt("coins"), 1000);
  EXPECT_EQ(store.GetString("name"), "Doc");
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(store.GetInt("coins"), 1000);
  EXPECT_EQ(store.GetString("name"), "Doc");
  EXPECT_TRUE(this->log_.Lines.empty());
}

TYPED_TEST(StoreTest, AReadOfTheOtherKindGivesTheFallback) {
  KeyValueStore& store = *this->store_;
  store.SetInt("coins", 5);
  store.SetString("name", "Doc");
  EXPECT_EQ(store.GetString("coins", "none"), "none");
  EXPECT_EQ(store.GetInt("name", -1), -1);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(store.GetString("coins", "none"), "none");
  EXPECT_EQ(store.GetInt("name", -1), -1);
}

TYPED_TEST(StoreTest, OneNamespaceForBothKinds) {
  KeyValueStore& store = *this->store_;
  store.SetInt("slot", 5);
  ASSERT_TRUE(store.Commit());
  store.SetString("slot", "five");
  EXPECT_EQ(store.GetString("slot"), "five");
  EXPECT_EQ(store.GetInt("slot", -1), -1);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(store.GetString("slot"), "five");
  store.SetInt("slot", 6);
  EXPECT_EQ(store.GetInt("slot"), 6);
  EXPECT_EQ(store.GetString("slot", "none"), "none");
}

TYPED_TEST(StoreTest, OverwritingKeepsTheLastValue) {
  KeyValueStore& store = *this->store_;
  store.SetInt("coins", 1);
  store.SetInt("coins", 2);
  EXPECT_EQ(store.GetInt("coins"), 2);
  ASSERT_TRUE(store.Commit());
  store.SetInt("coins", 3);
  EXPECT_EQ(store.GetInt("coins"), 3);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(store.GetInt("coins"), 3);
}

TYPED_TEST(StoreTest, KeepsExtremeIntsAndOddStrings) {
  KeyValueStore& store = *this->store_;
  const std::string with_nul = "a\0b"s;
  const std::string long_text(100'000, 'x');
  store.SetInt("min", std::numeric_limits<int32_t>::min());
  store.SetInt("max", std::numeric_limits<int32_t>::max());
  store.SetInt("zero", 0);
  store.SetString("empty", "");
  store.SetString("nul", with_nul);
  store.SetString("utf8", "Se\xc3\xb1or \xf0\x9f\xa4\xa0");
  store.SetString("long", long_text);
  store.SetString("", "empty key");
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(store.HasKey("zero"));
  EXPECT_EQ(store.GetInt("zero", 9), 0);
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "fallback"), "");
  EXPECT_EQ(store.GetString("nul"), with_nul);
  EXPECT_EQ(store.GetString("utf8"), "Se\xc3\xb1or \xf0\x9f\xa4\xa0");
  EXPECT_EQ(store.GetString("long"), long_text);
  EXPECT_EQ(store.GetString(""), "empty key");
}

TYPED_TEST(StoreTest, CommitWithNothingStagedSucceeds) {
  EXPECT_TRUE(this->store_->Commit());
  this->store_->SetInt("coins", 1);
  EXPECT_TRUE(this->store_->Commit());
  EXPECT_TRUE(this->store_->Commit());
  EXPECT_TRUE(this->log_.Lines.empty());
}

// ---- SqliteStore -------------------------------------------------------------------------------

class SqliteStoreTest : public testing::Test {
 protected:
  TempFolder folder_;
  std::string path_ = folder_.File("save.db");
  RecordingLog log_;
};

TEST_F(SqliteStoreTest, CommittedValuesSurviveReopening) {
  {
    SqliteStore store(path_, log_);
    ASSERT_TRUE(store.IsOpen());
    store.SetInt("coins", 1250);
    store.SetString("name", "Calamity");
    ASSERT_TRUE(store.Commit());
    store.SetInt("coins", 1300);
    ASSERT_TRUE(store.Commit());
  }
  SqliteStore reopened(path_, log_);
  EXPECT_EQ(reopened.GetInt("coins"), 1300);
  EXPECT_EQ(reopened.GetString("name"), "Calamity");
  EXPECT_TRUE(log_.Lines.empty());
}

TEST_F(SqliteStoreTest, UncommittedValuesAreNotOnDisk) {
  {
    SqliteStore store(path_, log_);
    store.SetInt("coins", 100);
    ASSERT_TRUE(store.Commit());
    store.SetInt("coins", 999);
    store.SetString("name", "Doc");
  }
  RawDb raw(path_);
  EXPECT_EQ(raw.Query("SELECT value FROM kv WHERE key = 'coins'"), "100");
  EXPECT_EQ(raw.Query("SELECT count(*) FROM kv WHERE key = 'name'"), "0");
  SqliteStore reopened(path_, log_);
  EXPECT_EQ(reopened.GetInt("coins"), 100);
  EXPECT_FALSE(reopened.HasKey("name"));
}

TEST_F(SqliteStoreTest, StoresIntegersAsIntegerAndStringsAsText) {
  SqliteStore store(path_, log_);
  store.SetInt("coins", 42);
  store.SetString("name", "Doc");
  store.SetString("digits", "42");
  store.SetInt("slot", 1);
  ASSERT_TRUE(store.Commit());
  store.SetString("slot", "one");
  ASSERT_TRUE(store.Commit());

  RawDb raw(path_);
  EXPECT_EQ(raw.TypeOf("coins"), "integer");
  EXPECT_EQ(raw.TypeOf("name"), "text");
  EXPECT_EQ(raw.TypeOf("digits"), "text");
  EXPECT_EQ(raw.TypeOf("slot"), "text");
  EXPECT_EQ(raw.Query("SELECT count(*) FROM kv"), "4");
  EXPECT_EQ(raw.Query("PRAGMA journal_mode"), "delete");

  SqliteStore reopened(path_, log_);
  EXPECT_EQ(reopened.GetInt("digits", -1), -1);
  EXPECT_EQ(reopened.GetString("coins", "none"), "none");
  EXPECT_EQ(reopened.GetString("slot"), "one");
}

// What the store never writes gives the fallback to Get*; a real number and a wide integer are
// still found as they stand, for a loader to judge; a blob and a null are not there at all.
TEST_F(SqliteStoreTest, ValuesOfOtherKindsInTheFileGiveTheFallback) {
  { SqliteStore create(path_, log_); }
  RawDb raw(path_);
  ASSERT_EQ(raw.Exec("INSERT INTO kv VALUES ('real', 1.5), ('blob', x'00ff'), ('null', NULL),"
                     " ('big', 5000000000), ('digits', '123456')"),
            SQLITE_OK);
  SqliteStore store(path_, log_);
  for (const char* key : {"real", "blob", "null", "big", "digits"}) {
    EXPECT_EQ(store.GetInt(key, -1), -1) << key;
  }
  // Found as what they are, so a loader can say what it did not take.
  EXPECT_EQ(store.GetFound("blob"), FoundValue{engine::OtherKind{"a blob of 2 bytes"}});
  EXPECT_EQ(store.GetFound("null"), FoundValue{engine::OtherKind{"NULL"}});
  EXPECT_EQ(store.GetString("blob", "-"), "-");
  EXPECT_EQ(store.GetFound("real"), FoundValue{1.5});
  EXPECT_EQ(store.GetFound("big"), FoundValue{int64_t{5000000000}});
  EXPECT_EQ(store.GetFound("digits"), FoundValue{std::string("123456")});
  store.SetInt("big", 5);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(SqliteStore(path_, log_).GetInt("big"), 5);
  EXPECT_TRUE(log_.Lines.empty());
}

// A loader that does not take a value as it stands has the file kept as it was, once, private
// to its user, before anything overwrites it; every call says so in one line.
TEST_F(SqliteStoreTest, KeepOriginalCopiesTheFileOnceBeforeItIsOverwritten) {
  {
    SqliteStore store(path_, log_);
    store.SetString("Tickets", "123456");
    ASSERT_TRUE(store.Commit());
  }
  std::ifstream before(path_, std::ios::binary);
  const std::string original{std::istreambuf_iterator<char>(before), {}};
  SqliteStore store(path_, log_);
  store.KeepOriginal("\"Tickets\" held a text");
  store.KeepOriginal("\"Bet\" held 0");
  store.SetInt("Tickets", 123456);
  ASSERT_TRUE(store.Commit());

  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    if (entry.path().filename().string().starts_with("save.db.original-")) {
      copies.push_back(entry.path());
    }
  }
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream kept(copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), original);
  struct stat info {};
  ASSERT_EQ(::stat(copies[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(log_.Lines.size(), 2u);
  EXPECT_NE(log_.Lines[0].find(copies[0].string()), std::string::npos);
  EXPECT_NE(log_.Lines[1].find("\"Bet\" held 0"), std::string::npos);
}

TEST_F(SqliteStoreTest, FileAndJournalArePrivateToTheirUser) {
  const mode_t old_umask = ::umask(0);  // the store must not rely on the umask
  {
    SqliteStore store(path_, log_);
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Commit());
  }
  ::umask(old_umask);
  EXPECT_EQ(ModeOf(path_), 0600u);

  // SQLite creates the journal at a transaction's first write, with the database file's mode.
  RawDb raw(path_);
  ASSERT_EQ(raw.Exec("BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES ('coins', 2)"), SQLITE_OK);
  ASSERT_TRUE(fs::exists(path_ + "-journal"));
  EXPECT_EQ(ModeOf(path_ + "-journal"), 0600u);
  ASSERT_EQ(raw.Exec("ROLLBACK"), SQLITE_OK);
}

// A garbage file, or a database with one page overwritten, must be moved aside; the one line
// said names the file, where it went and, when given, `reason`.
void ExpectMovedAsideAndFresh(const std::string& folder, const std::string& path,
                              const std::string& original, std::string_view reason = {}) {
  RecordingLog log;
  SqliteStore store(path, log);
  ASSERT_TRUE(store.IsOpen());
  const auto asides = FilesStartingWith(folder, "save.db.corrupt-");
  ASSERT_EQ(asides.size(), 1u);
  EXPECT_EQ(ReadFile(asides[0]), original);
  EXPECT_EQ(store.MovedAsideTo(), asides[0]);
  ASSERT_EQ(log.Lines.size(), 1u);
  EXPECT_TRUE(log.Contains(path + " ")) << log.Lines[0];
  EXPECT_TRUE(log.Contains(asides[0])) << log.Lines[0];
  EXPECT_TRUE(log.Contains(reason)) << log.Lines[0];

  EXPECT_FALSE(store.HasKey("coins"));
  store.SetInt("coins", 77);
  EXPECT_TRUE(store.Commit());
  RecordingLog reopen_log;
  EXPECT_EQ(SqliteStore(path, reopen_log).GetInt("coins"), 77);
  EXPECT_TRUE(reopen_log.Lines.empty());
  EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(SqliteStoreTest, GarbageFileIsMovedAside) {
  const std::string garbage = RandomBytes(8192, 1);
  WriteFile(path_, garbage);
  ExpectMovedAsideAndFresh(folder_.Path(), path_, garbage);
}

TEST_F(SqliteStoreTest, TextFileIsMovedAside) {
  const std::string text = "coins=1000\nname=Doc\n";
  WriteFile(path_, text);
  ExpectMovedAsideAndFresh(folder_.Path(), path_, text);
}

TEST_F(SqliteStoreTest, DatabaseWithACorruptPageIsMovedAside) {
  for (int page_choice : {0, 1}) {
    SCOPED_TRACE(page_choice == 0 ? "table root page" : "last page");
    TempFolder folder;
    const std::string path = folder.File("save.db");
    {
      SqliteStore store(path, log_);
      for (int32_t i = 0; i < 300; ++i) {
        store.SetString("key" + std::to_string(i),
                        std::string(100, static_cast<char>('a' + i % 26)));
      }
      ASSERT_TRUE(store.Commit());
    }
    const auto page_size =
        static_cast<size_t>(std::stoul(RawDb(path).Query("PRAGMA page_size").value_or("0")));
    std::string bytes = ReadFile(path);
    ASSERT_GT(page_size, 0u);
    ASSERT_GE(bytes.size(), 4 * page_size);
    const size_t page = page_choice == 0 ? 1 : bytes.size() / page_size - 1;  // 0-based
    bytes.replace(page * page_size, page_size, RandomBytes(page_size, 2));
    WriteFile(path, bytes);
    ExpectMovedAsideAndFresh(folder.Path(), path, bytes);
  }
}

// An index out of step with its table passes SQLite's quick check, and an upsert through it
// replaces the wrong row: the fuzzer found a save whose commit lost an untouched value so. The
// full check at opening finds it, and the file goes aside like any corrupt one.
TEST_F(SqliteStoreTest, ASaveWhoseIndexIsOutOfStepIsMovedAside) {
  {
    SqliteStore store(path_, log_);
    store.SetInt("Bet", 3);
    store.SetInt("Tickets", 50000);
    store.SetInt("Music", 1);
    ASSERT_TRUE(store.Commit());
  }
  {
    RawDb raw(path_);
    ASSERT_EQ(raw.Exec("CREATE TABLE other (key TEXT PRIMARY KEY NOT NULL, value);"
                       "INSERT INTO other VALUES ('Zed', 1), ('Yak', 2), ('Bet', 9)"),
              SQLITE_OK);
    const std::string ours =
        raw.Query("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_kv_1'")
            .value_or("0");
    const std::string theirs =
        raw.Query("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_other_1'")
            .value_or("0");
    ASSERT_EQ(raw.Exec("PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_schema SET rootpage = " +
                       theirs +
                       " WHERE name = 'sqlite_autoindex_kv_1';"
                       "UPDATE sqlite_schema SET rootpage = " +
                       ours + " WHERE name = 'sqlite_autoindex_other_1'"),
              SQLITE_OK);
  }
  ASSERT_EQ(RawDb(path_).Query("PRAGMA quick_check"), "ok") << "the quick check lets it through";
  ExpectMovedAsideAndFresh(folder_.Path(), path_, ReadFile(path_));
}

// A table of the game's name in another layout is no save either: it goes aside with the reason
// said, and the store starts afresh. Taken as it was, it refused every opening or every commit.
TEST_F(SqliteStoreTest, ATableOfAnotherLayoutIsMovedAside) {
  struct Layout {
    const char* Name;
    const char* Sql;
    const char* Said;
  };
  const Layout layouts[] = {
      {"other columns",
       "CREATE TABLE kv (name TEXT PRIMARY KEY NOT NULL, amount);"
       "INSERT INTO kv VALUES ('Tickets', 5)",
       "another layout"},
      {"a column more that every write must fill",
       "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value, note NOT NULL);"
       "INSERT INTO kv VALUES ('Tickets', 5, 'won at cards')",
       "another layout"},
      {"a view", "CREATE VIEW kv AS SELECT 'Tickets' AS key, 5 AS value", "a view"},
      {"no row ids",
       "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
       "INSERT INTO kv VALUES ('Tickets', 5)",
       "another layout"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    TempFolder folder;
    const std::string path = folder.File("save.db");
    ASSERT_EQ(MakeDatabase(path, layout.Sql), SQLITE_OK);
    ExpectMovedAsideAndFresh(folder.Path(), path, ReadFile(path), layout.Said);
  }
}

// The game's own layout, written by hand in other spacing and case, is the game's.
TEST_F(SqliteStoreTest, TheGamesLayoutWrittenByHandIsTaken) {
  ASSERT_EQ(MakeDatabase(path_,
                         "create table KV(key text primary key not null,\n  value);"
                         "insert into kv values ('Tickets', 5)"),
            SQLITE_OK);
  SqliteStore store(path_, log_);
  ASSERT_TRUE(store.IsOpen()) << store.OpenError();
  EXPECT_EQ(store.GetInt("Tickets"), 5);
  store.SetInt("Tickets", 6);
  EXPECT_TRUE(store.Commit());
  EXPECT_TRUE(log_.Lines.empty());
  EXPECT_TRUE(FilesStartingWith(folder_.Path(), "save.db.corrupt-").empty());
}

std::string Digest(const std::string& bytes) {
  return std::to_string(bytes.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(bytes));
}

// What a folder holds: each entry's name with its size and a hash of its bytes, or with where it
// leads for a link.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> held;
  for (const auto& entry : fs::directory_iterator(folder)) {
    held[entry.path().filename().string()] =
        entry.is_symlink() ? "link to " + fs::read_symlink(entry.path()).string()
                           : Digest(ReadFile(entry.path().string()));
  }
  return held;
}

// A file that is not the game's to write: another program's database, whole or with the game's
// table beside its own, or a link, wherever it leads. Every opening refuses it, saying why in one
// line, and neither it nor what a link leads to is ever written.
TEST_F(SqliteStoreTest, AFileThatIsNotTheGamesIsRefusedAndNeverWritten) {
  auto another_programs = [](const std::string& path) {
    ASSERT_EQ(MakeDatabase(path,
                           "CREATE TABLE accounts (id INTEGER PRIMARY KEY, owner TEXT);"
                           "INSERT INTO accounts VALUES (1, 'Doc')"),
              SQLITE_OK);
  };
  auto games = [](const std::string& path) {
    NullLog quiet;
    SqliteStore save(path, quiet);
    save.SetInt("Tickets", 5);
    ASSERT_TRUE(save.Commit());
  };
  auto link = [](const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  };
  struct Planted {
    const char* Name;
    std::function<void(const std::string& save, const TempFolder& elsewhere)> Plant;
    const char* Said;
  };
  const Planted planted[] = {
      {"another program's database",
       [&](const std::string& save, const TempFolder&) { another_programs(save); }, "accounts"},
      {"the game's table beside another program's",
       [&](const std::string& save, const TempFolder&) {
         games(save);
         another_programs(save);
       },
       "accounts"},
      {"a link to another program's database",
       [&](const std::string& save, const TempFolder& elsewhere) {
         another_programs(elsewhere.File("other.db"));
         link(elsewhere.File("other.db"), save);
       },
       "link"},
      {"a link to a save of the game",
       [&](const std::string& save, const TempFolder& elsewhere) {
         games(elsewhere.File("save.db"));
         link(elsewhere.File("save.db"), save);
       },
       "link"},
      {"a link that leads nowhere",
       [&](const std::string& save, const TempFolder& elsewhere) {
         link(elsewhere.File("missing.db"), save);
       },
       "link"},
  };
  for (const Planted& plant : planted) {
    SCOPED_TRACE(plant.Name);
    TempFolder here, elsewhere;
    const std::string path = here.File("save.db");
    plant.Plant(path, elsewhere);
    const auto here_before = Snapshot(here.Path());
    const auto elsewhere_before = Snapshot(elsewhere.Path());
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE("opening " + std::to_string(opening));
      RecordingLog log;
      SqliteStore store(path, log);
      EXPECT_FALSE(store.IsOpen());
      EXPECT_TRUE(store.IsForeign());
      EXPECT_EQ(log.Lines.size(), 1u);
      EXPECT_TRUE(log.Contains(path));
      EXPECT_TRUE(log.Contains(plant.Said));
      store.SetInt("Tickets", 1000);
      EXPECT_FALSE(store.Commit());
    }
    EXPECT_EQ(Snapshot(here.Path()), here_before);
    EXPECT_EQ(Snapshot(elsewhere.Path()), elsewhere_before);
  }
}

// The name KeepOriginal() would copy to, at `when`.
std::string OriginalCopyName(const std::string& path, std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  const size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return path + ".original-" + std::string(stamp, length);
}

// The copy's name is made, never followed: a link planted at it (to a file of the player's, or
// leading nowhere) is left alone, and the copy goes to a free name beside it.
TEST_F(SqliteStoreTest, KeepOriginalFollowsNoLinkAtTheCopysName) {
  for (const bool leads_nowhere : {false, true}) {
    SCOPED_TRACE(leads_nowhere ? "a link that leads nowhere" : "a link to the player's file");
    TempFolder here, elsewhere;
    const std::string path = here.File("save.db");
    {
      SqliteStore store(path, log_);
      store.SetString("Tickets", "123456");
      ASSERT_TRUE(store.Commit());
    }
    const std::string players = elsewhere.File("letter.txt");
    if (!leads_nowhere) WriteFile(players, "Dear Ma");
    // The copy is stamped with the second it is made: every second it may take is planted.
    const auto now = std::chrono::system_clock::now();
    for (int second = 0; second <= 2; ++second) {
      const std::string name = OriginalCopyName(path, now + std::chrono::seconds(second));
      ASSERT_EQ(::symlink(players.c_str(), name.c_str()), 0);
    }
    const auto elsewhere_before = Snapshot(elsewhere.Path());
    const std::string original = ReadFile(path);

    RecordingLog log;
    SqliteStore store(path, log);
    store.KeepOriginal("\"Tickets\" held a text");
    EXPECT_EQ(Snapshot(elsewhere.Path()), elsewhere_before);
    std::vector<std::string> copies;
    for (const std::string& name : FilesStartingWith(here.Path(), "save.db.original-")) {
      if (!fs::is_symlink(name)) copies.push_back(name);
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), original);
    EXPECT_EQ(ModeOf(copies[0]), 0600u);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_TRUE(log.Contains("kept the file as it was in " + copies[0])) << log.Lines[0];
  }
}

TEST_F(SqliteStoreTest, CorruptFilesGetDistinctNames) {
  // Twice within a second or so: the second name needs the counter, or a later time stamp.
  WriteFile(path_, "first garbage");
  WriteFile(path_ + "-journal", "journal garbage");  // SQLite drops it before reading the file
  { SqliteStore store(path_, log_); }
  WriteFile(path_, "second garbage");
  {
    SqliteStore store(path_, log_);
    store.SetInt("coins", 1);
    EXPECT_TRUE(store.Commit());
  }
  EXPECT_EQ(log_.Lines.size(), 2u);
  EXPECT_FALSE(fs::exists(path_ + "-journal"));

  const auto asides = FilesStartingWith(folder_.Path(), "save.db.corrupt-");
  ASSERT_EQ(asides.size(), 2u);
  std::vector<std::string> contents = {ReadFile(asides[0]), ReadFile(asides[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
  EXPECT_EQ(SqliteStore(path_, log_).GetInt("coins"), 1);
  EXPECT_EQ(log_.Lines.size(), 2u);
}

TEST_F(SqliteStoreTest, UnopenableFileKeepsValuesInMemory) {
  for (const std::string& path : {folder_.File("missing/save.db"), folder_.Path()}) {
    SCOPED_TRACE(path);
    RecordingLog log;
    SqliteStore store(path, log);
    EXPECT_FALSE(store.IsOpen());
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_TRUE(log.Contains(path));

    store.SetInt("coins", 5);
    store.SetString("name", "Doc");
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(log.Lines.size(), 2u);
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_EQ(store.GetString("name"), "Doc");
    EXPECT_TRUE(store.Commit() == false);
  }
  EXPECT_TRUE(fs::is_directory(folder_.Path()));
}

TEST_F(SqliteStoreTest, FileLockedAtOpenIsNotTakenForCorrupt) {
  {
    SqliteStore store(path_, log_);
    store.SetInt("coins", 500);
    ASSERT_TRUE(store.Commit());
  }
  RawDb other(path_);
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  {
    RecordingLog log;
    SqliteStore store(path_, log);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(log.Lines.size(), 1u);
    EXPECT_TRUE(log.Contains("locked"));
    store.SetInt("coins", 0);
    EXPECT_FALSE(store.Commit());
  }
  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  EXPECT_TRUE(FilesStartingWith(folder_.Path(), "save.db.corrupt-").empty());
  EXPECT_EQ(SqliteStore(path_, log_).GetInt("coins"), 500);
}

TEST_F(SqliteStoreTest, CommitFailingOnALockKeepsEveryValueForTheNextCommit) {
  SqliteStore store(path_, log_);
  store.SetInt("coins", 100);
  ASSERT_TRUE(store.Commit());

  RawDb other(path_);
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  store.SetInt("coins", 150);
  store.SetString("name", "Doc");
  EXPECT_FALSE(store.Commit());
  ASSERT_EQ(log_.Lines.size(), 1u);
  EXPECT_TRUE(log_.Contains("database is locked")) << log_.Lines[0];
  EXPECT_TRUE(log_.Contains(path_));
  EXPECT_EQ(store.GetInt("coins"), 150);
  store.SetInt("spins", 7);
  ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);

  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(log_.Lines.size(), 1u);
  EXPECT_EQ(other.Query("SELECT value FROM kv WHERE key = 'coins'"), "150");
  EXPECT_EQ(other.Query("SELECT value FROM kv WHERE key = 'name'"), "Doc");
  EXPECT_EQ(other.Query("SELECT value FROM kv WHERE key = 'spins'"), "7");
}

// The process may write no file past a size limit: writes fail as on a full or broken disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_ = SIG_DFL;
};

TEST_F(SqliteStoreTest, CommitFailingToWriteKeepsEveryValueForTheNextCommit) {
  SqliteStore store(path_, log_);
  store.SetInt("coins", 100);
  ASSERT_TRUE(store.Commit());

  const std::string big(256 * 1024, 'z');
  {
    FileSizeLimit limit(static_cast<rlim_t>(fs::file_size(path_)) + 4096);
    store.SetInt("coins", 150);
    store.SetString("history", big);
    EXPECT_FALSE(store.Commit());
  }
  ASSERT_EQ(log_.Lines.size(), 1u);
  EXPECT_TRUE(log_.Contains(path_));
  EXPECT_TRUE(log_.Contains("I/O error")) << log_.Lines[0];
  EXPECT_EQ(store.GetString("history"), big);
  store.SetInt("spins", 7);
  {
    RawDb raw(path_);
    EXPECT_EQ(raw.Query("SELECT value FROM kv WHERE key = 'coins'"), "100");
    EXPECT_EQ(raw.Query("SELECT count(*) FROM kv"), "1");
    EXPECT_EQ(raw.Query("PRAGMA quick_check"), "ok");
  }

  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(log_.Lines.size(), 1u);
  SqliteStore reopened(path_, log_);
  EXPECT_EQ(reopened.GetInt("coins"), 150);
  EXPECT_EQ(reopened.GetString("history"), big);
  EXPECT_EQ(reopened.GetInt("spins"), 7);
}

// A child commits a counter to three keys in a tight loop and is killed at a random point: the
// file must hold one whole commit, never a mix, and the counter must only grow.
TEST_F(SqliteStoreTest, KilledWhileCommittingLeavesOneConsistentState) {
  int32_t last = 0;
  for (int delay_ms : {0, 2, 5, 11, 23}) {
    SCOPED_TRACE("kill after " + std::to_string(delay_ms) + " ms");
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      NullLog log;
      SqliteStore store(path_, log);
      int32_t counter = store.GetInt("coins");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      bool told = false;
      while (std::chrono::steady_clock::now() < deadline) {
        ++counter;
        store.SetInt("coins", counter);
        store.SetString("receipt", std::to_string(counter));
        store.SetInt("spins", counter);
        if (!store.Commit()) ::_exit(2);
        if (!told) {
          const char byte = 1;
          if (::write(pipe_fds[1], &byte, 1) != 1) ::_exit(3);
          told = true;
        }
      }
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    pollfd ready{pipe_fds[0], POLLIN, 0};
    char byte = 0;
    const bool committed = ::poll(&ready, 1, 5000) == 1 && ::read(pipe_fds[0], &byte, 1) == 1;
    ::close(pipe_fds[0]);
    if (committed) ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(committed) << "the child never committed";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

    if (fs::exists(path_ + "-journal")) {
      EXPECT_EQ(ModeOf(path_ + "-journal"), 0600u);
    }
    RecordingLog log;
    SqliteStore store(path_, log);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_TRUE(log.Lines.empty());
    const int32_t coins = store.GetInt("coins", -1);
    EXPECT_GT(coins, last);
    EXPECT_EQ(store.GetInt("spins", -1), coins);
    EXPECT_EQ(store.GetString("receipt"), std::to_string(coins));
    last = coins;
  }
  EXPECT_EQ(ModeOf(path_), 0600u);
}

// ---- The history beside the values ---------------------------------------------------------

using Rows = std::vector<std::optional<std::string>>;

Rows Numbered(int first, int last) {
  Rows rows;
  for (int n = first; n <= last; ++n) rows.emplace_back("row " + std::to_string(n));
  return rows;
}

// Rows reach the disk with the values of their commit, or alone, in the order appended; the
// file keeps only the newest thousand, and so does what a reopening reads.
TEST_F(SqliteStoreTest, HistoryRowsSurviveReopeningTrimmedToTheNewest) {
  {
    SqliteStore store(path_, log_);
    store.SetInt("coins", 10);
    store.AppendHistory("row 1");
    store.AppendHistory("row 2");
    ASSERT_TRUE(store.Commit());
    store.AppendHistory("row 3");  // rows alone are written too
    ASSERT_TRUE(store.Commit());
    EXPECT_TRUE(store.HistoryError().empty());
  }
  EXPECT_EQ(SqliteStore(path_, log_).History(), Numbered(1, 3));
  {
    SqliteStore store(path_, log_);
    for (int n = 4; n <= 1005; ++n) {
      store.AppendHistory("row " + std::to_string(n));
      if (n % 250 == 0 || n == 1005) {
        ASSERT_TRUE(store.Commit());
      }
    }
    EXPECT_EQ(store.History(), Numbered(6, 1005));
  }
  EXPECT_EQ(SqliteStore(path_, log_).History(), Numbered(6, 1005));
  EXPECT_EQ(RawDb(path_).Query("SELECT count(*) FROM history"), "1000");
  EXPECT_TRUE(log_.Lines.empty());
}

// A save written before the history has the game's table alone: it opens as it was, with an
// empty history, and takes rows from then on.
TEST_F(SqliteStoreTest, ASaveFromBeforeTheHistoryOpensWithAnEmptyOne) {
  ASSERT_EQ(MakeDatabase(path_,
                         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);"
                         "INSERT INTO kv VALUES ('Tickets', 4321)"),
            SQLITE_OK);
  {
    SqliteStore store(path_, log_);
    ASSERT_TRUE(store.IsOpen()) << store.OpenError();
    EXPECT_EQ(store.GetInt("Tickets"), 4321);
    EXPECT_TRUE(store.History().empty());
    store.AppendHistory("row 1");
    ASSERT_TRUE(store.Commit());
  }
  SqliteStore reopened(path_, log_);
  EXPECT_EQ(reopened.History(), Numbered(1, 1));
  EXPECT_TRUE(log_.Lines.empty());
  EXPECT_TRUE(FilesStartingWith(folder_.Path(), "save.db.corrupt-").empty());
  EXPECT_TRUE(FilesStartingWith(folder_.Path(), "save.db.original-").empty());
}

// A history table the game did not make is said in one line, kept in the copy of the file, and
// made afresh; the values are the save's as they were.
TEST_F(SqliteStoreTest, AHistoryOfAnotherLayoutIsStartedAfreshAndTheValuesKept) {
  constexpr const char* kValues =
      "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);"
      "INSERT INTO kv VALUES ('Tickets', 4321);";
  struct Layout {
    const char* Name;
    const char* Sql;
  };
  const Layout layouts[] = {
      {"other columns",
       "CREATE TABLE history (at INTEGER, spin TEXT UNIQUE); INSERT INTO history VALUES (1, 'x')"},
      {"a row that may be missing",
       "CREATE TABLE history (id INTEGER PRIMARY KEY, row TEXT); INSERT INTO history VALUES (1, "
       "NULL)"},
      {"a view", "CREATE VIEW history AS SELECT 1 AS id, 'x' AS row"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    TempFolder folder;
    const std::string path = folder.File("save.db");
    ASSERT_EQ(MakeDatabase(path, std::string(kValues) + layout.Sql), SQLITE_OK);
    const std::string before = ReadFile(path);
    RecordingLog log;
    {
      SqliteStore store(path, log);
      ASSERT_TRUE(store.IsOpen()) << store.OpenError();
      EXPECT_EQ(store.GetInt("Tickets"), 4321);
      EXPECT_TRUE(store.History().empty());
      ASSERT_EQ(log.Lines.size(), 1u);
      EXPECT_TRUE(log.Contains("history")) << log.Lines[0];
      const auto copies = FilesStartingWith(folder.Path(), "save.db.original-");
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(ReadFile(copies[0]), before);
      EXPECT_TRUE(log.Contains(copies[0])) << log.Lines[0];
      store.AppendHistory("row 1");
      ASSERT_TRUE(store.Commit());
    }
    RecordingLog reopen_log;
    EXPECT_EQ(SqliteStore(path, reopen_log).History(), Numbered(1, 1));
    EXPECT_TRUE(reopen_log.Lines.empty());
    EXPECT_TRUE(FilesStartingWith(folder.Path(), "save.db.corrupt-").empty());
  }
}

// A row in the file that is not text (written by hand) is one the history cannot read, in its
// place among the others.
TEST_F(SqliteStoreTest, AHistoryRowThatIsNotTextReadsAsUnreadable) {
  {
    SqliteStore store(path_, log_);
    store.AppendHistory("row 1");
    ASSERT_TRUE(store.Commit());
  }
  ASSERT_EQ(RawDb(path_).Exec("INSERT INTO history (row) VALUES (x'00ff');"
                              "INSERT INTO history (row) VALUES ('row 3')"),
            SQLITE_OK);
  const Rows expected = {"row 1", std::nullopt, "row 3"};
  EXPECT_EQ(SqliteStore(path_, log_).History(), expected);
}

// Rows that cannot be written never cost the values: the values commit, the rows stay staged
// with the reason in HistoryError(), said once while the fault lasts, and the next commit after
// it is gone writes them.
TEST_F(SqliteStoreTest, RowsThatCannotBeWrittenLeaveTheValuesCommitted) {
  SqliteStore store(path_, log_);
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Commit());
  RawDb raw(path_);
  ASSERT_EQ(raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON history "
                     "BEGIN SELECT RAISE(ABORT, 'the history refuses rows'); END"),
            SQLITE_OK);
  for (int coins = 2; coins <= 3; ++coins) {
    store.SetInt("coins", coins);
    store.AppendHistory("row " + std::to_string(coins - 1));
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(raw.Query("SELECT value FROM kv WHERE key = 'coins'"), std::to_string(coins));
    EXPECT_EQ(store.HistoryError(), "the history refuses rows");
    EXPECT_TRUE(store.CommitError().empty());
  }
  EXPECT_EQ(raw.Query("SELECT count(*) FROM history"), "0");
  EXPECT_EQ(store.History(), Numbered(1, 2));
  EXPECT_EQ(log_.Lines.size(), 1u);
  EXPECT_TRUE(log_.Contains("history refuses rows"));

  ASSERT_EQ(raw.Exec("DROP TRIGGER refuse"), SQLITE_OK);
  ASSERT_TRUE(store.Commit());  // the rows alone are still staged
  EXPECT_TRUE(store.HistoryError().empty());
  EXPECT_EQ(raw.Query("SELECT count(*) FROM history"), "2");
  EXPECT_EQ(SqliteStore(path_, log_).History(), Numbered(1, 2));
}

}  // namespace
}  // namespace engine
