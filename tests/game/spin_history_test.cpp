// The history row: what is written reads back the same, and anything else is not read at all.
#include "state/spin_history.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "engine/memory_store.h"

namespace game {
namespace {

SpinHistoryEntry ChestSpin() {
  SpinHistoryEntry entry;
  entry.GameMilliseconds = 81234;
  entry.WallTicks = engine::TicksFromLocal({2026, 12, 23, 20, 0, 5});
  entry.Bet = 3;
  entry.Stops = {0, 13, 25};
  entry.Lines = {{1, Wins::Bars3, 150}, {4, Wins::AnyBars, 15}};
  entry.Chests = {500, 1000, 250, 750};
  entry.Picks = {2, 0, 3};
  entry.Credited = 1665;
  entry.BalanceAfter = 51650;
  return entry;
}

TEST(SpinHistoryRowTest, WhatIsWrittenReadsBackTheSame) {
  SpinHistoryEntry plain;  // a spin that paid nothing
  plain.Stops = {4, 5, 6};
  plain.BalanceAfter = 49985;
  for (const SpinHistoryEntry& entry : {ChestSpin(), plain}) {
    const std::string row = FormatHistoryRow(entry);
    EXPECT_EQ(ParseHistoryRow(row), entry) << row;
  }
  EXPECT_EQ(FormatHistoryRow(plain), "h1 0 0 1 4 5 6 - - - 0 49985");
}

TEST(SpinHistoryRowTest, ARowThatIsNotExactlyARowIsNotRead) {
  const std::string good = FormatHistoryRow(ChestSpin());
  ASSERT_TRUE(ParseHistoryRow(good));
  const char* bad[] = {
      "",
      "h2 0 0 1 4 5 6 - - - 0 49985",         // another version
      "h1 0 0 1 4 5 6 - - - 0",               // a field short
      "h1 0 0 1 4 5 6 - - - 0 49985 7",       // one too many
      "h1 0 0 1 4 5 26 - - - 0 49985",        // a stop off the strip
      "h1 0 0 0 4 5 6 - - - 0 49985",         // no bet
      "h1 0 0 1 4 5 6 6:0:10 - - 10 49985",   // no line 6
      "h1 0 0 1 4 5 6 1:11:10 - - 10 49985",  // no such kind
      "h1 0 0 1 4 5 6 1:0:0 - - 0 49985",     // a line that paid nothing
      "h1 0 0 1 4 5 6 2:0:5,1:0:5 - - 10 1",  // lines out of order
      "h1 0 0 1 4 5 6 - 10,20 0,0 30 1",      // a chest picked twice
      "h1 0 0 1 4 5 6 - 10,20 2 20 1",        // a pick of no chest
      "h1 0 0 1 4 5 6 - - - -1 49985",        // a negative credit
      "h1 0 0 1 4 5 6 - - - 0 4x",            // not a number
      "h1 0 0 1 4 5 6 - - - 0  49985",        // two spaces
  };
  for (const char* row : bad) EXPECT_FALSE(ParseHistoryRow(row)) << '"' << row << '"';
}

TEST(SpinHistoryRowTest, JsonNamesEveryField) {
  EXPECT_EQ(HistoryRowJson(ChestSpin()),
            "{\"game_ms\":81234,\"wall_ticks\":" +
                std::to_string(engine::TicksFromLocal({2026, 12, 23, 20, 0, 5})) +
                ",\"wall_time\":\"2026-12-23 20:00:05\",\"bet\":3,\"total_bet\":15,"
                "\"stops\":[0,13,25],\"lines\":[{\"line\":1,\"kind\":\"Bars3\",\"amount\":150},"
                "{\"line\":4,\"kind\":\"AnyBars\",\"amount\":15}],\"chests\":[500,1000,250,750],"
                "\"picks\":[2,0,3],\"credited\":1665,\"balance_after\":51650}");
}

// The store keeps the newest rows, commits them with the values, and a row it cannot write
// leaves the values committed and the row staged for the next commit.
TEST(SpinHistoryStoreTest, RowsCommitWithTheValuesAndTheNewestAreKept) {
  engine::MemoryStore store;
  for (std::size_t i = 0; i < engine::KeyValueStore::kHistoryRows + 5; ++i) {
    store.AppendHistory("row " + std::to_string(i));
  }
  store.SetInt("Tickets", 7);
  ASSERT_TRUE(store.Commit());
  std::vector<std::optional<std::string>> rows = store.History();
  ASSERT_EQ(rows.size(), engine::KeyValueStore::kHistoryRows);
  EXPECT_EQ(rows.front(), "row 5");
  EXPECT_EQ(rows.back(), "row 1004");

  store.FailHistory(true);
  store.AppendHistory("row late");
  store.SetInt("Tickets", 8);
  ASSERT_TRUE(store.Commit()) << "the values are written";
  EXPECT_EQ(store.CommittedInt("Tickets"), 8);
  EXPECT_FALSE(store.HistoryError().empty());
  EXPECT_EQ(store.History().back(), "row late") << "still staged, so still shown";
  store.FailHistory(false);
  ASSERT_TRUE(store.Commit());
  EXPECT_TRUE(store.HistoryError().empty());
  EXPECT_EQ(store.History().back(), "row late");
}

TEST(SpinHistoryStoreTest, ReadNewestFirstWithUnreadableRowsMarked) {
  engine::MemoryStore store;
  SpinHistoryEntry first = ChestSpin();
  SpinHistoryEntry last = ChestSpin();
  last.Stops = {1, 2, 3};
  store.AppendHistory(FormatHistoryRow(first));
  store.AppendHistory("garbled");
  store.AppendHistory(FormatHistoryRow(last));
  const auto entries = ReadSpinHistory(store);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], last);
  EXPECT_FALSE(entries[1]);
  EXPECT_EQ(entries[2], first);
}

}  // namespace
}  // namespace game
