// The game scene "Game": the slot machine and everything its controller points at.
//
// Laid out in the design space (scenes.h), y up:
//   top bar      balance left, the title, the daily-bonus countdown, options and quit right
//   middle       the reel window (clipped to its three rows) with the paylines over it and
//                a numbered marker beside it where each line starts, on the left; the pay
//                table on the right: two columns of rows in win-kind order, then a note on
//                the wild and one on the chest; the line-win banner under the reels
//   bottom bar   bet down / bet / bet up, total bet, the auto-spin limits button and the
//                auto-spin toggle, the spin button
//   overlays     big-win window, the mini game's chest cave and the ad-bonus panel (hidden),
//                a replay's banner and the touch area that ends it (hidden), the dialog holder
// The history button sits in the bottom bar between the bet buttons and the total bet.
// Every object a controller field points at is named like the field, so tests and scripts
// find them by name.
#include <array>
#include <string>

#include "bonus/ad_bonus_game.h"
#include "bonus/mini_game.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "rules/par_sheet.h"
#include "rules/symbols.h"
#include "scenes/auto_spin_limits_template.h"
#include "scenes/game_templates.h"
#include "scenes/history_template.h"
#include "scenes/how_to_play_template.h"
#include "scenes/message_box_template.h"
#include "scenes/options_template.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/tuning.h"
#include "screens/background_sound.h"
#include "screens/how_to_play.h"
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

// One pay-table row: up to three symbol pictures and a caption. The rows of mixed symbols say
// "ANY" before them; the wild and blank rows say what they count.
struct PayRow {
  std::array<int, 3> symbols;  // codes; 0 leaves the place empty
  std::string_view caption;
  bool caption_first;
};
constexpr std::array<PayRow, kWinKindCount> kPayRows = {{
    {{7, 7, 7}, "", false},          // Jackpot
    {{12, 12, 12}, "", false},       // RedSevens
    {{13, 13, 13}, "", false},       // WhiteSevens
    {{14, 14, 14}, "", false},       // BlueSevens
    {{12, 13, 14}, "ANY", true},     // AnySevens
    {{10, 10, 10}, "", false},       // Bars3
    {{9, 9, 9}, "", false},          // Bars2
    {{8, 8, 8}, "", false},          // Bars1
    {{8, 9, 10}, "ANY", true},       // AnyBars
    {{7, 0, 0}, "ANY ONE", false},   // Wilds1
    {{0, 0, 0}, "3 BLANKS", false},  // Blanks
}};

// What a symbol is drawn as in the pay table, and its size there. Sevens and wilds use the
// reel's art (170:160). The bars use art of their own, cropped to their plates, so one, two
// and three bars are told apart at a glance: a triple bar fills the row's height, the others
// are as wide as it would allow. A row with a caption in front draws its symbols smaller.
struct PaySymbol {
  std::string_view Picture;
  Vec2 Size;
};
PaySymbol PaySymbolOf(int code, bool beside_caption) {
  const float scale = beside_caption ? 0.86f : 1.0f;
  switch (code) {
    case SymbolCodes::REEL_BAR1:
      return {"pay_bar1", Vec2{25.0f, 25.0f * 62.0f / 152.0f} * scale};
    case SymbolCodes::REEL_BAR2:
      return {"pay_bar2", Vec2{25.0f, 25.0f * 114.0f / 146.0f} * scale};
    case SymbolCodes::REEL_BAR3:
      return {"pay_bar3", Vec2{24.0f * 138.0f / 142.0f, 24.0f} * scale};
    default: {
      const float width = beside_caption ? 17.0f : 19.0f;
      return {SymbolPicture(code), {width, width * 160.0f / 170.0f}};
    }
  }
}

// The pay table's grid, in the panel's own units (its centre is 0, 0).
constexpr Vec2 kPayPanelSize = {246.0f, 219.0f};
constexpr int kPayRowsPerColumn = 6;
constexpr float kPayTopRow = 84.5f;
constexpr float kPayRowStep = 26.0f;
constexpr float kPayColumnWidth = 123.0f;
constexpr std::array<float, 2> kPayColumnLeft = {-123.0f, 0.0f};
constexpr float kPayEdge = 9.0f;  // from the column's outer edges: clear of the corner ornaments

void BuildBackdrop(World& world) {
  AddSprite(Place(world, "Background", nullptr, kScreenCenter), "background_saloon",
            kDesignSpace.Size);
  AddSprite(Place(world, "TopBar", nullptr, {280.0f, 439.0f}), "bar_wood", {640.0f, 44.0f});
  AddSprite(Place(world, "BottomBar", nullptr, {280.0f, 146.0f}), "bar_leather", {640.0f, 92.0f});
  MakeLabel(world, "Logo", nullptr, {286.0f, 440.0f}, "Boothill Bonanza",
            {.FontSize = 19.0f, .Color = kGold, .Face = engine::FontFace::Display});
}

void BuildBalance(World& world, GameController& controller) {
  GameObject& panel = Place(world, "TicketsPanel", nullptr, {48.0f, 441.0f});
  AddSprite(panel, "panel_tickets", {160.0f, 30.0f});
  AddSprite(Place(world, "TicketIcon", &panel, {-64.0f, 0.0f}), "icon_ticket", {24.0f, 24.0f});
  controller.TicketsText = MakeLabel(world, "TicketsText", &panel, {8.0f, 0.0f}, "",
                                     {.FontSize = 18.0f, .Face = engine::FontFace::Display});
  // The win meter, on a pill of its own beside the balance, over the celebration's reach.
  GameObject& meter = Place(world, "WinMeterPanel", nullptr, {167.0f, 440.0f});
  AddSprite(meter, "panel_tickets", {72.0f, 24.0f});
  MakeLabel(world, "WinMeterCaption", &meter, {-24.0f, 0.5f}, "WIN",
            {.FontSize = 9.0f, .Color = kGold});
  controller.WinMeterText = MakeLabel(world, "WinMeterText", &meter, {8.0f, 0.0f}, "0",
                                      {.FontSize = 13.0f,
                                       .Face = engine::FontFace::Display,
                                       .Align = engine::TextAlign::Right,
                                       .Box = {44.0f, 20.0f},
                                       .ShrinkToFit = true});
  // The countdown sits in the top bar, between the title and the options button, on a pill
  // of its own so it reads over the wood.
  GameObject& bonus = Place(world, "NextBonusPanel", nullptr, {433.0f, 439.0f});
  AddSprite(bonus, "panel_tickets", {134.0f, 24.0f});
  controller.NextBonusText = MakeLabel(world, "NextBonusText", &bonus, {0.0f, 0.5f}, "",
                                       {.FontSize = 10.0f, .Color = kGold});
}

// Where each line starts on the left of the reels: the top row for lines 2 and 4, the centre
// for line 1, the bottom for lines 3 and 5. The two diagonals sit just outside their rows.
constexpr std::array<float, kLineCount> kMarkerY = {325.0f, 370.0f, 280.0f, 394.0f, 256.0f};
constexpr float kMarkerX = -25.5f;
constexpr float kMarkerSize = 17.0f;

void BuildReels(World& world, GameController& controller) {
  AddSprite(Place(world, "ReelWindow", nullptr, kReelWindowCenter), "reel_window", kReelWindowSize);
  GameObject& holder = Place(world, "ReelsHolder", nullptr, kReelWindowCenter);
  holder.AddComponent<engine::ClipRect>().Size = kReelWindowSize;
  controller.ReelsHolder = holder;
  // The drum's curve darkens what peeks in at the window's edges.
  AddSprite(Place(world, "ReelShade", nullptr, kReelWindowCenter), "reel_shade", kReelWindowSize);
  AddSprite(Place(world, "ReelFrame", nullptr, kReelWindowCenter), "reel_frame", {360.0f, 176.0f});

  GameObject& lines = Place(world, "Paylines", nullptr, kReelWindowCenter);
  GameObject& markers = Place(world, "PaylineMarkers", nullptr, {});
  for (int line = 1; line <= kLineCount; ++line) {
    const auto index = static_cast<std::size_t>(line - 1);
    GameObject& payline = Place(world, engine::Format("Payline{0}", {line}), &lines, {});
    AddSprite(payline, engine::Format("payline_{0}", {line}), kReelWindowSize, PaylineColor(line));
    controller.Paylines.emplace_back(payline);
    GameObject& marker = Place(world, engine::Format("PaylineMarker{0}", {line}), &markers,
                               {kMarkerX, kMarkerY[index]});
    AddSprite(marker, "line_marker", {kMarkerSize, kMarkerSize}, PaylineColor(line));
    MakeLabel(world, "Number", &marker, {0.0f, 0.5f}, engine::Format("{0}", {line}),
              {.FontSize = 11.0f, .Color = kWhite, .Face = engine::FontFace::Display});
  }
  for (const engine::Template& symbol : SymbolTemplates()) {
    controller.ReelSymbols.push_back(&symbol);
  }
  // Over the reels and their lines, drawn as nothing: it takes the touches on the window and
  // answers them only while a reel moves.
  auto& tap = Place(world, "TapToStop", nullptr, kReelWindowCenter).AddComponent<engine::Button>();
  tap.Size = kReelWindowSize;
  tap.Interactable = false;
  tap.OnClick = Bind(controller, &GameController::CLICK_TapToStop);
  controller.TapToStop = tap;
}

// A caption of the pay table, left-aligned from `x`; returns where it ends.
float AddPayCaption(World& world, GameObject& row, float x, std::string_view caption) {
  constexpr float kSize = 8.5f;
  constexpr float kWidthPerChar = 0.85f * kSize;  // DejaVu Sans Bold capitals, generously
  const float width = kWidthPerChar * static_cast<float>(caption.size());
  MakeLabel(
      world, "Caption", &row, {x + width * 0.5f, 0.0f}, caption,
      {.FontSize = kSize, .Color = kGold, .Align = engine::TextAlign::Left, .Box = {width, 16.0f}});
  return x + width;
}

// One row: its symbols from the left of its column, its caption before or after them, and the
// amount at the column's right.
void BuildPayRow(World& world, GameController& controller, GameObject& table, int kind) {
  const PayRow& row = kPayRows[static_cast<std::size_t>(kind)];
  const auto column = static_cast<std::size_t>(kind / kPayRowsPerColumn);
  const float y = kPayTopRow - kPayRowStep * static_cast<float>(kind % kPayRowsPerColumn);
  GameObject& line =
      Place(world, engine::Format("PayRow{0}", {kind}), &table, {kPayColumnLeft[column], y});
  // The left column starts at the panel's edge, the right one at the divider.
  float x = column == 0 ? kPayEdge + 2.0f : 5.0f;
  const bool caption_first = row.caption_first && !row.caption.empty();
  if (caption_first) x = AddPayCaption(world, line, x, row.caption) + 2.0f;
  for (const int code : row.symbols) {
    if (SymbolPicture(code).empty()) continue;
    const PaySymbol symbol = PaySymbolOf(code, caption_first);
    AddSprite(Place(world, "Symbol", &line, {x + symbol.Size.x * 0.5f, 0.0f}), symbol.Picture,
              symbol.Size);
    x += symbol.Size.x + 1.0f;
  }
  if (!caption_first && !row.caption.empty()) {
    x = AddPayCaption(world, line, x + 3.0f, row.caption);
  }
  // The amount takes the rest of the row, in smaller type where a high bet makes it too wide.
  const float left = x + 3.0f;
  const float right = kPayColumnWidth - (column == 1 ? kPayEdge : 5.0f);
  controller.PayTableAmountsText.emplace_back(MakeLabel(
      world, engine::Format("PayTableAmount{0}", {kind}), &line, {(left + right) * 0.5f, 0.0f}, "",
      {.FontSize = 11.5f,
       .Face = engine::FontFace::Display,
       .Align = engine::TextAlign::Right,
       .Box = {right - left, 18.0f},
       .ShrinkToFit = true}));
}

// Two lines under the rows that say what the pay table cannot show: what a wild does, and
// what the chest on the centre line opens.
void BuildPayNotes(World& world, GameObject& table) {
  struct Note {
    int symbol;
    std::string text;
    float y;
  };
  const std::array<Note, 2> notes = {{
      {SymbolCodes::REEL_WILD,
       engine::Format("WILD: any 7 or BAR, x{0} per WILD", {tuning::WildAmount}), -72.5f},
      {SymbolCodes::REEL_MiniGame, "CHEST on line 1: pick 3 chests!", -90.5f},
  }};
  for (const Note& note : notes) {
    GameObject& line = Place(world, "PayNote", &table, {-110.0f, note.y});
    AddSprite(Place(world, "Symbol", &line, {6.0f, 0.0f}), SymbolPicture(note.symbol),
              {17.0f, 16.0f});
    MakeLabel(world, "Text", &line, {17.0f + 100.0f, 0.0f}, note.text,
              {.FontSize = 9.0f,
               .Color = kCream,
               .Align = engine::TextAlign::Left,
               .Box = {200.0f, 16.0f}});
  }
}

// The machine's true odds, from the par sheet of the tuning above, in the right column's free
// sixth row.
void BuildPublishedOdds(World& world, GameObject& table) {
  static const std::string odds = PublishedOdds(tuning::ShippedParSheet(), "\n");
  const float y = kPayTopRow - kPayRowStep * static_cast<float>(kPayRowsPerColumn - 1);
  MakeLabel(world, "PublishedOdds", &table, {kPayColumnLeft[1] + kPayColumnWidth * 0.5f, y}, odds,
            {.FontSize = 9.0f, .Color = kCream, .Box = {kPayColumnWidth - 10.0f, 24.0f}});
}

void BuildPayTable(World& world, GameController& controller) {
  GameObject& table = Place(world, "PayTableAmounts", nullptr, {476.0f, 305.5f});
  AddSprite(table, "paytable_panel", kPayPanelSize);
  controller.PayTableAmounts = table;
  for (int kind = 0; kind < kWinKindCount; ++kind) BuildPayRow(world, controller, table, kind);
  BuildPayNotes(world, table);
  BuildPublishedOdds(world, table);
  // The whole table, drawn as nothing, opens the rules page while the machine waits for a press.
  auto& rules = Place(world, "PayTableButton", &table, {}).AddComponent<engine::Button>();
  rules.Size = kPayPanelSize;
  rules.OnClick = [ref = engine::Ref<GameController>(controller)] {
    if (GameController* alive = ref.get()) OpenHowToPlay(*alive, HowToPlayTemplate());
  };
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
  // Over the reels and the banner, shown only while a win is shown there; the dialogs and the
  // celebration draw over it.
  auto& skip =
      Place(world, "ButtonSkipWin", nullptr, {169.0f, 303.5f}).AddComponent<engine::Button>();
  skip.Size = {330.0f, 197.0f};
  skip.OnClick = Bind(controller, &GameController::CLICK_SkipWin);
  skip.Owner().SetActive(false);
  controller.ButtonSkipWin = skip;

  GameObject& big = Place(world, "BigWinWindow", nullptr, kScreenCenter);
  big.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  big.AddComponent<engine::InputBlocker>();
  // The celebration takes every touch; one while it counts jumps the count to its amount.
  auto& skip_count = Place(world, "ButtonSkipBigWin", &big, {}).AddComponent<engine::Button>();
  skip_count.Size = kDesignSpace.Size;
  skip_count.OnClick = Bind(controller, &GameController::CLICK_SkipBigWinCount);
  controller.BigWinBackground = AddSprite(big, "bigwin_background", {440.0f, 260.0f});
  // Both inside the window's inner panel, under the star on its top edge.
  controller.BigWinTitleText =
      MakeLabel(world, "BigWinTitleText", &big, {0.0f, 36.0f}, "",
                {.FontSize = 38.0f, .Color = kGold, .Face = engine::FontFace::Display});
  controller.BigWinAmountText =
      MakeLabel(world, "BigWinAmountText", &big, {0.0f, -28.0f}, "",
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

  // Between the history button and the limits button: the largest bet's total shrinks to fit.
  controller.TotalBetText = MakeLabel(world, "TotalBetText", nullptr, {235.0f, 146.0f}, "",
                                      {.FontSize = 18.0f,
                                       .Face = engine::FontFace::Display,
                                       .Box = {114.0f, 30.0f},
                                       .ShrinkToFit = true});

  // The caption sits between the toggle's two lamps.
  GameObject& auto_spin = Place(world, "AutoSpin", nullptr, {392.0f, 146.0f});
  AddSprite(auto_spin, "toggle_autospin", {124.0f, 40.0f});
  auto& toggle = auto_spin.AddComponent<engine::Toggle>();
  toggle.Size = {124.0f, 40.0f};
  controller.AutoSpinText =
      MakeLabel(world, "AutoSpinText", &auto_spin, {0.0f, 1.5f}, GameController::DisplayAutoSpin,
                {.FontSize = 13.0f, .Face = engine::FontFace::Display});
  toggle.OnValueChanged = Bind(controller, &GameController::SELECT_AutoSpin);
  controller.AutoSpin = toggle;
  // Beside the toggle, what ends its chain: the limits panel.
  MakeButton(world, "ButtonAutoSpinLimits", nullptr, {311.0f, 146.0f}, {30.0f, 30.0f},
             "button_limits")
      .OnClick = Bind(controller, &GameController::CLICK_AutoSpinLimits);
  controller.AutoSpinLimitsScreen = &AutoSpinLimitsTemplate();

  engine::Button& spin = MakeButton(world, "ButtonSpin", nullptr, {526.0f, 146.0f}, {120.0f, 70.0f},
                                    "button_spin", "SPIN", 30.0f);
  spin.OnClick = Bind(controller, &GameController::CLICK_Spin);
  controller.ButtonSpin = spin.Owner();
  engine::Button& stop = MakeButton(world, "ButtonStopAuto", nullptr, {526.0f, 146.0f},
                                    {120.0f, 70.0f}, "button_spin", "STOP", 30.0f);
  stop.OnClick = Bind(controller, &GameController::CLICK_StopAutoSpin);
  stop.Owner().SetActive(false);
  controller.ButtonStopAuto = stop;

  engine::Button& options = MakeButton(world, "ButtonOptions", nullptr, {520.0f, 439.0f},
                                       {36.0f, 32.0f}, "button_options");
  options.OnClick = Bind(controller, &GameController::CLICK_Options);
  engine::Button& quit =
      MakeButton(world, "ButtonQuit", nullptr, {566.0f, 439.0f}, {36.0f, 32.0f}, "button_quit");
  quit.OnClick = Bind(controller, &GameController::CLICK_Quit);
  controller.ButtonQuit = quit;
}

// The chest cave: the prompt and the running total at the top, a row of chests, each with its
// amount under it. Everything a MiniGame field points at is named like the field.
constexpr float kChestPitch = 108.0f;
constexpr float kChestY = 0.0f;  // from the panel's centre
constexpr Vec2 kChestSize = {100.0f, 84.0f};
constexpr float kChestAmountY = -46.0f;  // just under the chest

void BuildChests(World& world, MiniGame& mini, GameObject& panel) {
  const float first = -kChestPitch * static_cast<float>(tuning::ChestCount - 1) * 0.5f;
  for (int i = 0; i < tuning::ChestCount; ++i) {
    const float x = first + kChestPitch * static_cast<float>(i);
    engine::Button& chest = MakeButton(world, engine::Format("Chest{0}", {i}), &panel, {x, kChestY},
                                       kChestSize, mini.ChestsFramesSprite.front());
    chest.OnClick = Bind(mini, &MiniGame::CLICK_Selection, i);
    mini.ButtonSelect.emplace_back(chest.Owner());
    mini.WinAmountsText.emplace_back(MakeLabel(
        world, engine::Format("ChestAmount{0}", {i}), &panel, {x, kChestY + kChestAmountY}, "",
        {.FontSize = 17.0f, .Color = kWhite, .Face = engine::FontFace::Display}));
  }
}

void BuildMiniGame(World& world, GameController& controller) {
  GameObject& panel = Place(world, "Minigame", nullptr, kScreenCenter);
  AddSprite(panel, "minigame_panel", {600.0f, 330.0f});
  panel.AddComponent<engine::InputBlocker>();
  panel.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  auto& player = panel.AddComponent<engine::AudioPlayer>();
  player.Loop = true;
  MiniGame& mini = panel.AddComponent<MiniGame>();
  controller.Minigame = mini;

  mini.MusicStart = {"minigame_music"};
  mini.MusicEnd = {"minigame_end"};
  mini.SoundBlip = {"blip"};
  mini.VoiceSounds = {{"voice_eureka"}, {"voice_yippee"}};
  mini.SOUND_Selection = {"chest_select"};
  mini.SOUND_EggOpen = {"chest_open"};
  mini.ChestsFramesSprite = {"chest_closed", "chest_opening", "chest_open"};
  mini.SmokeTemplate = &SmokeTemplate();

  MakeLabel(world, "MinigameTitle", &panel, {0.0f, 138.0f}, "TREASURE CHESTS",
            {.FontSize = 20.0f, .Color = kGold, .Face = engine::FontFace::Display});
  engine::TextLabel& line1 =
      MakeLabel(world, "Line1", &panel, {0.0f, 108.0f}, "",
                {.FontSize = 22.0f, .Color = kCream, .Face = engine::FontFace::Display});
  line1.Owner().AddComponent<engine::PanelFader>().Alpha = 0.0f;
  mini.Line1 = line1;
  mini.Line2 = MakeLabel(world, "Line2", &panel, {0.0f, -118.0f}, "",
                         {.FontSize = 24.0f, .Color = kGold, .Face = engine::FontFace::Display});
  BuildChests(world, mini, panel);
}

// Boot Hill by night: three coffins side by side, each with its prize under it, the prompt
// above. Coffins are named CoffinN and their prizes PrizeTextN, N being the coffin's index.
constexpr float kCoffinPitch = 170.0f;
constexpr float kCoffinY = 8.0f;  // from the panel's centre
constexpr Vec2 kCoffinSize = {100.0f, 160.0f};
constexpr float kPrizeY = -95.0f;

void BuildAdBonus(World& world, GameController& controller) {
  GameObject& panel = Place(world, "AdBonus", nullptr, kScreenCenter);
  AddSprite(panel, "adbonus_panel", {600.0f, 330.0f});
  panel.AddComponent<engine::InputBlocker>();
  panel.AddComponent<engine::AudioPlayer>();
  AdBonusGame& coffins = panel.AddComponent<AdBonusGame>();
  controller.AdBonus = coffins;
  coffins.CoffinFramesSprite = {"coffin_closed", "coffin_opening", "coffin_open"};
  coffins.SmokeTemplate = &SmokeTemplate();
  coffins.SOUND_CoffinOpen = {"coffin_open"};

  MakeLabel(world, "AdBonusTitle", &panel, {0.0f, 138.0f}, "PICK A COFFIN",
            {.FontSize = 22.0f, .Color = kGold, .Face = engine::FontFace::Display});
  for (int i = 0; i < static_cast<int>(AdBonusGame::kCoffins); ++i) {
    const auto index = static_cast<std::size_t>(i);
    const float x = kCoffinPitch * static_cast<float>(i - 1);
    engine::Button& coffin =
        MakeButton(world, engine::Format("Coffin{0}", {i}), &panel, {x, kCoffinY}, kCoffinSize,
                   coffins.CoffinFramesSprite.front());
    coffin.OnClick = Bind(coffins, &AdBonusGame::CLICK_Button, i);
    coffins.SelectionButtons[index] = coffin;
    coffins.PrizeText[index] =
        MakeLabel(world, engine::Format("PrizeText{0}", {i}), &panel, {x, kPrizeY}, "",
                  {.FontSize = 22.0f, .Color = kCream, .Face = engine::FontFace::Display});
  }
}

void BuildBonusPanels(World& world, GameController& controller) {
  BuildMiniGame(world, controller);
  BuildAdBonus(world, controller);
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

// The history button, with the bottom bar's controls (the bonus panels cover it).
void BuildHistoryButton(World& world, GameController& controller) {
  engine::Button& history = MakeButton(world, "ButtonHistory", nullptr, {158.0f, 146.0f},
                                       {32.0f, 32.0f}, "button_history");
  history.OnClick = Bind(controller, &GameController::CLICK_History);
  controller.ButtonHistory = history;
  controller.HistoryScreen = &HistoryTemplate();
}

// What a replay shows over everything but the dialogs: the banner over the title, and the touch
// area that ends the replay at a tap.
void BuildReplayOverlay(World& world, GameController& controller) {
  auto& stop =
      Place(world, "ButtonStopReplay", nullptr, kScreenCenter).AddComponent<engine::Button>();
  stop.Size = kDesignSpace.Size;
  stop.OnClick = Bind(controller, &GameController::CLICK_StopReplay);
  stop.Owner().SetActive(false);
  controller.ButtonStopReplay = stop;
  GameObject& banner = Place(world, "ReplayBanner", nullptr, {286.0f, 440.0f});
  AddSprite(banner, "replay_banner", {160.0f, 30.0f});
  MakeLabel(world, "Text", &banner, {0.0f, 0.5f}, "REPLAY",
            {.FontSize = 18.0f, .Color = kGold, .Face = engine::FontFace::Display});
  banner.SetActive(false);
  controller.ReplayBanner = banner;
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
  BuildHistoryButton(world, controller);
  BuildSounds(world, controller);
  BuildBonusPanels(world, controller);
  BuildReplayOverlay(world, controller);
  controller.Holder = Place(world, "Holder", nullptr, kScreenCenter);  // dialogs draw on top
}

}  // namespace game
