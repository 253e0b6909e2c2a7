// HowToPlay: the page of the game's rules that a tap on the pay table opens over the machine.
//
// The page is made from a template, shows its drawings and texts as they were built, fades in,
// and closes by its close button (or Escape, which taps it): it fades out and destroys itself.
// The texts and the lines' drawings are the template's; this component owns only the opening,
// the fades and the closing.
//
// Rules it keeps:
// - It opens only while the machine waits for the player's press (OpenHowToPlay): from the press
//   until the controls come back (the reels, the win shown, the chests, the coffins, the pause
//   between automatic spins) a tap on the pay table does nothing at all, not even the click.
// - While it exists it takes every touch outside itself (an input blocker over the whole
//   screen), so nothing beneath it can be reached and there is only ever one page.
// - Opening, reading and closing it changes nothing of the game: no draw of the random source,
//   no outcome, no balance, no save.
// - A close asked for while it already closes does nothing more.
#pragma once

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/template.h"

namespace game {

class GameController;

class HowToPlay : public engine::Component {
 public:
  // --- Set in the template ------------------------------------------------------------------
  engine::AudioClip ButtonSound;
  // --- Working state ----------------------------------------------------------------------
  bool Closing = false;

  static constexpr float kFadeSeconds = 0.25f;

  void CLICK_Close();

 protected:
  void Start() override;
};

// The pay table's tap: makes the page from `page` when the machine waits for the player, with
// the machine's click; returns whether it opened one.
bool OpenHowToPlay(GameController& controller, const engine::Template& page);

}  // namespace game
