// The spin history's panel and the replay of a past spin: what a row shows, the scroll, and a
// replay that shows the spin again and leaves the machine, the balance, the draws and the save
// exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "bonus/mini_game.h"
#include "engine/clock.h"
#include "engine/format.h"
#include "engine/input.h"
#include "game_fixture.h"
#include "scenes/game_templates.h"
#include "scenes/scene_kit.h"
#include "screens/history_panel.h"
#include "state/scene_names.h"

namespace game {
namespace {

constexpr int32_t kStart = 50000;
constexpr int32_t kBet = 3;
// 2026-12-23 20:00:03, local.
constexpr int64_t kEvening = engine::TicksFromLocal({2026, 12, 23, 20, 0, 3});
// The chest on the centre line beside two wilds: the mini game.
constexpr std::array<int32_t, 3> kChestStops = {8, 8, 0};

SpinHistoryEntry Row(std::array<int32_t, 3> stops, int32_t bet, int64_t credited,
                     int64_t wall = kEvening) {
  return {.WallTicks = wall, .Bet = bet, .Stops = stops, .Credited = credited, .BalanceAfter = 1};
}

class History : public fixture::GameTest {
 protected:
  void Keep(const SpinHistoryEntry& entry) { Vars().AppendSpinHistory(entry); }
  HistoryPanel* Panel() {
    engine::GameObject* panel = game.GetWorld().Find("HistoryPanel");
    return panel == nullptr ? nullptr : panel->GetComponent<HistoryPanel>();
  }
  HistoryPanel& OpenPanel() {
    EXPECT_TRUE(game.Click("ButtonHistory"));
    HistoryPanel* panel = Panel();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  bool Shown(const std::string& name) {
    const engine::GameObject* object = game.GetWorld().Find(name);
    return object != nullptr && object->ActiveInHierarchy();
  }
  std::string RowText(int row, const char* label) {
    return LabelText("HistoryRow" + std::to_string(row) + "/Contents/" + label);
  }
  std::string Cell(int row, int reel, int line) {
    const std::string name = "HistoryRow" + std::to_string(row) + "/Contents/Window/Cell" +
                             std::to_string(reel) + std::to_string(line);
    return game.GetWorld().Find(name)->GetComponent<engine::Sprite>()->Picture;
  }
  // How often `clip` was started since the device had heard `from` clips.
  int PlaysSince(std::size_t from, std::string_view clip) {
    const auto& heard = game.Fakes().Audio.History;
    return static_cast<int>(std::count_if(heard.begin() + static_cast<std::ptrdiff_t>(from),
                                          heard.end(),
                                          [&](const auto& played) { return played.Clip == clip; }));
  }
  void Pointer(engine::PointerEvent::Kind kind, engine::Vec2 at, float steps = 0.0f) {
    game.GetWorld().Input().Queue({kind, at, steps});
  }
  // A finger down on the top row, moved up by `distance`, and lifted.
  void DragList(float distance) {
    const engine::Vec2 at = game.GetWorld().Find("HistoryList")->WorldPosition();
    Pointer(engine::PointerEvent::Kind::Down, at);
    Pointer(engine::PointerEvent::Kind::Move, {at.x, at.y + distance * 0.5f});
    Pointer(engine::PointerEvent::Kind::Up, {at.x, at.y + distance});
    game.RunFrames(1);
  }
  // The row a replay starts from: the panel opened and the newest spin tapped.
  void ReplayNewest() {
    OpenPanel();
    ASSERT_TRUE(game.Click("HistoryRow1"));
    ASSERT_TRUE(game.Controller().Replaying());
  }
  // Runs frames of 1/60 s while the replay lasts, calling `each` after every one.
  template <class Each>
  void WatchReplay(Each each) {
    for (int frame = 0; frame < 60 * 40 && game.Controller().Replaying(); ++frame) {
      game.RunFrames(1);
      each();
    }
    ASSERT_FALSE(game.Controller().Replaying()) << "the replay never ended";
  }

  // Everything a replay must leave as it found it, written out so a difference reads plainly.
  std::string Now() {
    GameController& c = game.Controller();
    const auto& store = game.Fakes().Store;
    std::string state;
    const auto add = [&state](const char* name, const auto& value) {
      state.append(name).append("=").append(testing::PrintToString(value)).append(" ");
    };
    add("exact", c.ExactTickets());
    add("tickets", Vars().Tickets);
    add("bet", Vars().Bet);
    add("meter", LabelText("WinMeterText"));
    add("auto", c.AutoSpin->IsOn());
    add("commits", store.CommitCount());
    add("rows", store.History().size());
    add("draws", Random().Draws.size());
    add("scripted", Random().Remaining());
    add("reels", std::array<int32_t, 3>{c.Reel1, c.Reel2, c.Reel3});
    add("result", std::array<int32_t, 3>{c.TotalWin, c.WinCount, c.LineWinType[1]});
    add("flags", std::array<bool, 3>{c.NeedsMiniGame, c.SpinTillWin, c.NewSpinTillWin});
    add("buttons", std::array<bool, 5>{SpinInteractable(), ButtonOf("Button_RaiseBet").Interactable,
                                       ButtonOf("Button_LowerBet").Interactable,
                                       ButtonOf("ButtonHistory").Interactable,
                                       ButtonOf("ButtonQuit").Interactable});
    add("record", Vars().SpinUnderWay);
    return state;
  }
};

TEST_F(History, ThePanelListsTheSpinsNewestFirstAndMarksARowThatCannotBeRead) {
  SaveState(kStart, kBet);
  Load();
  SpinHistoryEntry chests = Row(kChestStops, 3, 918);
  chests.Chests = {100, 200, 300, 118, 200};
  chests.Picks = {1, 3, 4};
  Keep(chests);
  game.Fakes().Store.AppendHistory("h1 a row of another kind");
  Keep(Row({9, 9, 9}, 25, 14125, kEvening + 75 * engine::kTicksPerSecond));
  OpenPanel();

  EXPECT_EQ(RowText(1, "Bet"), "125") << "what the spin cost";
  EXPECT_EQ(RowText(1, "Paid"), "14,125");
  EXPECT_EQ(RowText(1, "Date"), "2026-12-23");
  EXPECT_EQ(RowText(1, "Time"), "20:01:18");
  EXPECT_FALSE(Shown("HistoryRow1/Contents/ChestMark"));
  // Every reel at 9: the gap on the centre row, a white seven above, the wild below.
  for (int reel = 1; reel <= 3; ++reel) {
    EXPECT_EQ(Cell(1, reel, 1), SymbolPicture(SymbolCodes::REEL_WHITESEVEN));
    EXPECT_EQ(Cell(1, reel, 2), "");
    EXPECT_EQ(Cell(1, reel, 3), SymbolPicture(SymbolCodes::REEL_WILD));
  }

  EXPECT_TRUE(Shown("HistoryRow2/Mark"));
  EXPECT_FALSE(Shown("HistoryRow2/Contents"));
  EXPECT_EQ(LabelText("HistoryRow2/Mark"), "Unreadable spin");
  EXPECT_FALSE(ButtonOf("HistoryRow2").Interactable);

  EXPECT_FALSE(Shown("HistoryRow3/Mark"));
  EXPECT_EQ(RowText(3, "Paid"), "918");
  EXPECT_TRUE(Shown("HistoryRow3/Contents/ChestMark"));
  EXPECT_EQ(Cell(3, 3, 2), SymbolPicture(SymbolCodes::REEL_MiniGame));
  EXPECT_FALSE(Shown("HistoryRow4")) << "three spins, three rows";
  EXPECT_FALSE(Shown("HistoryEmpty"));
  EXPECT_EQ(LabelText("HistoryCount"), "3 spins, newest first");

  ASSERT_TRUE(game.Click("ButtonHistoryClose"));
  game.RunSeconds(0.5);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_FALSE(game.Controller().Replaying());
}

TEST_F(History, AnEmptyHistorySaysSo) {
  Load();
  OpenPanel();
  EXPECT_TRUE(Shown("HistoryEmpty"));
  EXPECT_EQ(LabelText("HistoryEmpty"), "No spins yet");
  EXPECT_FALSE(Shown("HistoryRow1"));
  EXPECT_FALSE(ButtonOf("HistoryScrollUp").Interactable);
  EXPECT_FALSE(ButtonOf("HistoryScrollDown").Interactable);
}

// The row a spin left moved up: a move-up bar just below the centre row is on it; a bar above it
// and any other stop stay where they are.
TEST(HistoryWindow, IsTheWindowAtRestMoveUpsMade) {
  ReelStrip strip = kStripA;
  strip[3] = SymbolCodes::REEL_MOVEUP2BAR;  // position 6
  const std::array<ReelStrip, 3> strips = {strip, kStripA, kStripB};
  struct Case {
    int32_t stop;
    std::array<int32_t, 3> reel1;  // top, centre, bottom
  };
  // Stop 7 is the gap over the bar; at 5 the bar is on the row above, at 6 already at rest.
  for (const Case& c : {Case{7, {0, 18, 0}}, Case{5, {18, 0, 12}}, Case{6, {0, 18, 0}},
                        Case{8, {0, 7, 0}}, Case{0, {0, 10, 0}}, Case{25, {10, 0, 8}}}) {
    SCOPED_TRACE(c.stop);
    const auto cells = HistoryPanel::WindowAtRest(strips, {c.stop, 8, 0});
    EXPECT_EQ((std::array<int32_t, 3>{cells[0], cells[1], cells[2]}), c.reel1);
    EXPECT_EQ((std::array<int32_t, 3>{cells[3], cells[4], cells[5]}),
              (std::array<int32_t, 3>{0, 7, 0}));
    EXPECT_EQ(cells[7], SymbolCodes::REEL_MiniGame);
  }
}

TEST_F(History, ScrollsByItsArrowsByDragAndByTheWheelNeverPastEitherEnd) {
  Load();
  for (int32_t i = 1; i <= 12; ++i) Keep(Row({1, 2, 3}, i, 0));  // the newest at bet 12
  HistoryPanel& panel = OpenPanel();
  const float row = panel.RowHeight;
  const float last = 12 * row - panel.ListHeight;
  const auto top_bet = [&] { return RowText(1, "Bet"); };
  EXPECT_EQ(top_bet(), "60");
  EXPECT_FALSE(ButtonOf("HistoryScrollUp").Interactable);

  ASSERT_TRUE(game.Click("HistoryScrollDown"));
  ASSERT_TRUE(game.Click("HistoryScrollDown"));
  EXPECT_EQ(panel.Offset(), 2 * row);
  EXPECT_EQ(top_bet(), "50");

  DragList(30.0f);
  EXPECT_EQ(panel.Offset(), 2 * row + 30.0f);
  EXPECT_FALSE(game.Controller().Replaying()) << "a drag that starts on a row replays nothing";
  ASSERT_TRUE(game.Click("HistoryScrollUp"));
  EXPECT_EQ(panel.Offset(), 2 * row) << "onto the whole row above";

  DragList(5000.0f);
  EXPECT_EQ(panel.Offset(), last);
  EXPECT_EQ(top_bet(), "25");
  EXPECT_EQ(RowText(5, "Bet"), "5") << "the oldest at the bottom";
  EXPECT_FALSE(ButtonOf("HistoryScrollDown").Interactable);
  DragList(-5000.0f);
  EXPECT_EQ(panel.Offset(), 0.0f);

  const engine::Vec2 list = game.GetWorld().Find("HistoryList")->WorldPosition();
  Pointer(engine::PointerEvent::Kind::Wheel, list, -2.0f);  // turned towards the player
  game.RunFrames(1);
  EXPECT_EQ(panel.Offset(), 2 * row);
  Pointer(engine::PointerEvent::Kind::Wheel, list, 5.0f);
  game.RunFrames(1);
  EXPECT_EQ(panel.Offset(), 0.0f);
  EXPECT_EQ(Vars().Bet, GlobalVars::kInitialBet) << "nothing under the panel was pressed";
}

TEST_F(History, TheButtonOpensThePanelOnlyWhileTheMachineWaitsForThePlayer) {
  SaveState(kStart, kBet);
  Load();
  ScriptSpin(0, 3, 5, 7);
  PressSpin();
  EXPECT_FALSE(ButtonOf("ButtonHistory").Interactable);
  game.Click("ButtonHistory");
  EXPECT_EQ(Panel(), nullptr);
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_TRUE(ButtonOf("ButtonHistory").Interactable);
}

// The row says nothing was won; its stops pay two lines at its bet, and that is what is shown:
// the reels land on the stops, the lines light and their amounts show, and not a ticket moves.
TEST_F(History, AReplayShowsWhatItsStopsGiveAndChangesNothing) {
  SaveState(kStart, kBet);
  GameController& c = Load();
  Vars().Bet = 10;  // the replay's bet, for the search
  const auto stops =
      FindStops([](const WindowOutcome& o) { return WinningLines(o) == 2 && !AsksForMiniGame(o); });
  const WindowOutcome outcome = EvaluateWindow(
      {{&c.Order[0], &c.Order[1], &c.Order[2]}, {stops[0], stops[1], stops[2]}}, RulesOf(c));
  Vars().Bet = kBet;
  Keep(Row(stops, 10, 0));
  Vars().Save();
  game.RunSeconds(1.5);  // the start-up's count of the balance ends, and saves
  const std::string before = Now();
  const std::size_t heard = game.Fakes().Audio.History.size();

  ReplayNewest();
  std::set<int> lit;
  std::set<std::string> texts;
  std::array<int32_t, 3> landed{-1, -1, -1};
  WatchReplay([&] {
    for (int line = 1; line <= kLineCount; ++line) {
      const auto* sprite =
          c.Paylines[static_cast<std::size_t>(line - 1)]->GetComponent<engine::Sprite>();
      if (sprite->Tint.a > 0.0f) lit.insert(line);
    }
    texts.insert(LabelText("WinText"));
    if (!c.ReelsSpinning && landed[0] < 0) landed = {c.Reel1, c.Reel2, c.Reel3};
    if (c.Replaying()) {
      EXPECT_TRUE(Shown("ReplayBanner"));
    }
    EXPECT_EQ(Vars().Tickets, kStart);
  });

  EXPECT_EQ(landed, stops);
  std::set<int> paying;
  for (int line = 1; line <= kLineCount; ++line) {
    const LineOutcome& result = outcome[static_cast<std::size_t>(line - 1)];
    if (result.Result == LineResult::Win && result.Amount >= 1) {
      paying.insert(line);
      EXPECT_TRUE(texts.count(engine::Format("Line {0} Wins {1:N0}", {line, result.Amount})))
          << "line " << line;
    }
  }
  EXPECT_EQ(lit, paying);
  EXPECT_TRUE(texts.count(engine::Format("Total Win: {0:N0}", {TotalOf(outcome)})));
  EXPECT_EQ(Now(), before);
  EXPECT_FALSE(Shown("ReplayBanner"));
  EXPECT_EQ(PlaysSince(heard, "reel_stop"), 3) << "the reels' own sounds play";
  for (const char* fanfare : {"line_win", "multi_line_win", "bigwin_big", "voice_yeehaw",
                              "voice_giddyup", "voice_howdy"}) {
    EXPECT_EQ(PlaysSince(heard, fanfare), 0) << fanfare;
  }

  // The next real spin is the one it would have been: the same scripted draws are all taken.
  ScriptSpin(0, 3, 5, 7);
  PressSpin();
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_EQ(Random().Remaining(), 0u);
  EXPECT_EQ((std::array<int32_t, 3>{c.Reel1, c.Reel2, c.Reel3}), (std::array<int32_t, 3>{3, 5, 7}));
}

TEST_F(History, AReplayOfAMiniGameSpinOpensTheChestsInTheRecordedOrder) {
  SaveState(kStart, kBet);
  GameController& c = Load();
  MiniGame& mini = *c.Minigame;
  SpinHistoryEntry row = Row(kChestStops, kBet, 900);
  row.Chests.assign(mini.ButtonSelect.size(), 100);
  row.Chests[3] = 400;
  row.Chests[0] = 250;
  row.Picks = {3, 0, 4};
  Keep(row);
  Vars().Save();
  game.RunSeconds(1.5);  // the start-up's count of the balance ends, and saves
  const std::string before = Now();
  const std::size_t heard = game.Fakes().Audio.History.size();

  ReplayNewest();
  std::vector<int32_t> opened;
  std::string won;
  WatchReplay([&] {
    for (std::size_t i = 0; i < mini.ButtonSelect.size(); ++i) {
      const bool counted =
          std::find(opened.begin(), opened.end(), static_cast<int32_t>(i)) != opened.end();
      if (mini.ChestsOpened[i] && !counted && opened.size() < 3) {
        opened.push_back(static_cast<int32_t>(i));
      }
    }
    if (mini.Owner().ActiveSelf()) won = LabelText("Line2");
  });
  EXPECT_EQ(opened, (std::vector<int32_t>{3, 0, 4}));
  EXPECT_EQ(won, "Won: 750");
  EXPECT_FALSE(mini.Owner().ActiveSelf());
  EXPECT_TRUE(Shown("PayTableAmounts"));
  EXPECT_EQ(Now(), before);
  for (const char* sound :
       {"minigame_music", "minigame_end", "chest_open", "voice_eureka", "voice_yippee"}) {
    EXPECT_EQ(PlaysSince(heard, sound), 0) << sound;
  }
}

// Closing the application, or leaving the scene, in any moment of a replay: nothing is settled,
// credited or drawn for it, and the file holds what it held.
TEST_F(History, ClosingOrLeavingDuringAReplayWritesNothing) {
  struct Case {
    const char* moment;
    double after;  // seconds into the replay
    bool quit;     // the application closes; else the scene is left
  };
  for (const Case& moment : {Case{"reels moving", 0.4, true}, Case{"reels moving", 0.4, false},
                             Case{"lines shown", 2.2, true}, Case{"mini game", 3.5, true},
                             Case{"mini game", 5.0, false}}) {
    SCOPED_TRACE(std::string(moment.moment) + (moment.quit ? ", closing" : ", leaving"));
    SaveState(kStart, kBet);
    Load();
    SpinHistoryEntry row =
        Row(moment.after > 3.0 ? kChestStops : std::array<int32_t, 3>{9, 9, 9}, kBet, 123);
    if (moment.after > 3.0) {
      row.Chests.assign(game.Controller().Minigame->ButtonSelect.size(), 100);
      row.Picks = {0, 1, 2};
    }
    Keep(row);
    Vars().Save();
    const auto& store = game.Fakes().Store;
    const auto rows = store.History();
    const std::size_t draws = Random().Draws.size();
    ReplayNewest();
    game.RunSeconds(moment.after);
    ASSERT_TRUE(game.Controller().Replaying());
    if (moment.quit) {
      game.GetWorld().ApplicationQuit();
    } else {
      game.GetWorld().LoadScene(kTitleSceneName);
      game.RunFrames(1);
    }
    EXPECT_EQ(store.CommittedInt("Tickets"), kStart);
    EXPECT_EQ(store.CommittedString("SpinUnderWay").value_or(""), "");
    EXPECT_EQ(store.History(), rows);
    EXPECT_EQ(Random().Draws.size(), draws);
    EXPECT_EQ(Vars().Tickets, kStart);
  }
}

}  // namespace
}  // namespace game
