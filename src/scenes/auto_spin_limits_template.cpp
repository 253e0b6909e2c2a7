/*
 * Builds the auto-spin limits panel as a template whose build function fills in a fresh root
 * object. Three rows of chips are made by one shared helper, and each chip stands for one value of
 * one AutoSpinLimits field. The helper appends each chip to the panel's Choices, and the chip's
 * callback reports its position in that list, so the list must keep its order once built. The
 * bonus switch and the close button call the panel directly.
 */
#include "scenes/auto_spin_limits_template.h"

#include <span>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "engine/format.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "screens/auto_spin_limits_panel.h"

namespace game {
namespace {

using namespace scene_kit;

constexpr engine::Vec2 kPanelSize{460.0f, 290.0f};
constexpr float kRowLeft = -200.0f;  // where captions and the first choice of a row start
constexpr float kChipGap = 6.0f;
constexpr float kChipHeight = 26.0f;
constexpr engine::Vec2 kSwitchSize{84.0f, 36.0f};
constexpr engine::Vec2 kButtonSize{150.0f, 44.0f};

// One choice of a row and what it reads.
struct ChipSpec {
  int32_t Value;
  std::string Caption;
  std::string Name;
  bool Wide = false;
};

// The label is centred on x = 0 with a box 400 wide, twice the distance to kRowLeft, so its
// left-aligned text starts at -200, level with the first chip.
void AddCaption(engine::GameObject& root, std::string_view name, float y, std::string_view text) {
  MakeLabel(root.GetWorld(), name, &root, {0.0f, y}, text,
            {.FontSize = 13.0f,
             .Color = kGold,
             .Face = engine::FontFace::Display,
             .Align = engine::TextAlign::Left,
             .Box = {-2.0f * kRowLeft, 18.0f}});
}

// A row of choices from the left, each a switch whose lit picture marks the limit in force.
void AddChoiceRow(engine::GameObject& root, AutoSpinLimitsPanel& panel, float y,
                  int32_t AutoSpinLimits::*limit, std::span<const ChipSpec> chips) {
  engine::World& world = root.GetWorld();
  float x = kRowLeft;
  for (const ChipSpec& spec : chips) {
    // `x` is the chip's left edge and objects are placed by their centre: a first narrow chip sits
    // at -200 + 31 = -169, and the next one starts at -200 + 62 + 6 = -132.
    const engine::Vec2 size{spec.Wide ? 110.0f : 62.0f, kChipHeight};
    engine::GameObject& object = Place(world, spec.Name, &root, {x + size.x * 0.5f, y});
    AddSprite(object, spec.Wide ? "choice_chip_wide" : "choice_chip", size);
    auto& chip = object.AddComponent<engine::Toggle>();
    chip.Size = size;
    // Taken before the push_back below, so it is the place this chip is about to get. It runs on
    // across rows, since all three share the one list.
    const std::size_t index = panel.Choices.size();
    chip.OnValueChanged = [ref = engine::Ref<AutoSpinLimitsPanel>(panel), index](bool on) {
      if (AutoSpinLimitsPanel* alive = ref.get()) alive->SELECT_Choice(index, on);
    };
    MakeLabel(world, "Text", &object, {0.0f, 0.5f}, spec.Caption,
              {.FontSize = 11.0f, .Face = engine::FontFace::Display});
    panel.Choices.push_back({.Chip = chip, .Limit = limit, .Value = spec.Value});
    x += size.x + kChipGap;
  }
}

std::vector<ChipSpec> CountChips() {
  std::vector<ChipSpec> chips;
  for (const int32_t count : kAutoSpinCounts) {
    // Zero stands for no count limit; it is held back here so that its wide chip can close the
    // row.
    if (count != 0)
      chips.push_back(
          {count, engine::Format("{0}", {count}), engine::Format("AutoSpins{0}", {count})});
  }
  chips.push_back({0, "UNTIL STOPPED", "AutoSpinsUntilStopped", true});
  return chips;
}

std::vector<ChipSpec> WinChips() {
  std::vector<ChipSpec> chips;
  for (const int32_t times : kAutoSpinWinTimes) {
    chips.push_back(times == 0 ? ChipSpec{0, "NEVER", "StopOnWinNever"}
                               : ChipSpec{times, engine::Format("{0}x BET", {times}),
                                          engine::Format("StopOnWin{0}", {times})});
  }
  return chips;
}

std::vector<ChipSpec> LossChips() {
  std::vector<ChipSpec> chips;
  for (const int32_t loss : kAutoSpinLosses) {
    // The caption and the name are formatted apart: the name takes the plain number, as in
    // "StopOnLoss1000", and scripts click by it.
    chips.push_back(loss == 0 ? ChipSpec{0, "NEVER", "StopOnLossNever"}
                              : ChipSpec{loss, engine::Format("{0:N0}", {loss}),
                                         engine::Format("StopOnLoss{0}", {loss})});
  }
  return chips;
}

void BuildLimits(engine::GameObject& root) {
  engine::World& world = root.GetWorld();
  auto& panel = root.AddComponent<AutoSpinLimitsPanel>();
  root.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  root.AddComponent<engine::AudioPlayer>();
  root.AddComponent<engine::InputBlocker>();  // zero size: the whole screen

  AddShade(world, root);
  AddSprite(Place(world, "Panel", &root, {}), "limits_panel", kPanelSize);
  MakeLabel(world, "Title", &root, {0.0f, 117.0f}, "Auto Spin",
            {.FontSize = 24.0f, .Color = kGold, .Face = engine::FontFace::Display});

  AddCaption(root, "SpinsCaption", 90.0f, "Spins");
  AddChoiceRow(root, panel, 68.0f, &AutoSpinLimits::Spins, CountChips());
  AddCaption(root, "WinCaption", 42.0f, "Stop on a win of at least");
  AddChoiceRow(root, panel, 20.0f, &AutoSpinLimits::WinTimesBet, WinChips());
  AddCaption(root, "LossCaption", -6.0f, "Stop once the balance has fallen by more than");
  AddChoiceRow(root, panel, -28.0f, &AutoSpinLimits::Loss, LossChips());

  AddCaption(root, "BonusCaption", -66.0f, "Stop for the mini game or the coffins");
  // The switch is 84 wide, so its centre at 200 - 42 = 158 puts its right edge at 200, mirroring
  // the captions' left edge.
  engine::GameObject& bonus = Place(world, "StopOnBonus", &root, {-kRowLeft - 42.0f, -66.0f});
  AddSprite(bonus, "toggle_switch", kSwitchSize);
  auto& bonus_switch = bonus.AddComponent<engine::Toggle>();
  bonus_switch.Size = kSwitchSize;
  bonus_switch.OnValueChanged = Bind(panel, &AutoSpinLimitsPanel::SELECT_StopOnBonus);
  panel.StopOnBonus = bonus_switch;

  MakeButton(world, "ButtonCloseLimits", &root, {0.0f, -110.0f}, kButtonSize, "button_wide",
             "CLOSE")
      .OnClick = Bind(panel, &AutoSpinLimitsPanel::CLICK_Close);
  panel.ButtonSound = {"button_click"};
}

}  // namespace

const engine::Template& AutoSpinLimitsTemplate() {
  // Made on the first call and kept for the rest of the program, so callers may hold its address,
  // as the game scene does.
  static const engine::Template panel{
      .Name = "AutoSpinLimits", .Build = BuildLimits, .LocalPosition = kDesignSpace.Center()};
  return panel;
}

}  // namespace game
