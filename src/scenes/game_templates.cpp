#include "scenes/game_templates.h"

#include <array>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "rules/symbols.h"
#include "scenes/scene_kit.h"
#include "scenes/tuning.h"
#include "screens/confetti_motion.h"
#include "screens/kill_object.h"
#include "screens/smoke_puff.h"

namespace game {
namespace {

using namespace scene_kit;

// Symbol art is drawn at twice the cell size: cells are shown at half scale. At this size (60
// units on screen) a symbol on the top or bottom row, 45 units from the centre row, stands
// whole inside the reel window's 150 units. Picture names stay within 15 characters, so the
// nine cells made every spin step allocate no text.
constexpr engine::Vec2 kSymbolArtSize = {127.5f, 120.0f};

constexpr std::array<std::string_view, kSymbolCodeCount> kSymbolPictures = {
    "",                 // 0 blank
    "sym_prize_wheel",  // 1
    "",
    "",
    "",
    "",
    "",                 // 2 to 6 unused
    "sym_wild",         // 7
    "sym_bar1",         // 8
    "sym_bar2",         // 9
    "sym_bar3",         // 10
    "sym_cherry",       // 11
    "sym_red7",         // 12
    "sym_white7",       // 13
    "sym_blue7",        // 14
    "sym_rodeo_wild",   // 15
    "sym_spin_to_win",  // 16
    "sym_moveup1",      // 17
    "sym_moveup2",      // 18
    "sym_moveup3",      // 19
    "sym_minigame",     // 20
    "sym_bonus_frame",  // 21
};

std::vector<engine::Template> MakeSymbolTemplates() {
  std::vector<engine::Template> templates;
  for (int code = 0; code < kSymbolCodeCount; ++code) {
    const std::string_view picture = kSymbolPictures[static_cast<std::size_t>(code)];
    templates.push_back(
        {.Name = engine::Format("Symbol{0}", {code}), .Build = [picture](engine::GameObject& root) {
           if (!picture.empty()) AddSprite(root, picture, kSymbolArtSize);
         }});
  }
  return templates;
}

// Paylines in five colours, line 1 first.
constexpr std::array<engine::Color, 5> kPaylineColors = {{{0.95f, 0.26f, 0.21f, 1.0f},
                                                          {0.13f, 0.59f, 0.95f, 1.0f},
                                                          {0.3f, 0.69f, 0.31f, 1.0f},
                                                          {1.0f, 0.6f, 0.0f, 1.0f},
                                                          {0.61f, 0.15f, 0.69f, 1.0f}}};

// Pieces of the burst, at fixed places so a burst never draws on the game's random source.
constexpr int kConfettiPieces = 28;
constexpr std::array<engine::Color, 5> kConfettiColors = {{{0.95f, 0.26f, 0.21f, 1.0f},
                                                           {1.0f, 0.84f, 0.3f, 1.0f},
                                                           {0.3f, 0.69f, 0.31f, 1.0f},
                                                           {0.13f, 0.59f, 0.95f, 1.0f},
                                                           {1.0f, 0.96f, 0.86f, 1.0f}}};

void BuildConfetti(engine::GameObject& root) {
  engine::World& world = root.GetWorld();
  root.AddComponent<KillObject>().KillTime = tuning::ConfettiLifetime;
  root.AddComponent<ConfettiMotion>().Lifetime = tuning::ConfettiLifetime;
  for (int i = 0; i < kConfettiPieces; ++i) {
    // A golden-angle spiral spreads the pieces evenly without any randomness; the motion
    // throws each outward along its own line, the outer ones faster.
    const float angle = static_cast<float>(i) * 137.5f;
    const float reach = 4.0f + 0.9f * static_cast<float>(i);
    const engine::Vec2 at = engine::Rotate({reach, 0.0f}, angle);
    engine::GameObject& piece = Place(world, "Piece", &root, {at.x, at.y * 0.6f});
    piece.SetLocalRotation(angle);
    AddSprite(piece, "confetti_piece", {8.0f, 5.0f},
              kConfettiColors[static_cast<std::size_t>(i) % kConfettiColors.size()]);
  }
}

// A puff of dust where a chest bursts open; it swells, rises and fades, then goes.
void BuildSmoke(engine::GameObject& root) {
  root.AddComponent<KillObject>().KillTime = tuning::SmokeLifetime;
  root.AddComponent<SmokePuff>().Lifetime = tuning::SmokeLifetime;
  AddSprite(root, "smoke_puff", {64.0f, 64.0f});
}

}  // namespace

std::string_view SymbolPicture(int code) {
  return code >= 0 && code < kSymbolCodeCount ? kSymbolPictures[static_cast<std::size_t>(code)]
                                              : std::string_view{};
}

engine::Color PaylineColor(int line) {
  const auto index = static_cast<std::size_t>(line - 1);
  return index < kPaylineColors.size() ? kPaylineColors[index] : kWhite;
}

std::span<const engine::Template> SymbolTemplates() {
  static const std::vector<engine::Template> templates = MakeSymbolTemplates();
  return templates;
}

const engine::Template& ConfettiTemplate() {
  static const engine::Template burst{
      .Name = "Confetti", .Build = BuildConfetti, .LocalPosition = {169.0f, 330.0f}};
  return burst;
}

const engine::Template& SmokeTemplate() {
  static const engine::Template puff{.Name = "Smoke", .Build = BuildSmoke};
  return puff;
}

}  // namespace game
