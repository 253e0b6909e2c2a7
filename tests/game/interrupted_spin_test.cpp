// A spin cut short by a kill is finished by the next start: the game is killed (its committed
// save taken as the file, the world dropped) at every moment of a seeded spin, from the press to
// the hand-off, and a new start on that file ends on the very balance the spin left when it
// played through. The same holds for a spin whose stops a script chose, and a mini game owed is
// finished with random picks, paid once. Either way the spin's history row is written once: by
// the game killed, or by the next start, as the spin played through wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bonus/mini_game.h"
#include "game_fixture.h"
#include "screens/message_box.h"
#include "state/global_vars.h"
#include "state/scene_names.h"
#include "state/spin_history.h"

namespace game {
namespace {

constexpr uint64_t kOtherSeed = 0xD1CE;  // the next start's own draws, which must not matter

// What a file holds: every key the game saves, as the last commit left it, and the history's rows
// (which the next start's store does not take over: the rows it writes are its own).
struct SavedFile {
  std::vector<std::pair<std::string, int32_t>> Ints;
  std::vector<std::pair<std::string, std::string>> Texts;
  std::vector<std::optional<SpinHistoryEntry>> Rows;
};

SavedFile FileOf(const engine::MemoryStore& store) {
  SavedFile file;
  for (const char* key : {"Bet", "Tickets", "Music", "Sound", "FirstTime", "QuickSpin"}) {
    if (const std::optional<int32_t> value = store.CommittedInt(key))
      file.Ints.emplace_back(key, *value);
  }
  for (const char* key : {"NextBonus", "SpinUnderWay", "SpinUnderWayRow"}) {
    if (const std::optional<std::string> value = store.CommittedString(key)) {
      file.Texts.emplace_back(key, *value);
    }
  }
  file.Rows = ReadSpinHistory(store);
  return file;
}

void PutFile(engine::MemoryStore& store, const SavedFile& file) {
  for (const auto& [key, value] : file.Ints) store.PutFound(key, int64_t{value});
  for (const auto& [key, value] : file.Texts) store.PutFound(key, value);
}

// A spin from a fresh save with this seed (and these stops, when given): the game killed
// `frames` frames after the press (never, for none), or played through to the hand-off.
struct Spin {
  uint64_t Seed = 1;
  std::optional<std::array<int32_t, 3>> Stops;
};

struct Outcome {
  SavedFile File;       // what the save held when the game ended
  int64_t Balance = 0;  // the exact balance then
  bool Settled = false;
};

Outcome PlaySpin(const Spin& spin, std::optional<int> kill_after_frames) {
  auto game = std::make_unique<HeadlessGame>();
  game->Fakes().Ads.Ready = false;
  game->Fakes().Random.Reseed(spin.Seed);
  GameController& c = game->LoadGame();
  if (spin.Stops) c.SetNextStops((*spin.Stops)[0], (*spin.Stops)[1], (*spin.Stops)[2]);
  EXPECT_TRUE(game->Click("ButtonSpin", 0.0));
  Outcome outcome;
  for (int frame = 0; !kill_after_frames || frame < *kill_after_frames; ++frame) {
    if (SpinHasSettled(game->GetWorld(), c)) {
      outcome.Settled = true;
      break;
    }
    if (frame > 60 * 60) break;
    PickNextChest(game->GetWorld(), c);
    game->RunFrames(1);
  }
  if (outcome.Settled) game->RunSeconds(2.0);  // the last count ends and saves
  outcome.File = FileOf(game->Fakes().Store);
  outcome.Balance = c.ExactTickets();
  return outcome;  // the world goes without a close: a kill runs no teardown of the game's
}

// The next start on a file: the game scene opened, a second for the spin to be finished.
struct NextStart {
  int64_t Balance = 0;
  SavedFile File;
  std::string Said;
  bool ControlsBack = false;
};

NextStart StartOn(const SavedFile& file) {
  HeadlessGame game;
  game.Fakes().Ads.Ready = false;
  game.Fakes().Random.Reseed(kOtherSeed);
  PutFile(game.Fakes().Store, file);
  GameController& c = game.LoadGame();
  game.RunSeconds(2.0);
  NextStart next;
  next.Balance = c.ExactTickets();
  next.File = FileOf(game.Fakes().Store);
  for (const std::string& line : game.Fakes().Log.Lines) next.Said += line + "\n";
  next.ControlsBack = SpinHasSettled(game.GetWorld(), c);
  return next;
}

std::optional<int32_t> Int(const SavedFile& file, std::string_view key) {
  for (const auto& [name, value] : file.Ints) {
    if (name == key) return value;
  }
  return std::nullopt;
}

std::string Text(const SavedFile& file, std::string_view key) {
  for (const auto& [name, value] : file.Texts) {
    if (name == key) return value;
  }
  return {};
}

// The one row the killed game and the next start wrote between them.
std::optional<SpinHistoryEntry> TheRow(const SavedFile& killed, const SavedFile& next) {
  EXPECT_EQ(killed.Rows.size() + next.Rows.size(), 1u) << "one row, written once";
  const SavedFile& written = killed.Rows.empty() ? next : killed;
  return written.Rows.empty() ? std::nullopt : written.Rows.front();
}

// The balance the spin left played through.
int64_t ExpectEveryKillFinishedAsPlayed(const Spin& spin) {
  const Outcome played = PlaySpin(spin, std::nullopt);
  EXPECT_TRUE(played.Settled);
  EXPECT_EQ(Text(played.File, "SpinUnderWay"), "") << "a spin played through leaves no record";
  EXPECT_EQ(played.File.Rows.size(), 1u);
  int kills = 0;
  // Every 50 ms of game time, from the press to the hand-off.
  for (int frames = 0; frames < 60 * 20; frames += 3) {
    const Outcome killed = PlaySpin(spin, frames);
    if (killed.Settled) break;
    SCOPED_TRACE("killed " + std::to_string(frames) + " frames after the press");
    ++kills;
    EXPECT_TRUE(Int(killed.File, "Tickets"));
    const NextStart next = StartOn(killed.File);
    EXPECT_EQ(next.Balance, played.Balance) << next.Said;
    EXPECT_EQ(Int(next.File, "Tickets"), played.Balance) << "finished, and saved";
    EXPECT_EQ(Text(next.File, "SpinUnderWay"), "");
    EXPECT_TRUE(next.ControlsBack);
    if (!played.File.Rows.empty()) {
      EXPECT_EQ(TheRow(killed.File, next.File), played.File.Rows.front()) << "as played through";
    }
    if (!Text(killed.File, "SpinUnderWay").empty()) {
      EXPECT_NE(next.Said.find("the last spin, cut short, was finished"), std::string::npos);
    }
  }
  EXPECT_GT(kills, 10) << "the spin lasts longer than half a second";
  return played.Balance;
}

TEST(InterruptedSpinTest, AKilledSpinIsFinishedOnTheSameBalanceAsPlayedThrough) {
  // Seeds whose first spin loses, and whose first spin wins.
  const int64_t charged = 50000 - 5 * GlobalVars::kInitialBet;
  int losses = 0;
  int wins = 0;
  for (const uint64_t seed : {1u, 2u, 3u, 5u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int64_t balance = ExpectEveryKillFinishedAsPlayed({.Seed = seed});
    losses += balance == charged ? 1 : 0;
    wins += balance > charged ? 1 : 0;
  }
  EXPECT_GT(losses, 0);
  EXPECT_GT(wins, 0);
}

TEST(InterruptedSpinTest, ScriptedStopsAreFinishedWhereTheScriptPutThem) {
  ExpectEveryKillFinishedAsPlayed({.Seed = 4, .Stops = std::array<int32_t, 3>{9, 9, 9}});
}

// Whether `paid` is the opened chests of a mini game's record and as many of its closed ones as
// picks were left: the chests it held, the picks it had made kept.
bool PaidAsTheChestsHeld(const std::string& record, int64_t paid) {
  std::istringstream in(record);
  std::string word;
  in >> word;
  std::vector<int64_t> closed;
  int opened = 0;
  while (in >> word) {
    const int64_t amount = std::stoll(word.substr(0, word.find('/')));
    if (word.back() == '1') {
      paid -= amount;
      ++opened;
    } else {
      closed.push_back(amount);
    }
  }
  // Any `left` of the closed chests, by every subset of that size.
  const int left = 3 - opened;
  for (unsigned mask = 0; mask < (1u << closed.size()); ++mask) {
    if (std::popcount(mask) != left) continue;
    int64_t sum = 0;
    for (std::size_t i = 0; i < closed.size(); ++i) sum += (mask >> i) & 1u ? closed[i] : 0;
    if (sum == paid) return true;
  }
  return false;
}

// The chests a mini game's record has open, in their order on the panel.
std::vector<int32_t> OpenedChests(const std::string& record) {
  std::istringstream in(record);
  std::string word;
  in >> word;
  std::vector<int32_t> opened;
  for (int32_t chest = 0; in >> word; ++chest) {
    if (word.back() == '1') opened.push_back(chest);
  }
  return opened;
}

// A chest on line 1: the mini game is owed once the spin has paid. Cut short anywhere, the next
// start pays the spin once and finishes the mini game with random picks; one cut short while it
// ran keeps its chests and the picks made.
TEST(InterruptedSpinTest, AnOwedMiniGameIsFinishedAndPaidOnce) {
  const Spin spin{.Seed = 6, .Stops = std::array<int32_t, 3>{8, 8, 0}};
  const Outcome played = PlaySpin(spin, std::nullopt);
  ASSERT_TRUE(played.Settled);
  const int32_t charge = 5 * GlobalVars::kInitialBet;
  int under_way = 0;
  for (int frames = 0; frames < 60 * 30; frames += 15) {
    const Outcome killed = PlaySpin(spin, frames);
    if (killed.Settled) break;
    SCOPED_TRACE("killed " + std::to_string(frames) + " frames after the press");
    const NextStart next = StartOn(killed.File);
    EXPECT_EQ(Text(next.File, "SpinUnderWay"), "");
    EXPECT_TRUE(next.ControlsBack);
    // The mini game pays three chests of at least 25 times the bet each.
    EXPECT_GE(next.Balance, 50000 - charge + 3 * 25 * GlobalVars::kInitialBet) << next.Said;
    EXPECT_LE(next.Balance, played.Balance + 3 * 370 * GlobalVars::kInitialBet) << next.Said;
    const std::optional<SpinHistoryEntry> row = TheRow(killed.File, next.File);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Credited, next.Balance - (50000 - charge));
    EXPECT_EQ(row->BalanceAfter, next.Balance);
    EXPECT_EQ(row->Chests.size(), 5u);
    EXPECT_EQ(row->Picks.size(), 3u);
    const std::string record = Text(killed.File, "SpinUnderWay");
    if (record.starts_with("minigame")) {
      ++under_way;
      EXPECT_TRUE(PaidAsTheChestsHeld(record, next.Balance - *Int(killed.File, "Tickets")))
          << record << " paid " << next.Balance - *Int(killed.File, "Tickets");
      // The picks made (from the left) come first in the row, then settling's.
      const std::vector<int32_t> made = OpenedChests(record);
      ASSERT_LE(made.size(), row->Picks.size());
      EXPECT_TRUE(std::equal(made.begin(), made.end(), row->Picks.begin())) << record;
    }
  }
  EXPECT_GT(under_way, 2) << "kills in the mini game itself";
}

// The file a game leaves killed after its player picked these chests of the mini game.
SavedFile KilledAfterPicks(std::initializer_list<const char*> chests) {
  HeadlessGame game;
  game.Fakes().Ads.Ready = false;
  game.Fakes().Random.Reseed(6);
  GameController& c = game.LoadGame();
  c.SetNextStops(8, 8, 0);  // the chest on line 1
  EXPECT_TRUE(game.Click("ButtonSpin", 0.0));
  for (int frame = 0; frame < 60 * 30 && !(c.Minigame->IsRunning() && c.Minigame->CanOpenChests);
       ++frame) {
    game.RunFrames(1);
  }
  for (const char* chest : chests) {
    EXPECT_TRUE(c.Minigame->CanOpenChests);
    EXPECT_TRUE(game.Click(chest));
    game.RunSeconds(1.5);
  }
  return FileOf(game.Fakes().Store);
}

// The picks a player made before a kill keep their order in the spin's row, whatever the order
// of the chests on the panel; settling's picks follow.
TEST(InterruptedSpinTest, TheRowKeepsThePicksMadeBeforeAKillInTheirOrder) {
  const SavedFile killed = KilledAfterPicks({"Chest3", "Chest1"});
  ASSERT_TRUE(Text(killed, "SpinUnderWay").starts_with("minigame"));
  const NextStart next = StartOn(killed);
  const std::optional<SpinHistoryEntry> row = TheRow(killed, next.File);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->Picks.size(), 3u);
  EXPECT_EQ(row->Picks[0], 3);
  EXPECT_EQ(row->Picks[1], 1);
}

// Started as the application starts, on the splash: a spin under way takes the player straight
// to the machine, where it is finished.
TEST(InterruptedSpinTest, TheSplashGoesStraightToTheMachineToFinishIt) {
  const Spin spin{.Seed = 4, .Stops = std::array<int32_t, 3>{9, 9, 9}};
  const Outcome played = PlaySpin(spin, std::nullopt);
  const Outcome killed = PlaySpin(spin, 30);
  ASSERT_FALSE(Text(killed.File, "SpinUnderWay").empty());
  HeadlessGame game;
  PutFile(game.Fakes().Store, killed.File);
  game.Open();
  game.RunSeconds(2.0);
  EXPECT_EQ(game.GetWorld().ActiveScene(), kGameSceneName);
  EXPECT_EQ(game.Fakes().Store.CommittedInt("Tickets"), played.Balance);
}

// A record nobody wrote (a file edited by hand) pays nothing and is dropped with a line.
TEST(InterruptedSpinTest, ARecordThatCannotBeReadPaysNothing) {
  for (const char* record : {"spin 1 2", "spin 1 2 99 0 0 0 0", "spin x y z a b c d", "wibble"}) {
    SCOPED_TRACE(record);
    SavedFile file;
    file.Ints = {{"Tickets", 1234}};
    file.Texts = {{"SpinUnderWay", record}};
    const NextStart next = StartOn(file);
    EXPECT_EQ(next.Balance, 1234);
    EXPECT_EQ(Text(next.File, "SpinUnderWay"), "");
    EXPECT_NE(next.Said.find("could not be read"), std::string::npos) << next.Said;
    EXPECT_TRUE(next.ControlsBack);
  }
}

}  // namespace
}  // namespace game
