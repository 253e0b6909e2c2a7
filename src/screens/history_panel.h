// HistoryPanel: the list of the spins the save keeps, newest first, over the game scene.
//
// The game's history button makes it from a template and opens it on the history and the reels'
// strips. Each row shows the window the spin left (the three reels at rest, move-ups made, as the
// rules work them out from its stops), what it cost, what it paid and when; a row that cannot be
// read shows a mark and nothing else, and cannot be tapped. A tap on a row closes the panel and
// hands its spin to the replay handler. The close button (and Escape, which taps it) closes it;
// closing, it fades out in a fifth of a second and destroys itself.
//
// Rules it keeps:
// - Only the rows on screen are built: a few row objects, made by the template, show whichever
//   spins the scroll has under them, so a thousand spins open as fast as five. Row slot 1
//   (object "HistoryRow1") is the topmost on screen.
// - The scroll runs from the newest spin at the top to the oldest at the bottom and never past
//   either: a drag moves it with the finger, the wheel and the arrow buttons (Up and Down tap
//   them) a row at a time, the arrows onto whole rows. An arrow that can go no further is locked.
// - It takes every touch while it is open (a whole-screen blocker), so nothing under it can be
//   pressed; it changes nothing but what it shows, and writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "rules/symbols.h"
#include "state/spin_history.h"

namespace game {

class HistoryPanel : public engine::Component {
 public:
  using ReplayHandler = std::function<void(const SpinHistoryEntry& entry)>;
  template <class T>
  using Ref = engine::Ref<T>;

  static constexpr std::string_view DisplayCount = "{0:N0} spins, newest first";
  static constexpr std::string_view UnreadableText = "Unreadable spin";
  static constexpr std::string_view EmptyText = "No spins yet";

  // One row slot, with what it shows. Cells run reel by reel, top row first.
  struct RowSlot {
    Ref<engine::GameObject> Row;
    Ref<engine::Button> Button;
    Ref<engine::GameObject> Contents;  // everything but the mark
    std::array<Ref<engine::Sprite>, 9> Cells;
    Ref<engine::TextLabel> Bet;
    Ref<engine::TextLabel> Paid;
    Ref<engine::GameObject> ChestMark;  // shown for a spin with a mini game
    Ref<engine::TextLabel> Date;
    Ref<engine::TextLabel> Time;
    Ref<engine::TextLabel> Mark;  // "Unreadable spin"
  };

  // --- Set in the template ------------------------------------------------------------------
  std::vector<RowSlot> Rows;                // top first; one more than fit, for a row half in
  float RowHeight = 48.0f;                  // the distance between two rows
  float ListHeight = 240.0f;                // the window the rows show through
  std::vector<std::string> SymbolPictures;  // indexed by symbol code; empty: nothing drawn
  engine::Color PaidColor{};                // a spin that paid
  engine::Color NothingColor{};             // one that did not
  Ref<engine::TextLabel> Empty;             // "No spins yet"
  Ref<engine::TextLabel> Count;             // how many spins the list holds
  Ref<engine::Button> ScrollUp;
  Ref<engine::Button> ScrollDown;
  engine::AudioClip ButtonSound;
  // --- Taken at start-up --------------------------------------------------------------------
  Ref<engine::AudioPlayer> SoundPlayer;

  // Shows `entries` (newest first; nullopt for a row that cannot be read), their windows worked
  // out on `strips`; `on_replay` hears the spin of a row tapped.
  void Open(std::vector<std::optional<SpinHistoryEntry>> entries,
            const std::array<ReelStrip, 3>& strips, ReplayHandler on_replay);
  void CLICK_Row(int32_t slot);
  void CLICK_Close();
  void CLICK_ScrollUp();
  void CLICK_ScrollDown();
  // The list moved by `distance` design units (positive: up, towards older spins) or by
  // `steps` turns of the wheel (positive: away from the player, towards newer spins).
  void Drag(float distance);
  void Wheel(float steps);

  float Offset() const { return offset_; }
  // The index (0 the newest) of the spin row slot `slot` shows; -1 for none.
  int32_t ShownIn(std::size_t slot) const;

  // The window a spin left at rest: the symbol codes of reel 1's top, centre and bottom rows,
  // then reel 2's and reel 3's; REEL_BLANK for a gap.
  static std::array<int32_t, 9> WindowAtRest(const std::array<ReelStrip, 3>& strips,
                                             const std::array<int32_t, 3>& stops);

 protected:
  void Start() override;

 private:
  float MostOffset() const;
  void ScrollTo(float offset);
  void Layout();
  void Show(RowSlot& slot, const std::optional<SpinHistoryEntry>& entry);
  void PlayClick();
  void Close();
  void SetAlpha(float alpha);

  std::vector<std::optional<SpinHistoryEntry>> entries_;
  std::array<ReelStrip, 3> strips_{};
  ReplayHandler on_replay_;
  float offset_ = 0.0f;
  std::vector<int32_t> shown_;  // per slot, the entry it shows now
  bool closing_ = false;
};

}  // namespace game
