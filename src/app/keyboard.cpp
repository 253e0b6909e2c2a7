#include "app/keyboard.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/input.h"
#include "engine/widgets.h"
#include "screens/message_box.h"
#include "state/scene_names.h"

namespace app {
namespace {

struct KeyName {
  GameKey Key;
  std::string_view Name;
};

constexpr std::array kKeyNames = {
    KeyName{GameKey::Space, "space"},   KeyName{GameKey::Enter, "enter"},
    KeyName{GameKey::Up, "up"},         KeyName{GameKey::Down, "down"},
    KeyName{GameKey::Escape, "escape"},
};

// A button that still responds: shown, and not locked.
bool Responds(const engine::GameObject* object) {
  if (object == nullptr || !object->ActiveInHierarchy()) return false;
  const auto* button = object->GetComponent<engine::Selectable>();
  return button != nullptr && button->Interactable;
}

// A dialog stops both its buttons at its answer (message_box.h), so one whose buttons still
// respond has not been answered yet, even while an answered one fades out over it.
bool WaitsForAnswer(const game::MessageBox& box) {
  return box.Owner().ActiveInHierarchy() &&
         (Responds(box.OKButton.get()) || Responds(box.CancelButton.get()));
}

// Walks in drawing order, so the last dialog found is the one drawn on top.
void FindWaitingDialog(const engine::GameObject& object, const game::MessageBox*& topmost) {
  if (!object.ActiveInHierarchy()) return;
  if (const auto* box = object.GetComponent<game::MessageBox>(); box && WaitsForAnswer(*box)) {
    topmost = box;
  }
  for (const engine::GameObject* child : object.Children()) FindWaitingDialog(*child, topmost);
}

const game::MessageBox* TopmostWaitingDialog(const engine::World& world) {
  const game::MessageBox* topmost = nullptr;
  for (const engine::GameObject* root : world.Roots()) FindWaitingDialog(*root, topmost);
  return topmost;
}

bool Shown(const engine::World& world, std::string_view name) {
  const engine::GameObject* object = world.Find(name);
  return object != nullptr && object->ActiveInHierarchy();
}

// A touch at the button's centre, queued only when it is the button such a touch would reach
// and press: anything over it, a blocker or a panel's own buttons, keeps the key from it.
KeyOutcome TapIfReachable(engine::World& world, const engine::GameObject* object) {
  if (!Responds(object)) return KeyOutcome::Nothing;
  const engine::Vec2 centre = object->WorldPosition();
  if (engine::PointerInput::TopmostSelectable(world, centre) !=
      object->GetComponent<engine::Selectable>()) {
    return KeyOutcome::Nothing;
  }
  world.Input().QueueTap(centre);
  return KeyOutcome::Tapped;
}

KeyOutcome TapNamed(engine::World& world, std::string_view name) {
  return name.empty() ? KeyOutcome::Nothing : TapIfReachable(world, world.Find(name));
}

// The first of these a touch could reach and press; a covered or locked one is passed over.
KeyOutcome FirstTapped(engine::World& world, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (TapNamed(world, name) == KeyOutcome::Tapped) return KeyOutcome::Tapped;
  }
  return KeyOutcome::Nothing;
}

std::string_view MainButton(std::string_view scene) {
  if (scene == game::kGameSceneName) return "ButtonSpin";
  if (scene == game::kTitleSceneName) return "ButtonPlay";
  return {};
}

// A dialog opened between two presses (the ad offer after a spin) must not take the second as
// its answer: it answers only a press that comes once it has been shown this long. A press
// held from before it opened never comes again (repeats are no presses), so the key must have
// been let go and pressed anew. Touches keep their own rules.
constexpr double kDialogKeyDelay = 0.5;

// While the reels move the spin button is locked, and the key stops them instead; while a win is
// shown, it jumps to the win's end (or the celebration's count to its amount).
KeyOutcome Confirm(engine::World& world) {
  if (const game::MessageBox* dialog = TopmostWaitingDialog(world)) {
    if (world.Time() - dialog->OpenedAt() < kDialogKeyDelay) return KeyOutcome::Nothing;
    return TapIfReachable(world, dialog->OKButton.get());
  }
  const std::string_view scene = world.ActiveScene();
  const KeyOutcome main = TapNamed(world, MainButton(scene));
  if (main != KeyOutcome::Nothing || scene != game::kGameSceneName) return main;
  for (const std::string_view other :
       {"TapToStop", "ButtonSkipWin", "ButtonSkipBigWin", "ButtonStopReplay"}) {
    const KeyOutcome outcome = TapNamed(world, other);
    if (outcome != KeyOutcome::Nothing) return outcome;
  }
  return KeyOutcome::Nothing;
}

// Our own panels and pages, each with the button that closes it (the options window's SAVE
// closes it as a tap does).
struct ClosingButton {
  std::string_view Panel;
  std::string_view Button;
};
constexpr std::array<ClosingButton, 3> kPanels = {{{"OptionsScreen", "ButtonSave"},
                                                   {"HowToPlay", "ButtonCloseHowToPlay"},
                                                   {"AutoSpinLimits", "ButtonCloseLimits"}}};

// The phone's back button closes what is on top: a dialog that can be declined is declined (one
// that only takes its OK waits for it), a panel of ours closes as its close button closes it,
// and only with nothing open does it go back. The video is never cut short by it.
KeyOutcome Back(engine::World& world) {
  // Each reaches its button only when nothing is drawn over it, so whichever is on top answers.
  for (const ClosingButton& panel : kPanels) {
    if (Shown(world, panel.Panel) && TapNamed(world, panel.Button) == KeyOutcome::Tapped) {
      return KeyOutcome::Tapped;
    }
  }
  if (const game::MessageBox* dialog = TopmostWaitingDialog(world)) {
    return TapIfReachable(world, dialog->CancelButton.get());
  }
  const bool panel_open =
      std::any_of(kPanels.begin(), kPanels.end(),
                  [&](const ClosingButton& panel) { return Shown(world, panel.Panel); });
  if (panel_open || Shown(world, "AdVideo")) return KeyOutcome::Nothing;
  const std::string_view scene = world.ActiveScene();
  if (scene == game::kGameSceneName) {
    return FirstTapped(world, {"ButtonHistoryClose", "ButtonStopReplay", "ButtonQuit"});
  }
  if (scene == game::kTitleSceneName) return KeyOutcome::Quit;
  return KeyOutcome::Nothing;
}

}  // namespace

std::optional<GameKey> GameKeyFromSdl(SDL_Keycode code) {
  switch (code) {
    case SDLK_SPACE:
      return GameKey::Space;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return GameKey::Enter;
    case SDLK_UP:
      return GameKey::Up;
    case SDLK_DOWN:
      return GameKey::Down;
    case SDLK_ESCAPE:
      return GameKey::Escape;
    default:
      return std::nullopt;
  }
}

std::optional<GameKey> GameKeyOf(const SDL_KeyboardEvent& event) {
  constexpr Uint16 kShortcutModifiers = KMOD_CTRL | KMOD_ALT | KMOD_GUI;
  if (event.type != SDL_KEYDOWN || event.repeat != 0) return std::nullopt;
  if ((event.keysym.mod & kShortcutModifiers) != 0) return std::nullopt;
  return GameKeyFromSdl(event.keysym.sym);
}

std::optional<GameKey> GameKeyNamed(std::string_view name) {
  for (const KeyName& known : kKeyNames) {
    if (known.Name == name) return known.Key;
  }
  return std::nullopt;
}

std::string_view NameOf(GameKey key) {
  for (const KeyName& known : kKeyNames) {
    if (known.Key == key) return known.Name;
  }
  return {};
}

KeyOutcome PressKey(engine::World& world, GameKey key) {
  switch (key) {
    case GameKey::Space:
    case GameKey::Enter:
      return Confirm(world);
    case GameKey::Up:
      return FirstTapped(world, {"HistoryScrollUp", "Button_RaiseBet"});
    case GameKey::Down:
      return FirstTapped(world, {"HistoryScrollDown", "Button_LowerBet"});
    case GameKey::Escape:
      return Back(world);
  }
  return KeyOutcome::Nothing;
}

}  // namespace app
