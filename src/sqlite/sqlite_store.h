// The real key-value store: one SQLite database file holding the player's saved state.
//
// Every value is read into memory when the store opens; Set* stages in memory; Commit() writes
// all staged values in one transaction (BEGIN IMMEDIATE ... COMMIT, synchronous=FULL, rollback
// journal), so that a crash or power cut leaves either the old state or the new one. The
// history's rows live in a table of their own, "history" (id, row), read into memory at opening
// (a row that is not text reads as unreadable) and written in the same transaction as the values
// staged with them, trimmed there to the newest kHistoryRows. The rows are written behind a
// savepoint: rows that cannot be written are rolled back alone, and the values still commit
// (HistoryError() says why). The store never throws and never crashes on a bad file:
// - a file that is not a save is moved aside to "<path>.corrupt-<time stamp>" (with a counter
//   if that name is taken), one line giving the reason goes to the log, and the store starts
//   empty with a fresh file. Not a save: not a database, corrupt (SQLite's full integrity check,
//   indexes included, finds fault), unreadable for what it holds (a schema this SQLite cannot
//   read), or holding the game's table "kv" in another layout (other columns, a view);
// - a history table in another layout (other columns, a view) is said in one line, the file
//   kept as it was (as KeepOriginal() does), and the table made afresh: it never costs the
//   values; a file without one (a save from before the history) gets an empty one;
// - a file that is not the game's to write is refused: a link (wherever it leads), or a
//   database holding anything besides the game's two tables, as another program's would. It is
//   never written, nor moved; every opening refuses it again, logging one line;
// - a file that cannot be opened (missing folder, no permission, locked) logs one line and the
//   store works in memory only: its commits fail;
// - a failed commit (disk full, read-only, locked, I/O error) rolls back, logs one line, returns
//   false and keeps every staged value, so that the next Commit() writes them all.
// The file is created readable and writable by its user only (0600); SQLite gives its journal
// the same mode. No link is followed: neither the save nor the copy KeepOriginal() makes. Values it
// never writes (integers beyond 32 bits, real numbers) are kept as found, for GetFound(); Get*
// treats them as the other kind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/staged_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

class SqliteStore final : public engine::StagedStore {
 public:
  // What to do when the file cannot be opened: say so and keep values in memory (its commits
  // fail), or stay quiet for a caller that reports OpenError() itself and stops.
  enum class Unopened { LogAndKeepInMemory, LeaveToCaller };

  SqliteStore(std::string path, engine::DebugLog& log,
              Unopened unopened = Unopened::LogAndKeepInMemory);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // With nothing staged (neither values nor rows): true at once, without touching the file.
  bool Commit() override;
  std::string CommitError() const override { return commit_error_; }
  // Logs one line; the first time, copies the file to a new file "<path>.original-<time stamp>"
  // (with a counter if that name is taken; private to its user) and the line says where.
  void KeepOriginal(std::string_view why) override;

  // False when the store could not open its file and works in memory only.
  bool IsOpen() const { return db_ != nullptr; }
  // True when the file was refused as not the game's to write (a link, another program's
  // database); then it is not open either.
  bool IsForeign() const { return foreign_; }
  // Why the file could not be opened; empty when it is open.
  const std::string& OpenError() const { return open_error_; }
  const std::string& Path() const { return path_; }
  // Where the file found at opening went when it was not a save; empty when it stayed. The
  // store then works on a fresh file at Path().
  const std::string& MovedAsideTo() const { return moved_aside_to_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  // kCorrupt: not a save, to be moved aside; kForeign: not the game's, to be left alone.
  enum class Opened { kYes, kCorrupt, kForeign, kNo };
  // Opens the file and reads every value; on kYes the connection and statements are set.
  Opened Open(std::string& error);
  // Whether what the database holds is the game's tables alone, kv in the game's layout; reads
  // nothing else and writes nothing. A history table in another layout is no fault of the save:
  // `history_fault` says what is wrong with it and `history_kind` what it is (table, view).
  static Opened CheckSchema(sqlite3* db, std::string& error, std::string& history_fault,
                            std::string& history_kind);
  // Copies the file as it is now, saying `said` and where the copy went in one line.
  void KeepCopy(const std::string& said);
  int WriteHistory(std::string& history_error, int64_t& rows);
  // Renames the file to a free "<path>.corrupt-..." name.
  bool MoveAside(std::string& aside, std::string& error) const;

  std::string path_;
  engine::DebugLog& log_;
  // The statements are declared after the connection, so they are finalized before it closes.
  struct Statements {
    Stmt Begin, Upsert, Savepoint, Insert, Trim, RollbackTo, Release, Commit;
  };
  Db db_;
  Statements statements_;
  int64_t rows_on_disk_ = 0;   // the history table's rows, unreadable ones included
  std::string original_copy_;  // empty until KeepOriginal() made it
  std::string moved_aside_to_;
  bool foreign_ = false;
  std::string open_error_;
  std::string commit_error_;
};

// The history of the save at `path` as it stands on the disk, read through a connection of its
// own that only reads: nothing is written or made, no link is followed, and no lock outlives the
// read, so a game playing on the save is not disturbed (a commit under way is waited for briefly).
struct SavedHistory {
  bool Exists = false;  // false: no file there, nothing saved yet
  // Oldest first, the newest kHistoryRows; nullopt for a row that is not text. Empty for a save
  // from before the history.
  std::vector<std::optional<std::string>> Rows;
  std::string Error;  // why a file that is there could not be read; empty when it was
};
SavedHistory ReadSavedHistory(const std::string& path);

}  // namespace sqlite
