// The game scene "Game": the slot machine and everything its controller points at.
//
// Laid out in the design space (scenes.h), y up:
//   top bar      balance and daily-bonus countdown left, title centre, options and quit right
//   middle       the reel window (clipped to its three rows) with the paylines over it on the
//                left; the pay table, one row per win kind in win-kind order, on the right;
//                the line-win banner under the reels
//   bottom bar   bet down / bet / bet up, total bet, auto-spin toggle, the spin button
//   overlays     big-win window, mini-game and ad-bonus panels (hidden), the dialog holder
// Every object a controller field points at is named like the field, so tests and scripts
// find them by name.
#include <array>
#include <string>

#include "bonus/ad_bonus_game.h"
#include "bonus/mini_game.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "scenes/game_templates.h"
#include "scenes/message_box_template.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/tuning.h"
#include "screens/background_sound.h"
#include "slot/game_controller.h"

namespace game {
namespace {

using namespace scene_kit;
using engine::GameObject;
using engine::Vec2;
using engine::World;

constexpr Vec2 kScreenCenter = kDesignSpace.Center();
constexpr Vec2 kReelWindowCenter = {169.0f, 325.0f};
constexpr Vec2 kReelWindowSize = {330.0f, 150.0f};

// Paylines in five colours, line 1 first.
constexpr std::array<engine::Color, 5> kPaylineColors = {{{0.95f, 0.26f, 0.21f, 1.0f},
                                                          {0.13f, 0.59f, 0.95f, 1.0f},
                                                          {0.3f, 0.69f, 0.31f, 1.0f},
                                                          {1.0f, 0.6f, 0.0f, 1.0f},
                                                          {0.61f, 0.15f, 0.69f, 1.0f}}};

// One pay-table row: up to three symbol pictures and a caption.
struct PayRow {
  std::array<int, 3> symbols;  // codes; 0 leaves the place empty
  std::string_view caption;
};
constexpr std::array<PayRow, kWinKindCount> kPayRows = {{
    {{7, 7, 7}, ""},          // Jackpot
    {{12, 12, 12}, ""},       // RedSevens
    {{13, 13, 13}, ""},       // WhiteSevens
    {{14, 14, 14}, ""},       // BlueSevens
    {{12, 13, 14}, "ANY"},    // AnySevens
    {{10, 10, 10}, ""},       // Bars3
    {{9, 9, 9}, ""},          // Bars2
    {{8, 8, 8}, ""},          // Bars1
    {{8, 9, 10}, "ANY"},      // AnyBars
    {{7, 0, 0}, "ANY ONE"},   // Wilds1
    {{0, 0, 0}, "3 BLANKS"},  // Blanks
}};

void BuildBackdrop(World& world) {
  AddSprite(Place(world, "Background", nullptr, kScreenCenter), "background_saloon",
            kDesignSpace.Size);
  AddSprite(Place(world, "TopBar", nullptr, {280.0f, 439.0f}), "bar_wood", {640.0f, 44.0f});
  AddSprite(Place(world, "BottomBar", nullptr, {280.0f, 146.0f}), "bar_leather", {640.0f, 92.0f});
  MakeLabel(world, "Logo", nullptr, {280.0f, 440.0f}, "Boothill Bonanza",
            {.FontSize = 24.0f, .Color = kGold, .Face = engine::FontFace::Display});
}

void BuildBalance(World& world, GameController& controller) {
  GameObject& panel = Place(world, "TicketsPanel", nullptr, {48.0f, 441.0f});
  AddSprite(panel, "panel_tickets", {160.0f, 30.0f});
  AddSprite(Place(world, "TicketIcon", &panel, {-64.0f, 0.0f}), "icon_ticket", {24.0f, 24.0f});
  controller.TicketsText = MakeLabel(world, "TicketsText", &panel, {8.0f, 0.0f}, "",
                                     {.FontSize = 18.0f, .Face = engine::FontFace::Display});
  controller.NextBonusText =
      MakeLabel(world, "NextBonusText", nullptr, {48.0f, 416.0f}, "", {.FontSize = 11.0f});
}

void BuildReels(World& world, GameController& controller) {
  AddSprite(Place(world, "ReelWindow", nullptr, kReelWindowCenter), "reel_window", kReelWindowSize);
  GameObject& holder = Place(world, "ReelsHolder", nullptr, kReelWindowCenter);
  holder.AddComponent<engine::ClipRect>().Size = kReelWindowSize;
  controller.ReelsHolder = holder;
  AddSprite(Place(world, "ReelFrame", nullptr, kReelWindowCenter), "reel_frame", {360.0f, 176.0f});

  GameObject& lines = Place(world, "Paylines", nullptr, kReelWindowCenter);
  for (int line = 1; line <= kLineCount; ++line) {
    GameObject& payline = Place(world, engine::Format("Payline{0}", {line}), &lines, {});
    AddSprite(payline, engine::Format("payline_{0}", {line}), kReelWindowSize,
              kPaylineColors[static_cast<std::size_t>(line - 1)]);
    controller.Paylines.emplace_back(payline);
  }
  for (const engine::Template& symbol : SymbolTemplates()) {
    controller.ReelSymbols.push_back(&symbol);
  }
}

void BuildPayTable(World& world, GameController& controller) {
  GameObject& table = Place(world, "PayTableAmounts", nullptr, {478.0f, 310.0f});
  AddSprite(table, "paytable_panel", {232.0f, 206.0f});
  controller.PayTableAmounts = table;
  constexpr float kTopRow = 86.0f;
  constexpr float kRowStep = 17.0f;
  for (int kind = 0; kind < kWinKindCount; ++kind) {
    const PayRow& row = kPayRows[static_cast<std::size_t>(kind)];
    GameObject& line = Place(world, engine::Format("PayRow{0}", {kind}), &table,
                             {0.0f, kTopRow - kRowStep * static_cast<float>(kind)});
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string_view picture = SymbolPicture(row.symbols[i]);
      if (picture.empty()) continue;
      AddSprite(Place(world, "Symbol", &line, {-92.0f + 19.0f * static_cast<float>(i), 0.0f}),
                picture, {17.0f, 16.0f});
    }
    if (!row.caption.empty()) {
      MakeLabel(world, "Caption", &line, {-10.0f, 0.0f}, row.caption,
                {.FontSize = 10.0f,
                 .Color = kGold,
                 .Align = engine::TextAlign::Left,
                 .Box = {60.0f, 16.0f}});
    }
    controller.PayTableAmountsText.emplace_back(
        MakeLabel(world, engine::Format("PayTableAmount{0}", {kind}), &line, {48.0f, 0.0f}, "",
                  {.FontSize = 13.0f, .Align = engine::TextAlign::Right, .Box = {100.0f, 16.0f}}));
  }
}

void BuildWinWindows(World& world, GameController& controller) {
  GameObject& window = Place(world, "WinTextWindow", nullptr, {169.0f, 224.0f});
  window.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  AddSprite(window, "win_banner", {300.0f, 30.0f});
  controller.WinTextWindow = window;
  controller.WinText =
      MakeLabel(world, "WinText", &window, {}, "",
                {.FontSize = 18.0f, .Color = kGold, .Face = engine::FontFace::Display});
  window.SetActive(false);

  GameObject& big = Place(world, "BigWinWindow", nullptr, kScreenCenter);
  big.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  big.AddComponent<engine::InputBlocker>();
  controller.BigWinBackground = AddSprite(big, "bigwin_background", {440.0f, 260.0f});
  controller.BigWinTitleText =
      MakeLabel(world, "BigWinTitleText", &big, {0.0f, 62.0f}, "",
                {.FontSize = 42.0f, .Color = kGold, .Face = engine::FontFace::Display});
  controller.BigWinAmountText =
      MakeLabel(world, "BigWinAmountText", &big, {0.0f, -18.0f}, "",
                {.FontSize = 48.0f, .Color = kCream, .Face = engine::FontFace::Display});
  controller.BigWinWindow = big;
  big.SetActive(false);
}

void BuildControls(World& world, GameController& controller) {
  engine::Button& lower =
      MakeButton(world, "Button_LowerBet", nullptr, {8.0f, 146.0f}, {44.0f, 44.0f}, "button_minus");
  lower.OnClick = Bind(controller, &GameController::CLICK_LowerBet);
  controller.Button_LowerBet = lower;
  GameObject& bet_panel = Place(world, "BetPanel", nullptr, {62.0f, 146.0f});
  AddSprite(bet_panel, "panel_bet", {60.0f, 40.0f});
  MakeLabel(world, "BetCaption", &bet_panel, {0.0f, -29.0f}, "BET PER LINE",
            {.FontSize = 10.0f, .Color = kGold});
  controller.BetText = MakeLabel(world, "BetText", &bet_panel, {}, "",
                                 {.FontSize = 20.0f, .Face = engine::FontFace::Display});
  engine::Button& raise = MakeButton(world, "Button_RaiseBet", nullptr, {116.0f, 146.0f},
                                     {44.0f, 44.0f}, "button_plus");
  raise.OnClick = Bind(controller, &GameController::CLICK_RaiseBet);
  controller.Button_RaiseBet = raise;

  controller.TotalBetText = MakeLabel(world, "TotalBetText", nullptr, {236.0f, 146.0f}, "",
                                      {.FontSize = 18.0f, .Face = engine::FontFace::Display});

  GameObject& auto_spin = Place(world, "AutoSpin", nullptr, {392.0f, 146.0f});
  AddSprite(auto_spin, "toggle_autospin", {96.0f, 40.0f});
  auto& toggle = auto_spin.AddComponent<engine::Toggle>();
  toggle.Size = {96.0f, 40.0f};
  MakeLabel(world, "Text", &auto_spin, {}, "AUTO SPIN",
            {.FontSize = 13.0f, .Face = engine::FontFace::Display});
  controller.AutoSpin = toggle;

  engine::Button& spin = MakeButton(world, "ButtonSpin", nullptr, {526.0f, 146.0f}, {120.0f, 70.0f},
                                    "button_spin", "SPIN", 30.0f);
  spin.OnClick = Bind(controller, &GameController::CLICK_Spin);
  controller.ButtonSpin = spin.Owner();

  engine::Button& options = MakeButton(world, "ButtonOptions", nullptr, {520.0f, 439.0f},
                                       {36.0f, 32.0f}, "button_options");
  options.OnClick = Bind(controller, &GameController::CLICK_Options);
  engine::Button& quit =
      MakeButton(world, "ButtonQuit", nullptr, {566.0f, 439.0f}, {36.0f, 32.0f}, "button_quit");
  quit.OnClick = Bind(controller, &GameController::CLICK_Quit);
}

void BuildBonusPanels(World& world, GameController& controller) {
  GameObject& mini = Place(world, "Minigame", nullptr, kScreenCenter);
  AddSprite(mini, "minigame_panel", {600.0f, 330.0f});
  mini.AddComponent<engine::InputBlocker>();
  controller.Minigame = mini.AddComponent<MiniGame>();

  GameObject& ad_bonus = Place(world, "AdBonus", nullptr, kScreenCenter);
  AddSprite(ad_bonus, "adbonus_panel", {600.0f, 330.0f});
  ad_bonus.AddComponent<engine::InputBlocker>();
  controller.AdBonus = ad_bonus.AddComponent<AdBonusGame>();
}

void BuildSounds(World& world, GameController& controller) {
  GameObject& music = Place(world, "BackgroundSound", nullptr, {});
  auto& player = music.AddComponent<engine::AudioPlayer>();
  player.Clip = {"music_saloon"};
  player.Loop = true;
  player.PlayOnEnable = true;
  music.AddComponent<BackgroundSound>();
  controller.BackgroundSound = player;

  controller.ButtonSound = {"button_click"};
  controller.ReelsSpinMusic = {"reels_spin_loop"};
  controller.ReelsSpinEnd = {"reels_spin_end"};
  controller.ReelsStopSound = {"reel_stop"};
  controller.LineWinSound = {"line_win"};
  controller.MultiLineWinSound = {"multi_line_win"};
  controller.Voices = {{"voice_yeehaw"}, {"voice_giddyup"}, {"voice_howdy"}};
  controller.BigWinSounds = {{"bigwin_big"}, {"bigwin_huge"}, {"bigwin_epic"}};
  controller.SOUND_MoveUp = {"move_up"};
}

}  // namespace

void BuildGameScene(World& world) {
  world.SetView(kDesignSpace);
  BuildBackdrop(world);

  GameObject& root = Place(world, "GameController", nullptr, {});
  root.AddComponent<engine::AudioPlayer>();
  GameController& controller = root.AddComponent<GameController>();
  controller.OptionsScreen = &OptionsTemplate();
  controller.Confetti = &ConfettiTemplate();
  controller.MBTemplate = &MessageBoxTemplate();
  controller.PayTableWins.assign(tuning::PayTableWins.begin(), tuning::PayTableWins.end());
  controller.WildAmount = tuning::WildAmount;

  BuildBalance(world, controller);
  BuildReels(world, controller);
  BuildPayTable(world, controller);
  BuildWinWindows(world, controller);
  BuildControls(world, controller);
  BuildSounds(world, controller);
  BuildBonusPanels(world, controller);
  controller.Holder = Place(world, "Holder", nullptr, kScreenCenter);  // dialogs draw on top
}

}  // namespace game
