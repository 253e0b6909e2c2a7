/*
 * Builds the spin history panel as a tree of objects under one root. BuildHistory adds the
 * HistoryPanel component first and then fills its fields with what the helpers make: the arrows,
 * the row slots, the labels, the sizes and the symbol pictures. Rows start with blank text and
 * blank cells, since nothing here reads a spin. Clicks, drags and wheel steps go back to that same
 * component, so it must exist before any button or list is built.
 */
#include "scenes/history_template.h"

#include <string>

#include "engine/format.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "rules/symbols.h"
#include "scenes/game_templates.h"
#include "scenes/scene_kit.h"
#include "screens/history_panel.h"

namespace game {
namespace {

using namespace scene_kit;
using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kPanelSize{520.0f, 350.0f};
// Left of the panel's centre to leave room for the arrows: the list is 440 wide, so its right edge
// is at -16 + 220 = 204, and the arrows begin at 228 - 16 = 212.
constexpr Vec2 kListCentre{-16.0f, -16.0f};
constexpr float kRowHeight = 48.0f;
constexpr int kRowsInWindow = 5;
// Four units less than kRowHeight, which is the gap seen between neighbouring rows.
constexpr Vec2 kRowSize{432.0f, 44.0f};
constexpr Vec2 kButtonSize{32.0f, 32.0f};
constexpr engine::Color kDim{0.78f, 0.72f, 0.62f, 1.0f};

// Where a row's columns sit, from the row's centre; the captions above the list use the same.
constexpr float kWindowX = -180.0f;
// Columns are centres, so a wider box must still clear its neighbours: the bet's 70 units reach
// from -135 to -65, the win's 90 from -53 to 37, and the chest mark starts at 42.
constexpr float kBetX = -100.0f;
constexpr float kPaidX = -8.0f;
constexpr float kChestX = 52.0f;
constexpr float kWhenX = 108.0f;
constexpr float kReplayIconX = 194.0f;

// The little window: three reels of three rows, as the reels show them.
constexpr float kCellPitchX = 20.5f;
constexpr float kCellPitchY = 13.5f;
constexpr Vec2 kCellSize{15.0f, 14.0f};

void BuildWindow(engine::World& world, GameObject& contents, HistoryPanel::RowSlot& slot) {
  GameObject& window = Place(world, "Window", &contents, {kWindowX, 0.0f});
  AddSprite(window, "history_window", {66.0f, 46.0f});
  for (int reel = 0; reel < 3; ++reel) {
    for (int row = 0; row < 3; ++row) {
      const Vec2 at{kCellPitchX * static_cast<float>(reel - 1),
                    kCellPitchY * static_cast<float>(1 - row)};
      GameObject& cell =
          Place(world, engine::Format("Cell{0}{1}", {reel + 1, row + 1}), &window, at);
      // Cells run reel by reel, top row first: the top cell of the third reel is 2 * 3 + 0 = 6.
      // Whatever fills the slot must use the same order. The sprite starts with no picture.
      slot.Cells[static_cast<std::size_t>(reel * 3 + row)] = AddSprite(cell, "", kCellSize);
    }
  }
}

// Makes one row slot and returns its handles. Every slot is made at the list's centre, one on top
// of another, and is not spread out here. The index counts from 0, the object names from 1.
HistoryPanel::RowSlot BuildRow(engine::World& world, GameObject& list, HistoryPanel& panel,
                               int index) {
  HistoryPanel::RowSlot slot;
  engine::Button& button = MakeButton(world, engine::Format("HistoryRow{0}", {index + 1}), &list,
                                      {}, kRowSize, "history_row");
  // The click carries the slot's index, not a spin's number; it matches the place in panel.Rows
  // because BuildList pushes the slots in this order.
  button.OnClick = Bind(panel, &HistoryPanel::CLICK_Row, index);
  slot.Row = button.Owner();
  slot.Button = button;
  // Everything that describes a spin hangs under this one object, so it can be switched as a whole
  // while the button stays.
  GameObject& contents = Place(world, "Contents", &button.Owner(), {});
  slot.Contents = contents;
  BuildWindow(world, contents, slot);
  slot.Bet = MakeLabel(world, "Bet", &contents, {kBetX, 0.0f}, "",
                       {.FontSize = 16.0f,
                        .Face = engine::FontFace::Display,
                        .Box = {70.0f, 22.0f},
                        .ShrinkToFit = true});
  slot.Paid = MakeLabel(world, "Paid", &contents, {kPaidX, 0.0f}, "",
                        {.FontSize = 16.0f,
                         .Face = engine::FontFace::Display,
                         .Box = {90.0f, 22.0f},
                         .ShrinkToFit = true});
  GameObject& chest = Place(world, "ChestMark", &contents, {kChestX, 0.0f});
  AddSprite(chest, SymbolPicture(SymbolCodes::REEL_MiniGame), {20.0f, 19.0f});
  slot.ChestMark = chest;
  slot.Date =
      MakeLabel(world, "Date", &contents, {kWhenX, 7.5f}, "", {.FontSize = 9.5f, .Color = kDim});
  slot.Time = MakeLabel(world, "Time", &contents, {kWhenX, -6.5f}, "",
                        {.FontSize = 13.0f, .Face = engine::FontFace::Display});
  AddSprite(Place(world, "ReplayIcon", &contents, {kReplayIconX, 0.0f}), "icon_replay",
            {20.0f, 20.0f});
  // A child of the button and not of Contents, so the mark can show in place of the row's
  // contents.
  slot.Mark = MakeLabel(world, "Mark", &button.Owner(), {}, HistoryPanel::UnreadableText,
                        {.FontSize = 14.0f, .Color = kDim});
  return slot;
}

void BuildCaptions(engine::World& world, GameObject& root) {
  // Just above the list's top edge: -16 + 48 * 5 / 2 + 11 = 115. It follows the row height and
  // count, but the arrows and the count label have fixed places and need moving by hand.
  const float y = kListCentre.y + kRowHeight * kRowsInWindow * 0.5f + 11.0f;
  struct Caption {
    std::string_view name;
    std::string_view text;
    float x;
  };
  for (const Caption& caption :
       {Caption{"SpinCaption", "SPIN", kWindowX}, Caption{"BetCaption", "BET", kBetX},
        Caption{"PaidCaption", "WON", kPaidX}, Caption{"WhenCaption", "WHEN", kWhenX}}) {
    // Column places are measured from a row's centre, while captions hang on the root, so the
    // list's own offset is added: SPIN stands at -16 - 180 = -196.
    MakeLabel(world, caption.name, &root, {kListCentre.x + caption.x, y}, caption.text,
              {.FontSize = 10.0f, .Color = kGold});
  }
}

void BuildList(engine::World& world, GameObject& root, HistoryPanel& panel) {
  const Vec2 list_size{kRowSize.x + 8.0f, kRowHeight * kRowsInWindow};
  GameObject& list = Place(world, "HistoryList", &root, kListCentre);
  // Clip and scroller share one size, so drags are taken over the same area in which rows are
  // visible.
  list.AddComponent<engine::ClipRect>().Size = list_size;
  auto& scroller = list.AddComponent<engine::Scroller>();
  scroller.Size = list_size;
  // The callbacks hold a Ref and check it on each call, so a drag or wheel step that comes after
  // the panel is gone does nothing.
  const engine::Ref<HistoryPanel> target(panel);
  scroller.OnDrag = [target](Vec2 moved) {
    if (auto* alive = target.get()) alive->Drag(moved.y);
  };
  scroller.OnWheel = [target](float steps) {
    if (auto* alive = target.get()) alive->Wheel(steps);
  };
  panel.RowHeight = kRowHeight;
  panel.ListHeight = list_size.y;
  // One slot more than fits: scrolled by half a row, the 240 unit window shows half a row at the
  // top, four whole ones and half a row at the bottom, six in all.
  for (int i = 0; i <= kRowsInWindow; ++i) panel.Rows.push_back(BuildRow(world, list, panel, i));
  panel.Empty = MakeLabel(world, "HistoryEmpty", &list, {}, HistoryPanel::EmptyText,
                          {.FontSize = 20.0f, .Color = kCream, .Face = engine::FontFace::Display});
}

void BuildHistory(GameObject& root) {
  engine::World& world = root.GetWorld();
  auto& panel = root.AddComponent<HistoryPanel>();
  // Starts fully transparent, so the panel is unseen until its alpha is raised.
  root.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  root.AddComponent<engine::AudioPlayer>();
  root.AddComponent<engine::InputBlocker>();  // zero size: the whole screen

  AddShade(world, root);
  AddSprite(Place(world, "Panel", &root, {}), "history_panel", kPanelSize);
  MakeLabel(world, "Title", &root, {0.0f, 148.0f}, "Spin History",
            {.FontSize = 26.0f, .Color = kGold, .Face = engine::FontFace::Display});
  MakeButton(world, "ButtonHistoryClose", &root, {226.0f, 146.0f}, kButtonSize, "button_close")
      .OnClick = Bind(panel, &HistoryPanel::CLICK_Close);
  // The arrows stand 86 units above and below the list's centre line: 70 and -102 around -16.
  engine::Button& up =
      MakeButton(world, "HistoryScrollUp", &root, {228.0f, 70.0f}, kButtonSize, "button_scroll_up");
  up.OnClick = Bind(panel, &HistoryPanel::CLICK_ScrollUp);
  panel.ScrollUp = up;
  engine::Button& down = MakeButton(world, "HistoryScrollDown", &root, {228.0f, -102.0f},
                                    kButtonSize, "button_scroll_down");
  down.OnClick = Bind(panel, &HistoryPanel::CLICK_ScrollDown);
  panel.ScrollDown = down;
  BuildCaptions(world, root);
  BuildList(world, root, panel);
  panel.Count = MakeLabel(world, "HistoryCount", &root, {kListCentre.x, -150.0f}, "",
                          {.FontSize = 10.0f, .Color = kDim});

  // Codes without a picture are added too, as empty entries, so that a symbol code can index the
  // list directly. Skipping them would shift every later picture.
  for (int code = 0; code < kSymbolCodeCount; ++code) {
    panel.SymbolPictures.emplace_back(SymbolPicture(code));
  }
  panel.PaidColor = kGold;
  panel.NothingColor = kDim;
  panel.ButtonSound = {"button_click"};
}

}  // namespace

// The template is made once, on the first call, and the same object is returned after that;
// BuildHistory runs for each panel made from it.
const engine::Template& HistoryTemplate() {
  static const engine::Template kTemplate{.Name = "HistoryPanel", .Build = BuildHistory};
  return kTemplate;
}

}  // namespace game
