// The message box's template: the dialog's layout, looks and wiring.
//
// The dialog is made as a child of a holder at the screen centre and sits at local (0, 0); all
// positions are design units relative to that centre, y up. The root carries the MessageBox,
// the panel fader that both fades drive (transparent until Open), the audio player of the
// click and a whole-screen input blocker, so nothing beneath the dialog takes touches while it
// is on screen.
#pragma once

#include "engine/template.h"

namespace game {

const engine::Template& MessageBoxTemplate();

}  // namespace game
