// The history panel's template, made by the game scene's history button.
//
// The panel is made as a child of the dialogs' holder at the screen centre; positions are design
// units from that centre, y up. Its root carries the HistoryPanel, the panel fader of its fades,
// the audio player of its clicks and a whole-screen input blocker. Objects: the close button
// "ButtonHistoryClose", the arrows "HistoryScrollUp" and "HistoryScrollDown", the list
// "HistoryList" (clipped, and the scroller of drags and the wheel) with its row slots
// "HistoryRow1" (the topmost) to "HistoryRow6", the labels "HistoryEmpty" and "HistoryCount".
#pragma once

#include "engine/template.h"

namespace game {

const engine::Template& HistoryTemplate();

}  // namespace game
