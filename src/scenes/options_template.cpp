/*
 * Lays out the options dialog under one root. BuildOptions puts the OptionsWindow on the root
 * first, because the switches and buttons made after it bind their handlers to that component.
 * AddSwitchRow returns each switch, and the window keeps it in a field, so handlers and switches
 * refer to each other through the window. The root's fader starts at alpha 0, so the dialog is
 * built invisible and something else has to raise it.
 */
#include "scenes/options_template.h"

#include <string>
#include <string_view>

#include "engine/audio.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "scenes/message_box_template.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "screens/options_window.h"

namespace game {
namespace {

using namespace scene_kit;

constexpr engine::Vec2 kPanelSize{360.0f, 300.0f};
constexpr engine::Vec2 kSwitchSize{84.0f, 36.0f};
constexpr engine::Vec2 kButtonSize{150.0f, 44.0f};

// A caption on the left and its switch on the right; the switch's every change goes to
// `changed`.
engine::Toggle& AddSwitchRow(engine::GameObject& root, std::string_view name,
                             std::string_view caption, float y, OptionsWindow& window,
                             void (OptionsWindow::*changed)()) {
  // The caption is centred at x -70 and the switch at x 90; being 84 wide, the switch spans 48 to
  // 132, inside the panel's right edge at 180.
  engine::World& world = root.GetWorld();
  MakeLabel(world, std::string(name).append("Caption"), &root, {-70.0f, y}, caption,
            {.FontSize = 20.0f, .Face = engine::FontFace::Display});
  engine::GameObject& object = Place(world, name, &root, {90.0f, y});
  AddSprite(object, "toggle_switch", kSwitchSize);
  auto& toggle = object.AddComponent<engine::Toggle>();
  toggle.Size = kSwitchSize;
  // The new state is dropped here, so a bound method has to read it from the switch if it needs
  // it.
  toggle.OnValueChanged = [handler = Bind(window, changed)](bool) { handler(); };
  return toggle;
}

void BuildOptions(engine::GameObject& root) {
  engine::World& world = root.GetWorld();
  auto& window = root.AddComponent<OptionsWindow>();
  root.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  root.AddComponent<engine::AudioPlayer>();
  root.AddComponent<engine::InputBlocker>();  // zero size: the whole screen

  // Order matters: the shade goes in before the panel and the panel before its contents, so each
  // lies over the one before.
  AddShade(world, root);
  AddSprite(Place(world, "Panel", &root, {}), "options_backdrop", kPanelSize);
  MakeLabel(world, "Title", &root, {0.0f, 112.0f}, "Options",
            {.FontSize = 28.0f, .Color = kGold, .Face = engine::FontFace::Display});
  window.Music = AddSwitchRow(root, "Music", "Music", 68.0f, window, &OptionsWindow::SELECT_Music);
  window.SoundEffects = AddSwitchRow(root, "SoundEffects", "Sound Effects", 26.0f, window,
                                     &OptionsWindow::SELECT_Sound);
  window.QuickSpin = AddSwitchRow(root, "QuickSpin", "Quick Spin", -16.0f, window,
                                  &OptionsWindow::SELECT_QuickSpin);
  // What the switch does, and the tap that works with it on or off.
  MakeLabel(world, "QuickSpinHint", &root, {0.0f, -41.0f},
            "Spins land three times sooner, with the same results.",
            {.FontSize = 10.0f, .Color = kGold});
  MakeLabel(world, "TapToStopHint", &root, {0.0f, -55.0f},
            "Tap the reels or press Space to stop them at once.",
            {.FontSize = 10.0f, .Color = kGold});
  // The two buttons, 150 wide at x -86 and 86, span -161 to -11 and 11 to 161, which leaves a gap
  // of 22 between them.
  MakeButton(world, "ButtonMoreGames", &root, {-86.0f, -98.0f}, kButtonSize, "button_wide",
             "MORE GAMES")
      .OnClick = Bind(window, &OptionsWindow::CLICK_MoreGames);
  MakeButton(world, "ButtonSave", &root, {86.0f, -98.0f}, kButtonSize, "button_wide", "SAVE")
      .OnClick = Bind(window, &OptionsWindow::CLICK_Save);
  window.ButtonSound = {"button_click"};
  window.MBTemplate = &MessageBoxTemplate();
}

}  // namespace

const engine::Template& OptionsTemplate() {
  // Made on the first call and kept for the process, so callers may store its address, as the
  // title scene does.
  static const engine::Template window{
      .Name = "OptionsScreen", .Build = BuildOptions, .LocalPosition = kDesignSpace.Center()};
  return window;
}

}  // namespace game
