// MessageBox: the game's one dialog, a panel with a title, a message and up to two buttons.
//
// A caller instantiates the dialog's template under its holder, calls Open() with the texts and
// a callback, and forgets it: the dialog fades in, reports the pressed button once (1 for OK,
// 0 for cancel), fades out and destroys its own object. The rules it keeps:
// - The answer goes out exactly once, at the press, while the dialog is still fully visible.
//   After it both buttons stop responding; later presses and calls do nothing.
// - A dialog destroyed before it is answered (its scene left, its object destroyed) never
//   calls its callback.
// - Both fades run under a key no other dialog or sequence uses, so several dialogs can be
//   open at once without stopping each other's fades.
// - The callback may do anything, destroy the dialog or load a scene included: it is called
//   last, from a copy, and nothing touches the dialog after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/widgets.h"

namespace game {

class MessageBox : public engine::Component {
 public:
  using DONE_MessageBox = std::function<void(int32_t Answer)>;

  static constexpr int32_t kAnswerOK = 1;
  static constexpr int32_t kAnswerCancel = 0;

  MessageBox();

  // Makes a dialog from `dialog` as a child of `holder` (the root when null), centred on it,
  // ready to Open. The template must make a MessageBox.
  static MessageBox& MakeUnder(engine::World& world, const engine::Template& dialog,
                               engine::GameObject* holder);

  // --- Set in the template ----------------------------------------------------------------
  engine::Ref<engine::TextLabel> Title;
  engine::Ref<engine::TextLabel> Message;
  engine::Ref<engine::GameObject> OKButton;  // carries a Button, with a text label on or below it
  engine::Ref<engine::GameObject> CancelButton;
  engine::AudioClip ButtonSound;
  // --- Taken at start-up --------------------------------------------------------------------
  engine::Ref<engine::AudioPlayer> SoundPlayer;
  // --- Set by Open ------------------------------------------------------------------------
  DONE_MessageBox Finished;

  // An empty button text hides that button.
  void Open(std::string_view title, std::string_view message, DONE_MessageBox finished,
            std::string_view OKText, std::string_view CancelText);
  void CLICK_OK();
  void CLICK_Cancel();
  // Starts the fade-out, then hands RetVal to the callback. Only the first call counts.
  void End(int32_t RetVal);

  // The key of this dialog's fades; it never changes and no other dialog has it.
  const std::string& FadeKey() const { return fade_key_; }
  // The game time of the last Open (the keyboard answers only a dialog shown a while).
  double OpenedAt() const { return opened_at_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Click(int32_t answer);
  void PlayClick();
  void StopButtons();
  void StartFade(float from, float to, bool destroy_at_end);

  std::string fade_key_;
  bool answered_ = false;
  double opened_at_ = 0.0;
};

}  // namespace game
