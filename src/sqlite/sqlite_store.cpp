#include "sqlite/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace sqlite {
namespace {

constexpr int kBusyTimeoutMs = 200;
// A reader waits longer: the game's commit is a few milliseconds, but a slow disk may make more.
constexpr int kReaderBusyTimeoutMs = 2000;
// The game's one table as the store makes it. SQLite keeps this text, "IF NOT EXISTS" left out,
// as the table's schema; a table of that name made otherwise is no save of the game.
constexpr const char* kTableSql = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value)";
// The index SQLite makes for the table's primary key.
constexpr std::string_view kTableIndex = "sqlite_autoindex_kv_1";
// The history's table: its rows in the order written, the id SQLite's own row id (so no index).
constexpr const char* kHistorySql =
    "CREATE TABLE history (id INTEGER PRIMARY KEY, row TEXT NOT NULL)";
constexpr const char* kCreateHistorySql =
    "CREATE TABLE IF NOT EXISTS history (id INTEGER PRIMARY KEY, row TEXT NOT NULL)";
// Indexes SQLite makes for a history table's constraints (none in the game's layout).
constexpr std::string_view kHistoryIndexes = "sqlite_autoindex_history_";
constexpr const char* kLinkReason = "it is a link, and the game writes no file a link leads to";
// Names tried for a copy of the file before giving up.
constexpr int kMostNames = 1000;

// Failures that say nothing of what the file holds: another time it may open as it is. Any
// other failure to read it means it is no save the game can use.
bool IsUnavailable(int code) {
  switch (code & 0xff) {
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, length);
}

// A file descriptor, closed when this goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int Get() const { return fd_; }

 private:
  int fd_;
};

enum class Prepared { kReady, kLink, kUnusable };

// Makes the file, private to its user, if it is missing; an existing regular file is left as it
// is. A link is neither followed nor given a file where it leads.
Prepared PreparePrivateFile(const std::string& path, std::string& error) {
  const Fd made(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (made.Get() >= 0) {
    ::fchmod(made.Get(), 0600);  // whatever the umask
    return Prepared::kReady;
  }
  const int failure = errno;
  struct stat info {};
  if (failure != EEXIST || ::lstat(path.c_str(), &info) != 0) {
    error = ErrnoText(failure);
    return Prepared::kUnusable;
  }
  if (S_ISLNK(info.st_mode)) {
    error = kLinkReason;
    return Prepared::kLink;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return Prepared::kUnusable;
  }
  return Prepared::kReady;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // a write that took nothing is a full disk
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool CopyBytes(int from, int to, std::string& error) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) return true;
    if (got < 0 || !WriteAll(to, buffer, static_cast<size_t>(got))) {
      error = ErrnoText(errno);
      return false;
    }
  }
}

// Copies the file at `from` into a new file private to its user, named `base`, or `base`-1, -2
// ... when that is taken: no link is followed at either end, and nothing found is written over.
// Closing the descriptor it reads through drops the process's POSIX locks on the file, SQLite's
// among them; SQLite holds none between transactions, which is when this runs.
bool CopyPrivately(const std::string& from, const std::string& base, std::string& copy,
                   std::string& error) {
  const Fd source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (source.Get() < 0) {
    error = ErrnoText(errno);
    return false;
  }
  copy = base;
  int made = -1;
  for (int counter = 1;; ++counter) {
    made = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0) break;
    if (errno != EEXIST || counter > kMostNames) {
      error = copy + ": " + ErrnoText(errno);
      return false;
    }
    copy = base + "-" + std::to_string(counter);
  }
  const Fd target(made);
  ::fchmod(target.Get(), 0600);  // whatever the umask
  if (!CopyBytes(source.Get(), target.Get(), error)) {
    ::unlink(copy.c_str());
    return false;
  }
  return true;
}

std::string Message(sqlite3* db, int code) {
  // The connection's message is that of its last call, which may be a later one that worked.
  if (db && (sqlite3_extended_errcode(db) & 0xff) == (code & 0xff)) return sqlite3_errmsg(db);
  return sqlite3_errstr(code);
}

std::string Text(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : "";
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A table's schema as it reads, whatever its spacing and case: one space between words, none
// beside a bracket or a comma, all in lower case.
std::string Normalised(std::string_view sql) {
  std::string out;
  bool space = false;
  for (const char c : sql) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = true;
      continue;
    }
    const bool punctuation = c == '(' || c == ')' || c == ',';
    if (space && !out.empty() && !punctuation && out.back() != '(' && out.back() != ')' &&
        out.back() != ',') {
      out += ' ';
    }
    space = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Runs a statement that returns no rows, and resets it for its next use; on failure keeps
// SQLite's message in `error`.
int Run(sqlite3_stmt* stmt, std::string& error) {
  const int code = sqlite3_step(stmt);
  if (code != SQLITE_DONE) error = sqlite3_errmsg(sqlite3_db_handle(stmt));
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return code;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null destructor is SQLITE_STATIC: the text outlives the step that uses it.
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), nullptr, SQLITE_UTF8);
}

}  // namespace

void SqliteStore::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}
void SqliteStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

SqliteStore::SqliteStore(std::string path, engine::DebugLog& log, Unopened unopened)
    : path_(std::move(path)), log_(log) {
  std::string error;
  Opened opened = Open(error);
  if (opened == Opened::kCorrupt) {
    std::string aside;
    if (!MoveAside(aside, error)) {
      open_error_ = "it is no save and cannot be moved aside: " + error;
      if (unopened == Unopened::LeaveToCaller) return;
      log_.Log("save file " + path_ + " is no save and cannot be moved aside (" + error +
               "); keeping values in memory only, commits will fail");
      return;
    }
    log_.Log("save file " + path_ + " was no save (" + error + "); moved it to " + aside +
             " and started a new empty one");
    moved_aside_to_ = aside;
    opened = Open(error);
  }
  if (opened == Opened::kForeign) {
    foreign_ = true;
    open_error_ = error;
    if (unopened == Unopened::LeaveToCaller) return;
    log_.Log("save file " + path_ + " is not the game's to write (" + error +
             "); it is left as it is, keeping values in memory only, commits will fail");
    return;
  }
  if (opened != Opened::kYes) {
    open_error_ = error.empty() ? "unknown error" : error;
    if (unopened == Unopened::LeaveToCaller) return;
    log_.Log("cannot open save file " + path_ + " (" + error +
             "); keeping values in memory only, commits will fail");
  }
}

SqliteStore::~SqliteStore() = default;

SqliteStore::Opened SqliteStore::Open(std::string& error) {
  switch (PreparePrivateFile(path_, error)) {
    case Prepared::kReady:
      break;
    case Prepared::kLink:
      return Opened::kForeign;
    case Prepared::kUnusable:
      return Opened::kNo;
  }

  sqlite3* raw = nullptr;
  // Not through a link either: one put in the file's place since is refused the same.
  int code =
      sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  Db db(raw);
  auto failed = [&](int failure) {
    error = Message(db.get(), failure);
    return IsUnavailable(failure) ? Opened::kNo : Opened::kCorrupt;
  };
  if (code != SQLITE_OK && db && sqlite3_extended_errcode(db.get()) == SQLITE_CANTOPEN_SYMLINK) {
    error = kLinkReason;
    return Opened::kForeign;
  }
  if (code != SQLITE_OK) return failed(code);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

  auto prepare = [&](const char* sql, Stmt& stmt) {
    sqlite3_stmt* prepared = nullptr;
    code = sqlite3_prepare_v2(db.get(), sql, -1, &prepared, nullptr);
    stmt.reset(prepared);
    return code == SQLITE_OK;
  };
  Stmt stmt;

  // Only reads until the file is known to be the game's: another program's is never written.
  // The whole check, indexes against their tables too: a save is a few rows, and a corrupt
  // index that quick_check lets through makes a later upsert replace the wrong row.
  if (!prepare("PRAGMA integrity_check", stmt)) return failed(code);
  code = sqlite3_step(stmt.get());
  if (code != SQLITE_ROW) return failed(code);
  const std::string check = Text(stmt.get(), 0);
  if (check != "ok") {
    error = "integrity_check: " + (check.empty() ? std::string("no result") : check);
    return Opened::kCorrupt;
  }
  stmt.reset();
  std::string history_fault;
  std::string history_kind;
  if (const Opened schema = CheckSchema(db.get(), error, history_fault, history_kind);
      schema != Opened::kYes) {
    return schema;
  }

  for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"}) {
    if (!prepare(sql, stmt)) return failed(code);
    code = sqlite3_step(stmt.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE) return failed(code);
  }

  // No declared type on value: SQLite keeps each value's own kind, INTEGER or TEXT.
  if (!prepare("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value)", stmt) ||
      (code = sqlite3_step(stmt.get())) != SQLITE_DONE) {
    return failed(code);
  }
  // The values are the save; a history the game cannot read is put aside in the copy of the
  // file and started afresh, so it never costs the player the balance.
  if (!history_fault.empty()) {
    KeepCopy("save file " + path_ + ": " + history_fault + ", started afresh");
    const std::string drop =
        (history_kind == "view" ? "DROP VIEW " : "DROP TABLE ") + std::string("history");
    if ((code = sqlite3_exec(db.get(), drop.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      return failed(code);
    }
  }
  if (!prepare(kCreateHistorySql, stmt) || (code = sqlite3_step(stmt.get())) != SQLITE_DONE) {
    return failed(code);
  }

  Map values;
  if (!prepare("SELECT key, value FROM kv", stmt)) return failed(code);
  while ((code = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    if (!key) continue;
    std::string name(key, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
    switch (sqlite3_column_type(stmt.get(), 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 number = sqlite3_column_int64(stmt.get(), 1);
        if (number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
          values.insert_or_assign(std::move(name), static_cast<int32_t>(number));
        } else {
          values.insert_or_assign(std::move(name), int64_t{number});  // for GetFound() only
        }
        break;
      }
      case SQLITE_FLOAT:
        values.insert_or_assign(std::move(name), sqlite3_column_double(stmt.get(), 1));
        break;
      case SQLITE_TEXT:
        values.insert_or_assign(std::move(name), Text(stmt.get(), 1));
        break;
      case SQLITE_NULL:  // never written by this store: reads give the fallback, for GetFound()
        values.insert_or_assign(std::move(name), engine::OtherKind{"NULL"});
        break;
      default:  // a blob, likewise
        values.insert_or_assign(
            std::move(name),
            engine::OtherKind{"a blob of " + std::to_string(sqlite3_column_bytes(stmt.get(), 1)) +
                              " bytes"});
        break;
    }
  }
  if (code != SQLITE_DONE) return failed(code);

  std::deque<std::optional<std::string>> rows;
  int64_t row_count = 0;
  if (!prepare("SELECT row FROM history ORDER BY id", stmt)) return failed(code);
  while ((code = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    ++row_count;
    // Only text is a row; anything else (a blob) is one the history marks as unreadable.
    if (sqlite3_column_type(stmt.get(), 0) == SQLITE_TEXT) {
      rows.emplace_back(Text(stmt.get(), 0));
    } else {
      rows.emplace_back(std::nullopt);
    }
    if (rows.size() > kHistoryRows) rows.pop_front();
  }
  if (code != SQLITE_DONE) return failed(code);
  stmt.reset();

  Statements statements;
  if (!prepare("BEGIN IMMEDIATE", statements.Begin) ||
      !prepare("INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", statements.Upsert) ||
      !prepare("SAVEPOINT history_rows", statements.Savepoint) ||
      !prepare("INSERT INTO history (row) VALUES (?1)", statements.Insert) ||
      !prepare("DELETE FROM history WHERE id IN (SELECT id FROM history ORDER BY id LIMIT ?1)",
               statements.Trim) ||
      !prepare("ROLLBACK TO history_rows", statements.RollbackTo) ||
      !prepare("RELEASE history_rows", statements.Release) ||
      !prepare("COMMIT", statements.Commit)) {
    return failed(code);
  }
  ReplaceCommitted(std::move(values));
  ReplaceCommittedHistory(std::move(rows));
  rows_on_disk_ = row_count;
  statements_ = std::move(statements);
  db_ = std::move(db);
  return Opened::kYes;
}

SqliteStore::Opened SqliteStore::CheckSchema(sqlite3* db, std::string& error,
                                             std::string& history_fault,
                                             std::string& history_kind) {
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &raw, nullptr);
  const Stmt stmt(raw);
  std::string others;  // what the game never makes, as "table accounts, index by_owner"
  std::string kv_type;
  std::string kv_sql;
  std::string history_type;
  std::string history_sql;
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(stmt.get());
    if (code != SQLITE_ROW) break;
    const std::string type = Text(stmt.get(), 0);
    const std::string name = Lower(Text(stmt.get(), 1));  // SQLite's names ignore case
    if (name == "kv") {
      kv_type = type;
      kv_sql = Text(stmt.get(), 2);
    } else if (name == "history") {
      history_type = type;
      history_sql = Text(stmt.get(), 2);
    } else if (type == "index" && name.starts_with(kHistoryIndexes)) {
      // A history table of another layout may carry indexes of its own; they go with it.
    } else if (name != kTableIndex || type != "index") {
      others += (others.empty() ? "" : ", ") + type + " " + Text(stmt.get(), 1);
    }
  }
  if (code != SQLITE_DONE) {
    error = Message(db, code);
    return IsUnavailable(code) ? Opened::kNo : Opened::kCorrupt;
  }
  if (!others.empty()) {
    error =
        "it holds more than the game's table (" + others + "), as another program's database would";
    return Opened::kForeign;
  }
  if (!kv_type.empty() && kv_type != "table") {
    error = "its kv is a " + kv_type + ", not the game's table";
    return Opened::kCorrupt;
  }
  if (!kv_type.empty() && Normalised(kv_sql) != Normalised(kTableSql)) {
    error = "its table kv has another layout: " + Normalised(kv_sql);
    return Opened::kCorrupt;
  }
  if (!history_type.empty() && history_type != "table") {
    history_fault = "its history is a " + history_type + ", not the game's table";
  } else if (!history_type.empty() && Normalised(history_sql) != Normalised(kHistorySql)) {
    history_fault = "its table history has another layout: " + Normalised(history_sql);
  }
  history_kind = history_type;
  return Opened::kYes;
}

bool SqliteStore::MoveAside(std::string& aside, std::string& error) const {
  const std::string base = path_ + ".corrupt-" + TimeStamp();
  aside = base;
  for (int counter = 1; Exists(aside); ++counter) aside = base + "-" + std::to_string(counter);
  if (std::rename(path_.c_str(), aside.c_str()) != 0) {
    error = "rename to " + aside + ": " + ErrnoText(errno);
    return false;
  }
  // No journal is left beside it: SQLite plays back or deletes a hot journal before it reads.
  return true;
}

void SqliteStore::KeepOriginal(std::string_view why) {
  const std::string said = "save file " + path_ + ": " + std::string(why);
  if (!db_) {
    log_.Log(said);
    return;
  }
  if (!original_copy_.empty()) {
    log_.Log(said + "; the file as it was is kept in " + original_copy_);
    return;
  }
  KeepCopy(said);
}

void SqliteStore::KeepCopy(const std::string& said) {
  std::string copy;
  std::string error;
  if (!CopyPrivately(path_, path_ + ".original-" + TimeStamp(), copy, error)) {
    log_.Log(said + "; could not keep a copy of the file (" + error + ")");
    return;
  }
  original_copy_ = copy;
  log_.Log(said + "; kept the file as it was in " + copy);
}

bool SqliteStore::Commit() {
  if (Staged().empty() && StagedHistory().empty()) return true;
  const std::string count = std::to_string(Staged().size()) + " values and " +
                            std::to_string(StagedHistory().size()) + " history rows";
  if (!db_) {
    commit_error_ = "the save file is not open";
    log_.Log("cannot commit " + count + ": save file " + path_ +
             " is not open; they stay in memory");
    return false;
  }

  std::string error;
  int code = Run(statements_.Begin.get(), error);
  for (auto it = Staged().begin(); code == SQLITE_DONE && it != Staged().end(); ++it) {
    sqlite3_stmt* upsert = statements_.Upsert.get();
    BindText(upsert, 1, it->first);
    if (const auto* number = std::get_if<int32_t>(&it->second)) {
      sqlite3_bind_int(upsert, 2, *number);
    } else {
      BindText(upsert, 2, std::get<std::string>(it->second));
    }
    code = Run(upsert, error);
  }
  std::string history_error;
  int64_t rows_after = rows_on_disk_;
  if (code == SQLITE_DONE && !StagedHistory().empty()) {
    code = WriteHistory(history_error, rows_after);
    // A failure that ended the whole transaction (a full disk) fails the values too.
    if (code != SQLITE_DONE) error = history_error;
  }
  if (code == SQLITE_DONE) code = Run(statements_.Commit.get(), error);

  if (code != SQLITE_DONE) {
    if (!sqlite3_get_autocommit(db_.get())) {
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    log_.Log("commit of " + count + " to " + path_ + " failed (" + error +
             "); they stay staged for the next commit");
    commit_error_ = error;
    return false;
  }

  commit_error_.clear();
  rows_on_disk_ = rows_after;
  if (history_error.empty()) {
    MarkCommitted();
    return true;
  }
  // Said once while the same fault lasts: every save tries the rows again.
  if (history_error != HistoryError()) {
    log_.Log("the history rows could not be written to " + path_ + " (" + history_error +
             "); the values were saved, the rows stay staged for the next commit");
  }
  MarkValuesCommitted(history_error);
  return true;
}

// The staged rows and the trim to the newest rows, inside the values' transaction, behind a
// savepoint: rows that cannot be written are rolled back alone, their reason in `history_error`,
// and the values commit all the same. Returns SQLITE_DONE unless the whole transaction is gone.
int SqliteStore::WriteHistory(std::string& history_error, int64_t& rows) {
  int code = Run(statements_.Savepoint.get(), history_error);
  int64_t written = rows;
  for (auto it = StagedHistory().begin(); code == SQLITE_DONE && it != StagedHistory().end();
       ++it) {
    BindText(statements_.Insert.get(), 1, *it);
    code = Run(statements_.Insert.get(), history_error);
    if (code == SQLITE_DONE) ++written;
  }
  const auto most = static_cast<int64_t>(kHistoryRows);
  if (code == SQLITE_DONE && written > most) {
    sqlite3_bind_int64(statements_.Trim.get(), 1, written - most);
    code = Run(statements_.Trim.get(), history_error);
    if (code == SQLITE_DONE) written = most;
  }
  if (code == SQLITE_DONE) {
    std::string error;
    if ((code = Run(statements_.Release.get(), error)) == SQLITE_DONE) {
      rows = written;
      return code;
    }
    history_error = error;
  }
  if (sqlite3_get_autocommit(db_.get())) return code;  // SQLite rolled the transaction back
  std::string ignored;
  Run(statements_.RollbackTo.get(), ignored);
  Run(statements_.Release.get(), ignored);
  return SQLITE_DONE;
}

SavedHistory ReadSavedHistory(const std::string& path) {
  SavedHistory saved;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    const int failure = errno;
    saved.Exists = failure != ENOENT;
    if (saved.Exists) saved.Error = ErrnoText(failure);
    return saved;
  }
  saved.Exists = true;
  if (S_ISLNK(info.st_mode)) {
    saved.Error = kLinkReason;
    return saved;
  }
  sqlite3* raw = nullptr;
  int code =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  if (code != SQLITE_OK) {
    saved.Error = Message(db.get(), code);
    return saved;
  }
  sqlite3_busy_timeout(db.get(), kReaderBusyTimeoutMs);
  sqlite3_stmt* stmt = nullptr;
  code = sqlite3_prepare_v2(db.get(), "SELECT sql FROM sqlite_schema WHERE lower(name) = 'history'",
                            -1, &stmt, nullptr);
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> schema(stmt, &sqlite3_finalize);
  std::optional<std::string> layout;
  if (code == SQLITE_OK && (code = sqlite3_step(schema.get())) == SQLITE_ROW) {
    layout = Text(schema.get(), 0);
  }
  if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
    saved.Error = Message(db.get(), code);
    return saved;
  }
  if (!layout) return saved;  // a save from before the history
  if (Normalised(*layout) != Normalised(kHistorySql)) {
    saved.Error = "its history table is not the game's: " + Normalised(*layout);
    return saved;
  }
  code = sqlite3_prepare_v2(db.get(), "SELECT row FROM history ORDER BY id", -1, &stmt, nullptr);
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> rows(stmt, &sqlite3_finalize);
  while (code == SQLITE_OK && (code = sqlite3_step(rows.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(rows.get(), 0) == SQLITE_TEXT) {
      saved.Rows.emplace_back(Text(rows.get(), 0));
    } else {
      saved.Rows.emplace_back(std::nullopt);
    }
    code = SQLITE_OK;
  }
  if (code != SQLITE_DONE) {
    saved.Rows.clear();
    saved.Error = Message(db.get(), code);
    return saved;
  }
  constexpr std::size_t kMost = engine::KeyValueStore::kHistoryRows;
  if (saved.Rows.size() > kMost) saved.Rows.erase(saved.Rows.begin(), saved.Rows.end() - kMost);
  return saved;
}

}  // namespace sqlite
