// HeadlessGame: the game's scenes on a headless world, for tests, benchmarks and tools.
//
// It owns every fake (manual wall clock, scripted random with a fixed-seed fallback, memory
// store, recording audio, fake ads and platform), binds the process-wide state to them,
// and registers the scenes, as the app does. A test opens the application on a scene (through
// the splash, which loads the saved state and makes the rewarded-ad gateway), loads "Game",
// clicks objects by name through the real touch path (so blockers and greyed-out buttons count),
// runs frames or seconds of game time, and reads the controller's fields. Only one HeadlessGame may
// live at a time, since the saved state is process-wide.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/headless.h"
#include "rules/symbols.h"
#include "slot/game_controller.h"

namespace game {

// The spin has landed and its presentation is over: the controls are back with the player, or
// the game waits for the next automatic spin. Tools that play the game by themselves (the
// harness, the demo) wait for this.
bool SpinHasSettled(engine::World& world, const GameController& controller);

// While the mini game waits for a pick, taps the chest a player picking from the left opens
// next (the tap lands in the next frame) and returns true; does nothing at any other time. The
// demo, the benchmarks and the harness play the mini game with it.
bool PickNextChest(engine::World& world, const GameController& controller);

// Takes whatever bonus the game offers, as a player keen on tickets would: the OK button of the
// oldest open dialog (the daily bonus's "Collect", the offer's "Collect"), then the first coffin
// of a coffin game waiting for its pick. Taps land in the next frame; returns whether it tapped.
bool TakeOfferedBonus(engine::World& world, const GameController& controller);

class HeadlessGame {
 public:
  // `ads`, when given, is the world's ad service instead of the fake; `journal`, when given, hears
  // every change of the balance and every save (balance_journal.h). Both must outlive this.
  explicit HeadlessGame(engine::AdService* ads = nullptr, BalanceJournal* journal = nullptr);

  engine::World& GetWorld() { return headless_.GetWorld(); }
  engine::HeadlessServices& Fakes() { return headless_.Fakes(); }

  // Opens the application as the app does, on `scene` (the splash itself when empty), and runs
  // one frame, so the scene's start-up has run.
  void Open(std::string_view scene = {});
  // Opens on "Game"; returns its controller.
  GameController& LoadGame();
  // The controller of the loaded game scene; aborts if there is none.
  GameController& Controller();

  // Taps the centre of the named object and runs one frame (of `frame` seconds; 0 dispatches
  // the tap without moving time on). False when there is no such object or it is hidden.
  bool Click(std::string_view name, double frame = engine::HeadlessWorld::kFrame);
  void RunFrames(int count, double frame = engine::HeadlessWorld::kFrame) {
    headless_.RunFrames(count, frame);
  }
  void RunSeconds(double seconds) { headless_.RunSeconds(seconds); }

  // Puts other strips on the reels (after LoadGame) and redraws them where they stand.
  void SetStrips(const ReelStrip& reel1, const ReelStrip& reel2, const ReelStrip& reel3);
  // Places the reels and redraws them.
  void SetPositions(int reel1, int reel2, int reel3);

  // Runs frames until the controller hands the controls back or starts waiting for an
  // automatic spin, at most `max_seconds`. Returns whether it got there.
  bool RunUntilSpinSettles(double max_seconds = 10.0);
  // The same, picking the chests of a mini game on the way as a player would.
  bool PlayUntilSpinSettles(double max_seconds = 30.0);

 private:
  engine::HeadlessWorld headless_;
};

}  // namespace game
