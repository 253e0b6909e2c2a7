#include "screens/message_box.h"

#include <utility>

#include "engine/check.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "state/global_vars.h"

namespace game {
namespace {

constexpr float kFadeSeconds = 0.5f;

// A shared key would let one dialog's fade stop another's, leaving an answered dialog on
// screen for good; a serial for the whole process keeps every dialog's key its own.
std::string NextFadeKey() {
  static uint64_t serial = 0;
  return "MessageBoxFade" + std::to_string(++serial);
}

// Shows `text` on the first label on or below the button, or hides the button for no text.
void ShowButton(engine::GameObject* button, std::string_view text) {
  if (button == nullptr) return;
  if (text.empty()) {
    button->SetActive(false);
    return;
  }
  if (auto* label = button->GetComponentInChildren<engine::TextLabel>(true)) {
    label->Text.assign(text);
  }
}

void SetText(engine::TextLabel* label, std::string_view text) {
  if (label != nullptr) label->Text.assign(text);
}

}  // namespace

MessageBox::MessageBox() : fade_key_(NextFadeKey()) {}

MessageBox& MessageBox::MakeUnder(engine::World& world, const engine::Template& dialog,
                                  engine::GameObject* holder) {
  engine::GameObject& made = world.Instantiate(dialog, holder);
  made.SetLocalPosition({0.0f, 0.0f});
  auto* box = made.GetComponent<MessageBox>();
  engine::Check(box != nullptr, "the message box template makes no message box");
  return *box;
}

void MessageBox::Start() {
  SoundPlayer = GetComponent<engine::AudioPlayer>();
}

void MessageBox::OnDestroy() {
  // Dropped unanswered: the caller hears nothing, and nothing of it stays captured here.
  Finished = nullptr;
  GetWorld().GetTweens().Stop(fade_key_);
}

void MessageBox::Open(std::string_view title, std::string_view message, DONE_MessageBox finished,
                      std::string_view OKText, std::string_view CancelText) {
  SetText(Message.get(), message);
  SetText(Title.get(), title);
  Finished = std::move(finished);
  ShowButton(OKButton.get(), OKText);
  ShowButton(CancelButton.get(), CancelText);
  StartFade(0.0f, 1.0f, false);
  opened_at_ = GetWorld().Time();
}

void MessageBox::CLICK_OK() {
  Click(kAnswerOK);
}

void MessageBox::CLICK_Cancel() {
  Click(kAnswerCancel);
}

void MessageBox::Click(int32_t answer) {
  if (answered_) return;
  PlayClick();
  End(answer);
}

void MessageBox::PlayClick() {
  // A tap can arrive in the frame after the dialog was made, before Start has run.
  if (!SoundPlayer) SoundPlayer = GetComponent<engine::AudioPlayer>();
  if (auto* player = SoundPlayer.get()) {
    player->PlayOneShot(ButtonSound, GlobalVars::Get().SoundVolume);
  }
}

void MessageBox::End(int32_t RetVal) {
  if (answered_ || !Owner().IsAlive()) return;
  answered_ = true;
  StopButtons();
  StartFade(1.0f, 0.0f, true);
  // The callback may destroy this dialog (which clears Finished) or load a scene, so it runs
  // from a copy and is the last thing End does.
  const DONE_MessageBox finished = std::exchange(Finished, nullptr);
  if (finished) finished(RetVal);
}

void MessageBox::StopButtons() {
  for (const auto& button : {OKButton, CancelButton}) {
    if (auto* object = button.get()) {
      if (auto* selectable = object->GetComponent<engine::Button>()) {
        selectable->Interactable = false;
      }
    }
  }
}

// The fades drive the opacity only: the dialog keeps its full size, which reads better than a
// panel that grows and shrinks while its text is being read.
void MessageBox::StartFade(float from, float to, bool destroy_at_end) {
  const engine::Ref<engine::PanelFader> fader = GetComponent<engine::PanelFader>();
  const engine::Ref<engine::GameObject> dialog = &Owner();
  engine::Tweens::Completion remove;
  if (destroy_at_end) {
    remove = [dialog] {
      if (auto* object = dialog.get()) object->GetWorld().Destroy(*object);
    };
  }
  GetWorld().GetTweens().Start({.Key = fade_key_,
                                .From = from,
                                .To = to,
                                .Seconds = kFadeSeconds,
                                .Easing = engine::Ease::Linear,
                                .OnProgress =
                                    [fader](float alpha) {
                                      if (auto* panel = fader.get()) panel->Alpha = alpha;
                                    },
                                .OnComplete = std::move(remove)});
}

}  // namespace game
