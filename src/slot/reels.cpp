// GameController: stop draws and the drawing of a reel as three symbol cells.
//
// A redraw always replaces all three cells, even when they would show the same symbols; the
// World's slot map and component pool keep that cheap (nine cells every 20 ms while spinning).
//
// The spin steps draw a spinning reel in uneven hops: the lifted redraw's 32 units, then the 13
// left of the move's 45. Every frame the glide draws the cells of each spinning reel where the
// reel's even motion, one position per move, has them at the frame's moment, by a draw offset
// on each cell; the cells themselves stay where the steps put them. The motion meets the cells
// at every move, and a reel only stops on a move, so the stop shows no more than one frame's
// advance. A stopped reel's cells are drawn where they stand.
#include "engine/check.h"
#include "engine/world.h"
#include "rules/reel_model.h"
#include "slot/game_controller.h"

namespace game {
namespace {

// Cell heights: the lower, middle and upper cell of a reel at an odd position; an even
// position adds 45 (half a symbol step) so its middle cell sits on the centre row.
constexpr std::array<float, 3> kCellY = {190.0f, 280.0f, 370.0f};
constexpr float kEvenPositionLift = 45.0f;
constexpr engine::Vec2 kCellScale = {0.5f, 0.5f};

}  // namespace

GameController::ReelView GameController::ViewOf(int32_t reel) {
  switch (reel) {
    case 1:
      return {Reel1, ReelSpinning1, Order[0], 1, 60.0f};
    case 2:
      return {Reel2, ReelSpinning2, Order[1], 4, 169.0f};
    default:
      return {Reel3, ReelSpinning3, Order[2], 7, 277.0f};
  }
}

int32_t GameController::GetReelStop(int32_t reel) {
  return DrawReelStop(GetWorld().Random(), reel, Order[2]);
}

void GameController::UpdateReel(int32_t Bob, int32_t Reel) {
  engine::Check((Bob == 1 || Bob == 4 || Bob == 7) && Reel >= 0 && Reel < kReelPositions,
                "a reel is drawn from base slot 1, 4 or 7 at a position from 0 to 25");
  const ReelView view = ViewOf(Bob == 1 ? 1 : Bob == 4 ? 2 : 3);
  const int middle = Reel / 2;
  const std::array<int, 3> indices = {WrapStripIndex(middle - 1), middle,
                                      WrapStripIndex(middle + 1)};
  float lift = Reel % 2 == 0 ? kEvenPositionLift : 0.0f;
  if (view.Spinning) lift += static_cast<float>(SmoothSpin);

  engine::World& world = GetWorld();
  engine::GameObject* holder = ReelsHolder.get();
  engine::Check(holder != nullptr, "the game scene needs a reels holder");
  const engine::Vec2 origin = holder->WorldPosition();
  for (std::size_t cell = 0; cell < 3; ++cell) {
    const int32_t code = view.Strip[static_cast<std::size_t>(indices[cell])];
    auto& slot = ReelSpots[static_cast<std::size_t>(view.BaseSlot) + cell];
    if (auto* old = slot.get()) world.Destroy(*old);
    engine::Check(code >= 0 && static_cast<std::size_t>(code) < ReelSymbols.size() &&
                      ReelSymbols[static_cast<std::size_t>(code)] != nullptr,
                  "a reel strip holds a symbol the scene has no template for");
    engine::GameObject& made = world.Instantiate(*ReelSymbols[static_cast<std::size_t>(code)]);
    slot = made;
    made.SetParent(holder, true);
    made.SetLocalPosition({view.CellX - origin.x, kCellY[cell] + lift - origin.y});
    made.SetLocalScale(kCellScale);
  }
}

void GameController::GlideSpinningReels() {
  if (!ReelsSpinning) return;
  // The steps drew the spinning cells SmoothSpin above the reel's position; its motion has them
  // the move's progress of a position above it.
  const float glide = kEvenPositionLift * MoveProgress() - static_cast<float>(SmoothSpin);
  for (int32_t reel = 1; reel <= 3; ++reel) {
    const ReelView view = ViewOf(reel);
    const engine::Vec2 offset = {0.0f, view.Spinning ? glide : 0.0f};
    for (int32_t slot = view.BaseSlot; slot < view.BaseSlot + 3; ++slot) {
      if (auto* cell = ReelSpots[static_cast<std::size_t>(slot)].get()) cell->SetDrawOffset(offset);
    }
  }
}

void GameController::RedrawSpinningReels() {
  if (ReelSpinning1) UpdateReel(1, Reel1);
  if (ReelSpinning2) UpdateReel(4, Reel2);
  if (ReelSpinning3) UpdateReel(7, Reel3);
}

}  // namespace game
