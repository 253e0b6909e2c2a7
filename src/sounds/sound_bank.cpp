// The bank: the one table of the clips' names and their recipes (recipes.h).
//
// Rules it keeps:
// - kClips below is the one list of clip names; ClipNames() is read from it, in its order.
// - A recipe is looked up by its exact name and run afresh on every call; its rules (C major at
//   120 bpm, fixed seeds, levels relative with the peak set at the end) are instruments.h's.
#include "sounds/sound_bank.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "sounds/recipes.h"

namespace sounds {
namespace {

struct ClipRecipe {
  std::string_view Name;
  Pcm (*Make)();
};

constexpr ClipRecipe kClips[] = {
    {"button_click", recipes::ButtonClick},
    {"reels_spin_loop", recipes::ReelsSpinLoop},
    {"reels_spin_end", recipes::ReelsSpinEnd},
    {"reel_stop", recipes::ReelStop},
    {"line_win", recipes::LineWin},
    {"multi_line_win", recipes::MultiLineWin},
    {"voice_yeehaw", recipes::VoiceYeehaw},
    {"voice_giddyup", recipes::VoiceGiddyup},
    {"voice_howdy", recipes::VoiceHowdy},
    {"bigwin_big", recipes::BigWinBig},
    {"bigwin_huge", recipes::BigWinHuge},
    {"bigwin_epic", recipes::BigWinEpic},
    {"move_up", recipes::MoveUp},
    {"music_saloon", recipes::MusicSaloon},
    {"minigame_music", recipes::MinigameMusic},
    {"minigame_end", recipes::MinigameEnd},
    {"chest_open", recipes::ChestOpen},
    {"chest_select", recipes::ChestSelect},
    {"blip", recipes::Blip},
    {"voice_eureka", recipes::VoiceEureka},
    {"voice_yippee", recipes::VoiceYippee},
    {"coffin_open", recipes::CoffinOpen},
    {"ad_jingle", recipes::AdJingle},
    {"music_title", recipes::MusicTitle},
    {"music_title_end", recipes::MusicTitleEnd},
};

constexpr auto kClipNames = [] {
  std::array<std::string_view, std::size(kClips)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kClips[i].Name;
  return names;
}();

}  // namespace

std::span<const std::string_view> ClipNames() {
  return kClipNames;
}

std::optional<Pcm> SynthesizeClip(std::string_view name) {
  for (const ClipRecipe& clip : kClips) {
    if (clip.Name == name) return clip.Make();
  }
  return std::nullopt;
}

const engine::ClipBank& Bank() {
  class SynthesizedBank final : public engine::ClipBank {
   public:
    std::span<const std::string_view> ClipNames() const override { return sounds::ClipNames(); }
    std::optional<Pcm> Make(std::string_view name) const override { return SynthesizeClip(name); }
  };
  static const SynthesizedBank bank;
  return bank;
}

}  // namespace sounds
