#include "sqlite/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace sqlite {
namespace {

constexpr int kBusyTimeoutMs = 200;

bool IsCorruption(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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

// Creates the file, private to its user, if it is missing; an existing file is left as it is.
bool CreatePrivateFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int failure = errno;
    struct stat info {};
    if (failure == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    error = failure == EEXIST ? "not a regular file" : ErrnoText(failure);
    return false;
  }
  ::fchmod(fd, 0600);  // whatever the umask
  ::close(fd);
  return true;
}

std::string Message(sqlite3* db, int code) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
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
      open_error_ = "it is corrupt and cannot be moved aside: " + error;
      if (unopened == Unopened::LeaveToCaller) return;
      log_.Log("save file " + path_ + " is corrupt and cannot be moved aside (" + error +
               "); keeping values in memory only, commits will fail");
      return;
    }
    log_.Log("save file " + path_ + " was corrupt (" + error + "); moved it to " + aside +
             " and started a new empty one");
    opened = Open(error);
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
  if (!CreatePrivateFile(path_, error)) return Opened::kNo;

  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Db db(raw);
  auto failed = [&](int failure) {
    error = Message(db.get(), failure);
    return IsCorruption(failure) ? Opened::kCorrupt : Opened::kNo;
  };
  if (code != SQLITE_OK) return failed(code);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

  auto prepare = [&](const char* sql, Stmt& stmt) {
    sqlite3_stmt* prepared = nullptr;
    code = sqlite3_prepare_v2(db.get(), sql, -1, &prepared, nullptr);
    stmt.reset(prepared);
    return code == SQLITE_OK;
  };
  Stmt stmt;
  for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"}) {
    if (!prepare(sql, stmt)) return failed(code);
    code = sqlite3_step(stmt.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE) return failed(code);
  }

  // The whole check, indexes against their tables too: a save is a few rows, and a corrupt
  // index that quick_check lets through makes a later upsert replace the wrong row.
  if (!prepare("PRAGMA integrity_check", stmt)) return failed(code);
  code = sqlite3_step(stmt.get());
  if (code != SQLITE_ROW) return failed(code);
  const auto* check = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  if (!check || std::string_view(check) != "ok") {
    error = std::string("integrity_check: ") + (check ? check : "no result");
    return Opened::kCorrupt;
  }

  // No declared type on value: SQLite keeps each value's own kind, INTEGER or TEXT.
  if (!prepare("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value)", stmt) ||
      (code = sqlite3_step(stmt.get())) != SQLITE_DONE) {
    return failed(code);
  }

  Map values;
  // In the order the rows were written: a file that is not ours may hold a key twice (a table
  // without its unique key), and then the one written last counts, at every opening alike.
  if (!prepare("SELECT key, value FROM kv ORDER BY rowid", stmt)) return failed(code);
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
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
        const auto length = static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 1));
        values.insert_or_assign(std::move(name), std::string(text ? text : "", length));
        break;
      }
      default:  // not written by this store: a read gives the fallback, a Set* replaces it
        break;
    }
  }
  if (code != SQLITE_DONE) return failed(code);
  stmt.reset();

  Stmt begin, upsert, commit;
  if (!prepare("BEGIN IMMEDIATE", begin) ||
      !prepare("INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", upsert) ||
      !prepare("COMMIT", commit)) {
    return failed(code);
  }
  ReplaceCommitted(std::move(values));
  begin_ = std::move(begin);
  upsert_ = std::move(upsert);
  commit_ = std::move(commit);
  db_ = std::move(db);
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
  const std::string copy = path_ + ".original-" + TimeStamp();
  std::error_code failure;
  std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::skip_existing, failure);
  if (!failure) {
    std::filesystem::permissions(
        copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, failure);
  }
  if (failure) {
    log_.Log(said + "; could not keep a copy of the file (" + failure.message() + ")");
    return;
  }
  original_copy_ = copy;
  log_.Log(said + "; kept the file as it was in " + copy);
}

bool SqliteStore::Commit() {
  if (Staged().empty()) return true;
  const std::string count = std::to_string(Staged().size());
  if (!db_) {
    commit_error_ = "the save file is not open";
    log_.Log("cannot commit " + count + " values: save file " + path_ +
             " is not open; they stay in memory");
    return false;
  }

  std::string error;
  int code = Run(begin_.get(), error);
  for (auto it = Staged().begin(); code == SQLITE_DONE && it != Staged().end(); ++it) {
    BindText(upsert_.get(), 1, it->first);
    if (const auto* number = std::get_if<int32_t>(&it->second)) {
      sqlite3_bind_int(upsert_.get(), 2, *number);
    } else {
      BindText(upsert_.get(), 2, std::get<std::string>(it->second));
    }
    code = Run(upsert_.get(), error);
  }
  if (code == SQLITE_DONE) code = Run(commit_.get(), error);

  if (code != SQLITE_DONE) {
    if (!sqlite3_get_autocommit(db_.get())) {
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    log_.Log("commit of " + count + " values to " + path_ + " failed (" + error +
             "); they stay staged for the next commit");
    commit_error_ = error;
    return false;
  }

  commit_error_.clear();
  MarkCommitted();
  return true;
}

}  // namespace sqlite
