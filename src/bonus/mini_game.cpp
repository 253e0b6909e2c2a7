// MiniGame: the chest-pick bonus game. Timing, from Begin at 0 with picks at p1, p2, p3:
//   0         the panel fades in (0.25 s), the prompt starts flashing, the music starts
//   p         the opening picture, a smoke puff, the opening sound; the prompt empties
//   p + 0.25  the open picture; the chest's label shows, already counting
//   p + 1     the count ends: the total line grows; the next prompt flashes
//   p3 + 1    the third count ends and the reveal starts: every other chest opens
//   p3 + 4    the panel closes and Finished hears the total
#include "bonus/mini_game.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/check.h"
#include "engine/format.h"
#include "engine/random.h"
#include "engine/world.h"
#include "rules/chest_rules.h"
#include "screens/smoke_puff.h"
#include "state/global_vars.h"

namespace game {
namespace {

constexpr engine::Color kAmountWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kAmountGrey{0.5f, 0.5f, 0.5f, 1.0f};

void SetShown(const engine::Ref<engine::TextLabel>& label, bool shown) {
  if (auto* text = label.get()) text->Owner().SetActive(shown);
}

void SetText(const engine::Ref<engine::TextLabel>& label, std::string_view text) {
  if (auto* target = label.get()) target->Text.assign(text);
}

}  // namespace

// --- Start ------------------------------------------------------------------------------------

void MiniGame::Begin(DONE_Minigame FinishedFunction) {
  ShowPanel(std::move(FinishedFunction));
  SetupAmounts();
  SaveProgress();
  CanOpenChests = true;
  if (ChestsLeft > 0) {
    if (auto* prompt = Line1.get()) engine::FormatTo(prompt->Text, SelectText, {ChestsLeft});
    FlashTextLine1();
  }
  if (GlobalVars::Get().Music == 1) {
    if (auto* player = SoundPlayer.get()) {
      player->Loop = true;
      player->Clip = MusicStart;
      player->Play();
    }
  }
}

// The panel fades in on closed chests with nothing in them yet, three picks to make.
void MiniGame::ShowPanel(DONE_Minigame FinishedFunction) {
  const std::size_t chests = ChestCount();
  engine::Check(chests >= kFewestChests && chests <= kMostChests,
                "the mini game needs 3 to 5 chests");
  engine::Check(WinAmountsText.size() == chests && ChestsFramesSprite.size() >= 3,
                "the mini game needs a label per chest and three chest pictures");
  ChestsLeft = 3;
  replaying_ = false;
  replay_picks_.clear();
  Owner().SetActive(true);
  SoundPlayer = GetComponent<engine::AudioPlayer>();
  Fader = GetComponent<engine::PanelFader>();
  for (const auto& chest : ButtonSelect) {
    if (auto* object = chest.get()) object->SetActive(true);
  }
  Finished = std::move(FinishedFunction);
  running_ = true;
  counting_chest_ = -1;
  SetText(Line1, {});
  SetText(Line2, {});
  GetWorld().GetTweens().Start(
      {.Key = "MGFadeIn", .Owner = this, .Seconds = 0.25f, .OnProgress = [this](float alpha) {
         if (auto* fader = Fader.get()) fader->Alpha = alpha;
       }});
  MGAmountWon = 0;
  MGAmountTotal = 0;
  picks_.clear();
  WinAmount.assign(chests, 0);
  for (std::size_t i = 0; i < chests; ++i) {
    SetChestPicture(i, BoxLook::Closed);
    SetShown(WinAmountsText[i], false);
    ChestsOpened[i] = false;
  }
  UpdateMiniGameAmounts();
  SetShown(Line1, true);
  SetShown(Line2, true);  // empty until the first count has ended
}

// Every amount is a base value times the bet: 25 to 95 or 100 to 170 in steps of 5 for most
// chests, 125 to 370 for the one big chest.
void MiniGame::SetupAmounts() {
  engine::RandomSource& random = GetWorld().Random();
  const int32_t bet = GlobalVars::Get().Bet;
  for (std::size_t i = 0; i < ChestCount(); ++i) {
    WinAmount[i] = DrawChestAmount(random) * bet;
    ShowAmount(i);
  }
  big_chest_ = static_cast<std::size_t>(random.Range(0, static_cast<int32_t>(ChestCount())));
  WinAmount[big_chest_] = DrawBigChestAmount(random) * bet;
  ShowAmount(big_chest_);
}

void MiniGame::ShowAmount(std::size_t chest) {
  if (auto* label = WinAmountsText[chest].get()) {
    label->TextColor = kAmountWhite;
    engine::FormatTo(label->Text, DisplayWinAmountText, {WinAmount[chest]});
  }
}

void MiniGame::UpdateMiniGameAmounts() {
  if (MGAmountTotal <= 0) {
    SetShown(Line2, false);
    return;
  }
  if (auto* total = Line2.get())
    engine::FormatTo(total->Text, DisplayTotalWinText, {MGAmountTotal});
  SetShown(Line2, true);
}

// --- The prompt --------------------------------------------------------------------------------

// One 1.5 s cycle: in, hold, out, again; it ends at the first check after picks are refused.
void MiniGame::FlashTextLine1() {
  if (!CanOpenChests) return;
  engine::Tweens& tweens = GetWorld().GetTweens();
  // The fade-in's completion below keeps its own copy of this step, because it is needed long
  // after this call has returned.
  const auto fade_out = [this] {
    if (!CanOpenChests) return;
    GetWorld().GetTweens().Start({.Key = "FlashLassoWinOut",
                                  .Owner = this,
                                  .From = 1.0f,
                                  .To = 0.0f,
                                  .Seconds = 0.25f,
                                  .OnProgress = [this](float alpha) { SetLine1Alpha(alpha); },
                                  .OnComplete =
                                      [this] {
                                        if (CanOpenChests) FlashTextLine1();
                                      }});
  };
  tweens.Start({.Key = "FlashLassoWinIn",
                .Owner = this,
                .Seconds = 0.25f,
                .OnProgress = [this](float alpha) { SetLine1Alpha(alpha); },
                .OnComplete =
                    [this, fade_out] {
                      GetWorld().GetTweens().Start({.Key = "FlashLassoWinWait",
                                                    .Owner = this,
                                                    .Seconds = 1.0f,
                                                    .OnComplete = fade_out});
                    }});
}

// Fades the prompt alone, through the fader on its own object; Fader covers the whole panel.
void MiniGame::SetLine1Alpha(float alpha) {
  auto* prompt = Line1.get();
  if (auto* fader = prompt ? prompt->Owner().GetComponent<engine::PanelFader>() : nullptr) {
    fader->Alpha = alpha;
  }
}

// --- A pick ------------------------------------------------------------------------------------

void MiniGame::CLICK_Selection(int32_t Which) {
  // The range is checked first because Which indexes ChestsOpened on the next line.
  if (Which < 0 || static_cast<std::size_t>(Which) >= ChestCount()) return;
  if (ChestsOpened[static_cast<std::size_t>(Which)] || !CanOpenChests) return;
  SetText(Line1, {});
  // Further presses are refused until CountUpEnded allows them again; after the third pick they
  // stay refused until the next Begin.
  CanOpenChests = false;
  OpenSelection(Which);
}

void MiniGame::OpenSelection(int32_t Which) {
  const auto chest = static_cast<std::size_t>(Which);
  engine::World& world = GetWorld();
  NotePick(chest);
  PlayOnce(SOUND_EggOpen);
  SetChestPicture(chest, BoxLook::Opening);
  if (engine::GameObject* chest_object = ButtonSelect[chest].get()) {
    MakeSmoke(SmokeTemplate, *chest_object, kSmokeOffset);
  }
  engine::Tweens& tweens = world.GetTweens();
  tweens.Start({.Key = "ChestWait1",
                .Owner = this,
                .To = static_cast<float>(Which),
                .Seconds = 0.25f,
                .OnComplete = [this, chest] {
                  SetChestPicture(chest, BoxLook::Open);
                  SetShown(WinAmountsText[chest], true);
                }});
  --ChestsLeft;
  SaveProgress();
  if (ChestsLeft == 0) {
    tweens.Start(
        {.Key = "EndWait1", .Owner = this, .To = 100.0f, .Seconds = 1.0f, .OnComplete = [this] {
           Reveal();
         }});
  }
  counting_chest_ = Which;
  tweens.Start({.Key = "IncWinAmount",
                .Owner = this,
                .To = static_cast<float>(WinAmount[chest]),
                .Seconds = 1.0f,
                .OnProgress =
                    [this, chest](float value) {
                      if (auto* label = WinAmountsText[chest].get()) {
                        engine::FormatTo(label->Text, DisplayWinAmountText, {value});
                      }
                      MGAmountWon = static_cast<int32_t>(std::trunc(value));
                    },
                .OnComplete = [this] { CountUpEnded(); }});
}

void MiniGame::CountUpEnded() {
  const bool big_chest = static_cast<std::size_t>(counting_chest_) == big_chest_;
  counting_chest_ = -1;
  MGAmountTotal += MGAmountWon;
  UpdateMiniGameAmounts();
  if (big_chest) PlayVoice();
  if (ChestsLeft > 0) {
    if (auto* prompt = Line1.get()) engine::FormatTo(prompt->Text, SelectText, {ChestsLeft});
    if (replaying_) {
      PickNextReplayed();
      return;
    }
    CanOpenChests = true;
    FlashTextLine1();
  }
}

// --- Reveal and close --------------------------------------------------------------------------

void MiniGame::Reveal() {
  PlayOnce(SOUND_EggOpen);
  if (auto* player = SoundPlayer.get();
      player != nullptr && GlobalVars::Get().Music == 1 && !replaying_) {
    player->Stop();
    player->PlayOneShot(MusicEnd, GlobalVars::Get().MusicVolume);
  }
  engine::Tweens& tweens = GetWorld().GetTweens();
  for (std::size_t i = 0; i < ChestCount(); ++i) {
    if (ChestsOpened[i]) continue;
    SetShown(WinAmountsText[i], true);
    if (auto* label = WinAmountsText[i].get(); label != nullptr && WinAmount[i] != 0) {
      label->TextColor = kAmountGrey;
    }
    SetChestPicture(i, BoxLook::Opening);
    tweens.Start({.Key = engine::TweenKey::Numbered("ChestWait", static_cast<int>(i)),
                  .Owner = this,
                  .To = static_cast<float>(i),
                  .Seconds = 0.25f,
                  .OnComplete = [this, i] { SetChestPicture(i, BoxLook::Open); }});
  }
  tweens.Start(
      {.Key = "EndWait2", .Owner = this, .To = 100.0f, .Seconds = 3.0f, .OnComplete = [this] {
         ResetForClose();
         Report();
       }});
}

void MiniGame::ResetForClose() {
  Owner().SetActive(false);  // silences the panel's player: the music ends here
  for (const auto& label : WinAmountsText) SetShown(label, false);
  SetShown(Line1, false);
  SetShown(Line2, false);
  // Begin shows the chests again.
  for (const auto& chest : ButtonSelect) {
    if (auto* object = chest.get()) object->SetActive(false);
  }
}

void MiniGame::Report() {
  running_ = false;
  replaying_ = false;
  // The handler may begin the next game, which sets Finished anew.
  const DONE_Minigame finished = Finished;
  if (finished) finished(MGAmountTotal);
}

// --- Surviving a kill ----------------------------------------------------------------------------

std::string MiniGame::Record() const {
  std::string record = "minigame";
  for (std::size_t i = 0; i < WinAmount.size(); ++i) {
    record.append(" ").append(std::to_string(WinAmount[i])).append(ChestsOpened[i] ? "/1" : "/0");
  }
  return record;
}

void MiniGame::NotePick(std::size_t chest) {
  ChestsOpened[chest] = true;
  picks_.push_back(static_cast<int32_t>(chest));
}

// The order of the picks is no part of what is owed, only of the spin's history row, which is
// saved with the record (the chests with them: a row's picks are of its chests).
void MiniGame::SaveProgress() {
  if (replaying_) return;  // a replay owes nothing and writes nothing
  GlobalVars& vars = GlobalVars::Get();
  vars.SpinUnderWay = Record();
  if (vars.SpinUnderWayRow) {
    vars.SpinUnderWayRow->Chests = WinAmount;
    vars.SpinUnderWayRow->Picks = picks_;
  }
  vars.Save();
}

namespace {

struct Chest {
  int32_t Amount = 0;
  bool Opened = false;
};

// The largest a chest holds: the big chest's top base at the highest bet.
constexpr int32_t kLargestChest = 370 * 250;

std::optional<std::vector<Chest>> ReadChests(std::string_view record) {
  std::istringstream in{std::string(record)};
  std::string word;
  if (!(in >> word) || word != "minigame") return std::nullopt;
  std::vector<Chest> chests;
  while (in >> word) {
    const std::size_t slash = word.find('/');
    if (slash == std::string::npos || word.size() != slash + 2) return std::nullopt;
    Chest chest;
    const char* end = word.data() + slash;
    const auto [stop, error] = std::from_chars(word.data(), end, chest.Amount);
    if (error != std::errc{} || stop != end || chest.Amount < 1 || chest.Amount > kLargestChest ||
        (word[slash + 1] != '0' && word[slash + 1] != '1')) {
      return std::nullopt;
    }
    chest.Opened = word[slash + 1] == '1';
    chests.push_back(chest);
  }
  return chests;
}

// The order the row saved when it opens exactly the chests open, else the open chests in order.
std::vector<int32_t> PicksOf(const std::vector<Chest>& chests,
                             const std::optional<SpinHistoryEntry>& row) {
  std::vector<int32_t> in_order;
  for (std::size_t i = 0; i < chests.size(); ++i) {
    if (chests[i].Opened) in_order.push_back(static_cast<int32_t>(i));
  }
  if (!row) return in_order;
  std::vector<int32_t> saved = row->Picks;
  std::sort(saved.begin(), saved.end());
  return saved == in_order ? row->Picks : in_order;
}

}  // namespace

bool MiniGame::Resume(std::string_view record, DONE_Minigame FinishedFunction) {
  const std::optional<std::vector<Chest>> chests = ReadChests(record);
  if (!chests || chests->size() != ChestCount()) return false;
  const auto opened = std::count_if(chests->begin(), chests->end(),
                                    [](const Chest& chest) { return chest.Opened; });
  if (opened > 3) return false;
  // Begin saves the row afresh: the order it had saved is taken first.
  const std::optional<SpinHistoryEntry> saved_row = GlobalVars::Get().SpinUnderWayRow;
  Begin(std::move(FinishedFunction));
  MGAmountTotal = 0;
  for (std::size_t i = 0; i < chests->size(); ++i) {
    WinAmount[i] = (*chests)[i].Amount;
    ChestsOpened[i] = (*chests)[i].Opened;
    if (ChestsOpened[i]) MGAmountTotal += WinAmount[i];
  }
  picks_ = PicksOf(*chests, saved_row);
  ChestsLeft = 3 - static_cast<int32_t>(opened);
  SaveProgress();
  return true;
}

// --- Settling ----------------------------------------------------------------------------------

void MiniGame::SettleNow() {
  if (!running_) return;
  if (replaying_) {
    EndReplay();
    return;
  }
  StopSteps();
  CanOpenChests = false;
  if (counting_chest_ >= 0) {
    MGAmountTotal += WinAmount[static_cast<std::size_t>(counting_chest_)];
    counting_chest_ = -1;
  }
  engine::RandomSource& random = GetWorld().Random();
  while (ChestsLeft > 0) {
    std::vector<std::size_t> closed;
    for (std::size_t i = 0; i < ChestCount(); ++i) {
      if (!ChestsOpened[i]) closed.push_back(i);
    }
    const std::size_t pick =
        closed[static_cast<std::size_t>(random.Range(0, static_cast<int32_t>(closed.size())))];
    NotePick(pick);
    MGAmountTotal += WinAmount[pick];
    --ChestsLeft;
  }
  UpdateMiniGameAmounts();
  ResetForClose();
  Report();
}

void MiniGame::StopSteps() {
  engine::Tweens& tweens = GetWorld().GetTweens();
  for (const char* key : {"MGFadeIn", "FlashLassoWinIn", "FlashLassoWinWait", "FlashLassoWinOut",
                          "ChestWait1", "EndWait1", "IncWinAmount", "EndWait2", "ReplayPick"}) {
    tweens.Stop(key);
  }
  for (int i = 0; i < static_cast<int>(kMostChests); ++i) {
    tweens.Stop(engine::TweenKey::Numbered("ChestWait", i).View());
  }
}

// --- Replays ----------------------------------------------------------------------------------

bool MiniGame::Replay(std::span<const int32_t> chests, std::span<const int32_t> picks,
                      DONE_Minigame finished) {
  if (chests.size() != ChestCount() || picks.size() > chests.size()) return false;
  for (int32_t pick : picks) {
    if (pick < 0 || static_cast<std::size_t>(pick) >= chests.size()) return false;
  }
  ShowPanel(std::move(finished));
  replaying_ = true;
  big_chest_ = ChestCount();  // no voice: a replay is silent
  for (std::size_t i = 0; i < chests.size(); ++i) {
    WinAmount[i] = chests[i];
    ShowAmount(i);
  }
  replay_picks_.assign(picks.rbegin(), picks.rend());  // the next pick is the last
  ChestsLeft = static_cast<int32_t>(picks.size());
  if (auto* prompt = Line1.get()) engine::FormatTo(prompt->Text, SelectText, {ChestsLeft});
  SetLine1Alpha(1.0f);
  PickNextReplayed();
  return true;
}

// A second to read the prompt, then the next recorded pick opens as a tap would open it.
void MiniGame::PickNextReplayed() {
  GetWorld().GetTweens().Start(
      {.Key = "ReplayPick", .Owner = this, .Seconds = 1.0f, .OnComplete = [this] {
         if (replay_picks_.empty()) {
           Reveal();
           return;
         }
         const int32_t pick = replay_picks_.back();
         replay_picks_.pop_back();
         SetText(Line1, {});
         OpenSelection(pick);
       }});
}

void MiniGame::EndReplay() {
  if (!replaying_) return;
  StopSteps();
  replaying_ = false;
  running_ = false;
  CanOpenChests = false;
  counting_chest_ = -1;
  replay_picks_.clear();
  Finished = {};
  ResetForClose();
}

// --- Pictures and sounds -----------------------------------------------------------------------

void MiniGame::SetChestPicture(std::size_t chest, BoxLook look) {
  ShowBoxLook(ButtonSelect[chest].get(), ChestsFramesSprite, look);
}

void MiniGame::PlayOnce(const engine::AudioClip& clip) {
  if (replaying_) return;
  if (auto* player = SoundPlayer.get()) player->PlayOneShot(clip, GlobalVars::Get().SoundVolume);
}

void MiniGame::PlayVoice() {
  if (VoiceSounds.empty() || replaying_) return;  // a replay is silent and draws nothing
  const int32_t pick = GetWorld().Random().Range(0, static_cast<int32_t>(VoiceSounds.size()));
  PlayOnce(VoiceSounds[static_cast<std::size_t>(pick)]);
}

}  // namespace game
