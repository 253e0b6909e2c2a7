/*
 * Shows a list of past spins through a fixed set of row slots that are reused as it scrolls. Open
 * takes the entries, strips and replay handler; every scroll then ends in ScrollTo, which clamps
 * the offset and calls Layout to move the slots. Layout calls Show only for a slot whose entry has
 * changed, with shown_ remembering which entry each slot holds. A tapped row goes back through
 * shown_ to its entry, closes the panel and hands the entry to the replay handler.
 */
#include "screens/history_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/clock.h"
#include "engine/format.h"
#include "engine/world.h"
#include "rules/reel_model.h"
#include "state/global_vars.h"

namespace game {
namespace {

constexpr float kFadeSeconds = 0.2f;  // in and out

// Touches the object only when its state differs, since Layout calls this for every slot at each
// scroll step.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.get(); target != nullptr && target->ActiveSelf() != shown) {
    target->SetActive(shown);
  }
}

engine::Ref<engine::GameObject> ObjectOf(const engine::Ref<engine::TextLabel>& label) {
  return label ? engine::Ref<engine::GameObject>(&label->Owner()) : nullptr;
}

void SetText(const engine::Ref<engine::TextLabel>& label, std::string_view pattern,
             std::initializer_list<engine::FormatArg> args) {
  if (auto* target = label.get()) engine::FormatTo(target->Text, pattern, args);
}

}  // namespace

std::array<int32_t, 9> HistoryPanel::WindowAtRest(const std::array<ReelStrip, 3>& strips,
                                                  const std::array<int32_t, 3>& stops) {
  std::array<int32_t, 9> cells{};
  for (std::size_t reel = 0; reel < 3; ++reel) {
    const int at = RestingPosition(strips[reel], stops[reel]);
    for (int row = 0; row < 3; ++row) {
      // Row 0 is the position one above the resting one, row 1 the resting one, row 2 the one
      // below. Cells run reel by reel, so row 2 of the middle reel is cell 1 * 3 + 2 = 5.
      cells[reel * 3 + static_cast<std::size_t>(row)] =
          SymbolAtPosition(strips[reel], at + 1 - row);
    }
  }
  return cells;
}

void HistoryPanel::Start() {
  SoundPlayer = GetComponent<engine::AudioPlayer>();
}

void HistoryPanel::Open(std::vector<std::optional<SpinHistoryEntry>> entries,
                        const std::array<ReelStrip, 3>& strips, ReplayHandler on_replay) {
  entries_ = std::move(entries);
  strips_ = strips;
  on_replay_ = std::move(on_replay);
  // Has to come before Layout, which indexes shown_ by slot; -1 matches no entry, so every visible
  // slot is filled afresh.
  shown_.assign(Rows.size(), -1);
  offset_ = 0.0f;
  SetShown(ObjectOf(Empty), entries_.empty());
  SetText(Count, entries_.empty() ? std::string_view{} : DisplayCount,
          {static_cast<int64_t>(entries_.size())});
  Layout();
  GetWorld().GetTweens().Start({.Key = "HistoryFade",
                                .Owner = this,
                                .Seconds = kFadeSeconds,
                                .OnProgress = [this](float alpha) { SetAlpha(alpha); }});
}

int32_t HistoryPanel::ShownIn(std::size_t slot) const {
  // A negative slot cast to size_t becomes huge, so it too fails the bound and gives -1.
  return slot < shown_.size() ? shown_[slot] : -1;
}

// --- Scrolling --------------------------------------------------------------------------------

float HistoryPanel::MostOffset() const {
  // With rows of 30 and a list 90 high, 10 entries can scroll 300 - 90 = 210; 3 or fewer give 0.
  return std::max(0.0f, RowHeight * static_cast<float>(entries_.size()) - ListHeight);
}

void HistoryPanel::ScrollTo(float offset) {
  offset_ = std::clamp(offset, 0.0f, MostOffset());
  Layout();
}

void HistoryPanel::Drag(float distance) {
  ScrollTo(offset_ + distance);
}

void HistoryPanel::Wheel(float steps) {
  // Positive steps lower the offset, towards the first entry.
  ScrollTo(offset_ - steps * RowHeight);
}

// Onto the whole row before or after the one at the top; a little slack keeps a row scrolled
// almost into place from counting as one.
void HistoryPanel::CLICK_ScrollUp() {
  PlayClick();
  // At 2.4 rows this gives 3, so the list goes to row 2. At 2.005 rows the slack gives 2 and the
  // list goes to row 1; without it the tap would move it by a sliver.
  const float row = std::ceil(offset_ / RowHeight - 0.01f);
  ScrollTo((row - 1.0f) * RowHeight);
}

void HistoryPanel::CLICK_ScrollDown() {
  PlayClick();
  const float row = std::floor(offset_ / RowHeight + 0.01f);
  ScrollTo(std::min((row + 1.0f) * RowHeight, MostOffset()));
}

// Slot k shows the spin k rows below the one the scroll has at the top, moved up by the part of
// a row scrolled past; slots wholly outside the window are hidden.
void HistoryPanel::Layout() {
  // With rows of 30, a list 90 high and an offset of 40, first is 1, past is 10 and top is 30.
  // Slot 0 lands at y 40 and is cut by the upper edge at 45; slot 3 lands at -50 and still shows
  // at the lower edge. So a list three rows high needs four slots while it scrolls.
  const auto first = static_cast<int32_t>(std::floor(offset_ / RowHeight));
  const float past = offset_ - static_cast<float>(first) * RowHeight;
  const float top = ListHeight * 0.5f - RowHeight * 0.5f;
  for (std::size_t k = 0; k < Rows.size(); ++k) {
    RowSlot& slot = Rows[k];
    const int32_t index = first + static_cast<int32_t>(k);
    const float y = top - RowHeight * static_cast<float>(k) + past;
    const bool in_window =
        y - RowHeight * 0.5f < ListHeight * 0.5f && y + RowHeight * 0.5f > -ListHeight * 0.5f;
    const bool shown = in_window && index < static_cast<int32_t>(entries_.size());
    SetShown(slot.Row, shown);
    if (!shown) {
      shown_[k] = -1;
      continue;
    }
    if (auto* row = slot.Row.get()) row->SetLocalPosition({row->LocalPosition().x, y});
    // A scroll within the same row only moves the slot; its texts and pictures are rewritten when
    // another entry comes into it.
    if (shown_[k] != index) {
      shown_[k] = index;
      Show(slot, entries_[static_cast<std::size_t>(index)]);
    }
  }
  if (auto* up = ScrollUp.get()) up->Interactable = offset_ > 0.0f;
  if (auto* down = ScrollDown.get()) down->Interactable = offset_ < MostOffset();
}

// --- A row ------------------------------------------------------------------------------------

void HistoryPanel::Show(RowSlot& slot, const std::optional<SpinHistoryEntry>& entry) {
  // An entry without a value keeps its place in the list but shows the mark instead of the
  // contents and can't be pressed.
  if (auto* button = slot.Button.get()) button->Interactable = entry.has_value();
  SetShown(slot.Contents, entry.has_value());
  SetShown(ObjectOf(slot.Mark), !entry);
  if (!entry) return;
  const std::array<int32_t, 9> window = WindowAtRest(strips_, entry->Stops);
  for (std::size_t cell = 0; cell < window.size(); ++cell) {
    auto* sprite = slot.Cells[cell].get();
    if (sprite == nullptr) continue;
    // A negative code becomes a huge index here, so the bound below catches it as well and the
    // cell is left without a picture.
    const auto code = static_cast<std::size_t>(window[cell]);
    if (code < SymbolPictures.size()) {
      sprite->Picture = SymbolPictures[code];
    } else {
      sprite->Picture.clear();
    }
  }
  // Five times the stored bet, multiplied in 64 bits: a bet of 20 shows as 100.
  SetText(slot.Bet, "{0}", {int64_t{5} * entry->Bet});
  SetText(slot.Paid, "{0:N0}", {entry->Credited});
  if (auto* paid = slot.Paid.get())
    paid->TextColor = entry->Credited > 0 ? PaidColor : NothingColor;
  SetShown(slot.ChestMark, !entry->Chests.empty());
  const engine::LocalDateTime when = engine::LocalFromTicks(entry->WallTicks);
  SetText(slot.Date, "{0}-{1:00}-{2:00}", {when.Year, when.Month, when.Day});
  SetText(slot.Time, "{0:00}:{1:00}:{2:00}", {when.Hour, when.Minute, when.Second});
}

void HistoryPanel::CLICK_Row(int32_t slot) {
  const int32_t index = ShownIn(static_cast<std::size_t>(slot));
  // The order of the tests matters: index must be known not to be negative before it is used on
  // entries_.
  if (closing_ || index < 0 || !entries_[static_cast<std::size_t>(index)]) return;
  const SpinHistoryEntry entry = *entries_[static_cast<std::size_t>(index)];
  // Moved out, so the handler runs at most once for each Open. It is called after Close has set
  // closing_, which makes further taps on the fading panel do nothing.
  const ReplayHandler replay = std::move(on_replay_);
  Close();
  if (replay) replay(entry);
}

void HistoryPanel::CLICK_Close() {
  if (!closing_) Close();
}

// The click is heard out while the panel fades (a destroyed player falls silent); the fading
// panel still takes the touches meant for what lies below it, as a dialog does.
void HistoryPanel::Close() {
  closing_ = true;
  PlayClick();
  GetWorld().GetTweens().Start({.Key = "HistoryFade",
                                .Owner = this,
                                .From = 1.0f,
                                .To = 0.0f,
                                .Seconds = kFadeSeconds,
                                .OnProgress = [this](float alpha) { SetAlpha(alpha); },
                                .OnComplete = [this] { GetWorld().Destroy(Owner()); }});
}

void HistoryPanel::SetAlpha(float alpha) {
  if (auto* fader = GetComponent<engine::PanelFader>()) fader->Alpha = alpha;
}

void HistoryPanel::PlayClick() {
  if (auto* player = SoundPlayer.get()) {
    player->PlayOneShot(ButtonSound, GlobalVars::Get().SoundVolume);
  }
}

}  // namespace game
