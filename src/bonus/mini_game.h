// MiniGame: the chest-pick bonus game, played on a panel over the game scene.
//
// The panel shows a row of chests (3 to 5), each hiding a multiple of the bet per line in
// force at Begin. The player opens three, one at a time: each counts its amount up into its own
// label and then into the running total. After the third the others are opened too, their
// amounts in grey, and three seconds later the panel closes and reports the total through
// Finished. The rules it keeps:
// - Finished is called exactly once per Begin, four seconds after the third pick (or at once
//   by SettleNow), never from inside Begin; Begin may be called again any time later and
//   starts clean.
// - A pick is taken only while CanOpenChests is set (waiting for a pick, never while a count
//   runs) and only on a closed chest; any other press is ignored without a sound.
// - Every tween names this component as its owner, so leaving the scene mid-game drops them
//   and nothing reports.
// - SettleNow() (the application closing, the scene being left) finishes a game under way by its
//   own rules: the chest being counted is added whole, and the picks left are made at random
//   among the closed chests; the report follows at once.
// - A game survives a kill: at Begin and at each pick it saves its chests (each amount, and
//   whether it is open) as the game's record of what is owed (GlobalVars::SpinUnderWay,
//   "minigame A/O ..."); Resume() takes such a record up again on the next start, where
//   SettleNow finishes it. The report's handler clears the record and saves with the credit.
// - A replay (Replay) shows a game as it was played: the chests hold what they held, and the
//   recorded picks open one after the other on their own, with the normal counts and reveal. It
//   draws nothing, saves nothing, plays no sound and takes no pick; its end goes to the replay's
//   own handler, and settling or ending it (EndReplay) closes the panel without a report.
// What plays besides the scene's own clips: the opening sound at each pick and at the reveal;
// the closing tune (MusicEnd) in place of the looped music once the reveal starts; a voice
// (PlayVoice) when the big chest has counted up. SoundBlip and SOUND_Selection are supplied by
// the scene and kept for it; nothing here plays them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bonus/box_pictures.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/widgets.h"
#include "rules/chest_rules.h"

namespace game {

class MiniGame : public engine::Component {
 public:
  using DONE_Minigame = std::function<void(int32_t WinAmount)>;
  template <class T>
  using Ref = engine::Ref<T>;

  static constexpr std::size_t kMostChests = game::kMostChests;
  static constexpr std::size_t kFewestChests = game::kFewestChests;
  static constexpr std::string_view DisplayTotalWinText = "Won: {0:N0}";
  static constexpr std::string_view DisplayWinAmountText = "{0:N0}";

  // --- Set in the scene -------------------------------------------------------------------
  Ref<engine::TextLabel> Line1;  // the prompt; its object carries its own PanelFader
  Ref<engine::TextLabel> Line2;  // the running total
  engine::AudioClip MusicStart;  // looped while the game runs
  engine::AudioClip MusicEnd;    // the closing tune, at the reveal
  engine::AudioClip SoundBlip;
  std::vector<engine::AudioClip> VoiceSounds;  // PlayVoice's clips
  engine::AudioClip SOUND_Selection;
  std::vector<Ref<engine::TextLabel>> WinAmountsText;  // one per chest, as ButtonSelect
  std::vector<std::string> ChestsFramesSprite;         // pictures: closed, opening, open
  std::vector<Ref<engine::GameObject>> ButtonSelect;   // the chests: an Image and a Button each
  const engine::Template* SmokeTemplate = nullptr;     // removes itself
  engine::AudioClip SOUND_EggOpen;

  // --- Working state ----------------------------------------------------------------------
  Ref<engine::AudioPlayer> SoundPlayer;  // the panel's own, taken at each Begin
  Ref<engine::PanelFader> Fader;         // the panel's own, taken at each Begin
  int32_t MGAmountWon = 0;               // the running count's value
  int32_t MGAmountTotal = 0;
  std::vector<int32_t> WinAmount;  // per chest, made anew at each Begin
  std::array<bool, kMostChests> ChestsOpened{};
  std::string SelectText = "Choose a Chest. {0} Left";
  bool CanOpenChests = false;
  int32_t ChestsLeft = 3;
  DONE_Minigame Finished;

  // Returns at once; the game runs on from tweens and the chests' buttons.
  void Begin(DONE_Minigame FinishedFunction);
  void CLICK_Selection(int32_t Which);
  void FlashTextLine1();
  void PlayVoice();

  // A game is under way: begun and not yet reported.
  bool IsRunning() const { return running_; }
  void SettleNow();
  // Begins the game a record describes, its chests as they were; false (nothing begun) for a
  // record that is not one of this panel's.
  bool Resume(std::string_view record, DONE_Minigame FinishedFunction);
  // The record of the game under way.
  std::string Record() const;
  // The chests opened, in the order they were picked (the reveal's are no picks). A game taken up
  // again keeps the order its spin's history row had saved, or else takes its open chests in
  // their order on the panel.
  const std::vector<int32_t>& Picks() const { return picks_; }

  // Shows the game of a past spin: `chests` are the amounts (one per chest of the panel), `picks`
  // the chests opened, in order. Returns at once; `finished` hears the total once the panel has
  // closed. False (nothing shown) when the chests do not fit the panel.
  bool Replay(std::span<const int32_t> chests, std::span<const int32_t> picks,
              DONE_Minigame finished);
  // The replay's panel closes at once; nobody hears of it.
  void EndReplay();

 protected:
  void OnApplicationQuit() override { SettleNow(); }

 private:
  std::size_t ChestCount() const { return ButtonSelect.size(); }
  void SetupAmounts();
  void SaveProgress();
  void UpdateMiniGameAmounts();
  void OpenSelection(int32_t Which);
  void CountUpEnded();
  void Reveal();
  void ResetForClose();
  void Report();
  void ShowPanel(DONE_Minigame FinishedFunction);
  void ShowAmount(std::size_t chest);
  void PickNextReplayed();
  void SetChestPicture(std::size_t chest, BoxLook look);
  void SetLine1Alpha(float alpha);
  void PlayOnce(const engine::AudioClip& clip);
  void StopSteps();

  void NotePick(std::size_t chest);

  std::vector<int32_t> picks_;
  bool running_ = false;
  bool replaying_ = false;
  std::vector<int32_t> replay_picks_;  // still to open, in order
  int32_t counting_chest_ = -1;        // the chest whose amount is counting up
  std::size_t big_chest_ = 0;
};

}  // namespace game
