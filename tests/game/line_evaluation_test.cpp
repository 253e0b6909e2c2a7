// Line evaluation: windows on the real strips, symbol triples, and the controller's fields.
#include "rules/line_evaluation.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace game {
namespace {

using C = SymbolCodes;

// Factors chosen so an amount names its kind and multiplier: no product of one factor with
// 1, 3 or 9 equals another's.
constexpr std::array<int32_t, kWinKindCount> kPays = {500, 97, 89, 83, 41, 37, 31, 29, 23, 7, 5};
constexpr int32_t kWild = 3;
constexpr int32_t kBet = 2;
constexpr PayRules kRules{.PayTableWins = kPays, .WildAmount = kWild, .Bet = kBet};

int32_t Pay(Wins kind, int32_t multiplier = 1) {
  return kBet * kPays[static_cast<std::size_t>(kind)] * multiplier;
}

// What one line should come to: a kind with its amount, the mini game, or nothing.
struct Expect {
  LineResult result = LineResult::NoWin;
  Wins kind = Wins::Jackpot;
  int32_t multiplier = 1;
};
constexpr Expect kNone{};
constexpr Expect kMini{LineResult::MiniGame};
constexpr Expect Win(Wins kind, int32_t multiplier = 1) {
  return {LineResult::Win, kind, multiplier};
}

struct WindowCase {
  std::array<int, 3> positions;
  std::array<Expect, kLineCount> lines;
};

TEST(LineEvaluation, WindowsOnTheRealStrips) {
  const std::vector<WindowCase> cases = {
      {{8, 8, 8},
       {Win(Wins::Jackpot), Win(Wins::Blanks), Win(Wins::Blanks), Win(Wins::Wilds1),
        Win(Wins::Wilds1)}},
      {{4, 8, 4},
       {Win(Wins::RedSevens, kWild), Win(Wins::Blanks), Win(Wins::Blanks), Win(Wins::Wilds1),
        Win(Wins::Wilds1)}},
      {{4, 10, 8},
       {Win(Wins::AnySevens, kWild), Win(Wins::Blanks), Win(Wins::Blanks), kNone, kNone}},
      // Line 3 reads reel 1 at 25, a gap, through the wrap.
      {{0, 2, 12}, {Win(Wins::AnyBars), Win(Wins::Blanks), Win(Wins::Blanks), kNone, kNone}},
      // Two wilds and a blank are no win.
      {{8, 8, 9}, {kNone, kNone, Win(Wins::Wilds1), kNone, Win(Wins::Wilds1)}},
      // The mini-game symbol beats the jackpot test on line 1.
      {{8, 8, 0},
       {kMini, Win(Wins::Blanks), Win(Wins::Blanks), Win(Wins::Wilds1), Win(Wins::Wilds1)}},
      // Off line 1 the mini-game symbol means nothing (line 3 is 10, 10, 20).
      {{1, 1, 1}, {Win(Wins::Blanks), Win(Wins::Bars2), kNone, kNone, kNone}},
      {{25, 25, 25}, {Win(Wins::Blanks), kNone, Win(Wins::Bars1), kNone, kNone}},
      {{9, 9, 9},
       {Win(Wins::Blanks), Win(Wins::WhiteSevens), Win(Wins::Jackpot), Win(Wins::Wilds1),
        Win(Wins::Wilds1)}},
  };
  for (const WindowCase& c : cases) {
    const ReelWindow window{{&kStripA, &kStripA, &kStripB}, c.positions};
    const WindowOutcome outcome = EvaluateWindow(window, kRules);
    int32_t score = 0;
    for (std::size_t i = 0; i < kLineCount; ++i) {
      SCOPED_TRACE(testing::Message() << "positions " << c.positions[0] << ", " << c.positions[1]
                                      << ", " << c.positions[2] << ", line " << i + 1);
      const Expect& want = c.lines[i];
      ASSERT_EQ(outcome[i].Result, want.result);
      if (want.result == LineResult::Win) {
        EXPECT_EQ(outcome[i].Kind, want.kind);
        EXPECT_EQ(outcome[i].Amount, Pay(want.kind, want.multiplier));
        score += Pay(want.kind, want.multiplier);
      }
      if (want.result == LineResult::MiniGame) score += 100 * kRules.Bet;  // like a line win
    }
    EXPECT_EQ(TestWinScore(outcome, kRules.Bet), score);
  }
}

TEST(LineEvaluation, SymbolTriples) {
  struct Triple {
    LineSymbols symbols;
    Expect want;
  };
  const std::vector<Triple> cases = {
      {{12, 12, 15}, Win(Wins::RedSevens)},  // rodeo wild stands in, no factor
      {{7, 7, 15}, Win(Wins::RedSevens, kWild * kWild)},
      {{12, 13, 15}, kNone},  // not for any sevens
      {{15, 12, 12}, kNone},  // only on reel 3
      {{8, 9, 15}, Win(Wins::AnyBars)},
      {{10, 7, 15}, Win(Wins::Bars3, kWild)},
      {{7, 9, 10}, Win(Wins::AnyBars, kWild)},
      {{13, 7, 13}, Win(Wins::WhiteSevens, kWild)},
      {{14, 14, 7}, Win(Wins::BlueSevens, kWild)},
      {{7, 7, 14}, Win(Wins::BlueSevens, kWild * kWild)},
      {{7, 8, 12}, Win(Wins::Wilds1)},  // one wild, no factor
      {{7, 0, 0}, Win(Wins::Wilds1)},
      {{0, 0, 0}, Win(Wins::Blanks)},
      {{0, 0, 7}, Win(Wins::Wilds1)},
      {{11, 1, 21}, kNone},              // cherry, prize wheel, bonus frame
      {{20, 20, 7}, Win(Wins::Wilds1)},  // two mini-game symbols: ordinary
  };
  for (const Triple& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.symbols[0] << ", " << c.symbols[1] << ", " << c.symbols[2]);
    const LineOutcome outcome = EvaluateLine(c.symbols, 1, kRules);
    ASSERT_EQ(outcome.Result, c.want.result);
    if (c.want.result != LineResult::Win) continue;
    EXPECT_EQ(outcome.Kind, c.want.kind);
    EXPECT_EQ(outcome.Amount, Pay(c.want.kind, c.want.multiplier));
  }
}

TEST(LineEvaluation, MoveUpBarsReadAsBars) {
  const ReelStrip ones = {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17};
  const ReelStrip mixed = {17, 18, 19, 17, 18, 19, 17, 18, 19, 17, 18, 19, 17};
  const ReelStrip twos = {18, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
  const auto line1 = [](const ReelStrip& a, const ReelStrip& b, const ReelStrip& c,
                        std::array<int, 3> at) {
    return EvaluateLine(ReadLine({{&a, &b, &c}, at}, 1), 1, kRules);
  };
  EXPECT_EQ(line1(ones, ones, ones, {0, 0, 0}).Kind, Wins::Bars1);
  EXPECT_EQ(line1(mixed, mixed, mixed, {0, 2, 4}).Kind, Wins::AnyBars);
  EXPECT_EQ(line1(twos, twos, twos, {0, 0, 0}).Kind, Wins::Bars2);  // 18 reads as 9
}

TEST(LineEvaluation, SpinToWinTriggerNeedsExactlyOneOnAQuietLineOne) {
  EXPECT_TRUE(EvaluateLine({16, 12, 13}, 1, kRules).SpinToWinTrigger);
  EXPECT_FALSE(EvaluateLine({16, 16, 13}, 1, kRules).SpinToWinTrigger);
  EXPECT_FALSE(EvaluateLine({16, 12, 13}, 2, kRules).SpinToWinTrigger);
  const LineOutcome winning = EvaluateLine({16, 7, 0}, 1, kRules);  // one wild wins first
  EXPECT_EQ(winning.Result, LineResult::Win);
  EXPECT_FALSE(winning.SpinToWinTrigger);
}

TEST(LineEvaluation, AShortPayTableGivesMissingKindsTheFactorOne) {
  const std::array<int32_t, 10> ten = {500, 97, 89, 83, 41, 37, 31, 29, 23, 7};
  const LineOutcome blanks = EvaluateLine({0, 0, 0}, 2, {.PayTableWins = ten, .Bet = 4});
  EXPECT_EQ(blanks.Kind, Wins::Blanks);
  EXPECT_EQ(blanks.Amount, 4);
  // A zero factor still names its kind; a negative one scores nothing in the second draw.
  const std::array<int32_t, kWinKindCount> odd = {0, 0, 0, 0, 0, 0, 0, 0, 0, -3, 0};
  const ReelWindow window{{&kStripA, &kStripA, &kStripB}, {8, 8, 8}};
  const WindowOutcome outcome = EvaluateWindow(window, {.PayTableWins = odd, .Bet = 1});
  EXPECT_EQ(outcome[0].Kind, Wins::Jackpot);
  EXPECT_EQ(outcome[0].Amount, 0);
  EXPECT_EQ(outcome[3].Amount, -3);
  EXPECT_EQ(TestWinScore(outcome, kRules.Bet), 0);
}

// The controller's wrappers: which fields a line touches.
class CheckWinTest : public fixture::GameTest {
 protected:
  void SetUp() override {
    controller = &Load();
    controller->PayTableWins.assign(kPays.begin(), kPays.end());
    controller->WildAmount = kWild;
    Vars().Bet = kBet;
  }
  GameController* controller = nullptr;
};

TEST_F(CheckWinTest, MiniGameTriggerInNormalAndTestMode) {
  game.SetPositions(8, 8, 0);
  controller->WinCoins = -7;
  controller->LineWinType[1] = 4;
  controller->CheckWin(1, false);
  EXPECT_TRUE(controller->NeedsMiniGame);
  EXPECT_EQ(controller->WinCoins, -7);  // untouched
  EXPECT_EQ(controller->LineWinType[1], 4);

  controller->NeedsMiniGame = false;
  controller->ReelStop3 = 0;
  game.SetPositions(8, 8, 9);  // reel 3 itself is read at its stop in test mode
  controller->CheckWin(1, true);
  EXPECT_EQ(controller->WinCoins, 100);
  EXPECT_FALSE(controller->NeedsMiniGame);
}

TEST_F(CheckWinTest, AWinWritesAmountAndKindANoWinLeavesThem) {
  game.SetPositions(4, 8, 4);
  controller->CheckWin(1, false);
  EXPECT_EQ(controller->WinCoins, Pay(Wins::RedSevens, kWild));
  EXPECT_EQ(controller->LineWinType[1], static_cast<int32_t>(Wins::RedSevens));
  EXPECT_EQ(controller->Multiplier, kWild);

  controller->CheckWin(4, false);  // a wins
  EXPECT_EQ(controller->LineWinType[4], static_cast<int32_t>(Wins::Wilds1));
  game.SetPositions(4, 10, 8);
  controller->WinCoins = 0;
  controller->CheckWin(4, false);  // blank, 13, blank: nothing
  EXPECT_EQ(controller->WinCoins, 0);
  EXPECT_EQ(controller->LineWinType[4], static_cast<int32_t>(Wins::Wilds1));
}

TEST_F(CheckWinTest, SpinTillWinIsAskedForOnlyWhenNoRunIsOn) {
  ReelStrip with_spin = kStripA;
  with_spin[2] = C::REEL_SPINTOWIN;  // position 4
  game.SetStrips(kStripA, kStripA, with_spin);
  game.SetPositions(10, 2, 4);  // 12, 9, 16 on the centre row: no win
  controller->CheckWin(1, false);
  EXPECT_TRUE(controller->NewSpinTillWin);

  controller->NewSpinTillWin = false;
  controller->SpinTillWin = true;
  controller->CheckWin(1, false);
  EXPECT_FALSE(controller->NewSpinTillWin);
}

TEST_F(CheckWinTest, TestWinScoresTheCandidateStopAndForgetsTheMiniGame) {
  game.SetPositions(8, 8, 9);
  controller->ReelStop3 = 0;  // 7, 7, 20: the mini game scores 100 times the bet
  const ReelWindow window{{&kStripA, &kStripA, &kStripB}, {8, 8, 0}};
  EXPECT_EQ(controller->GetTestWin(), TestWinScore(EvaluateWindow(window, kRules), kRules.Bet));
  EXPECT_FALSE(controller->NeedsMiniGame);
  EXPECT_EQ(controller->WinCoins, 0);
}

}  // namespace
}  // namespace game
