// The bets a player can choose, per line: the raise and lower buttons walk the long ladder and
// wrap; the single bet button walks the short one.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr std::array<int32_t, 9> kBetLadder = {1, 2, 3, 5, 10, 25, 50, 100, 250};
inline constexpr std::array<int32_t, 6> kShortBetLadder = {1, 2, 3, 5, 10, 25};

}  // namespace game
