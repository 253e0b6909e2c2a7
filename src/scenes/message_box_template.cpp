/*
 * Builds the dialog's object tree on a root it is handed and stores the title, message and both
 * buttons in the MessageBox fields, through which the box reaches them later. Taps travel the
 * other way, from each button's OnClick through Bind to a method of the box. The texts are left
 * empty here.
 */
#include "scenes/message_box_template.h"

#include <functional>
#include <string_view>
#include <utility>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "scenes/scene_kit.h"
#include "screens/message_box.h"

namespace game {
namespace {

using namespace scene_kit;

constexpr engine::Vec2 kPanelSize{340.0f, 200.0f};
constexpr engine::Vec2 kButtonSize{120.0f, 40.0f};

// The caption starts empty: Open writes it, or hides the button.
engine::GameObject& AddAnswerButton(engine::GameObject& root, std::string_view name,
                                    engine::Vec2 at, std::string_view picture,
                                    std::function<void()> on_click) {
  engine::World& world = root.GetWorld();
  engine::GameObject& object = Place(world, name, &root, at);
  AddSprite(object, picture, kButtonSize);
  auto& button = object.AddComponent<engine::Button>();
  // The touch area matches the picture, so a tap anywhere on the drawn button counts.
  button.Size = kButtonSize;
  button.OnClick = std::move(on_click);
  MakeLabel(world, "Text", &object, {}, {},
            {.FontSize = 18.0f, .Color = kCream, .Face = engine::FontFace::Display});
  return object;
}

void BuildMessageBox(engine::GameObject& root) {
  engine::World& world = root.GetWorld();
  auto& box = root.AddComponent<MessageBox>();
  root.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  root.AddComponent<engine::AudioPlayer>();
  root.AddComponent<engine::InputBlocker>();  // zero size: the whole screen

  // The shade and then the panel are made before the texts and buttons, which draw over them.
  AddShade(world, root);
  AddSprite(Place(world, "Panel", &root, {}), "messagebox_panel", kPanelSize);
  box.Title = MakeLabel(world, "Title", &root, {0.0f, 62.0f}, {},
                        {.FontSize = 26.0f, .Color = kGold, .Face = engine::FontFace::Display});
  box.Message = MakeLabel(world, "Message", &root, {0.0f, 12.0f}, {},
                          {.FontSize = 16.0f, .Color = kCream, .Box = {300.0f, 70.0f}});
  // The buttons are 120 wide and centred at x 70 and -70, so they span 10 to 130 and -130 to -10:
  // a gap of 20, inside the panel's edges at 170 and -170.
  box.OKButton = AddAnswerButton(root, "OKButton", {70.0f, -62.0f}, "button_ok",
                                 Bind(box, &MessageBox::CLICK_OK));
  box.CancelButton = AddAnswerButton(root, "CancelButton", {-70.0f, -62.0f}, "button_cancel",
                                     Bind(box, &MessageBox::CLICK_Cancel));
  box.ButtonSound = {"button_click"};
}

}  // namespace

const engine::Template& MessageBoxTemplate() {
  // Built once, on the first call; callers may keep its address, as the title scene does.
  static const engine::Template kTemplate{.Name = "MessageBox", .Build = BuildMessageBox};
  return kTemplate;
}

}  // namespace game
