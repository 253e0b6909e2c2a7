// OptionsWindow: the settings window both options buttons make from a template and forget.
//
// It fades in over a second, offers the music, sound-effects and quick-spin switches (in effect
// in memory at once), a save button that saves the state and closes the window, and a more-games
// button that opens the store's list (or the maker's page, or says it can open neither); then it
// fades out over a second and destroys itself.
//
// Rules it keeps:
// - SettingUp is true from creation to the end of the fade-in and again from the start of the
//   fade-out; while it is true every control does nothing: no click, no change, no save. A
//   switch tapped then flips back at once, so it always shows the state.
// - The window takes every touch outside itself while it exists (an input blocker over the
//   whole screen), so nothing beneath it can be reached: not the play button, and not an
//   options button, so there is only ever one window.
// - Its fades run under keys of their own, so opening it while the title still fades in leaves
//   the title's fade alone.
#pragma once

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/widgets.h"

namespace game {

class OptionsWindow : public engine::Component {
 public:
  // --- Set in the template ------------------------------------------------------------------
  engine::Ref<engine::Toggle> Music;
  engine::Ref<engine::Toggle> SoundEffects;
  engine::Ref<engine::Toggle> QuickSpin;
  engine::AudioClip ButtonSound;
  const engine::Template* MBTemplate = nullptr;  // what more games says it could not open
  // --- Taken at start-up --------------------------------------------------------------------
  engine::Ref<engine::AudioPlayer> SoundPlayer;
  // --- Working state ----------------------------------------------------------------------
  bool SettingUp = true;

  void SELECT_Music();
  void SELECT_Sound();
  void SELECT_QuickSpin();
  void CLICK_Save();
  void CLICK_MoreGames();
  void FadeScreenIn();
  void FadeScreenOut();

 protected:
  void Start() override;

 private:
  void PlayClick();
  void SetOpacity(float value);
  // While the window fades, a switch is put back to the state it stands for: true then.
  bool PutBackWhileFading(engine::Toggle* toggle, int32_t state) const;
};

}  // namespace game
