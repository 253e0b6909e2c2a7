// "Title Screen": the game's name on its sign, the balance, the countdown to the daily bonus,
// the three buttons, and the notice and version along the bottom.
//
// Laid out in the design space (scenes.h), y up. Everything but the dialog holder lies under
// "Screen", the panel the title fades in and out, so the title comes out of black and goes back
// into it; the sign "Title" is what the zoom scales. Objects a controller field points at are
// named like the field.
#include "engine/audio.h"
#include "scenes/message_box_template.h"
#include "scenes/options_template.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "screens/title_screen.h"

namespace game {
namespace {

using namespace scene_kit;
using engine::GameObject;
using engine::Vec2;
using engine::World;

constexpr Vec2 kCenter = kDesignSpace.Center();
constexpr Vec2 kSideButtonSize = {150.0f, 44.0f};

// The sign with the game's name on it, in two lines.
void BuildTitleSign(World& world, GameObject& screen, TitleScreen& controller) {
  GameObject& title = Place(world, "Title", &screen, {0.0f, 92.0f});
  title.AddComponent<engine::DrawnAsOne>();  // it zooms in from fifty times its size
  AddSprite(Place(world, "Sign", &title, {}), "title_banner", {420.0f, 140.0f});
  MakeLabel(world, "TitleTop", &title, {0.0f, 20.0f}, "BOOTHILL",
            {.FontSize = 50.0f, .Color = kGold, .Face = engine::FontFace::Display});
  MakeLabel(world, "TitleBottom", &title, {0.0f, -30.0f}, "BONANZA",
            {.FontSize = 34.0f, .Color = kCream, .Face = engine::FontFace::Display});
  controller.Title = title;
}

void BuildBalance(World& world, GameObject& screen, TitleScreen& controller) {
  GameObject& panel = Place(world, "TicketsPanel", &screen, {0.0f, 0.0f});
  AddSprite(panel, "panel_tickets", {200.0f, 34.0f});
  AddSprite(Place(world, "TicketIcon", &panel, {-80.0f, 0.0f}), "icon_ticket", {26.0f, 26.0f});
  controller.Tickets = MakeLabel(world, "Tickets", &panel, {10.0f, 0.0f}, "",
                                 {.FontSize = 20.0f, .Face = engine::FontFace::Display});
  GameObject& bonus = Place(world, "NextBonusPanel", &screen, {0.0f, -30.0f});
  AddSprite(bonus, "panel_tickets", {170.0f, 24.0f});
  controller.NextBonusText = MakeLabel(world, "NextBonusText", &bonus, {0.0f, 0.5f}, "",
                                       {.FontSize = 11.0f, .Color = kGold});
}

void BuildButtons(World& world, GameObject& screen, TitleScreen& controller) {
  MakeButton(world, "ButtonPlay", &screen, {0.0f, -88.0f}, {180.0f, 64.0f}, "button_play", "PLAY",
             30.0f)
      .OnClick = Bind(controller, &TitleScreen::BUTTON_CLICK_Play);
  MakeButton(world, "ButtonMoreGames", &screen, {-190.0f, -88.0f}, kSideButtonSize, "button_wide",
             "MORE GAMES")
      .OnClick = Bind(controller, &TitleScreen::BUTTON_CLICK_MoreGames);
  MakeButton(world, "ButtonOptions", &screen, {190.0f, -88.0f}, kSideButtonSize, "button_wide",
             "OPTIONS")
      .OnClick = Bind(controller, &TitleScreen::BUTTON_CLICK_Options);
}

// The notice in the bottom-left corner, the version in the bottom-right.
void BuildSmallPrint(World& world, GameObject& screen, TitleScreen& controller) {
  controller.NoticeText =
      MakeLabel(world, "NoticeText", &screen, {-160.0f, -160.0f}, "",
                {.FontSize = 10.0f, .Align = engine::TextAlign::Left, .Box = {300.0f, 0.0f}});
  controller.VersionText =
      MakeLabel(world, "VersionText", &screen, {240.0f, -166.0f}, "",
                {.FontSize = 10.0f, .Align = engine::TextAlign::Right, .Box = {140.0f, 0.0f}});
}

}  // namespace

void BuildTitleScene(World& world) {
  world.SetView(kDesignSpace);
  GameObject& root = Place(world, "TitleScreen", nullptr, kCenter);
  auto& controller = root.AddComponent<TitleScreen>();
  auto& music = root.AddComponent<engine::AudioPlayer>();
  music.Clip = {"music_title"};
  music.Loop = true;
  music.PlayOnEnable = true;  // the title music starts by itself with the scene

  GameObject& screen = Place(world, "Screen", nullptr, kCenter);
  controller.Screen = screen.AddComponent<engine::PanelFader>();
  AddSprite(Place(world, "Background", &screen, {}), "background_title", kDesignSpace.Size);
  BuildTitleSign(world, screen, controller);
  BuildBalance(world, screen, controller);
  BuildButtons(world, screen, controller);
  BuildSmallPrint(world, screen, controller);

  controller.ButtonSound = {"button_click"};
  controller.MusicEndSound = {"music_title_end"};
  controller.OptionsScreen = &OptionsTemplate();
  controller.MBTemplate = &MessageBoxTemplate();
  controller.Holder = Place(world, "Holder", nullptr, kCenter);  // dialogs draw on top
}

}  // namespace game
