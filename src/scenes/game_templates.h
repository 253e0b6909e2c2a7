// The templates of the game scene: one reel cell per symbol code, the confetti burst and the
// smoke puff of an opening chest. Each returns a template that lives for the whole program.
#pragma once

#include <span>
#include <string_view>

#include "engine/math.h"
#include "engine/template.h"

namespace game {

// Indexed by symbol code, 0 to 21. Codes without a picture (blank and the unused 2 to 6) make
// an empty cell.
std::span<const engine::Template> SymbolTemplates();
const engine::Template& ConfettiTemplate();
const engine::Template& SmokeTemplate();

// The picture of a symbol code, empty for codes that show nothing.
std::string_view SymbolPicture(int code);

// The colour of line 1 to 5, wherever the game draws the line or its numbered marker.
engine::Color PaylineColor(int line);

}  // namespace game
