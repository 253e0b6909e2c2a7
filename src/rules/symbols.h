// The machine's vocabulary: symbol codes, win kinds and the two reel strips.
//
// A symbol is a plain 32-bit code. The codes are gathered in SymbolCodes so the controller can
// carry them as its own constants (GameController::REEL_WILD) while the free rules share them.
// Codes 2 to 6 are unused; several named codes (prize wheel, rodeo wild, spin to win, the
// move-up bars) are not on the strips we ship and only appear on strips a test or a future
// machine puts in. A strip always has 13 symbols; a reel has 26 positions (a symbol and the
// gap after it, 13 times over).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

struct SymbolCodes {
  static constexpr int32_t REEL_BLANK = 0;
  static constexpr int32_t REEL_PRIZEWHEEL = 1;
  static constexpr int32_t REEL_WILD = 7;
  static constexpr int32_t REEL_BAR1 = 8;
  static constexpr int32_t REEL_BAR2 = 9;
  static constexpr int32_t REEL_BAR3 = 10;
  static constexpr int32_t REEL_CHERRY = 11;
  static constexpr int32_t REEL_REDSEVEN = 12;
  static constexpr int32_t REEL_WHITESEVEN = 13;
  static constexpr int32_t REEL_BLUESEVEN = 14;
  static constexpr int32_t REEL_RODEOWILD = 15;
  static constexpr int32_t REEL_SPINTOWIN = 16;
  static constexpr int32_t REEL_MOVEUP1BAR = 17;
  static constexpr int32_t REEL_MOVEUP2BAR = 18;
  static constexpr int32_t REEL_MOVEUP3BAR = 19;
  static constexpr int32_t REEL_MiniGame = 20;
  static constexpr int32_t REEL_BONUSFrame = 21;
};

inline constexpr int32_t kSymbolCodeCount = 22;  // codes 0 to 21

// Win kinds. The value is also the pay-table index and the row of the on-screen pay table.
enum class Wins : uint8_t {
  Jackpot,
  RedSevens,
  WhiteSevens,
  BlueSevens,
  AnySevens,
  Bars3,
  Bars2,
  Bars1,
  AnyBars,
  Wilds1,
  Blanks,
};
inline constexpr int kWinKindCount = 11;
// The kinds' names as the tools and the saved history write them.
inline constexpr std::array<std::string_view, kWinKindCount> kWinKindNames = {
    "Jackpot", "RedSevens", "WhiteSevens", "BlueSevens", "AnySevens", "Bars3",
    "Bars2",   "Bars1",     "AnyBars",     "Wilds1",     "Blanks"};
inline constexpr std::string_view WinKindName(Wins kind) {
  return kWinKindNames[static_cast<std::size_t>(kind)];
}

inline constexpr int kStripLength = 13;
inline constexpr int kReelPositions = 2 * kStripLength;
using ReelStrip = std::array<int32_t, kStripLength>;

// Reels 1 and 2 each get their own copy of strip A; reel 3 gets strip B, which carries the
// mini-game symbol in place of the first three bars.
inline constexpr ReelStrip kStripA = {10, 9, 12, 8, 7, 13, 10, 8, 14, 10, 12, 9, 8};
inline constexpr ReelStrip kStripB = {20, 9, 12, 8, 7, 13, 10, 8, 14, 10, 12, 9, 8};

}  // namespace game
