// GameController: a spin that survives a kill.
//
// The record (GlobalVars::SpinUnderWay) is one line of words:
//   spin R1 R2 R3 W0 W1 W2 W3 [stops A B C]   charged, its outcome not yet paid: the reels'
//                                              positions before the press, the draw generator's
//                                              state before the press's draws, and the stops a
//                                              script chose for it
//   chests                                     its win paid, its mini game still owed
//   minigame A/O ...                           the mini game under way: each chest's amount and
//                                              whether it is open (mini_game.h)
// Started from "spin", the press is played again without its charge from that state, so the
// draws it and the cycle make are the very draws of the spin cut short; SettleNow then stops the
// reels where the cycle would, credits the win and finishes the mini game with random picks.
// "chests" begins the mini game and settles it at once; "minigame" takes the game up again as it
// was and settles it, the chests still closed picked at random. A record that cannot be read (a
// file edited by hand, a source of draws with no state) is said in one line and dropped: nothing is
// paid that the rules have not decided.
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bonus/mini_game.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "rules/reel_model.h"
#include "screens/message_box.h"
#include "slot/game_controller.h"
#include "slot/spin_row.h"
#include "state/global_vars.h"

namespace game {
namespace {

struct SpinRecord {
  std::array<int32_t, 3> Positions{};
  std::string GeneratorState;
  std::optional<std::array<int32_t, 3>> Stops;
};

std::optional<int32_t> Position(const std::string& word) {
  int32_t value = -1;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc{} || stop != end || value < 0 || value >= kReelPositions) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::array<int32_t, 3>> Positions(const std::vector<std::string>& words,
                                                std::size_t first) {
  if (words.size() < first + 3) return std::nullopt;
  std::array<int32_t, 3> positions{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int32_t> position = Position(words[first + i]);
    if (!position) return std::nullopt;
    positions[i] = *position;
  }
  return positions;
}

std::optional<SpinRecord> ReadSpinRecord(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  if ((words.size() != 8 && words.size() != 12) || words[0] != "spin") return std::nullopt;
  SpinRecord record;
  const std::optional<std::array<int32_t, 3>> positions = Positions(words, 1);
  if (!positions) return std::nullopt;
  record.Positions = *positions;
  record.GeneratorState = words[4] + " " + words[5] + " " + words[6] + " " + words[7];
  if (words.size() == 12) {
    if (words[8] != "stops") return std::nullopt;
    record.Stops = Positions(words, 9);
    if (!record.Stops) return std::nullopt;
  }
  return record;
}

}  // namespace

void GameController::RecordSpinUnderWay() {
  GlobalVars& vars = GlobalVars::Get();
  const std::optional<std::string> state = GetWorld().Random().SavedState();
  if (!state) {
    vars.SpinUnderWay.clear();  // a source of draws with no state: nothing to play again
    return;
  }
  std::string record = "spin " + std::to_string(Reel1) + " " + std::to_string(Reel2) + " " +
                       std::to_string(Reel3) + " " + *state;
  if (next_stops_) {
    record += " stops " + std::to_string((*next_stops_)[0]) + " " +
              std::to_string((*next_stops_)[1]) + " " + std::to_string((*next_stops_)[2]);
  }
  vars.SpinUnderWay = record;
}

bool GameController::ResumeMiniGame(MiniGame& mini_game, std::string_view record) {
  StoredBet = GlobalVars::Get().Bet;
  const Ref<GameController> self(this);
  return mini_game.Resume(record, [self](int32_t win) {
    if (self) self->DONE_Minigame(win);
  });
}

void GameController::FinishInterruptedSpin() {
  GlobalVars& vars = GlobalVars::Get();
  engine::World& world = GetWorld();
  const std::string record = vars.SpinUnderWay;
  const int64_t before = ExactTickets();
  MiniGame* mini_game = Minigame.get();
  if (record == "chests") {
    BeginMiniGame(false);
    if (mini_game != nullptr && mini_game->IsRunning()) mini_game->SettleNow();
  } else if (record.starts_with("minigame") && mini_game != nullptr &&
             ResumeMiniGame(*mini_game, record)) {
    mini_game->SettleNow();
  } else if (const std::optional<SpinRecord> spin = ReadSpinRecord(record);
             spin && world.Random().RestoreState(spin->GeneratorState)) {
    Reel1 = spin->Positions[0];
    Reel2 = spin->Positions[1];
    Reel3 = spin->Positions[2];
    UpdateReel(1, Reel1);
    UpdateReel(4, Reel2);
    UpdateReel(7, Reel3);
    next_stops_ = spin->Stops;
    // A save from before the history keeps no row of the spin: this one has its times.
    if (!vars.SpinUnderWayRow) BeginSpinRow(world, vars.Bet);
    StartSpin();
    SettleNow();
  } else {
    world.Log().Log("the record of a spin under way could not be read, and was dropped: \"" +
                    record.substr(0, 60) + "\"");
  }
  // Settling cleared the record in the save of its credit; one still standing (a record that
  // could not be read, a panel without its mini game) goes now.
  if (!vars.SpinUnderWay.empty()) {
    vars.SpinUnderWay.clear();
    // A spin paid, its mini game not to be had (a panel without one), is written as it was paid;
    // a record that could not be read paid nothing, so nothing is written.
    if (record == "chests" || record.starts_with("minigame")) {
      SettleSpinRow(ExactTickets());
    } else {
      vars.SpinUnderWayRow.reset();
    }
    vars.Save();
  }
  // What is owed is paid; what would only have been shown goes (a mini game's celebration).
  StopPresentation();
  ClearPreviousPresentation();
  if (auto* window = BigWinWindow.get()) window->SetActive(false);
  const int64_t won = ExactTickets() - before;
  world.Log().Log("the last spin, cut short, was finished: it won " + std::to_string(won));
  if (MBTemplate != nullptr) {
    MessageBox::MakeUnder(world, *MBTemplate, Holder.get())
        .Open(
            "Welcome Back", engine::Format("Your last spin was finished: you won {0:N0}.", {won}),
            [](int32_t) {}, "OK", "");
  }
  NextSpin();
}

}  // namespace game
