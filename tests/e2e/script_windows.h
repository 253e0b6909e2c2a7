// Windows of stops for the end-to-end scripts, found from the machine's own rules, and the
// script line that puts one on the reels.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "rules/line_evaluation.h"
#include "scenes/tuning.h"

namespace e2e {

// The first window of stops on which no line wins at the starting bet.
inline std::array<int, 3> FirstLosingWindow() {
  const game::PayRules rules{
      .PayTableWins = game::tuning::PayTableWins, .WildAmount = game::tuning::WildAmount, .Bet = 3};
  std::array<int, 3> losing{};
  for (int n = 0; n < 26 * 26 * 26; ++n) {
    losing = {n / 676, n / 26 % 26, n % 26};
    const game::ReelWindow window{{&game::kStripA, &game::kStripA, &game::kStripB}, losing};
    const game::WindowOutcome outcome = game::EvaluateWindow(window, rules);
    if (std::all_of(outcome.begin(), outcome.end(), [](const game::LineOutcome& line) {
          return line.Result == game::LineResult::NoWin;
        })) {
      break;
    }
  }
  return losing;
}

inline std::string StopsLine(const std::array<int, 3>& stops) {
  return "stops " + std::to_string(stops[0]) + " " + std::to_string(stops[1]) + " " +
         std::to_string(stops[2]) + "\n";
}

}  // namespace e2e
