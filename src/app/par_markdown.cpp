// The whole par sheet as a page of Markdown (par_report.h): the strips, reel 3's stops, the
// cycle, every win kind's count in it, the top award, the stake, and the return's range by games
// played. Counts are printed exactly, as integers of the cycle; chances and "1 in N" are read
// from them. Nothing here depends on the clock or the machine, so the page is the same each run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/par_report.h"
#include "rules/bets.h"
#include "rules/line_evaluation.h"
#include "rules/reel_model.h"

namespace app {
namespace {

using game::Uint128;

// Builds the page as one string, section by section. ParSheetMarkdown makes a Page that refers to
// the sheet and the machine, then passes it to the Write functions, which append lines to its Out
// through Add; the order of those calls is the order of the page. Counts stay 128-bit integers
// until Ratio divides them, and the small helpers above the tables turn them into grouped numbers,
// percentages and "1 in N" texts. Printed does the formatting for them and for the sections, with
// snprintf's rules for matching the format to its arguments.
template <class... Values>
std::string Printed(const char* format, Values... values) {
  // A first pass with no buffer measures the text and a second one writes it, so no length limit
  // applies. If measuring fails, the negative length counts as 0 and the result is an empty
  // string.
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  // snprintf needed one more character for its closing zero; it must not stay in the string, or it
  // would end up in the middle of the page.
  text.pop_back();
  return text;
}

// Both sides are converted before dividing, as integer division would turn a part smaller than the
// whole into 0. An empty whole gives 0, so a table over no spins shows 0 % and does not divide by
// zero.
long double Ratio(Uint128 part, Uint128 whole) {
  return whole == 0 ? 0.0L : static_cast<long double>(part) / static_cast<long double>(whole);
}

// Takes a share where 1 is the whole: 0.25 prints as "25.0000 %", or "25.00 %" with two decimals.
// The doubled sign in the format prints as one.
std::string Percent(long double share, int decimals = 4) {
  return Printed("%.*Lf %%", decimals, 100.0L * share);
}

// "1 in 2.021", "1 in 177.4", "1 in 53,953": four figures, or the whole number from 1,000 on.
std::string OneInRatio(long double ratio) {
  // %Lg counts significant figures and drops trailing zeros, so 2.5 prints as "1 in 2.5" and not
  // "1 in 2.500".
  if (ratio < 1000.0L) return Printed("1 in %.4Lg", ratio);
  return "1 in " + Grouped(static_cast<Uint128>(std::llround(ratio)));
}

// The zero test comes first because the ratio is inverted: a count of 0 would divide by zero. 5
// out of 20 is a share of 0.25 and prints as "1 in 4".
std::string OneInCount(Uint128 count, Uint128 whole) {
  return count == 0 ? "never" : OneInRatio(1.0L / Ratio(count, whole));
}

// "0.0019 %, 1 in 53,953": a count's chance both ways.
std::string ChanceOf(Uint128 count, Uint128 whole) {
  return Percent(Ratio(count, whole)) + ", " + OneInCount(count, whole);
}

// "5,636.5": one decimal, the thousands grouped.
std::string Tenths(double value) {
  // Rounding happens before the number is split, so a carry reaches the whole part: 9.96 becomes
  // 100 tenths and prints "10.0". 5636.5 becomes 56365 tenths, split into 5636 and 5.
  const auto tenths = static_cast<Uint128>(std::llround(value * 10.0));
  return Grouped(tenths / 10) + "." + std::to_string(static_cast<int>(tenths % 10));
}

// Prints the terms as the sheet holds them; nothing is reduced here.
std::string ExactFraction(const game::Fraction& fraction) {
  return Grouped(fraction.Numerator) + " / " + Grouped(fraction.Denominator);
}

// The names returned are string literals, so the views stay valid after the call. A code without a
// case of its own still gets a text, which keeps its table cell filled.
std::string_view SymbolName(int32_t code) {
  using C = game::SymbolCodes;
  switch (code) {
    case C::REEL_BLANK:
      return "blank";
    case C::REEL_PRIZEWHEEL:
      return "prize wheel";
    case C::REEL_WILD:
      return "WILD";
    case C::REEL_BAR1:
      return "1 BAR";
    case C::REEL_BAR2:
      return "2 BAR";
    case C::REEL_BAR3:
      return "3 BAR";
    case C::REEL_CHERRY:
      return "cherry";
    case C::REEL_REDSEVEN:
      return "red 7";
    case C::REEL_WHITESEVEN:
      return "white 7";
    case C::REEL_BLUESEVEN:
      return "blue 7";
    case C::REEL_RODEOWILD:
      return "rodeo wild";
    case C::REEL_MiniGame:
      return "chest";
    case C::REEL_BONUSFrame:
      return "bonus frame";
    default:
      return "unused code";
  }
}

struct KindRow {
  std::string_view Name;
  std::string_view Shows;
  bool Multiplies;  // by the wild factor for each WILD standing in
};

// Rows are in index order: WriteKinds uses the same index for the sheet's Kinds, KindLines and
// KindSpins and for the pay table, so moving a row would put a name beside another kind's figures.
// It is not quite the order in which a line is tried, as Blanks is tried before Wilds1.
constexpr std::array<KindRow, game::kWinKindCount> kKindRows = {{
    {"Jackpot", "three WILDs", false},
    {"RedSevens", "three red 7s", true},
    {"WhiteSevens", "three white 7s", true},
    {"BlueSevens", "three blue 7s", true},
    {"AnySevens", "three 7s of any colour", true},
    {"Bars3", "three 3 BARs", true},
    {"Bars2", "three 2 BARs", true},
    {"Bars1", "three 1 BARs", true},
    {"AnyBars", "three BARs of any kind", true},
    {"Wilds1", "one WILD, the line no other kind", false},
    {"Blanks", "three blanks", false},
}};

// In the order of the sheet's GradePerSpin, which WriteHowOften reads with the same index.
constexpr std::array<std::string_view, 3> kGradeRows = {"brings a big win celebration",
                                                        "brings a huge win celebration",
                                                        "brings an epic win celebration"};

constexpr std::array<int64_t, 5> kGamesPlayed = {100, 1'000, 10'000, 100'000, 1'000'000};
// Below this many mini games in a player's spins, the normal range misleads.
constexpr double kFewMiniGames = 10.0;

// Sheet and Machine are references, so a Page must not outlive the arguments of ParSheetMarkdown;
// only Out is its own.
struct Page {
  const game::ParSheet& Sheet;
  const game::MachineTuning& Machine;
  std::string Out;

  const game::ParSheet::Exact& W() const { return Sheet.Weights; }
  Uint128 Cycle() const { return Sheet.Weights.Cycle; }
  // Ends the text with one newline. A text that itself starts or ends with a newline therefore
  // leaves a blank line, which Markdown needs between a paragraph and a table.
  void Add(const std::string& text) { Out.append(text).append(1, '\n'); }
};

std::string LadderText() {
  std::string text;
  for (const int32_t bet : game::kBetLadder)
    text += (text.empty() ? "" : ", ") + std::to_string(bet);
  return text;
}

// Tells apart three cases: the bets were not compared, they agree, or one differs. Checked is
// tested first because Agree says nothing when no comparison was made, as when par_main is run
// with --bet.
void WriteMachine(Page& page, const BetAgreement& agreement) {
  const int32_t bet = page.Sheet.Bet;
  page.Add(
      Printed("Worked out at a bet of %d per line: a spin costs %d, as all five lines are "
              "always played. The wild factor is %d, and the mini game has %d chests, of "
              "which the player opens three.",
              bet, game::kLineCount * bet, page.Machine.WildAmount, page.Machine.ChestCount));
  if (!agreement.Checked) {
    page.Add("These figures were worked out at this bet alone.");
  } else if (agreement.Agree) {
    page.Add(
        Printed("All %zu bets of the ladder (%s) play exactly these odds: every count "
                "below is the same at each.",
                game::kBetLadder.size(), LadderText().c_str()));
  } else {
    page.Add(Printed("The odds at bet %d differ from those at bet %d.", agreement.FirstDisagreeing,
                     bet));
  }
  page.Add(Printed("The pay table publishes \"%s\".", game::PublishedOdds(page.Sheet).c_str()));
}

void WriteStrips(Page& page) {
  page.Add("\n### The reel strips\n");
  page.Add(
      Printed("Each reel is a loop of %d symbols with a blank gap after each one: %d stops. "
              "At an even stop p the centre row shows the symbol at index p / 2; at an odd "
              "stop it shows a gap, with the symbols on either side on the rows above and "
              "below.\n",
              game::kStripLength, game::kReelPositions));
  std::string header = "| index |";
  std::string rule = "|---|";
  // Header and rule grow in the same loop, so they have one cell for each index of the strip plus
  // the one for the reel's name. A rule of another width would stop the lines from being read as a
  // table.
  for (int i = 0; i < game::kStripLength; ++i) {
    header += Printed(" %d |", i);
    rule += "---|";
  }
  page.Add(header);
  page.Add(rule);
  for (std::size_t reel = 0; reel < page.Machine.Strips.size(); ++reel) {
    std::string row = Printed("| reel %zu |", reel + 1);
    for (const int32_t code : page.Machine.Strips[reel]) {
      row.append(" ").append(SymbolName(code)).append(" |");
    }
    page.Add(row);
  }
}

// Stops count symbols and gaps in turn, so an even stop is halved to find its symbol: stop 6 shows
// index 3, and stop 7 is the gap after it.
std::string CentreRow(const game::ReelStrip& strip, int stop) {
  if (stop % 2 != 0) return "gap";
  return std::string(SymbolName(strip[static_cast<std::size_t>(stop / 2)]));
}

bool Carries(const game::ReelStrip& strip, int32_t code) {
  return std::find(strip.begin(), strip.end(), code) != strip.end();
}

// How reel 3's draw differs from the others': the nudges its strip's symbols bring.
std::string NudgeText(const game::ReelStrip& strip) {
  // Describes a nudge only if its symbol is on the strip given, so a retuned reel 3 does not keep
  // a sentence about a symbol it lost.
  std::string nudges;
  if (Carries(strip, game::SymbolCodes::REEL_MiniGame)) {
    nudges += Printed(
        "a chest drawn onto the centre row is nudged on to the next stop %d times "
        "in %d",
        game::kMiniGameNudgedBelow, game::kMiniGameNudgeRolls);
  }
  if (Carries(strip, game::SymbolCodes::REEL_PRIZEWHEEL)) {
    // The two constants count from opposite ends. The chest's is an upper limit, so it is itself
    // the number of nudging rolls; this one is the first roll that nudges. With 10 rolls and a
    // start at 7, the rolls 7, 8 and 9 would nudge, 10 - 7 = 3.
    const int rolls = game::kPrizeWheelNudgeRolls;
    nudges += Printed("%sa prize wheel %d times in %d", nudges.empty() ? "" : ", and ",
                      rolls - game::kPrizeWheelNudgedFrom, rolls);
  }
  return nudges.empty() ? "Reel 3 is drawn the same way"
                        : "Reel 3 is drawn the same way, but " + nudges;
}

void WriteStops(Page& page) {
  // Index 2 is reel 3. The table has two denominators: the counts drawn once are shares of this
  // number, and those after the second draw are shares of the whole cycle.
  const auto draw = static_cast<Uint128>(page.W().DrawOutcomes[2]);
  const game::ReelStrip& strip = page.Machine.Strips[2];
  page.Add("\n### Where the reels stop\n");
  page.Add(
      Printed("Reels 1 and 2 stop at each of the stops 0 to %d with a chance of 1 in %d; "
              "stop %d is never drawn. %s; then comes the second draw (below). Reel 3's "
              "stops drawn once, out of the %s equally likely outcomes of its draw, and "
              "where it stops in the end, out of the cycle:\n",
              game::kStopDraws - 1, game::kStopDraws, game::kReelPositions - 1,
              NudgeText(strip).c_str(), Grouped(draw).c_str()));
  page.Add("| stop | centre row | drawn once | chance | after the second draw | chance |");
  page.Add("|---:|---|---:|---:|---:|---:|");
  // Runs over kReelPositions and not kStopDraws, so the last stop, which the text above calls
  // never drawn, has a row as well.
  for (int stop = 0; stop < game::kReelPositions; ++stop) {
    const auto at = static_cast<std::size_t>(stop);
    const auto once = static_cast<Uint128>(page.W().Reel3Draw[at]);
    const Uint128 final = page.W().Reel3Final[at];
    // The c_str() pointers belong to temporary strings that live until the end of the full
    // statement, after Add has returned. Storing such a pointer in a variable first would leave it
    // dangling.
    page.Add(Printed("| %d | %s | %s | %s | %s | %s |", stop, CentreRow(strip, stop).c_str(),
                     Grouped(once).c_str(), Percent(Ratio(once, draw)).c_str(),
                     Grouped(final).c_str(), Percent(Ratio(final, page.Cycle())).c_str()));
  }
  // The bottom row prints the two denominators themselves, not a sum made in the loop.
  page.Add(Printed("| all | | %s | 100 %% | %s | 100 %% |", Grouped(draw).c_str(),
                   Grouped(page.Cycle()).c_str()));
}

// What the second draw scores a chest on the centre line at, in bets per line: the rule's own.
int32_t ChestScore() {
  // Asks the rule itself: a window whose first line is a mini game and whose others have their
  // default value is scored at a bet of 1, so the result is in bets per line. The sentence in
  // WriteSecondDraw then follows the rule if its score changes.
  game::WindowOutcome chest{};
  chest[0].Result = game::LineResult::MiniGame;
  return game::TestWinScore(chest, 1);
}

void WriteSecondDraw(Page& page) {
  const game::ParSheet& sheet = page.Sheet;
  const int keep = game::kSecondDrawKeepsFirstBelow;
  const int rolls = game::kSecondDrawRolls;
  // The text stops without a full stop, because the next part either adds a clause after a colon
  // or goes straight on to the sentence that begins with ". Every figure".
  std::string text = Printed(
      "\n**The second draw, in plain words.** When reel 2 stops, reel 3's stop is drawn, and "
      "then a roll of %d decides. In %d spins of %d that stop stands. In the other %d a second "
      "stop of reel 3 is drawn, the two are scored by what their five lines would pay (a chest "
      "on the centre line counting as %d times the bet per line), and the one that pays less is "
      "kept; on a tie, the second. So reel 3 leans towards the stops that pay less",
      rolls, keep, rolls, rolls - keep, ChestScore());
  // On a machine whose chest never starts the mini game this clause is left out; the inversion
  // below would otherwise work on a chance of zero.
  if (page.W().MiniGameSpins > 0) {
    text += Printed(
        ": drawn once, the chest would start the mini game %s spins, and with the "
        "second draw it does so %s",
        OneInRatio(1.0L / sheet.MiniGameDrawnOnce.Value()).c_str(),
        OneInCount(page.W().MiniGameSpins, page.Cycle()).c_str());
  }
  text += Printed(
      ". Every figure on this page includes the second draw, and so does the return "
      "the pay table publishes: drawn once, reel 3 would make the machine return %s "
      "instead of %s.",
      Percent(sheet.ReturnDrawnOnce.Value(), 2).c_str(), Percent(sheet.TotalReturn, 2).c_str());
  page.Add(text);
}

void WriteCycle(Page& page) {
  const auto& draws = page.W().DrawOutcomes;
  page.Add("\n### The cycle\n");
  // The second draw of reel 3 is a factor even for spins whose roll keeps the first stop, which is
  // what makes the outcomes equally likely. With 2, 3 and 4 outcomes for the reels and a roll of
  // 5, the cycle would be 2 * 3 * 4 * 5 * 4 = 480.
  page.Add(
      Printed("One spin is drawn from **%s** equally likely outcomes: %s stops of reel 1, "
              "times %s of reel 2, times %s of reel 3's draw, times %d for the roll that "
              "decides the second draw, times %s of the second draw. Every count on this "
              "page is a number of spins in that cycle, or of lines for the win kinds "
              "(five a spin, %s in all); a chance is the count over the cycle, and \"1 in "
              "N\" the cycle over the count.",
              Grouped(page.Cycle()).c_str(), Grouped(static_cast<Uint128>(draws[0])).c_str(),
              Grouped(static_cast<Uint128>(draws[1])).c_str(),
              Grouped(static_cast<Uint128>(draws[2])).c_str(), game::kSecondDrawRolls,
              Grouped(static_cast<Uint128>(draws[2])).c_str(),
              Grouped(page.Cycle() * game::kLineCount).c_str()));
}

void WriteReturn(Page& page) {
  const game::ParSheet& sheet = page.Sheet;
  page.Add("\n### The return to player\n");
  page.Add("| part | of the total bet | exactly |");
  page.Add("|---|---:|---:|");
  page.Add(Printed("| the lines | %s | %s |", Percent(sheet.LineReturn).c_str(),
                   ExactFraction(sheet.LineReturnExact).c_str()));
  page.Add(Printed("| the mini game | %s | %s |", Percent(sheet.MiniGameReturn).c_str(),
                   ExactFraction(sheet.MiniGameReturnExact).c_str()));
  page.Add(Printed("| **in all** | **%s** | **%s** |", Percent(sheet.TotalReturn).c_str(),
                   ExactFraction(sheet.TotalReturnExact).c_str()));
}

// A kind past the end of the pay table is shown as paying 1. The wild factor is added just for the
// kinds marked Multiplies.
std::string PaysText(const Page& page, std::size_t kind) {
  const int32_t pay = kind < page.Machine.PayTableWins.size() ? page.Machine.PayTableWins[kind] : 1;
  if (!kKindRows[kind].Multiplies) return std::to_string(pay);
  return Printed("%d, × %d a WILD", pay, page.Machine.WildAmount);
}

void WriteKinds(Page& page) {
  const game::ParSheet& sheet = page.Sheet;
  // Chances per line are shares of this number and chances per spin are shares of the cycle;
  // mixing them up would be wrong by a factor of kLineCount.
  const Uint128 lines = page.Cycle() * game::kLineCount;
  page.Add("\n### The win kinds\n");
  page.Add(
      "Each line is tried against the kinds in this order (three blanks before one WILD), "
      "and the first that holds is paid, in bets per line. A WILD stands in for any 7 or "
      "BAR, and multiplies the kinds that say so once for each WILD on the line. The last "
      "two columns are what each kind pays back: as a share of the total bet (with the mini game "
      "they add up to the return), and as a share of the return (to 100 %).\n");
  page.Add(
      "| kind | the line shows | pays | lines in the cycle | per line | spins in the cycle "
      "| per spin | of the total bet | of the return |");
  page.Add("|---|---|---:|---:|---:|---:|---:|---:|---:|");
  for (std::size_t k = 0; k < kKindRows.size(); ++k) {
    const game::KindFigures& kind = sheet.Kinds[k];
    page.Add(Printed(
        "| %s | %s | %s | %s | %s | %s | %s | %s | %s |", std::string(kKindRows[k].Name).c_str(),
        std::string(kKindRows[k].Shows).c_str(), PaysText(page, k).c_str(),
        Grouped(page.W().KindLines[k]).c_str(), ChanceOf(page.W().KindLines[k], lines).c_str(),
        Grouped(page.W().KindSpins[k]).c_str(),
        ChanceOf(page.W().KindSpins[k], page.Cycle()).c_str(), Percent(kind.TotalBetShare).c_str(),
        Percent(kind.ReturnShare).c_str()));
  }
  // The summary rows leave cells empty but keep the nine columns of the header. Dividing by the
  // total return gives the last column: line and mini game returns of 0.6 and 0.3 would read
  // 66.6667 % and 33.3333 %, hence the fixed 100.0000 % below.
  page.Add(Printed("| all the lines | | | | | | | %s | %s |", Percent(sheet.LineReturn).c_str(),
                   Percent(sheet.LineReturn / sheet.TotalReturn).c_str()));
  // The two per-line cells stay blank because the mini game is counted by spins.
  page.Add(Printed(
      "| the mini game | a chest on the centre line alone | %.1f on average | | | "
      "%s | %s | %s | %s |",
      sheet.MiniGame.ExpectedBets, Grouped(page.W().MiniGameSpins).c_str(),
      ChanceOf(page.W().MiniGameSpins, page.Cycle()).c_str(), Percent(sheet.MiniGameReturn).c_str(),
      Percent(sheet.MiniGameReturn / sheet.TotalReturn).c_str()));
  page.Add(Printed("| **in all** | | | | | | | **%s** | **100.0000 %%** |",
                   Percent(sheet.TotalReturn).c_str()));
}

void WriteHowOften(Page& page) {
  const game::ParSheet& sheet = page.Sheet;
  page.Add("\n### How often a spin wins\n");
  page.Add("| a spin | spins in the cycle | chance | how often |");
  page.Add("|---|---:|---:|---:|");
  page.Add(Printed("| wins: pays anything, or starts the mini game | %s | %s | %s |",
                   Grouped(page.W().HitSpins).c_str(), Percent(sheet.HitFrequency).c_str(),
                   OneInCount(page.W().HitSpins, page.Cycle()).c_str()));
  page.Add(Printed("| starts the mini game | %s | %s | %s |",
                   Grouped(page.W().MiniGameSpins).c_str(),
                   Percent(sheet.MiniGameFrequency).c_str(),
                   OneInCount(page.W().MiniGameSpins, page.Cycle()).c_str()));
  for (std::size_t g = 0; g < kGradeRows.size(); ++g) {
    // A grade has a chance but no count, so the second cell is blank and "how often" is worked out
    // from the chance, not by OneInCount.
    page.Add(Printed("| %s | | %s | %s |", std::string(kGradeRows[g]).c_str(),
                     Percent(sheet.GradePerSpin[g]).c_str(), OneIn(sheet.GradePerSpin[g]).c_str()));
  }
  page.Add(
      "\nA total of more than 10, 50 or 100 times the bet per line is celebrated as a big, "
      "huge or epic win. The lines' total is graded once a spin, and a mini game's total "
      "once more, so these chances mix the mini game's own odds in and are not counts of "
      "the cycle.");
}

void WriteStake(Page& page) {
  const game::StakeCounts& stake = page.W().Stake;
  const Uint128 wins = page.W().HitSpins;
  const int32_t cost = game::kLineCount * page.Sheet.Bet;
  page.Add("\n### Wins against the stake\n");
  page.Add(
      Printed("What the winning spins pay against what a spin costs, the total bet (%d at this "
              "bet). A mini game always pays more than that.\n",
              cost));
  page.Add("| a winning spin pays | spins in the cycle | of all spins | of the wins | how often |");
  page.Add("|---|---:|---:|---:|---:|");
  // One count is shown against two wholes, all spins and the winning ones, so the last row reads
  // 100.00 % in the column of the wins whenever there are any.
  const auto row = [&](const char* what, Uint128 count) {
    page.Add(Printed("| %s | %s | %s | %s | %s |", what, Grouped(count).c_str(),
                     Percent(Ratio(count, page.Cycle()), 2).c_str(),
                     Percent(Ratio(count, wins), 2).c_str(),
                     OneInCount(count, page.Cycle()).c_str()));
  };
  row("less than the spin cost", stake.Less);
  row("the spin cost exactly", stake.Equal);
  row("more than the spin cost", stake.More);
  row("anything", wins);
}

// The index is the lines' total in bets per line. Spins with and without a mini game are held in
// two tables that may differ in length, so each is checked by itself, and a total past the end of
// one adds nothing from it.
Uint128 SpinsWithLines(const game::ParSheet::Exact& weights, int64_t line_bets) {
  const auto at = static_cast<std::size_t>(line_bets);
  Uint128 count = 0;
  if (at < weights.LinesWithout.size()) count += weights.LinesWithout[at];
  if (at < weights.LinesWithMiniGame.size()) count += weights.LinesWithMiniGame[at];
  return count;
}

void WriteTopAward(Page& page) {
  const game::ParSheet& sheet = page.Sheet;
  const auto jackpot = static_cast<std::size_t>(game::Wins::Jackpot);
  const int32_t bet = sheet.Bet;
  // LargestLineWin is in the sheet's own bet, while SpinsWithLines wants bets per line: 500 at a
  // bet of 5 is looked up as 100. The sheet's bet must therefore not be 0.
  const Uint128 largest_lines = SpinsWithLines(page.W(), sheet.LargestLineWin / bet);
  // This chance is a fraction of its own and not a count of the cycle, since it also includes the
  // mini game's outcomes; its terms go to OneInCount as count and whole.
  const game::Fraction& largest_spin = sheet.LargestSpinWinChance;
  page.Add("\n### The top award\n");
  page.Add(
      Printed("- **Three WILDs on a line**, the jackpot (%d times the bet per line): %s "
              "spins in the cycle, **%s spins** (%s lines).",
              page.Machine.PayTableWins.empty() ? 1 : page.Machine.PayTableWins[jackpot],
              Grouped(page.W().KindSpins[jackpot]).c_str(),
              OneInCount(page.W().KindSpins[jackpot], page.Cycle()).c_str(),
              OneInCount(page.W().KindLines[jackpot], page.Cycle() * game::kLineCount).c_str()));
  page.Add(
      Printed("- **The most the lines pay on one spin**, %s at this bet: %s spins in the "
              "cycle, **%s spins**.",
              Grouped(static_cast<Uint128>(sheet.LargestLineWin)).c_str(),
              Grouped(largest_lines).c_str(), OneInCount(largest_lines, page.Cycle()).c_str()));
  page.Add(
      Printed("- **The largest win of one spin**, %s at this bet (the lines with the "
              "largest mini game on the same spin): exactly %s of the spins, **%s spins**.",
              Grouped(static_cast<Uint128>(sheet.LargestSpinWin)).c_str(),
              ExactFraction(largest_spin).c_str(),
              OneInCount(largest_spin.Numerator, largest_spin.Denominator).c_str()));
}

void WriteRanges(Page& page) {
  const game::ParSheet& sheet = page.Sheet;
  page.Add("\n### The return by games played\n");
  page.Add(
      Printed("One spin's return, in total bets, has a variance of %.4f and a standard "
              "deviation of %.4f, from exact sums over the cycle and the mini game's "
              "outcomes. Over n spins a player's return has the same mean, %s, and a "
              "standard deviation smaller by the square root of n; the ranges below hold "
              "90 %% and 99 %% of players by the normal approximation.",
              sheet.Variance, sheet.StandardDeviation, Percent(sheet.TotalReturn, 2).c_str()));
  std::string poor;
  for (const int64_t games : kGamesPlayed) {
    // Keeps the rows that expect fewer than kFewMiniGames. At a frequency of 0.005, 100 and 1,000
    // spins expect 0.5 and 5 and are named in the warning, while 10,000 expect 50 and are not.
    if (static_cast<double>(games) * sheet.MiniGameFrequency >= kFewMiniGames) continue;
    poor += (poor.empty() ? "" : " and ") + Grouped(static_cast<Uint128>(games));
  }
  if (!poor.empty()) {
    page.Add(
        Printed("At %s spins the approximation is poor: with fewer than %.0f mini games "
                "to be expected, most players end below the range's middle and a few far "
                "above it, and a bound below 0 %% is shown as 0 %%.",
                poor.c_str(), kFewMiniGames));
  }
  // This text goes straight to Add, so its percent signs are single; in the texts that pass
  // through Printed they have to be doubled.
  page.Add(
      "\n| spins played | mini games expected | 90 % of players between | 99 % of players "
      "between |");
  page.Add("|---:|---:|---|---|");
  // The rows named in the warning are still printed, so the table has one row for each entry of
  // kGamesPlayed. Both ranges of a row come from the same sheet and differ in the z value passed.
  for (const int64_t games : kGamesPlayed) {
    const game::ReturnRange r90 = game::ReturnAfter(sheet, games, game::kZ90);
    const game::ReturnRange r99 = game::ReturnAfter(sheet, games, game::kZ99);
    page.Add(Printed("| %s | %s | %s and %s | %s and %s |",
                     Grouped(static_cast<Uint128>(games)).c_str(),
                     Tenths(static_cast<double>(games) * sheet.MiniGameFrequency).c_str(),
                     Percent(r90.Low, 2).c_str(), Percent(r90.High, 2).c_str(),
                     Percent(r99.Low, 2).c_str(), Percent(r99.High, 2).c_str()));
  }
  page.Add(
      Printed("\nThe measured return is within one point of %s, with 90 %% confidence, "
              "after %s spins.",
              Percent(sheet.TotalReturn, 2).c_str(),
              Grouped(static_cast<Uint128>(sheet.SpinsForOnePoint)).c_str()));
}

void WriteMiniGame(Page& page) {
  const game::MiniGameFigures& mini = page.Sheet.MiniGame;
  page.Add("\n### The mini game\n");
  page.Add(
      Printed("Its total, in bets per line, over every amount its chests can hold and every "
              "three of them the player can open: %.4f on average, with a standard "
              "deviation of %.4f, from %d to %d.\n",
              mini.ExpectedBets, mini.StandardDeviationBets, mini.MinBets, mini.MaxBets));
  std::string header = "| of the mini games |";
  std::string rule = "|---|";
  std::string row = "| pay at most, in bets per line |";
  // The table lies on its side, with one column per percentile. The three strings grow together,
  // so their cell counts match, and one index reads both the percentile and its amount.
  for (std::size_t p = 0; p < mini.PercentileBets.size(); ++p) {
    header += Printed(" %d %% |", game::MiniGameFigures::kPercentiles[p]);
    rule += "---:|";
    row += Printed(" %d |", mini.PercentileBets[p]);
  }
  page.Add(header);
  page.Add(rule);
  page.Add(row);
}

}  // namespace

std::string ParSheetMarkdown(const game::ParSheet& sheet, const game::MachineTuning& machine,
                             const BetAgreement& agreement) {
  // The order below matters to the wording too: WriteMachine speaks of the counts below it, and
  // WriteStops points down to the second draw.
  Page page{sheet, machine, {}};
  WriteMachine(page, agreement);
  WriteStrips(page);
  WriteStops(page);
  WriteSecondDraw(page);
  WriteCycle(page);
  WriteReturn(page);
  WriteKinds(page);
  WriteHowOften(page);
  WriteStake(page);
  WriteTopAward(page);
  WriteRanges(page);
  WriteMiniGame(page);
  page.Add("");  // a blank line before whatever follows the sheet ends its last table
  return page.Out;
}

}  // namespace app
