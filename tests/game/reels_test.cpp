// Stop draws and reel drawing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/format.h"
#include "game_fixture.h"
#include "slot/rules/reel_model.h"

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

}  // namespace
}  // namespace game
