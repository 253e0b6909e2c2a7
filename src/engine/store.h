// The key-value store: where the player's state lives between runs.
//
// Keys name 32-bit integers or strings in one namespace. Writes are staged in memory and reach
// permanent storage only at Commit(), all of them at once or none. Reads always see the staged
// values. A read of a missing key, or of a key holding the other kind of value, gives the
// fallback. Nothing here throws; Commit() says whether the values are now safe on disk, and a
// failed commit keeps them staged so that the next commit tries again.
//
// A file edited by hand, or written by something else, may hold a value of another kind (a
// number as text, a real number, an integer beyond 32 bits). GetFound() gives it as it was
// found, so a loader can judge it; KeepOriginal() keeps a copy of the file as it was first
// opened, once, before anything is written over what the loader did not take.
//
// Beside the values, a store keeps a history: rows of one line of text each, in a table of their
// own. A row appended is staged like a value and reaches permanent storage at the next Commit(),
// in the same transaction as the values staged with it; only the newest kHistoryRows are kept. A
// row that cannot be written never fails the values: Commit() answers for the values alone, and
// HistoryError() says why the rows are not on disk (they stay staged, and the next commit tries
// them again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A value of a kind no store writes and nothing reads as a number or a text: a blob, a NULL.
struct OtherKind {
  std::string What;  // as a line about it names it: "a blob of 4 bytes", "NULL"
  friend bool operator==(const OtherKind&, const OtherKind&) = default;
};

// A value as the store found it: an integer of any size, a real number, a text, or another kind.
using FoundValue = std::variant<int64_t, double, std::string, OtherKind>;

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int32_t GetInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool Commit() = 0;

  // What the key holds, of whatever kind; nullopt when it is missing.
  virtual std::optional<FoundValue> GetFound(std::string_view key) const = 0;
  // Keeps a copy of the file as it was opened, once, and says so in one line naming `why`.
  // Stores without a file only remember that they were asked.
  virtual void KeepOriginal(std::string_view why) = 0;
  // Why the last commit failed, in a few words ("database or disk is full"); empty after one
  // that worked.
  virtual std::string CommitError() const = 0;

  static constexpr std::size_t kHistoryRows = 1000;
  virtual void AppendHistory(std::string_view row) = 0;
  // Oldest first, the staged rows last; nullopt for a row the store found but could not read.
  virtual std::vector<std::optional<std::string>> History() const = 0;
  // Why the rows of the last commit are not on disk; empty when they are (or there were none).
  virtual std::string HistoryError() const = 0;
};

// A store that passes everything to another, for the stores that only guard its commits (the
// desktop's save lock, the browser's IndexedDB): they override Commit and CommitError alone.
// The store beneath must outlive it.
class ForwardingStore : public KeyValueStore {
 public:
  explicit ForwardingStore(KeyValueStore& beneath) : beneath_(beneath) {}

  bool HasKey(std::string_view key) const override { return beneath_.HasKey(key); }
  int32_t GetInt(std::string_view key, int32_t fallback) const override {
    return beneath_.GetInt(key, fallback);
  }
  void SetInt(std::string_view key, int32_t value) override { beneath_.SetInt(key, value); }
  std::string GetString(std::string_view key, std::string_view fallback) const override {
    return beneath_.GetString(key, fallback);
  }
  void SetString(std::string_view key, std::string_view value) override {
    beneath_.SetString(key, value);
  }
  bool Commit() override { return beneath_.Commit(); }
  std::optional<FoundValue> GetFound(std::string_view key) const override {
    return beneath_.GetFound(key);
  }
  void KeepOriginal(std::string_view why) override { beneath_.KeepOriginal(why); }
  std::string CommitError() const override { return beneath_.CommitError(); }
  void AppendHistory(std::string_view row) override { beneath_.AppendHistory(row); }
  std::vector<std::optional<std::string>> History() const override { return beneath_.History(); }
  std::string HistoryError() const override { return beneath_.HistoryError(); }

 protected:
  KeyValueStore& Beneath() const { return beneath_; }

 private:
  KeyValueStore& beneath_;
};

}  // namespace engine
