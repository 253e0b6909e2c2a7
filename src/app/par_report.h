// The par sheet as the tools print it: a table for people, JSON for programs, the whole sheet as
// a page of Markdown (docs/math.md holds it, and a test holds it to what this writes), and the
// check that every bet of the ladder plays the same odds.
//
// The page carries no timing and nothing of the machine it was made on: the same rules always
// write the same page, byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/par_sheet.h"

namespace app {

// Whether every bet of the ladder gave the same exact weights as the sheet at bet 1.
struct BetAgreement {
  bool Checked = false;
  bool Agree = true;
  int32_t FirstDisagreeing = 0;  // a bet whose odds differ, when they do
};

BetAgreement CheckEveryBet(const game::MachineTuning& machine, const game::ParSheet& at_bet_one);

std::string ParSheetTable(const game::ParSheet& sheet, const game::MachineTuning& machine,
                          const BetAgreement& agreement, double milliseconds);
std::string ParSheetJson(const game::ParSheet& sheet, const game::MachineTuning& machine,
                         const BetAgreement& agreement, double milliseconds);
std::string ParSheetMarkdown(const game::ParSheet& sheet, const game::MachineTuning& machine,
                             const BetAgreement& agreement);

// "1 in 2.04" for a chance, "never" for none.
std::string OneIn(double chance);
// A 128-bit unsigned number in decimal, and with its thousands grouped ("390,625,000,000").
std::string Decimal(game::Uint128 value);
std::string Grouped(game::Uint128 value);

}  // namespace app
