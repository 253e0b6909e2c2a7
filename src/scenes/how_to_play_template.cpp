/*
 * Builds the How to Play page: five payline drawings at the top, two columns of topics in the
 * middle and the odds at the bottom. Amounts in the text come from the rules, the tuning values
 * and the shipped par sheet, so they follow a change there. BuildHowToPlay makes the frame and the
 * HowToPlay component, then passes the root to one helper per section. Sections have fixed
 * starting heights, and only the topics stack by their own size, so longer text can run into the
 * odds.
 */
#include "scenes/how_to_play_template.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "engine/format.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "rules/chest_rules.h"
#include "rules/line_evaluation.h"
#include "rules/par_sheet.h"
#include "rules/symbols.h"
#include "scenes/game_templates.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/tuning.h"
#include "screens/how_to_play.h"

namespace game {
namespace {

using namespace scene_kit;
using engine::GameObject;
using engine::Vec2;
using engine::World;

constexpr Vec2 kPanelSize{600.0f, 330.0f};

// --- The five lines ------------------------------------------------------------------------

// The row each line reads on reels 1, 2 and 3: 1 the top row, 0 the centre, -1 the bottom.
// A test holds these to the line evaluation's own reading.
constexpr std::array<std::array<int, 3>, kLineCount> kLineRows = {{
    {0, 0, 0},
    {1, 1, 1},
    {-1, -1, -1},
    {1, 0, -1},
    {-1, 0, 1},
}};
// Indexed by row + 1, since rows run from -1 to 1; this gives cell names such as "Reel1Top".
constexpr std::array<std::string_view, 3> kRowNames = {"Bottom", "Centre", "Top"};  // row + 1

constexpr float kCell = 12.0f;
// Two units more than a cell, so three cells span 40 units and leave a margin of 4 inside the grid
// picture.
constexpr float kCellPitch = 14.0f;
constexpr Vec2 kGridSize{48.0f, 48.0f};
constexpr float kMarkerSize = 15.0f;
constexpr float kLinePitch = 104.0f;
constexpr float kLinesY = 86.0f;
// An empty cell is the window's cream, faint on the leather; a cell of the line is its colour.
constexpr engine::Color kEmptyCell{1.0f, 0.96f, 0.86f, 0.22f};

// One line: a 3x3 window with the line's cells lit, and its numbered marker on the left at the
// row where it starts, as the markers beside the reels stand.
void BuildLine(World& world, GameObject& page, int line) {
  // Lines count from 1, the row table from 0. A line outside 1 to kLineCount would read past the
  // table.
  const auto index = static_cast<std::size_t>(line - 1);
  const float x = kLinePitch * static_cast<float>(line - 3) + 10.0f;
  GameObject& drawing =
      Place(world, engine::Format("HowToPlayLine{0}", {line}), &page, {x, kLinesY});
  AddSprite(drawing, "howto_grid", kGridSize);
  const engine::Color color = PaylineColor(line);
  for (int reel = 0; reel < 3; ++reel) {
    const int lit_row = kLineRows[index][static_cast<std::size_t>(reel)];
    for (int row = -1; row <= 1; ++row) {
      const std::string name =
          engine::Format("Reel{0}{1}", {reel + 1, kRowNames[static_cast<std::size_t>(row + 1)]});
      GameObject& cell =
          Place(world, name, &drawing,
                {kCellPitch * static_cast<float>(reel - 1), kCellPitch * static_cast<float>(row)});
      AddSprite(cell, "howto_cell", {kCell, kCell}, row == lit_row ? color : kEmptyCell);
    }
  }
  const float start_row = static_cast<float>(kLineRows[index][0]);
  GameObject& marker = Place(world, "Marker", &drawing, {-35.0f, kCellPitch * start_row});
  AddSprite(marker, "line_marker", {kMarkerSize, kMarkerSize}, color);
  MakeLabel(world, "Number", &marker, {0.0f, 0.5f}, engine::Format("{0}", {line}),
            {.FontSize = 10.0f, .Color = kWhite, .Face = engine::FontFace::Display});
}

void BuildLines(World& world, GameObject& page) {
  // A higher kLineCount needs new entries in kLineRows and the payline colours: a missing row
  // entry still compiles, as zeros, and would draw the centre line again, in white.
  for (int line = 1; line <= kLineCount; ++line) BuildLine(world, page, line);
  MakeLabel(world, "LinesText", &page, {0.0f, 49.0f},
            engine::Format("A spin costs {0} times your bet per line and plays all {0} lines, "
                           "each paid on its own.",
                           {kLineCount}),
            {.FontSize = 8.5f, .Color = kCream, .Box = {540.0f, 12.0f}});
}

// --- What the symbols and the switches do --------------------------------------------------

std::string WildText() {
  // Two wilds multiply each other, so the second figure is the square: an amount of 3 would read
  // x3 and x9.
  const int32_t wild = tuning::WildAmount;
  return engine::Format(
      "Stands in for any 7 or BAR and multiplies the win: x{0} with one WILD, x{1} with two. "
      "Three WILDs are the jackpot; a lone WILD still pays.",
      {wild, wild * wild});
}

std::string ChestText(const ParSheet& sheet) {
  return engine::Format(
      "On line 1 it opens the Treasure Chests: pick {0} of the {1} and win {2} to {3} times your "
      "bet per line. On other lines it counts for nothing.",
      {kChestsPicked, tuning::ChestCount, sheet.MiniGame.MinBets, sheet.MiniGame.MaxBets});
}

// One entry of a topic column. The name and heading are views of literals, but the text is owned
// because some of it is put together at run time and a view of it would dangle.
struct Topic {
  std::string_view Name;  // the object's
  std::string_view Heading;
  int Symbol;  // drawn before the heading; 0 for none
  std::string Text;
  // Set by hand, not measured. It gives the text box its height and moves the topics below, so it
  // must change whenever a new wording wraps to a different number of lines.
  float Lines;  // the lines its text takes in its column (docs/howtoplay.png shows them)
};

constexpr float kColumnWidth = 262.0f;
// Columns are centres: with 262 units of width they leave 16 between them and end 270 from the
// middle, inside the panel's 300.
constexpr std::array<float, 2> kColumnX = {-139.0f, 139.0f};
constexpr float kTopicsTop = 31.0f;
constexpr float kHeadingHeight = 14.0f;
constexpr float kTextLine = 10.5f;
constexpr float kTopicGap = 6.0f;

// A heading in gold, with its symbol before it, and the text under it; returns the height used.
float BuildTopic(World& world, GameObject& page, const Topic& topic, float x, float top) {
  GameObject& root = Place(world, topic.Name, &page, {x, top});
  float heading_x = -kColumnWidth * 0.5f;
  if (topic.Symbol != 0) {
    AddSprite(Place(world, "Symbol", &root, {heading_x + 8.0f, -6.0f}), SymbolPicture(topic.Symbol),
              {17.0f, 16.0f});
    // Moves the heading past the symbol; without one it starts flush with the text below.
    heading_x += 20.0f;
  }
  // A label is placed by the centre of its box, so half of the 120 unit width is added to put the
  // left edge at heading_x.
  MakeLabel(world, "Heading", &root, {heading_x + 60.0f, -6.0f}, topic.Heading,
            {.FontSize = 11.0f,
             .Color = kGold,
             .Face = engine::FontFace::Display,
             .Align = engine::TextAlign::Left,
             .Box = {120.0f, 14.0f}});
  const float height = kTextLine * topic.Lines;
  MakeLabel(world, "Text", &root, {0.0f, -kHeadingHeight - height * 0.5f}, topic.Text,
            {.FontSize = 8.5f,
             .Color = kCream,
             .Align = engine::TextAlign::Left,
             .Box = {kColumnWidth, height}});
  return kHeadingHeight + height + kTopicGap;
}

// Symbols fill the left column and switches the right one, each from the same top.
void BuildTopics(World& world, GameObject& page, const ParSheet& sheet) {
  const std::array<Topic, 2> symbols = {{
      {"HowToPlayWild", "WILD", SymbolCodes::REEL_WILD, WildText(), 3.0f},
      {"HowToPlayChest", "CHEST", SymbolCodes::REEL_MiniGame, ChestText(sheet), 3.0f},
  }};
  const std::array<Topic, 3> switches = {{
      {"HowToPlayAutoSpin", "AUTO SPIN", 0,
       "Spins on by itself until you press STOP, your tickets run short or a limit you "
       "set beside it is reached.",
       2.0f},
      {"HowToPlayQuickSpin", "QUICK SPIN", 0,
       "Switch it on in Options: the reels land three times sooner, with the same results.", 2.0f},
      {"HowToPlayTapToStop", "TAP TO STOP", 0,
       "Tap the reels or press Space while they spin: they stop at once, on the same "
       "result.",
       2.0f},
  }};
  float top = kTopicsTop;
  // Each topic starts where the one before ended: the left column at 31 and then 31 - 51.5 =
  // -20.5. In the right column, two-line topics use 41 each and start at 31, -10 and -51. The last
  // text there ends at -86, just above the odds.
  for (const Topic& topic : symbols) top -= BuildTopic(world, page, topic, kColumnX[0], top);
  top = kTopicsTop;
  for (const Topic& topic : switches) top -= BuildTopic(world, page, topic, kColumnX[1], top);
}

// --- The odds ------------------------------------------------------------------------------

// What the published figures mean, in the figures' own rounding.
std::string OddsMeaning(const ParSheet& sheet) {
  char returned[16];
  char spins[16];
  std::snprintf(returned, sizeof returned, "%.1f", 100.0 * sheet.TotalReturn);
  // A sheet that never pays would divide by zero; it shows 0.0 instead.
  const double spins_per_win = sheet.HitFrequency > 0.0 ? 1.0 / sheet.HitFrequency : 0.0;
  std::snprintf(spins, sizeof spins, "%.1f", spins_per_win);
  return engine::Format(
      "Over many spins, {0} of every 100 tickets bet come back as wins, and one spin in {1} pays "
      "something or opens the chests; a single session can run well above or below.",
      {std::string_view(returned), std::string_view(spins)});
}

// Both labels read the same sheet, so the published line and its explanation cannot disagree.
// Their places are relative to the odds object, which moves them together.
void BuildOdds(World& world, GameObject& page, const ParSheet& sheet) {
  GameObject& odds = Place(world, "HowToPlayOdds", &page, {0.0f, -112.0f});
  MakeLabel(world, "PublishedOdds", &odds, {0.0f, 9.0f}, PublishedOdds(sheet),
            {.FontSize = 12.0f, .Color = kGold, .Face = engine::FontFace::Display});
  MakeLabel(world, "Meaning", &odds, {0.0f, -12.0f}, OddsMeaning(sheet),
            {.FontSize = 9.0f, .Color = kCream, .Box = {540.0f, 22.0f}});
}

void BuildHowToPlay(GameObject& root) {
  World& world = root.GetWorld();
  // Added before the widgets because the close button binds to it.
  auto& page = root.AddComponent<HowToPlay>();
  // The page starts invisible; its alpha has to be raised before anything shows.
  root.AddComponent<engine::PanelFader>().Alpha = 0.0f;
  root.AddComponent<engine::AudioPlayer>();
  root.AddComponent<engine::InputBlocker>();  // zero size: the whole screen
  page.ButtonSound = {"button_click"};

  AddShade(world, root);
  AddSprite(Place(world, "Panel", &root, {}), "howto_panel", kPanelSize);
  MakeLabel(world, "Title", &root, {0.0f, 133.0f}, "How to Play",
            {.FontSize = 24.0f, .Color = kGold, .Face = engine::FontFace::Display});
  MakeButton(world, "ButtonCloseHowToPlay", &root, {226.0f, 133.0f}, {96.0f, 30.0f}, "button_wide",
             "CLOSE", 15.0f)
      .OnClick = Bind(page, &HowToPlay::CLICK_Close);

  // One sheet serves the chest text and the odds, so the page describes a single set of rules.
  const ParSheet& sheet = tuning::ShippedParSheet();
  BuildLines(world, root);
  BuildTopics(world, root, sheet);
  BuildOdds(world, root, sheet);
}

}  // namespace

const engine::Template& HowToPlayTemplate() {
  // Made on the first call and kept. Unlike the history panel it carries its own position, the
  // centre of the design space, from which all the places above are measured.
  static const engine::Template page{
      .Name = "HowToPlay", .Build = BuildHowToPlay, .LocalPosition = kDesignSpace.Center()};
  return page;
}

}  // namespace game
