// The chest-pick mini game on the real scene's panel: its amounts, its picks, its reveal, its
// report, and how the game scene takes its total.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "bonus/mini_game.h"
#include "engine/format.h"
#include "game_fixture.h"

namespace game {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

class MiniGameTest : public fixture::GameTest {
 protected:
  MiniGame& Mini() { return *game.Controller().Minigame; }

  // Scripts the draws of SetupAmounts for these base values (bet 1), chest `big` holding the
  // big chest's base value.
  void ScriptChests(const std::array<int, 5>& bases, std::size_t big) {
    for (std::size_t i = 0; i < bases.size(); ++i) {
      const int base = i == big ? 25 : bases[i];
      const int step = (base - 25) / 5;
      Script({step <= 14 ? 0 : 99, step});
    }
    Script({static_cast<int32_t>(big), (bases[big] - 125) / 5});
  }

  // Begins at this bet with the scripted chests; the report lands in `reports`.
  void Begin(int32_t bet, const std::array<int, 5>& bases, std::size_t big) {
    Vars().Bet = bet;
    ScriptChests(bases, big);
    Mini().Begin([this](int32_t total) {
      reports.push_back({game.GetWorld().FrameCount(), total});
    });
  }

  // Taps a chest and runs one frame of 1/60 s.
  void Pick(int chest) { ASSERT_TRUE(game.Click(engine::Format("Chest{0}", {chest}))); }
  void Frames(int count) { game.RunFrames(count); }

  const engine::TextLabel& AmountLabel(int chest) {
    return *Mini().WinAmountsText[static_cast<std::size_t>(chest)];
  }
  const std::string& Picture(int chest) {
    return Mini()
        .ButtonSelect[static_cast<std::size_t>(chest)]
        ->GetComponent<engine::Sprite>()
        ->Picture;
  }
  bool Shown(const engine::Ref<engine::TextLabel>& label) { return label->Owner().ActiveSelf(); }

  struct Report {
    uint64_t Frame = 0;
    int32_t Total = 0;
  };
  std::vector<Report> reports;
};

TEST_F(MiniGameTest, AmountsAreBaseValuesTimesTheBetFromTheirDraws) {
  Load();
  struct Case {
    int32_t bet;
    std::array<int32_t, 5> amounts;
    std::array<const char*, 5> labels;
  };
  const std::array<Case, 2> cases = {{
      {1, {25, 170, 370, 100, 60}, {"25", "170", "370", "100", "60"}},
      {25, {625, 4250, 9250, 2500, 1500}, {"625", "4,250", "9,250", "2,500", "1,500"}},
  }};
  for (const Case& bet : cases) {
    SCOPED_TRACE(bet.bet);
    Random().Draws.clear();
    Begin(bet.bet, {25, 170, 370, 100, 60}, 2);
    EXPECT_EQ(Mini().WinAmount, std::vector<int32_t>(bet.amounts.begin(), bet.amounts.end()));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(AmountLabel(i).Text, bet.labels[static_cast<std::size_t>(i)]);
      EXPECT_FALSE(AmountLabel(i).Owner().ActiveSelf());  // prepared, but hidden
      EXPECT_EQ(AmountLabel(i).TextColor, kWhite);
    }
    // Each chest rolls, then draws from 15 or 30 steps; then the big chest and its 50 steps.
    using Draw = engine::ScriptedRandom::Draw;
    ASSERT_EQ(Random().Draws.size(), 12u);
    EXPECT_EQ(Random().Draws[0], (Draw{0, 100, 0}));
    EXPECT_EQ(Random().Draws[1], (Draw{0, 15, 0}));
    EXPECT_EQ(Random().Draws[3], (Draw{0, 30, 29}));
    EXPECT_EQ(Random().Draws[10], (Draw{0, 5, 2}));
    EXPECT_EQ(Random().Draws[11], (Draw{0, 50, 49}));
    Mini().SettleNow();
  }
}

TEST_F(MiniGameTest, SeededGamesStayWithinTheirRangesAtBetOneAndBetTwentyFive) {
  Load();
  for (const int32_t bet : {1, 25}) {
    SCOPED_TRACE(bet);
    Vars().Bet = bet;
    int32_t lowest_total = INT32_MAX;
    int32_t highest_total = 0;
    for (int round = 0; round < 400; ++round) {
      int32_t total = -1;
      Mini().Begin([&total](int32_t won) { total = won; });
      const std::vector<int32_t> amounts = Mini().WinAmount;
      for (const int32_t amount : amounts) {
        ASSERT_EQ(amount % (5 * bet), 0);
        ASSERT_GE(amount, 25 * bet);
        ASSERT_LE(amount, 370 * bet);
      }
      ASSERT_TRUE(std::any_of(amounts.begin(), amounts.end(),
                              [bet](int32_t a) { return a >= 125 * bet; }));  // the big chest
      Mini().SettleNow();
      ASSERT_GE(total, 0);
      lowest_total = std::min(lowest_total, total);
      highest_total = std::max(highest_total, total);
    }
    EXPECT_GE(lowest_total, 75 * bet);
    EXPECT_LE(highest_total, 710 * bet);
  }
}

// Begin at 0, picks at p1, p2, p3: the pictures, labels, prompt, total and report, each on
// its frame.
TEST_F(MiniGameTest, AWholeGameFromBeginToTheReport) {
  Load();
  Begin(25, {50, 40, 150, 30, 100}, 2);
  EXPECT_TRUE(Mini().Owner().ActiveSelf());
  EXPECT_EQ(Mini().Line1->Text, "Choose a Chest. 3 Left");
  EXPECT_TRUE(Shown(Mini().Line2));
  EXPECT_EQ(Mini().Line2->Text, "");
  EXPECT_TRUE(game.Fakes().Audio.IsSounding("minigame_music"));
  Frames(30);

  // A pick lands at the start of its frame, and its steps move in that frame already: after
  // Pick() and n more frames a step has run n + 1 frames.
  Pick(2);  // the big chest: 3,750
  EXPECT_EQ(Mini().Line1->Text, "");
  EXPECT_EQ(Picture(2), "chest_opening");
  EXPECT_EQ(game.Fakes().Audio.PlayCount("chest_open"), 1);
  engine::GameObject* smoke = Mini().ButtonSelect[2]->FindChild("Smoke");
  ASSERT_NE(smoke, nullptr);
  // At the chest it came out of, rising from just below its middle.
  EXPECT_EQ(smoke->LocalPosition().x, 10.0f);
  EXPECT_GE(smoke->LocalPosition().y, -15.0f);
  EXPECT_LT(smoke->LocalPosition().y, 0.0f);
  Frames(13);
  EXPECT_FALSE(Shown(Mini().WinAmountsText[2]));
  Frames(1);  // a quarter second after the pick
  EXPECT_EQ(Picture(2), "chest_open");
  EXPECT_TRUE(Shown(Mini().WinAmountsText[2]));
  Frames(15);  // halfway through the count, which shows a rounded value
  EXPECT_EQ(AmountLabel(2).Text, "1,875");
  EXPECT_EQ(Mini().Line2->Text, "");  // no total before the first count has ended
  Script({1});                        // the big chest's cheer
  Frames(29);
  EXPECT_NE(AmountLabel(2).Text, "3,750");
  Frames(1);  // a second after the pick: the count ends on the amount exactly
  EXPECT_EQ(AmountLabel(2).Text, "3,750");
  EXPECT_EQ(Mini().MGAmountTotal, 3750);
  EXPECT_EQ(Mini().Line2->Text, "Won: 3,750");
  EXPECT_TRUE(Shown(Mini().Line2));
  EXPECT_EQ(Mini().Line1->Text, "Choose a Chest. 2 Left");
  EXPECT_TRUE(game.Fakes().Audio.IsSounding("voice_yippee"));

  Pick(0);
  Frames(58);
  Pick(4);  // refused: the count ends in this very frame, after the tap
  EXPECT_EQ(Mini().ChestsLeft, 1);
  EXPECT_EQ(Mini().Line1->Text, "Choose a Chest. 1 Left");
  Pick(4);
  const uint64_t third_pick = game.GetWorld().FrameCount();
  EXPECT_EQ(Mini().ChestsLeft, 0);
  Frames(58);
  EXPECT_EQ(Mini().Line2->Text, "Won: 5,000");
  Frames(1);  // the third count ends, and the reveal starts in the same frame
  EXPECT_EQ(Mini().MGAmountTotal, 3750 + 1250 + 2500);
  EXPECT_EQ(Picture(1), "chest_opening");
  EXPECT_EQ(game.Fakes().Audio.PlayCount("chest_open"), 4);  // three picks, one reveal
  EXPECT_FALSE(game.Fakes().Audio.IsSounding("minigame_music"));
  EXPECT_EQ(game.Fakes().Audio.PlayCount("minigame_end"), 1);
  for (int chest = 0; chest < 5; ++chest) {
    EXPECT_TRUE(Shown(Mini().WinAmountsText[static_cast<std::size_t>(chest)]));
    const bool picked = chest == 0 || chest == 2 || chest == 4;
    EXPECT_EQ(AmountLabel(chest).TextColor, picked ? kWhite : kGrey) << chest;
  }
  Frames(15);
  EXPECT_EQ(Picture(1), "chest_open");
  EXPECT_EQ(Picture(3), "chest_open");
  EXPECT_EQ(game.GetWorld().Find("Smoke"), nullptr);  // every puff has gone by itself

  // The pick came at the start of its frame: four seconds later is 239 frames after it.
  const uint64_t report_frame = third_pick - 1 + 4 * kFramesPerSecond;
  game.RunFrames(static_cast<int>(report_frame - 1 - game.GetWorld().FrameCount()));
  EXPECT_TRUE(reports.empty());
  Frames(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Frame, report_frame);
  EXPECT_EQ(reports[0].Total, 7500);
  EXPECT_FALSE(Mini().Owner().ActiveSelf());
  EXPECT_FALSE(Mini().IsRunning());
  game.RunSeconds(5.0);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(MiniGameTest, PressesOnAnOpenChestOrWhilePicksAreRefusedAreIgnoredSilently) {
  Load();
  Begin(1, {25, 30, 150, 35, 40}, 2);
  Frames(20);
  Pick(1);
  auto& audio = game.Fakes().Audio;
  const std::size_t sounds = audio.History.size();
  Frames(10);
  Pick(1);  // the chest being counted
  Pick(3);  // any chest during a count
  EXPECT_EQ(audio.History.size(), sounds);
  EXPECT_EQ(Mini().ChestsLeft, 2);
  Frames(60);
  Pick(1);  // an open chest, with picks accepted again
  EXPECT_EQ(audio.History.size(), sounds);
  EXPECT_EQ(Mini().ChestsLeft, 2);
  Pick(2);
  Frames(60);
  Pick(3);
  Frames(120);  // the reveal is on
  const int32_t total = Mini().MGAmountTotal;
  for (int chest = 0; chest < 5; ++chest) Pick(chest);
  EXPECT_EQ(Mini().MGAmountTotal, total);
  EXPECT_FALSE(Mini().CanOpenChests);
}

TEST_F(MiniGameTest, ASecondBeginStartsClean) {
  Load();
  Begin(1, {25, 30, 150, 35, 40}, 2);
  for (const int chest : {0, 1, 2}) {
    Pick(chest);
    Frames(60);
  }
  game.RunSeconds(3.5);
  ASSERT_EQ(reports.size(), 1u);
  Begin(3, {45, 50, 200, 55, 60}, 2);
  EXPECT_TRUE(Mini().Owner().ActiveSelf());
  EXPECT_EQ(Mini().MGAmountTotal, 0);
  EXPECT_EQ(Mini().ChestsLeft, 3);
  EXPECT_EQ(Mini().Line2->Text, "");
  for (int chest = 0; chest < 5; ++chest) {
    EXPECT_FALSE(Mini().ChestsOpened[static_cast<std::size_t>(chest)]);
    EXPECT_EQ(Picture(chest), "chest_closed");
    EXPECT_TRUE(Mini().ButtonSelect[static_cast<std::size_t>(chest)]->ActiveSelf());
    EXPECT_FALSE(AmountLabel(chest).Owner().ActiveSelf());
    EXPECT_EQ(AmountLabel(chest).TextColor, kWhite);
  }
  EXPECT_EQ(Mini().WinAmount[2], 600);
}

TEST_F(MiniGameTest, WithTheMusicOffOnlyTheSoundsPlayAtTheirVolume) {
  SaveState(50000);
  Vars().Music = 0;
  Vars().Save();
  Load();
  Begin(1, {25, 30, 150, 35, 40}, 2);
  Pick(0);
  Frames(61);
  auto& audio = game.Fakes().Audio;
  EXPECT_EQ(audio.PlayCount("minigame_music"), 0);
  ASSERT_EQ(audio.PlayCount("chest_open"), 1);
  const auto opened = std::find_if(audio.History.begin(), audio.History.end(),
                                   [](const auto& played) { return played.Clip == "chest_open"; });
  EXPECT_EQ(opened->Volume, Vars().SoundVolume);
}

// The game scene takes the total at the player's own bet, put back first: a mini game the ad
// bonus starts at bet 25 is graded at the bet the player chose.
TEST_F(MiniGameTest, TheSceneCreditsTheTotalAndGradesItAtTheRestoredBet) {
  GameController& c = Load();
  c.StoredBet = 1;
  Vars().Bet = 25;
  const int64_t before = c.ExactTickets();
  c.DONE_Minigame(150);  // more than 100 times the bet of 1: epic; at 25 it would be nothing
  EXPECT_EQ(Vars().Bet, 1);
  EXPECT_EQ(c.ExactTickets(), before + 150);
  EXPECT_TRUE(c.BigWinWindow->ActiveSelf());
  EXPECT_EQ(c.BigWinTitleText->Text, "EPIC Win!");
  EXPECT_TRUE(c.PayTableAmounts->ActiveSelf());
}

}  // namespace
}  // namespace game
