// The three looks of a box the player opens in a bonus game, a chest or a coffin: closed,
// opening (the lid lifting, a quarter second), open. The games say which look a box shows; the
// scene gives the three pictures, in that order. A box that is gone, or a look the scene gave no
// picture for, leaves what is shown as it is.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/object.h"

namespace game {

enum class BoxLook : std::size_t { Closed = 0, Opening = 1, Open = 2 };

// Shows `look` on the Image of `box` (null: nothing to show it on).
void ShowBoxLook(engine::GameObject* box, std::span<const std::string> pictures, BoxLook look);

}  // namespace game
