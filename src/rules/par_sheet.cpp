// The par sheet, computed. Weights are reduced by their common factors first (reels 1 and 2
// weigh each of their 25 stops 1, reel 3's single draw weighs over 2,500, the chests over 60 and
// 50), which keeps every exact sum well inside 128 bits at the highest bet.
#include "rules/par_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "engine/check.h"
#include "rules/chest_rules.h"
#include "rules/reel_model.h"

namespace game {
namespace {

using Wide = Uint128;
using Weights = std::array<int64_t, kReelPositions>;

// What a spin costs, in bets per line.
constexpr int64_t kStakeBets = kLineCount;
static_assert(kChestsPicked * kChestBase > kStakeBets, "a mini game pays more than a spin costs");

Wide Gcd(Wide a, Wide b) {
  while (b != 0) {
    const Wide rest = a % b;
    a = b;
    b = rest;
  }
  return a;
}

Fraction Reduced(Wide numerator, Wide denominator) {
  const Wide common = Gcd(numerator, denominator);
  return common == 0 ? Fraction{0, 1} : Fraction{numerator / common, denominator / common};
}

// A reel's stop weights over their sum, divided by their common factor.
struct StopOdds {
  Weights Weight{};
  int64_t Total = 0;
};

StopOdds OddsOf(int reel, const ReelStrip& reel3_strip) {
  StopOdds odds{StopDrawWeights(reel, reel3_strip), 0};
  int64_t common = 0;
  for (const int64_t w : odds.Weight) common = std::gcd(common, w);
  for (int64_t& w : odds.Weight) {
    w /= common;
    odds.Total += w;
  }
  return odds;
}

// --- The mini game ----------------------------------------------------------------------------

// A distribution of amounts in bets per line: weight by amount.
using Amounts = std::vector<Wide>;

Amounts Convolve(const Amounts& a, const Amounts& b) {
  Amounts sum(a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == 0) continue;
    for (std::size_t j = 0; j < b.size(); ++j) sum[i + j] += a[i] * b[j];
  }
  return sum;
}

// One small chest, weights over kChestLowSteps * kChestHighSteps / common factor; one big one.
Amounts SmallChest() {
  const int32_t top = kChestBase + kChestStep * (kChestHighSteps - 1);
  Amounts chest(static_cast<std::size_t>(top) + 1, 0);
  for (int step = 0; step < std::max(kChestLowSteps, kChestHighSteps); ++step) {
    Wide weight = 0;
    if (step < kChestLowSteps) weight += Wide{kChestLowRollBelow} * kChestHighSteps;
    if (step < kChestHighSteps) weight += Wide{kChestRolls - kChestLowRollBelow} * kChestLowSteps;
    chest[static_cast<std::size_t>(kChestBase + kChestStep * step)] = weight;
  }
  Wide common = 0;
  for (const Wide w : chest) common = Gcd(common, w);
  for (Wide& w : chest) w /= common;
  return chest;
}

Amounts BigChest() {
  const int32_t top = kBigChestBase + kChestStep * (kBigChestSteps - 1);
  Amounts chest(static_cast<std::size_t>(top) + 1, 0);
  for (int step = 0; step < kBigChestSteps; ++step) {
    chest[static_cast<std::size_t>(kBigChestBase + kChestStep * step)] = 1;
  }
  return chest;
}

Wide TotalOf(const Amounts& amounts) {
  Wide total = 0;
  for (const Wide w : amounts) total += w;
  return total;
}

// The mini game's total over every amount the chests can hold and every three of them the
// player can open. Blind picks: whatever order the player opens them in, each three chests are
// equally likely to be the ones opened, and the big chest is among them 3 times in ChestCount.
struct MiniGameOdds {
  Amounts Total;  // weight by total, in bets per line
  Wide Weight = 1;
  long double Mean = 0;    // in bets per line
  long double Square = 0;  // the mean of the square
};

MiniGameOdds MiniGameOf(int32_t chests) {
  const Amounts small = SmallChest();
  const Amounts big = BigChest();
  const Amounts two = Convolve(small, small);
  const Amounts three = Convolve(two, small);
  const Amounts with_big = Convolve(two, big);
  const Wide picked_big = kChestsPicked;
  const Wide missed_big = static_cast<Wide>(chests - kChestsPicked);
  MiniGameOdds odds;
  odds.Total.assign(std::max(three.size(), with_big.size()), 0);
  // Over chests * small^3 * big: the two branches brought to that denominator.
  for (std::size_t t = 0; t < three.size(); ++t)
    odds.Total[t] += missed_big * three[t] * TotalOf(big);
  for (std::size_t t = 0; t < with_big.size(); ++t) {
    odds.Total[t] += picked_big * with_big[t] * TotalOf(small);
  }
  odds.Weight = TotalOf(odds.Total);
  for (std::size_t t = 0; t < odds.Total.size(); ++t) {
    const long double share =
        static_cast<long double>(odds.Total[t]) / static_cast<long double>(odds.Weight);
    odds.Mean += share * static_cast<long double>(t);
    odds.Square += share * static_cast<long double>(t) * static_cast<long double>(t);
  }
  return odds;
}

// The sums of the mini game's total and of its square over its outcomes, in bets per line.
Wide MeanNumerator(const MiniGameOdds& odds) {
  Wide sum = 0;
  for (std::size_t t = 0; t < odds.Total.size(); ++t) sum += odds.Total[t] * t;
  return sum;
}

Wide SquareNumerator(const MiniGameOdds& odds) {
  Wide sum = 0;
  for (std::size_t t = 0; t < odds.Total.size(); ++t) sum += odds.Total[t] * t * t;
  return sum;
}

MiniGameFigures FiguresOf(const MiniGameOdds& odds) {
  MiniGameFigures figures;
  figures.ExpectedBets = static_cast<double>(odds.Mean);
  figures.StandardDeviationBets =
      static_cast<double>(std::sqrt(std::max<long double>(odds.Square - odds.Mean * odds.Mean, 0)));
  const auto first =
      std::find_if(odds.Total.begin(), odds.Total.end(), [](Wide w) { return w > 0; });
  const auto last =
      std::find_if(odds.Total.rbegin(), odds.Total.rend(), [](Wide w) { return w > 0; });
  figures.MinBets = static_cast<int32_t>(first - odds.Total.begin());
  figures.MaxBets = static_cast<int32_t>(odds.Total.rend() - last - 1);
  for (std::size_t p = 0; p < MiniGameFigures::kPercentiles.size(); ++p) {
    const Wide wanted = odds.Weight * static_cast<Wide>(MiniGameFigures::kPercentiles[p]);
    Wide reached = 0;
    for (std::size_t t = 0; t < odds.Total.size(); ++t) {
      reached += odds.Total[t];
      if (reached * 100 >= wanted) {
        figures.PercentileBets[p] = static_cast<int32_t>(t);
        break;
      }
    }
  }
  return figures;
}

// --- The spins ------------------------------------------------------------------------------

// What the game credits for one window, and what the second draw weighs it by.
struct WindowPay {
  int64_t Lines = 0;  // the lines that win at least one ticket
  bool MiniGame = false;
  int32_t Score = 0;
  std::array<int32_t, kWinKindCount> KindLines{};
  std::array<int64_t, kWinKindCount> KindPay{};
};

WindowPay PayOf(const WindowOutcome& outcome, int32_t bet) {
  WindowPay pay;
  pay.Score = TestWinScore(outcome, bet);
  pay.MiniGame = outcome[0].Result == LineResult::MiniGame;
  for (const LineOutcome& line : outcome) {
    if (line.Result != LineResult::Win || line.Amount < 1) continue;
    pay.Lines += line.Amount;
    const auto kind = static_cast<std::size_t>(line.Kind);
    ++pay.KindLines[kind];
    pay.KindPay[kind] += line.Amount;
  }
  return pay;
}

// Running sums over every window, each weighted by its count in the cycle.
struct Sums {
  Wide Weight = 0;  // the cycle, once every window is in
  Wide Lines = 0;
  Wide MiniGames = 0;
  Wide Hits = 0;
  std::array<Wide, 3> LineGrades{};
  std::array<Wide, kWinKindCount> KindLines{};
  std::array<Wide, kWinKindCount> KindSpins{};
  std::array<Wide, kWinKindCount> KindPay{};
  StakeCounts Stake;
  std::vector<Wide> LinesWithout;  // by the lines' total in bets per line
  std::vector<Wide> LinesWithMiniGame;
  int64_t LargestLines = 0;
  int64_t LargestLinesWithMiniGame = -1;
};

void Tally(std::vector<Wide>& by_total, int64_t total, Wide weight) {
  const auto at = static_cast<std::size_t>(total);
  if (by_total.size() <= at) by_total.resize(at + 1, 0);
  by_total[at] += weight;
}

void AddStake(StakeCounts& stake, int64_t line_bets, bool mini_game, Wide weight) {
  if (mini_game || line_bets > kStakeBets) {
    stake.More += weight;
  } else if (line_bets == kStakeBets) {
    stake.Equal += weight;
  } else if (line_bets > 0) {
    stake.Less += weight;
  }
}

void Add(Sums& sums, const WindowPay& pay, Wide weight, int32_t bet, const WinThresholds& grades) {
  if (weight == 0) return;
  const auto lines = static_cast<Wide>(pay.Lines);
  const int64_t line_bets = pay.Lines / bet;  // every line pays a whole number of bets
  sums.Weight += weight;
  sums.Lines += weight * lines;
  if (pay.MiniGame) sums.MiniGames += weight;
  if (pay.Lines > 0 || pay.MiniGame) sums.Hits += weight;
  const WinGrade grade = GradeOf(pay.Lines, bet, grades);
  if (grade != WinGrade::None) sums.LineGrades[static_cast<std::size_t>(grade) - 1] += weight;
  for (std::size_t k = 0; k < kWinKindCount; ++k) {
    sums.KindLines[k] += weight * static_cast<Wide>(pay.KindLines[k]);
    if (pay.KindLines[k] > 0) sums.KindSpins[k] += weight;
    sums.KindPay[k] += weight * static_cast<Wide>(pay.KindPay[k]);
  }
  AddStake(sums.Stake, line_bets, pay.MiniGame, weight);
  Tally(pay.MiniGame ? sums.LinesWithMiniGame : sums.LinesWithout, line_bets, weight);
  if (pay.MiniGame) {
    sums.LargestLinesWithMiniGame = std::max(sums.LargestLinesWithMiniGame, pay.Lines);
  }
  sums.LargestLines = std::max(sums.LargestLines, pay.Lines);
}

// The same spins with reel 3 drawn once: its first stop always stands.
struct OnceSums {
  Wide Lines = 0;
  Wide MiniGames = 0;
};

void AddOnce(OnceSums& once, const WindowPay& pay, Wide weight) {
  once.Lines += weight * static_cast<Wide>(pay.Lines);
  if (pay.MiniGame) once.MiniGames += weight;
}

// Reel 3 after its second draw, for reels 1 and 2 standing at their stops: a first stop kept
// outright, or the lower-scoring of two (the second on a tie). Weights over rolls * total^2.
std::array<Wide, kReelPositions> FinalReel3(const StopOdds& reel3,
                                            const std::array<WindowPay, kReelPositions>& pays) {
  const Wide keep = kSecondDrawKeepsFirstBelow;
  const Wide redraw = kSecondDrawRolls - kSecondDrawKeepsFirstBelow;
  std::array<Wide, kReelPositions> final{};
  for (std::size_t c = 0; c < kReelPositions; ++c) {
    const auto w = static_cast<Wide>(reel3.Weight[c]);
    if (w == 0) continue;
    Wide at_least = 0;  // weight of second stops that score as much or more: c stays as first
    Wide above = 0;     // weight of first stops that score more: c as second is kept
    for (std::size_t d = 0; d < kReelPositions; ++d) {
      const auto other = static_cast<Wide>(reel3.Weight[d]);
      if (pays[d].Score >= pays[c].Score) at_least += other;
      if (pays[d].Score > pays[c].Score) above += other;
    }
    final[c] = keep * static_cast<Wide>(reel3.Total) * w + redraw * w * (at_least + above);
  }
  return final;
}

void CheckStrips(const MachineTuning& tuning) {
  for (const ReelStrip& strip : tuning.Strips) {
    for (const int32_t code : strip) {
      engine::Check(code < SymbolCodes::REEL_SPINTOWIN || code > SymbolCodes::REEL_MOVEUP3BAR,
                    "the par sheet does not model the spin-to-win and move-up features");
    }
  }
  engine::Check(tuning.ChestCount >= kFewestChests && tuning.ChestCount <= kMostChests,
                "the mini game has 3 to 5 chests");
}

// The exact return: (the lines + the mini games' starts * their mean) / the total bet, over the
// cycle and the mini game's outcomes together.
Fraction ReturnOf(Wide lines, Wide mini_games, Wide cycle, const MiniGameOdds& mini, int32_t bet) {
  const Wide mini_total = MeanNumerator(mini) * static_cast<Wide>(bet);
  return Reduced(lines * mini.Weight + mini_games * mini_total,
                 cycle * mini.Weight * static_cast<Wide>(kStakeBets * bet));
}

// One spin's win in bets per line, summed and squared over the cycle times the mini game's
// outcomes: the lines of a spin, and the mini game's total on top when it starts.
struct SpinMoments {
  Wide Sum = 0;
  Wide Squares = 0;
  Wide Outcomes = 0;
};

SpinMoments MomentsOf(const Sums& sums, const MiniGameOdds& mini) {
  const Wide mini_sum = MeanNumerator(mini);
  const Wide mini_squares = SquareNumerator(mini);
  SpinMoments moments{.Outcomes = sums.Weight * mini.Weight};
  const auto add = [&](const std::vector<Wide>& by_total, bool with_mini_game) {
    for (std::size_t l = 0; l < by_total.size(); ++l) {
      const Wide w = by_total[l];
      moments.Sum += w * l * mini.Weight;
      moments.Squares += w * l * l * mini.Weight;
      if (!with_mini_game) continue;
      moments.Sum += w * mini_sum;
      moments.Squares += w * (2 * l * mini_sum + mini_squares);
    }
  };
  add(sums.LinesWithout, false);
  add(sums.LinesWithMiniGame, true);
  return moments;
}

// The chance of the largest win one spin can bring: the lines alone, or the lines with a mini
// game whose total makes up the rest.
Fraction ChanceOfSpinWin(const Sums& sums, const MiniGameOdds& mini, int64_t win_bets) {
  const auto at = static_cast<std::size_t>(win_bets);
  Wide count = at < sums.LinesWithout.size() ? sums.LinesWithout[at] * mini.Weight : 0;
  for (std::size_t l = 0; l < sums.LinesWithMiniGame.size() && l <= at; ++l) {
    if (at - l < mini.Total.size()) count += sums.LinesWithMiniGame[l] * mini.Total[at - l];
  }
  return Reduced(count, sums.Weight * mini.Weight);
}

long double Share(Wide part, Wide whole) {
  return static_cast<long double>(part) / static_cast<long double>(whole);
}

void FillKinds(ParSheet& sheet, const Sums& sums, int32_t bet) {
  const long double stakes = static_cast<long double>(sums.Weight) * kStakeBets * bet;
  for (std::size_t k = 0; k < kWinKindCount; ++k) {
    KindFigures& kind = sheet.Kinds[k];
    kind.PerLine = static_cast<double>(Share(sums.KindLines[k], sums.Weight) / kLineCount);
    kind.PerSpin = static_cast<double>(Share(sums.KindSpins[k], sums.Weight));
    const long double share = static_cast<long double>(sums.KindPay[k]) / stakes;
    kind.TotalBetShare = static_cast<double>(share);
    kind.ReturnShare = static_cast<double>(share / static_cast<long double>(sheet.TotalReturn));
  }
}

void FillGrades(ParSheet& sheet, const Sums& sums, const MiniGameOdds& mini, int32_t bet,
                const WinThresholds& grades) {
  std::array<long double, 3> mini_grades{};
  for (std::size_t t = 0; t < mini.Total.size(); ++t) {
    const WinGrade grade = GradeOf(static_cast<int64_t>(t) * bet, bet, grades);
    if (grade == WinGrade::None) continue;
    mini_grades[static_cast<std::size_t>(grade) - 1] += Share(mini.Total[t], mini.Weight);
  }
  const long double start_chance = Share(sums.MiniGames, sums.Weight);
  for (std::size_t g = 0; g < 3; ++g) {
    sheet.GradePerSpin[g] =
        static_cast<double>(Share(sums.LineGrades[g], sums.Weight) + start_chance * mini_grades[g]);
  }
}

void FillSpread(ParSheet& sheet, const Sums& sums, const MiniGameOdds& mini, int32_t bet) {
  sheet.LargestLineWin = sums.LargestLines;
  const int64_t largest_mini = int64_t{sheet.MiniGame.MaxBets} * bet;
  sheet.LargestSpinWin = sums.LargestLines;
  if (sums.LargestLinesWithMiniGame >= 0) {  // only where some spin starts the mini game
    sheet.LargestSpinWin =
        std::max(sheet.LargestSpinWin, sums.LargestLinesWithMiniGame + largest_mini);
  }
  sheet.LargestSpinWinChance = ChanceOfSpinWin(sums, mini, sheet.LargestSpinWin / bet);
  const SpinMoments moments = MomentsOf(sums, mini);
  const long double mean = Share(moments.Sum, moments.Outcomes);
  const long double square = Share(moments.Squares, moments.Outcomes);
  const long double variance_bets = std::max(square - mean * mean, 0.0L);
  sheet.Variance = static_cast<double>(variance_bets / (kStakeBets * kStakeBets));
  sheet.StandardDeviation = std::sqrt(sheet.Variance);
  sheet.VolatilityIndex = kZ90 * sheet.StandardDeviation;
  const double spins_needed = std::pow(sheet.VolatilityIndex / 0.01, 2.0);
  sheet.SpinsForOnePoint = static_cast<int64_t>(std::ceil(spins_needed));
}

void FillFigures(ParSheet& sheet, const Sums& sums, const MiniGameOdds& mini, int32_t bet,
                 const WinThresholds& grades) {
  const long double stakes = static_cast<long double>(sums.Weight) * kStakeBets * bet;
  const long double start_chance = Share(sums.MiniGames, sums.Weight);
  sheet.LineReturn = static_cast<double>(static_cast<long double>(sums.Lines) / stakes);
  sheet.MiniGameReturn = static_cast<double>(start_chance * mini.Mean / kStakeBets);
  sheet.HitFrequency = static_cast<double>(Share(sums.Hits, sums.Weight));
  sheet.MiniGameFrequency = static_cast<double>(start_chance);
  sheet.MiniGame = FiguresOf(mini);
  FillKinds(sheet, sums, bet);
  FillGrades(sheet, sums, mini, bet, grades);
  FillSpread(sheet, sums, mini, bet);
}

void FillWeights(ParSheet::Exact& weights, const Sums& sums, int32_t bet) {
  const auto per_bet = static_cast<Wide>(bet);
  weights.Cycle = sums.Weight;
  weights.LineReturnPerBet = sums.Lines / per_bet;
  weights.MiniGameSpins = sums.MiniGames;
  weights.HitSpins = sums.Hits;
  weights.LineGrades = sums.LineGrades;
  weights.KindLines = sums.KindLines;
  weights.KindSpins = sums.KindSpins;
  for (std::size_t k = 0; k < kWinKindCount; ++k) {
    weights.KindReturnPerBet[k] = sums.KindPay[k] / per_bet;
  }
  weights.Stake = sums.Stake;
  weights.LinesWithout = sums.LinesWithout;
  weights.LinesWithMiniGame = sums.LinesWithMiniGame;
}

}  // namespace

double Fraction::Value() const {
  return static_cast<double>(static_cast<long double>(Numerator) /
                             static_cast<long double>(Denominator));
}

bool operator==(const Fraction& a, const Fraction& b) {
  return a.Numerator * b.Denominator == b.Numerator * a.Denominator;
}

ParSheet ComputeParSheet(const MachineTuning& tuning, int32_t bet) {
  CheckStrips(tuning);
  const PayRules rules{
      .PayTableWins = tuning.PayTableWins, .WildAmount = tuning.WildAmount, .Bet = bet};
  const StopOdds reel1 = OddsOf(1, tuning.Strips[2]);
  const StopOdds reel2 = OddsOf(2, tuning.Strips[2]);
  const StopOdds reel3 = OddsOf(3, tuning.Strips[2]);
  // Reel 3 drawn once weighs a stop as often as the second draw's rolls and stops would.
  const Wide once_scale = static_cast<Wide>(kSecondDrawRolls) * static_cast<Wide>(reel3.Total);
  Sums sums;
  OnceSums once;
  ParSheet sheet;
  std::array<WindowPay, kReelPositions> pays{};
  for (int s1 = 0; s1 < kReelPositions; ++s1) {
    const auto w1 = static_cast<Wide>(reel1.Weight[static_cast<std::size_t>(s1)]);
    if (w1 == 0) continue;
    for (int s2 = 0; s2 < kReelPositions; ++s2) {
      const auto w2 = static_cast<Wide>(reel2.Weight[static_cast<std::size_t>(s2)]);
      if (w2 == 0) continue;
      for (int c = 0; c < kReelPositions; ++c) {
        if (reel3.Weight[static_cast<std::size_t>(c)] == 0) continue;
        const ReelWindow window{{&tuning.Strips[0], &tuning.Strips[1], &tuning.Strips[2]},
                                {s1, s2, c}};
        pays[static_cast<std::size_t>(c)] = PayOf(EvaluateWindow(window, rules), bet);
      }
      const std::array<Wide, kReelPositions> final = FinalReel3(reel3, pays);
      for (std::size_t c = 0; c < kReelPositions; ++c) {
        Add(sums, pays[c], w1 * w2 * final[c], bet, tuning.Grades);
        sheet.Weights.Reel3Final[c] += w1 * w2 * final[c];
        AddOnce(once, pays[c], w1 * w2 * static_cast<Wide>(reel3.Weight[c]) * once_scale);
      }
    }
  }

  const MiniGameOdds mini = MiniGameOf(tuning.ChestCount);
  sheet.Bet = bet;
  sheet.TotalReturnExact = ReturnOf(sums.Lines, sums.MiniGames, sums.Weight, mini, bet);
  sheet.TotalReturn = sheet.TotalReturnExact.Value();
  sheet.LineReturnExact = ReturnOf(sums.Lines, 0, sums.Weight, mini, bet);
  sheet.MiniGameReturnExact = ReturnOf(0, sums.MiniGames, sums.Weight, mini, bet);
  sheet.ReturnDrawnOnce = ReturnOf(once.Lines, once.MiniGames, sums.Weight, mini, bet);
  sheet.MiniGameDrawnOnce = Reduced(once.MiniGames, sums.Weight);
  FillFigures(sheet, sums, mini, bet, tuning.Grades);
  FillWeights(sheet.Weights, sums, bet);
  sheet.Weights.DrawOutcomes = {reel1.Total, reel2.Total, reel3.Total};
  sheet.Weights.Reel3Draw = reel3.Weight;
  return sheet;
}

ReturnRange ReturnAfter(const ParSheet& sheet, int64_t spins, double z) {
  const double half = z * sheet.StandardDeviation / std::sqrt(static_cast<double>(spins));
  return {std::max(sheet.TotalReturn - half, 0.0), sheet.TotalReturn + half};
}

std::string PublishedOdds(const ParSheet& sheet, std::string_view separator) {
  char returns[32];
  char wins[40];
  const double spins_per_win = sheet.HitFrequency > 0.0 ? 1.0 / sheet.HitFrequency : 0.0;
  std::snprintf(returns, sizeof returns, "Returns %.1f %%", 100.0 * sheet.TotalReturn);
  std::snprintf(wins, sizeof wins, "wins 1 in %.1f spins", spins_per_win);
  std::string text(returns);
  text.append(separator).append(wins);
  return text;
}

}  // namespace game
