/*
 * Turns a computed par sheet into text, either as an aligned table or as a JSON object, each built
 * up in one string and returned. CheckEveryBet runs first: its BetAgreement is handed to both
 * writers, which report it near their end. Both share small formatters, so a share, a chance or a
 * 128-bit count reads the same wherever it appears. Several loops read parallel arrays by one
 * index, so the order of the names must match the order of the figures.
 */
#include "app/par_report.h"

#include <cstdio>
#include <string>

#include "rules/bets.h"

namespace app {
namespace {

// JSON keys of the celebration grades. The index is shared with kGradeLines and with the sheet's
// GradePerSpin, so reordering one means reordering all three.
constexpr std::array<std::string_view, 3> kGradeNames = {"big", "huge", "epic"};
// Row labels for the table. The longest has 22 characters, which is the width the "%-22s" of their
// row gives them; a longer one would push its figures out of line.
constexpr std::array<std::string_view, 3> kGradeLines = {
    "a big win celebrated ", "a huge win celebrated", "an epic win celebrated"};

// Appends one formatted line and its newline. The values go through C varargs, so strings must
// come as c_str(), not as std::string or string_view, and text past 255 characters is cut off.
void Line(std::string& out, const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  out += text;
  out += '\n';
}

// Takes a fraction, not a percentage: 0.125 gives "12.5000 %".
std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f %%", 100.0 * share);
  return text;
}

// Ten significant digits, with no trailing zeros: a third gives 0.3333333333 and 0.5 stays 0.5.
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

// Computes a whole sheet for each other bet and stops at the first that differs, so
// FirstDisagreeing is the earliest in ladder order. The sheet passed in should be the one at bet
// 1, since the table's message names that bet.
BetAgreement CheckEveryBet(const game::MachineTuning& machine, const game::ParSheet& at_bet_one) {
  BetAgreement agreement{.Checked = true};
  for (const int32_t bet : game::kBetLadder) {
    if (bet == at_bet_one.Bet) continue;
    const game::ParSheet other = game::ComputeParSheet(machine, bet);
    // Compares the exact weights and the exact fraction, not the rounded doubles, so even a
    // difference too small to print counts.
    if (!(other.Weights == at_bet_one.Weights) ||
        !(other.TotalReturnExact == at_bet_one.TotalReturnExact)) {
      agreement.Agree = false;
      agreement.FirstDisagreeing = bet;
      break;
    }
  }
  return agreement;
}

// The test for zero comes first to keep the division from giving infinity. Four significant digits
// are kept: 0.25 gives "1 in 4", and 0.00001 gives "1 in 1e+05".
std::string OneIn(double chance) {
  if (chance <= 0.0) return "never";
  char text[40];
  std::snprintf(text, sizeof text, "1 in %.4g", 1.0 / chance);
  return text;
}

// Written by hand because neither printf nor std::to_string takes a 128-bit integer. The
// remainders come lowest digit first, so each goes in at the front.
std::string Decimal(game::Uint128 value) {
  std::string digits;
  // The body runs before the test, so zero gives "0" and not an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

std::string Grouped(game::Uint128 value) {
  const std::string digits = Decimal(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: for 1234567, before
    // index 1 (six left) and index 4 (three left), giving "1,234,567". The test on i keeps a comma
    // from leading a number such as 123456.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string ParSheetTable(const game::ParSheet& sheet, const game::MachineTuning& machine,
                          const BetAgreement& agreement, double milliseconds) {
  std::string out;
  // The bet is per line and a spin costs five of them: a bet of 2 prints a cost of 10.
  Line(out, "Boothill Bonanza: the par sheet at a bet of %d per line (a spin costs %d)", sheet.Bet,
       5 * sheet.Bet);
  Line(out, "wild factor %d, %d chests, pay table (per unit of the bet):", machine.WildAmount,
       machine.ChestCount);
  for (std::size_t k = 0; k < game::kWinKindNames.size(); ++k) {
    // There may be more win kinds than pay table entries; a kind past the table's end is shown
    // with a pay of 1.
    const int32_t pay = k < machine.PayTableWins.size() ? machine.PayTableWins[k] : 1;
    // The name is a string_view, which need not end in a null, so it is copied into a string for
    // "%s"; the temporary lives until the call returns.
    Line(out, "  %-12s %5d", std::string(game::kWinKindNames[k]).c_str(), pay);
  }
  out += "\nReturn to player (share of the total bet)\n";
  Line(out, "  lines               %s", Percent(sheet.LineReturn).c_str());
  Line(out, "  mini game           %s", Percent(sheet.MiniGameReturn).c_str());
  Line(out, "  in all              %s  (exactly %s / %s)", Percent(sheet.TotalReturn).c_str(),
       Decimal(sheet.TotalReturnExact.Numerator).c_str(),
       Decimal(sheet.TotalReturnExact.Denominator).c_str());
  out += "\nHow often, per spin\n";
  Line(out, "  a spin pays or starts the mini game  %s  (%s)", Percent(sheet.HitFrequency).c_str(),
       OneIn(sheet.HitFrequency).c_str());
  Line(out, "  the mini game                        %s  (%s)",
       Percent(sheet.MiniGameFrequency).c_str(), OneIn(sheet.MiniGameFrequency).c_str());
  for (std::size_t g = 0; g < kGradeNames.size(); ++g) {
    Line(out, "  %-22s               %s  (%s)", std::string(kGradeLines[g]).c_str(),
         Percent(sheet.GradePerSpin[g]).c_str(), OneIn(sheet.GradePerSpin[g]).c_str());
  }
  out +=
      "\nWin kinds, per line                 chance            of the total bet  of the return\n";
  for (std::size_t k = 0; k < game::kWinKindNames.size(); ++k) {
    const game::KindFigures& kind = sheet.Kinds[k];
    Line(out, "  %-12s  %12s  %-16s  %-16s  %s", std::string(game::kWinKindNames[k]).c_str(),
         Percent(kind.PerLine).c_str(), OneIn(kind.PerLine).c_str(),
         Percent(kind.TotalBetShare).c_str(), Percent(kind.ReturnShare).c_str());
  }
  const game::MiniGameFigures& mini = sheet.MiniGame;
  out += "\nThe mini game (in bets per line)\n";
  Line(out, "  expected %.4f, standard deviation %.4f, from %d to %d", mini.ExpectedBets,
       mini.StandardDeviationBets, mini.MinBets, mini.MaxBets);
  out += "  percentiles:";
  // Built piece by piece because Line would end the line after each entry. A 50th percentile of 12
  // adds " 50% 12", with a comma after all but the last.
  for (std::size_t p = 0; p < mini.PercentileBets.size(); ++p) {
    char part[32];
    std::snprintf(part, sizeof part, " %d%% %d", game::MiniGameFigures::kPercentiles[p],
                  mini.PercentileBets[p]);
    out += part;
    if (p + 1 < mini.PercentileBets.size()) out += ',';
  }
  out += "\n\nThe largest wins (tickets at this bet)\n";
  Line(out, "  on the lines          %lld", static_cast<long long>(sheet.LargestLineWin));
  Line(out, "  in one spin           %lld  (lines and mini game together)",
       static_cast<long long>(sheet.LargestSpinWin));
  out += "\nVolatility\n";
  Line(out, "  standard deviation of one spin's return  %.4f total bets", sheet.StandardDeviation);
  Line(out, "  volatility index (90 %%, 1.645 sd)        %.4f", sheet.VolatilityIndex);
  Line(out, "  spins until the return is within 1 point of its mean, 90 %% confidence: %lld",
       static_cast<long long>(sheet.SpinsForOnePoint));
  out += '\n';
  // Agree is true by default, so without this test an unchecked ladder would be reported as
  // agreeing.
  if (agreement.Checked) {
    if (agreement.Agree) {
      Line(out, "All %zu bets of the ladder play exactly these odds.", game::kBetLadder.size());
    } else {
      Line(out, "The odds at bet %d differ from those at bet 1.", agreement.FirstDisagreeing);
    }
  }
  Line(out, "Worked out in %.1f ms, every draw enumerated.", milliseconds);
  return out;
}

std::string ParSheetJson(const game::ParSheet& sheet, const game::MachineTuning& machine,
                         const BetAgreement& agreement, double milliseconds) {
  std::string out = "{\n";
  // The value is written as it stands, so callers pass finished JSON, with quotes or brackets
  // included. Only the closing field sets last, which leaves out the comma JSON forbids there.
  const auto field = [&out](std::string_view name, const std::string& value, bool last = false) {
    out.append("  \"").append(name).append("\": ").append(value).append(last ? "\n" : ",\n");
  };
  field("bet", std::to_string(sheet.Bet));
  field("wild_factor", std::to_string(machine.WildAmount));
  field("chests", std::to_string(machine.ChestCount));
  std::string pays = "[";
  // The separator goes before each entry but the first, so wins of 10 and 20 give "[10, 20]" and
  // an empty table "[]". Unlike the printed table, this lists only the entries the pay table
  // holds.
  for (std::size_t k = 0; k < machine.PayTableWins.size(); ++k) {
    pays += (k ? ", " : "") + std::to_string(machine.PayTableWins[k]);
  }
  field("pay_table", pays + "]");
  field("line_return", Number(sheet.LineReturn));
  field("mini_game_return", Number(sheet.MiniGameReturn));
  field("total_return", Number(sheet.TotalReturn));
  // Both halves are strings because many JSON readers hold numbers as doubles, which lose whole
  // numbers above 2^53.
  field("total_return_exact", "{\"numerator\": \"" + Decimal(sheet.TotalReturnExact.Numerator) +
                                  "\", \"denominator\": \"" +
                                  Decimal(sheet.TotalReturnExact.Denominator) + "\"}");
  field("hit_frequency", Number(sheet.HitFrequency));
  field("mini_game_frequency", Number(sheet.MiniGameFrequency));
  std::string grades = "{";
  for (std::size_t g = 0; g < kGradeNames.size(); ++g) {
    grades +=
        (g ? ", \"" : "\"") + std::string(kGradeNames[g]) + "\": " + Number(sheet.GradePerSpin[g]);
  }
  field("grades_per_spin", grades + "}");
  std::string kinds = "{";
  for (std::size_t k = 0; k < game::kWinKindNames.size(); ++k) {
    kinds += (k ? ", \"" : "\"") + std::string(game::kWinKindNames[k]) +
             "\": {\"per_line\": " + Number(sheet.Kinds[k].PerLine) +
             ", \"per_spin\": " + Number(sheet.Kinds[k].PerSpin) +
             ", \"share_of_total_bet\": " + Number(sheet.Kinds[k].TotalBetShare) +
             ", \"share_of_return\": " + Number(sheet.Kinds[k].ReturnShare) + "}";
  }
  field("kinds", kinds + "}");
  const game::MiniGameFigures& mini = sheet.MiniGame;
  std::string percentiles = "{";
  for (std::size_t p = 0; p < mini.PercentileBets.size(); ++p) {
    percentiles += (p ? ", \"" : "\"") + std::to_string(game::MiniGameFigures::kPercentiles[p]) +
                   "\": " + std::to_string(mini.PercentileBets[p]);
  }
  // The percentiles object was left open above: the first of the two closing braces ends it, the
  // second ends this one.
  field("mini_game_bets", "{\"expected\": " + Number(mini.ExpectedBets) +
                              ", \"standard_deviation\": " + Number(mini.StandardDeviationBets) +
                              ", \"min\": " + std::to_string(mini.MinBets) +
                              ", \"max\": " + std::to_string(mini.MaxBets) +
                              ", \"percentiles\": " + percentiles + "}}");
  field("largest_line_win", std::to_string(sheet.LargestLineWin));
  field("largest_spin_win", std::to_string(sheet.LargestSpinWin));
  // Quoted for the same reason as the exact return: the count is 128 bits wide.
  std::string cycle(1, '"');
  field("cycle", cycle.append(Decimal(sheet.Weights.Cycle)).append(1, '"'));
  field("return_drawn_once", Number(sheet.ReturnDrawnOnce.Value()));
  field("variance", Number(sheet.Variance));
  field("standard_deviation", Number(sheet.StandardDeviation));
  field("volatility_index", Number(sheet.VolatilityIndex));
  field("spins_for_one_point", std::to_string(sheet.SpinsForOnePoint));
  std::string published(1, '"');
  published.append(game::PublishedOdds(sheet)).append(1, '"');
  field("published_odds", published);
  // Three outcomes: null says the ladder was not checked, which a reader must not take for false.
  field("bets_agree", !agreement.Checked ? "null" : agreement.Agree ? "true" : "false");
  field("milliseconds", Number(milliseconds), true);
  out += "}\n";
  return out;
}

}  // namespace app
