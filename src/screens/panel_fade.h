// The fade our own pages and panels open and close with, on the PanelFader of the panel's
// object: in from nothing, and out from wherever the fade in stands (a close in its first
// moments does not flash the panel), the panel's object destroyed at its end. The tweens name
// the component as their owner, so none outlives it; each panel gives keys of its own, so its
// fades never stop a dialog's or the machine's.
#pragma once

#include <string_view>

#include "engine/object.h"

namespace game {

struct PanelFadeKeys {
  std::string_view In;
  std::string_view Out;
};

void FadePanelIn(engine::Component& panel, PanelFadeKeys keys, float seconds);
void FadePanelOutAndDestroy(engine::Component& panel, PanelFadeKeys keys, float seconds);

}  // namespace game
