// The spin history: what every charged spin did, one row of the save's history table each.
//
// The game scene writes a spin's row in the same commit as the spin's credit (its settling save,
// the one that clears the spin under way), so the file never has a credit without its row or a
// row without its credit; the store keeps the newest rows (engine/store.h). A row is one line of
// words, read back strictly:
//   h1 GAME WALL BET S1 S2 S3 LINES CHESTS PICKS CREDITED BALANCE
// GAME is the scene's game time at the press in milliseconds, WALL the local date-time of the
// press in ticks, BET the bet per line, S1 to S3 the stops the reels stopped on (0 to 25), as
// drawn, before any move-up: landing a replay on them makes the same move-ups and window. LINES is
// "-" or LINE:KIND:AMOUNT for each winning line, joined by commas (KIND the win kind's number);
// CHESTS the mini game's amount in each chest, PICKS the chests opened in the order picked, each
// "-" when the spin had no mini game. CREDITED is everything the spin paid (lines and mini game),
// BALANCE the exact balance after it. A row that is not exactly that (another version, a field out
// of its range, a pick of no chest or twice the same) is not read: the panel marks it, never shows
// it wrong.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store.h"
#include "rules/symbols.h"

namespace game {

struct HistoryLineWin {
  int32_t Line = 1;  // 1 to 5
  Wins Kind = Wins::Jackpot;
  int32_t Amount = 0;  // at least 1
  friend bool operator==(const HistoryLineWin&, const HistoryLineWin&) = default;
};

struct SpinHistoryEntry {
  int64_t GameMilliseconds = 0;
  int64_t WallTicks = 0;
  int32_t Bet = 1;
  std::array<int32_t, 3> Stops{};
  std::vector<HistoryLineWin> Lines;  // in line order
  std::vector<int32_t> Chests;        // empty: no mini game
  std::vector<int32_t> Picks;         // indexes into Chests, in the order opened
  int64_t Credited = 0;
  int64_t BalanceAfter = 0;
  friend bool operator==(const SpinHistoryEntry&, const SpinHistoryEntry&) = default;
};

std::string FormatHistoryRow(const SpinHistoryEntry& entry);
std::optional<SpinHistoryEntry> ParseHistoryRow(std::string_view row);
// One line of JSON, for `boothill --history`: the fields by name, the wall time also as local
// "YYYY-MM-DD HH:MM:SS", the kinds by name.
std::string HistoryRowJson(const SpinHistoryEntry& entry);

// The store's rows, newest first; nullopt for one that cannot be read.
std::vector<std::optional<SpinHistoryEntry>> ReadSpinHistory(const engine::KeyValueStore& store);

}  // namespace game
