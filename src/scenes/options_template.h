// The options window's template, used by the options buttons of the title and of the game.
//
// The window is made with no parent and places itself at the screen centre; positions are
// design units relative to that centre, y up. Its root carries the OptionsWindow, the panel
// fader both fades drive (transparent until the fade-in starts), the audio player of the click
// and a whole-screen input blocker. Objects: the switches "Music" and "SoundEffects", the
// buttons "ButtonSave" and "ButtonMoreGames".
#pragma once

#include "engine/template.h"

namespace game {

const engine::Template& OptionsTemplate();

}  // namespace game
