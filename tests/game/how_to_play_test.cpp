// The how-to-play page: it opens from the pay table only while the machine waits for the player,
// closes by its button, changes nothing of the game, and shows the rules' own lines and figures.
#include "screens/how_to_play.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/format.h"
#include "engine/widgets.h"
#include "game_fixture.h"
#include "rules/chest_rules.h"
#include "rules/line_evaluation.h"
#include "rules/par_sheet.h"
#include "scenes/tuning.h"

namespace game {
namespace {

class HowToPlayTest : public fixture::GameTest {
 protected:
  engine::World& World() { return game.GetWorld(); }
  int Pages() {
    int pages = 0;
    for (const engine::GameObject* root : World().Roots()) pages += root->Name() == "HowToPlay";
    return pages;
  }
  int Clicks() { return game.Fakes().Audio.PlayCount("button_click"); }
  // Taps the pay table and lets the page fade in.
  void OpenPage() {
    ASSERT_TRUE(game.Click("PayTableButton"));
    game.RunSeconds(HowToPlay::kFadeSeconds);
    ASSERT_EQ(Pages(), 1);
  }
  engine::GameObject& Object(std::string_view path) {
    engine::GameObject* object = World().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  engine::Color TintOf(std::string_view path) {
    return Object(path).GetComponent<engine::Sprite>()->Tint;
  }
  const std::string& TextOf(std::string_view path) {
    return Object(path).GetComponent<engine::TextLabel>()->Text;
  }
};

// Every moment of a spin's road keeps the page shut, and the tap costs nothing there, not even
// the click; with the controls back (a balance too short for the bet included) it opens.
enum class Moment { Waiting, BalanceShort, ReelsMoving, WinShown, MiniGame, AutoSpinPause };
struct MomentCase {
  Moment When;
  const char* Name;
  bool Opens;
};
void PrintTo(const MomentCase& moment, std::ostream* out) {
  *out << moment.Name;
}
class HowToPlayMoments : public HowToPlayTest, public ::testing::WithParamInterface<MomentCase> {};

TEST_P(HowToPlayMoments, OpensFromThePayTableOnlyWhileTheMachineWaitsForThePlayer) {
  const MomentCase& moment = GetParam();
  SaveState(moment.When == Moment::BalanceShort ? 10 : 50000);
  GameController& c = Load();
  switch (moment.When) {
    case Moment::Waiting:
    case Moment::BalanceShort:
      break;
    case Moment::ReelsMoving:
      PressSpin();
      Steps(3);
      break;
    case Moment::WinShown:
      LandOn(FindStops([](const WindowOutcome& o) { return TotalOf(o) > 0; }));
      break;
    case Moment::MiniGame:
      LandOn(
          FindStops([](const WindowOutcome& o) { return AsksForMiniGame(o) && TotalOf(o) == 0; }));
      game.RunFrames(2);
      break;
    case Moment::AutoSpinPause:
      ASSERT_TRUE(game.Click("AutoSpin", 0.0));
      ASSERT_TRUE(game.RunUntilSpinSettles());
      ASSERT_TRUE(c.AutoSpin->IsOn());
      break;
  }
  const int clicks = Clicks();
  EXPECT_EQ(game.Click("PayTableButton"), moment.When != Moment::MiniGame)
      << "the table hides under the chests";
  game.RunSeconds(HowToPlay::kFadeSeconds);
  EXPECT_EQ(Pages(), moment.Opens ? 1 : 0);
  EXPECT_EQ(Clicks() - clicks, moment.Opens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    SpinsRoad, HowToPlayMoments,
    ::testing::Values(MomentCase{Moment::Waiting, "WaitingForAPress", true},
                      MomentCase{Moment::BalanceShort, "WaitingWithTheBalanceShort", true},
                      MomentCase{Moment::ReelsMoving, "ReelsMoving", false},
                      MomentCase{Moment::WinShown, "WinShown", false},
                      MomentCase{Moment::MiniGame, "MiniGame", false},
                      MomentCase{Moment::AutoSpinPause, "PauseBeforeAnAutomaticSpin", false}),
    [](const ::testing::TestParamInfo<MomentCase>& test) { return std::string(test.param.Name); });

// The close button fades the page out and it goes; a second tap while it fades does nothing
// more, and the machine's controls are as they were.
TEST_F(HowToPlayTest, TheCloseButtonFadesThePageOutAndTheControlsAreBack) {
  Load();
  OpenPage();
  const auto* fader = Object("HowToPlay").GetComponent<engine::PanelFader>();
  EXPECT_FLOAT_EQ(fader->Alpha, 1.0f);
  const int clicks = Clicks();
  ASSERT_TRUE(game.Click("ButtonCloseHowToPlay"));
  ASSERT_TRUE(game.Click("ButtonCloseHowToPlay"));
  EXPECT_EQ(Clicks() - clicks, 1);
  EXPECT_LT(fader->Alpha, 1.0f);
  game.RunSeconds(HowToPlay::kFadeSeconds);
  EXPECT_EQ(Pages(), 0);
  EXPECT_TRUE(SpinInteractable());
  EXPECT_TRUE(BetButtonsInteractable());
}

// Closed in its first frames, it fades out from where the fade-in stood, never back to full.
TEST_F(HowToPlayTest, ClosedWhileFadingInItFadesOutFromWhereItStood) {
  Load();
  ASSERT_TRUE(game.Click("PayTableButton"));
  game.RunFrames(3);
  const auto* fader = Object("HowToPlay").GetComponent<engine::PanelFader>();
  const float stood = fader->Alpha;
  ASSERT_GT(stood, 0.0f);
  ASSERT_LT(stood, 1.0f);
  ASSERT_TRUE(game.Click("ButtonCloseHowToPlay"));
  EXPECT_LE(fader->Alpha, stood);
  for (int frame = 0; frame < 30 && Pages() == 1; ++frame) {
    EXPECT_LE(fader->Alpha, stood);
    game.RunFrames(1);
  }
  EXPECT_EQ(Pages(), 0);
}

// Reading the rules costs the game nothing: no draw, no save, no change of the balance; nothing
// under the page can be reached while it is open, and the next spin is the one it would have been.
TEST_F(HowToPlayTest, OpeningAndClosingItChangesNoDrawOutcomeOrBalance) {
  GameController& c = Load();
  game.RunSeconds(1.0);  // past the start-up's own save
  const std::size_t draws = Random().Draws.size();
  const int commits = game.Fakes().Store.CommitCount();
  const int64_t tickets = c.ExactTickets();
  OpenPage();
  ASSERT_TRUE(game.Click("ButtonSpin"));
  ASSERT_TRUE(game.Click("Button_RaiseBet"));
  ASSERT_TRUE(game.Click("AutoSpin"));
  EXPECT_FALSE(c.ReelsSpinning);
  EXPECT_FALSE(c.AutoSpin->IsOn());
  EXPECT_EQ(Vars().Bet, 3);
  ASSERT_TRUE(game.Click("ButtonCloseHowToPlay"));
  game.RunSeconds(1.0);
  EXPECT_EQ(Pages(), 0);
  EXPECT_EQ(Random().Draws.size(), draws);
  EXPECT_EQ(game.Fakes().Store.CommitCount(), commits);
  EXPECT_EQ(c.ExactTickets(), tickets);

  ScriptSpin(0, 4, 8, 4);
  PressSpin();
  for (int step = 0; step < 200 && c.ReelsSpinning; ++step) Steps(1);
  EXPECT_EQ((std::array{c.Reel1, c.Reel2, c.Reel3}), (std::array{4, 8, 4}));
}

// The row each line reads on reels 1, 2 and 3 (1 top, 0 centre, -1 bottom), as the rules read
// it: with every reel on a gap the centre reads blank, the row above strip index 1 and the row
// below strip index 0.
std::array<int, 3> RowsTheRulesRead(int line) {
  static constexpr ReelStrip kProbe = {101, 102, 103, 104, 105, 106, 107,
                                       108, 109, 110, 111, 112, 113};
  const ReelWindow window{{&kProbe, &kProbe, &kProbe}, {1, 1, 1}};
  const LineSymbols symbols = ReadLine(window, line);
  std::array<int, 3> rows{};
  for (std::size_t reel = 0; reel < 3; ++reel) {
    rows[reel] = symbols[reel] == kProbe[1] ? 1 : symbols[reel] == kProbe[0] ? -1 : 0;
  }
  return rows;
}

TEST_F(HowToPlayTest, ItsLinesAreTheRulesLinesInTheMarkersColoursAndNumbers) {
  Load();
  OpenPage();
  constexpr std::array<std::string_view, 3> kRows = {"Bottom", "Centre", "Top"};
  for (int line = 1; line <= kLineCount; ++line) {
    SCOPED_TRACE(line);
    const std::string drawing = engine::Format("HowToPlayLine{0}", {line});
    const std::string marker = engine::Format("PaylineMarker{0}", {line});
    const engine::Color colour = TintOf(marker);
    EXPECT_EQ(TintOf(drawing + "/Marker"), colour);
    EXPECT_EQ(TextOf(drawing + "/Marker/Number"), TextOf(marker + "/Number"));
    const std::array<int, 3> rows = RowsTheRulesRead(line);
    for (int reel = 1; reel <= 3; ++reel) {
      for (int row = -1; row <= 1; ++row) {
        const std::string cell = engine::Format(
            "{0}/Reel{1}{2}", {drawing, reel, kRows[static_cast<std::size_t>(row + 1)]});
        const bool on_line = rows[static_cast<std::size_t>(reel - 1)] == row;
        EXPECT_EQ(TintOf(cell) == colour, on_line) << cell;
      }
    }
    // The marker stands where the line starts, at reel 1's row, as beside the reels.
    EXPECT_FLOAT_EQ(Object(drawing + "/Marker").LocalPosition().y,
                    Object(engine::Format("{0}/Reel1{1}",
                                          {drawing, kRows[static_cast<std::size_t>(rows[0] + 1)]}))
                        .LocalPosition()
                        .y);
  }
}

TEST_F(HowToPlayTest, ItsFiguresAreTheRulesOwn) {
  Load();
  OpenPage();
  const ParSheet sheet = ComputeParSheet(tuning::Machine(), 1);
  EXPECT_EQ(TextOf("HowToPlayOdds/PublishedOdds"), PublishedOdds(sheet));
  char returned[16];
  char spins[16];
  std::snprintf(returned, sizeof returned, "%.1f", 100.0 * sheet.TotalReturn);
  std::snprintf(spins, sizeof spins, "%.1f", 1.0 / sheet.HitFrequency);
  const int32_t wild = tuning::WildAmount;
  struct Figure {
    std::string_view Label;
    std::string Shown;
  };
  const std::array<Figure, 5> figures = {{
      {"HowToPlayOdds/Meaning", std::string(returned) + " of every 100 tickets bet"},
      {"HowToPlayOdds/Meaning", std::string("one spin in ") + spins},
      {"HowToPlayWild/Text",
       engine::Format("x{0} with one WILD, x{1} with two", {wild, wild * wild})},
      {"HowToPlayChest/Text",
       engine::Format("pick {0} of the {1}", {kChestsPicked, tuning::ChestCount})},
      {"HowToPlayChest/Text", engine::Format("{0} to {1} times your bet per line",
                                             {sheet.MiniGame.MinBets, sheet.MiniGame.MaxBets})},
  }};
  for (const Figure& figure : figures) {
    EXPECT_NE(TextOf(figure.Label).find(figure.Shown), std::string::npos)
        << figure.Label << " shows \"" << TextOf(figure.Label) << "\", not \"" << figure.Shown
        << "\"";
  }
}

}  // namespace
}  // namespace game
