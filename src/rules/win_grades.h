// How a win is graded for the big-win celebration: more than 10, 50 or 100 times the bet per
// line (strictly) is a big, huge or epic win. The game scene holds the thresholds as its
// controller's fields (they start at these values); the par sheet grades with the same rule.
#pragma once

#include <cstdint>

namespace game {

inline constexpr int32_t kBigWinTimesBet = 10;
inline constexpr int32_t kHugeWinTimesBet = 50;
inline constexpr int32_t kEpicWinTimesBet = 100;

enum class WinGrade : uint8_t { None, Big, Huge, Epic };

struct WinThresholds {
  int32_t Big = kBigWinTimesBet;
  int32_t Huge = kHugeWinTimesBet;
  int32_t Epic = kEpicWinTimesBet;
};

constexpr WinGrade GradeOf(int64_t win, int64_t bet, const WinThresholds& at = {}) {
  if (win > int64_t{at.Epic} * bet) return WinGrade::Epic;
  if (win > int64_t{at.Huge} * bet) return WinGrade::Huge;
  if (win > int64_t{at.Big} * bet) return WinGrade::Big;
  return WinGrade::None;
}

}  // namespace game
