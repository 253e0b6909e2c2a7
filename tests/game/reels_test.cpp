// Stop draws and reel drawing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/widgets.h"
#include "game_fixture.h"
#include "rules/reel_model.h"

namespace game {
namespace {

using engine::ScriptedRandom;

TEST(ReelStops, ScriptedDrawsFollowTheNudgeRules) {
  ReelStrip wheel = kStripA;
  wheel[3] = SymbolCodes::REEL_PRIZEWHEEL;  // position 6
  struct Case {
    int reel;
    const ReelStrip* strip;
    std::vector<int32_t> draws;
    int stop;
  };
  const std::vector<Case> cases = {
      {3, &kStripB, {0, 50}, 1},  // the mini-game symbol moves below the centre row ...
      {3, &kStripB, {0, 51}, 0},  // ... in 51 draws of 100
      {3, &kStripB, {2}, 2},      // any other symbol stays, with no second draw
      {3, &kStripB, {7}, 7},      // odd positions are never moved
      {1, &kStripB, {0}, 0},      // reels 1 and 2 are never moved
      {2, &kStripB, {0}, 0},     {3, &wheel, {6, 0}, 6},  // the prize wheel moves in 2 draws of 3
      {3, &wheel, {6, 1}, 7},    {3, &wheel, {6, 2}, 7},
  };
  for (const Case& c : cases) {
    ScriptedRandom random;
    for (int32_t draw : c.draws) random.Push(draw);
    EXPECT_EQ(DrawReelStop(random, c.reel, *c.strip), c.stop) << "reel " << c.reel;
    EXPECT_EQ(random.Draws.size(), c.draws.size());
    EXPECT_EQ(random.Draws[0], (ScriptedRandom::Draw{0, 25, c.draws[0]}));  // 25 never drawn
  }
}

// Chi-square over a fixed seed: a correct draw passes with overwhelming odds (the bound is far
// beyond the 1e-6 tail of 24 degrees of freedom, about 68).
TEST(ReelStops, DistributionMatchesTheNudgedOdds) {
  constexpr int kDraws = 250000;
  for (int reel = 1; reel <= 3; ++reel) {
    engine::SeededRandom random(20261223 + static_cast<uint64_t>(reel));
    std::array<int, kReelPositions> counts{};
    for (int i = 0; i < kDraws; ++i)
      ++counts[static_cast<std::size_t>(DrawReelStop(random, reel, kStripB))];
    EXPECT_EQ(counts[25], 0) << "reel " << reel;
    double chi_square = 0.0;
    for (int position = 0; position < 25; ++position) {
      double odds = 1.0 / 25.0;
      if (reel == 3 && position == 0) odds = 49.0 / 2500.0;
      if (reel == 3 && position == 1) odds = 151.0 / 2500.0;
      const double expected = odds * kDraws;
      const double diff = counts[static_cast<std::size_t>(position)] - expected;
      chi_square += diff * diff / expected;
    }
    EXPECT_LT(chi_square, 80.0) << "reel " << reel;
  }
}

class ReelDrawing : public fixture::GameTest {
 protected:
  // The symbol code shown by each cell of a reel, lower to upper, read from the cell names.
  std::array<std::string, 3> Names(int base_slot) {
    std::array<std::string, 3> names;
    for (int i = 0; i < 3; ++i) {
      names[static_cast<std::size_t>(i)] =
          controller->ReelSpots[static_cast<std::size_t>(base_slot + i)]->Name();
    }
    return names;
  }
  std::array<float, 3> Heights(int base_slot) {
    std::array<float, 3> heights{};
    for (int i = 0; i < 3; ++i) {
      heights[static_cast<std::size_t>(i)] =
          controller->ReelSpots[static_cast<std::size_t>(base_slot + i)]->WorldPosition().y;
    }
    return heights;
  }
  static std::string Symbol(int code) { return engine::Format("Symbol{0}", {code}); }

  GameController* controller = &Load();
};

TEST_F(ReelDrawing, PositionsChooseTheCellsAndTheirHeights) {
  struct Case {
    int position;
    std::array<int, 3> codes;  // lower, middle, upper cell
    std::array<float, 3> y;
  };
  // Strip A: 10, 9, 12, 8, 7, 13, 10, 8, 14, 10, 12, 9, 8.
  const std::vector<Case> cases = {
      {0, {8, 10, 9}, {235, 325, 415}},   // index 0 on the centre row
      {1, {8, 10, 9}, {190, 280, 370}},   // gap in the centre, index 0 below, 1 above
      {24, {9, 8, 10}, {235, 325, 415}},  // index 12 in the centre, index 0 above
      {25, {9, 8, 10}, {190, 280, 370}},  // gap between index 12 and 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "position " << c.position);
    controller->UpdateReel(1, c.position);
    EXPECT_EQ(Names(1), (std::array<std::string, 3>{Symbol(c.codes[0]), Symbol(c.codes[1]),
                                                    Symbol(c.codes[2])}));
    EXPECT_EQ(Heights(1), c.y);
    for (int slot = 1; slot <= 3; ++slot) {
      const auto* cell = controller->ReelSpots[static_cast<std::size_t>(slot)].get();
      EXPECT_EQ(cell->WorldPosition().x, 60.0f);
      EXPECT_EQ(cell->LocalScale(), (engine::Vec2{0.5f, 0.5f}));
      EXPECT_EQ(cell->Parent(), controller->ReelsHolder.get());
    }
  }
}

TEST_F(ReelDrawing, ASpinningReelIsLiftedByTheSmoothSpinOffset) {
  controller->SmoothSpin = 32;
  controller->ReelSpinning2 = true;
  controller->UpdateReel(4, 6);
  EXPECT_EQ(Heights(4), (std::array<float, 3>{267, 357, 447}));
  controller->ReelSpinning2 = false;  // at rest the offset is ignored
  controller->UpdateReel(4, 7);
  EXPECT_EQ(Heights(4), (std::array<float, 3>{190, 280, 370}));
  EXPECT_EQ(controller->ReelSpots[4]->WorldPosition().x, 169.0f);
  controller->UpdateReel(7, 7);
  EXPECT_EQ(controller->ReelSpots[7]->WorldPosition().x, 277.0f);
}

TEST_F(ReelDrawing, EveryRedrawReplacesTheCellsAndLeavesOtherSlotsEmpty) {
  controller->UpdateReel(7, 10);
  const std::array<engine::Ref<engine::GameObject>, 3> before = {
      controller->ReelSpots[7], controller->ReelSpots[8], controller->ReelSpots[9]};
  const std::size_t live = game.GetWorld().LiveObjectCount();
  controller->UpdateReel(7, 10);
  for (const auto& old : before) EXPECT_FALSE(old) << "an old cell survived the redraw";
  EXPECT_EQ(Names(7), (std::array<std::string, 3>{Symbol(7), Symbol(13), Symbol(10)}));
  game.RunFrames(1);
  EXPECT_EQ(game.GetWorld().LiveObjectCount(), live);
  EXPECT_FALSE(controller->ReelSpots[0]);
  for (std::size_t slot = 10; slot < 20; ++slot) EXPECT_FALSE(controller->ReelSpots[slot]);
}

// The glide: a spinning reel is drawn where its even motion has it at the frame's moment.
class SpinGlide : public fixture::GameTest {
 protected:
  static constexpr float kSymbolPitch = 90.0f;  // symbols stand 90 units apart on a strip
  static constexpr float kTurn = 13 * kSymbolPitch;
  static constexpr float kUnitsPerSecond = 45.0f / 0.04f;  // a position every two spin steps

  // The drawn height of the strip's first symbol, found through the middle cell, which shows
  // symbol Position / 2. Modulo a turn, following it follows every symbol across the redraws,
  // whichever cell objects show them.
  float StripHeight(int reel) {
    const GameController& c = game.Controller();
    const int position = reel == 1 ? c.Reel1 : reel == 2 ? c.Reel2 : c.Reel3;
    return Cell(reel, 1).DrawPosition().y - kSymbolPitch * static_cast<float>(position / 2);
  }
  engine::GameObject& Cell(int reel, int row) {
    return *game.Controller().ReelSpots[static_cast<std::size_t>(3 * reel - 2 + row)].get();
  }
  bool Spinning(int reel) {
    const GameController& c = game.Controller();
    return reel == 1 ? c.ReelSpinning1 : reel == 2 ? c.ReelSpinning2 : c.ReelSpinning3;
  }
  bool DrawnWhereItStands(int reel) {
    for (int row = 0; row < 3; ++row) {
      if (Cell(reel, row).DrawPosition() != Cell(reel, row).WorldPosition()) return false;
    }
    return true;
  }
  // No symbol off the drawn three reaches into the reel window: the one above the upper cell
  // and the one below the lower cell stay outside it.
  bool CoversTheWindow(int reel) {
    const engine::GameObject& holder = *game.Controller().ReelsHolder;
    const float half_window = 0.5f * holder.GetComponent<engine::ClipRect>()->Size.y;
    const engine::GameObject& upper = Cell(reel, 2);
    const float half_art =
        0.5f * upper.GetComponent<engine::Sprite>()->Size.y * upper.WorldScale().y;
    const float top = holder.WorldPosition().y + half_window;
    const float bottom = holder.WorldPosition().y - half_window;
    return upper.DrawPosition().y + kSymbolPitch - half_art >= top &&
           Cell(reel, 0).DrawPosition().y - kSymbolPitch + half_art <= bottom;
  }
};

TEST_F(SpinGlide, ASpinningReelMovesEvenlyAtAnyFrameRateAndStopsWithoutAJump) {
  GameController& c = Load(3, 5, 7);
  const std::array<int, 3> stops = FindStops(Loses);
  for (const double frame : {1.0 / 60.0, 1.0 / 144.0, 1.0 / 30.0, 0.02, 1.0 / 60.0}) {
    SCOPED_TRACE(::testing::Message() << "frames of " << frame << " s");
    const float advance = kUnitsPerSecond * static_cast<float>(frame);
    Script({3});
    c.SetNextStops(stops[0], stops[1], stops[2]);
    PressSpin();
    std::array<float, 3> last{};
    std::array<bool, 3> was_spinning{};
    for (int reel = 1; reel <= 3; ++reel) {
      last[static_cast<std::size_t>(reel - 1)] = StripHeight(reel);
      was_spinning[static_cast<std::size_t>(reel - 1)] = true;
    }
    for (int n = 1; c.ReelsSpinning && n < 2000; ++n) {
      game.RunFrames(1, frame);
      for (int reel = 1; reel <= 3; ++reel) {
        const auto index = static_cast<std::size_t>(reel - 1);
        const float height = StripHeight(reel);
        const float moved = std::remainder(height - last[index], kTurn);
        if (Spinning(reel)) {
          ASSERT_NEAR(moved, advance, 0.5f) << "frame " << n << ", reel " << reel;
          ASSERT_TRUE(CoversTheWindow(reel)) << "frame " << n << ", reel " << reel;
        } else {
          if (was_spinning[index]) {
            ASSERT_LE(std::abs(moved), advance + 0.5f) << "the stop of reel " << reel;
          }
          ASSERT_TRUE(DrawnWhereItStands(reel)) << "frame " << n << ", reel " << reel;
        }
        last[index] = height;
        was_spinning[index] = Spinning(reel);
      }
    }
    ASSERT_FALSE(c.ReelsSpinning);
    EXPECT_EQ((std::array<int, 3>{c.Reel1, c.Reel2, c.Reel3}), stops);
    ASSERT_TRUE(game.RunUntilSpinSettles());
    for (int reel = 1; reel <= 3; ++reel) EXPECT_TRUE(DrawnWhereItStands(reel));
  }
}

TEST_F(SpinGlide, ASpinSettledAtOnceMidGlideIsDrawnAtRest) {
  GameController& c = Load(3, 5, 7);
  ScriptSpin(0, 20, 20, 20);
  PressSpin();
  game.RunFrames(10);  // nine spin steps, and the frame a sixth of the way to the next
  ASSERT_TRUE(c.ReelSpinning3);
  ASSERT_FALSE(DrawnWhereItStands(3));
  game.GetWorld().ApplicationQuit();
  for (int reel = 1; reel <= 3; ++reel) EXPECT_TRUE(DrawnWhereItStands(reel)) << reel;
}

// Only the drawing glides: with a fixed seed, eight spins played at 60 frames a second make the
// same cells at the same places on every frame, the same draws, stops, wins and balance as the
// game did before its reels glided (the figures were taken from it).
TEST_F(SpinGlide, TheStepsStopsAndResultsOfASeededRunAreUnchanged) {
  GameController& c = Load(3, 5, 7);
  Random().Reseed(20261225);
  using Spin = std::array<int64_t, 6>;     // the three stops, the win, the balance, the frames
  uint64_t digest = 1469598103934665603u;  // FNV-1a over every frame's cells
  const auto mix = [&digest](int64_t value) {
    digest = (digest ^ static_cast<uint64_t>(value)) * 1099511628211u;
  };
  const auto at_64ths = [](float units) { return std::lround(units * 64.0f); };
  std::vector<Spin> spins;
  for (int spin = 0; spin < 8; ++spin) {
    Vars().Tickets = 50000;
    PressSpin();
    int frames = 0;
    do {
      PickNextChest(game.GetWorld(), c);
      game.RunFrames(1);
      ++frames;
      for (std::size_t slot = 1; slot <= 9; ++slot) {
        const engine::GameObject* cell = c.ReelSpots[slot].get();
        if (cell == nullptr) {
          mix(-1);
          continue;
        }
        for (const char letter : cell->Name()) mix(letter);
        mix(at_64ths(cell->LocalPosition().y));
        mix(at_64ths(cell->WorldPosition().x));
        mix(at_64ths(cell->WorldPosition().y));
      }
    } while (!SpinHasSettled(game.GetWorld(), c) && frames < 6000);
    spins.push_back({c.Reel1, c.Reel2, c.Reel3, c.TotalWin, c.ExactTickets(), frames});
  }
  const std::vector<Spin> before = {
      {3, 5, 14, 0, 49985, 122},    {18, 6, 24, 15, 50000, 508}, {22, 5, 1, 0, 49985, 194},
      {23, 21, 23, 12, 49997, 404}, {8, 12, 5, 6, 49991, 198},   {20, 8, 14, 24, 50000, 661},
      {0, 16, 5, 0, 49985, 162},    {5, 12, 5, 0, 49985, 203},
  };
  EXPECT_EQ(spins, before);
  EXPECT_EQ(digest, 0x5f49e259ce582e80u);
  EXPECT_EQ(Random().Draws.size(), 50u);
}

}  // namespace
}  // namespace game
