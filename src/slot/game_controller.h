// GameController: the one controller of the game scene, which runs the slot machine.
//
// It holds every piece of the machine's state (strips, positions, the spin in progress, the
// last evaluation, the win presentation's settings) beside the scene references it needs, and
// it is the target of the scene's buttons. Its methods are spread over one file per concern:
//   slot/game_controller.cpp   start-up, the frame, balance count, bet ladders, sounds, options
//                              and quit
//   slot/reels.cpp             stop draws, reel drawing and the glide between spin steps
//   slot/paylines.cpp          line evaluation into the controller's fields
//   slot/spin_cycle.cpp        the press, the spin clock, the stops, evaluation, next spin,
//                              auto-spin and its limits
//   slot/landing.cpp           the landing bounce and the move-up feature
//   state/game_timers.cpp      the per-frame timers: save-failure notice, daily bonus, ad offer
//   slot/settle.cpp            settling a spin at once when the application closes or the
//                              scene is left
//   wins/line_wins.cpp         the line-by-line win display
//   wins/total_win.cpp         the total of a multi-line win
//   wins/big_win.cpp           grading a win and the big-win celebration
//   wins/hand_off.cpp          the one hand-off at the end of every presentation
//   bonus/bonus_handlers.cpp   the mini-game hand-offs, the advertisement offer and its coffins
//   slot/replay.cpp            the spin history's panel and the replay of a past spin
//
// Fields keep the order of the machine's data model. The first group is set by the scene and
// only read here; the rest is working state, public so tests and tools can read it, written
// only by the controller. Everything runs on the main thread: the spin clock from FixedUpdate,
// the reels' glide and the per-frame timers from Update (after the frame's fixed steps),
// everything else from button handlers and tween callbacks.
// Every tween the controller starts names it as its owner, so a callback never runs once the
// scene is gone.
//
// Rules it keeps beyond the machine's own:
// - What a charged spin owes is never lost: the quit button stays locked from the press until
//   NextSpin gives the controls back, and SettleNow() (the application closing, the scene being
//   left) draws the remaining stops as the cycle would, credits the win and finishes a mini game
//   that was asked for or is running, with random picks for the picks left.
// - Every presentation hands off exactly once, when all its parts (the line display or total,
//   and the celebration) have ended: to the mini game when the spin asked for it, else NextSpin.
// - Whether the balance covers a spin is judged on the exact balance, never on the value a
//   running count shows.
// - A spin survives a kill (interrupted_spin.cpp): the press saves its charge together with
//   what decides its outcome (the reels' positions, the draw generator's state, the stops a
//   script chose) as GlobalVars::SpinUnderWay, in one transaction; the credit of its win saves
//   the balance together with the record cleared (or marked for the mini game still owed), and
//   the mini game's report does the same. A scene that starts with a record finishes that spin
//   first, by SettleNow's rules, from the same draws: the same stops, the same second draw, the
//   mini game with random picks (one under way keeps its chests and its picks: the mini game
//   saves them as it goes); it saves, says so in one line and in a message box, and gives the
//   controls back. Every charged spin writes its history row once, in the save that clears its
//   record (slot/spin_row.h), whichever of these roads it takes.
// - An announced daily bonus and a picked coffin prize are owed too: leaving the scene, closing
//   the application (SettleNow) or pausing it credits them at once, so a prize shown on screen
//   is never lost. A bonus dialog answered after its bonus was settled credits nothing.
// - The glide only draws: a spinning reel's cells are drawn where an even motion has them at
//   the frame's moment, through their draw offsets, worked out from game time alone. Positions,
//   cells, draws, stops, timings and balance are the spin steps' alone, and a stopped reel's
//   cells carry no offset.
// - Quick spin and tap-to-stop change only when the spin steps run, never what they do: the
//   same steps in the same order make the same draws, stops, results and balance. Reel 1's
//   move-up, which reel 3's second draw reads, is made by the steps reel 2 stops after, as at
//   normal pace, not by the game time its landing takes. The spin button stays locked while
//   the reels move; the tap is taken only while a reel still moves.
// - Auto-spin's limits (state/auto_spin_limits.h) only end a chain, never change a spin: a chain
//   begins when the toggle is switched on, and a limit reached switches the toggle off at the
//   next NextSpin, which then gives the controls back. The limits are read there, so a choice
//   made in the limits panel while a chain runs takes effect at the next NextSpin.
// - A replay (replay.cpp) plays a past spin of the history on the reels, by the same cycle, with
//   its stops and its bet, and owes nothing: it charges, credits, draws, saves and celebrates
//   nothing, and its end (by itself, by a tap, by SettleNow) puts the machine back as it was.
//   The cycle asks Replaying() only where a real spin pays, saves or draws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "rules/balance_count.h"
#include "rules/line_evaluation.h"
#include "rules/symbols.h"
#include "rules/win_grades.h"
#include "state/daily_bonus.h"
#include "state/spin_history.h"

namespace game {

class MiniGame;
class AdBonusGame;

class GameController : public engine::Component, public SymbolCodes {
 public:
  using Wins = game::Wins;
  template <class T>
  using Ref = engine::Ref<T>;

  GameController() {
    SetProcessUpdate(true);
    SetProcessFixedUpdate(true);
  }

  // --- Set in the scene -------------------------------------------------------------------
  engine::AudioClip ButtonSound;
  const engine::Template* OptionsScreen = nullptr;
  Ref<engine::TextLabel> TotalBetText;
  Ref<engine::TextLabel> TicketsText;
  Ref<engine::GameObject> ButtonSpin;
  std::vector<Ref<engine::GameObject>> Paylines;     // entry N-1 is line N; each has a sprite
  std::vector<const engine::Template*> ReelSymbols;  // indexed by symbol code
  Ref<engine::GameObject> ReelsHolder;
  engine::AudioClip ReelsSpinMusic;
  engine::AudioClip ReelsSpinEnd;  // may be empty
  engine::AudioClip ReelsStopSound;
  engine::AudioClip LineWinSound;
  engine::AudioClip MultiLineWinSound;
  std::vector<engine::AudioClip> Voices;  // at least one
  Ref<engine::GameObject> WinTextWindow;
  Ref<engine::TextLabel> WinText;
  Ref<engine::Toggle> AutoSpin;
  // The toggle's caption: AUTO SPIN, or the spins left while a chain with a count runs.
  Ref<engine::TextLabel> AutoSpinText;
  const engine::Template* AutoSpinLimitsScreen = nullptr;  // opened by the button beside it
  Ref<engine::GameObject> BigWinWindow;
  Ref<engine::Image> BigWinBackground;
  Ref<engine::TextLabel> BigWinAmountText;
  Ref<engine::TextLabel> BigWinTitleText;
  std::vector<engine::AudioClip> BigWinSounds;
  Ref<MiniGame> Minigame;
  Ref<engine::TextLabel> NextBonusText;
  Ref<engine::TextLabel> WinMeterText;  // what the last spin paid, beside the balance
  // Over the spin button while auto-spin runs: it reads STOP and switches auto-spin off.
  Ref<engine::Button> ButtonStopAuto;
  // Over the reels and the win text while a win is shown line by line or as its total.
  Ref<engine::Button> ButtonSkipWin;
  const engine::Template* MBTemplate = nullptr;
  Ref<engine::GameObject> Holder;
  Ref<AdBonusGame> AdBonus;
  Ref<engine::Button> Button_RaiseBet;
  Ref<engine::Button> Button_LowerBet;
  Ref<engine::TextLabel> BetText;
  Ref<engine::AudioPlayer> BackgroundSound;
  Ref<engine::GameObject> PayTableAmounts;
  std::vector<Ref<engine::TextLabel>> PayTableAmountsText;  // indexed by Wins
  int32_t WildAmount = 2;
  engine::AudioClip SOUND_MoveUp;
  const engine::Template* Confetti = nullptr;
  std::vector<int32_t> PayTableWins;  // indexed by Wins
  // Ours beyond the machine's data model: the quit button, locked while a spin is owed, and
  // the touch area over the reel window that stops the reels at once while they move.
  Ref<engine::Button> ButtonQuit;
  Ref<engine::Button> TapToStop;
  // The spin history: its button (locked with the bet buttons), its panel, and what a replay
  // shows: the banner, and the touch area over everything that ends it.
  Ref<engine::Button> ButtonHistory;
  const engine::Template* HistoryScreen = nullptr;
  Ref<engine::GameObject> ReplayBanner;
  Ref<engine::Button> ButtonStopReplay;

  // --- Working state ----------------------------------------------------------------------
  Ref<engine::AudioPlayer> SoundPlayer;  // the controller's own player, found at start-up
  std::array<ReelStrip, 3> Order{};      // the strips of reels 1, 2 and 3, filled at start-up
  int32_t Reel1 = 0;
  int32_t Reel2 = 0;
  int32_t Reel3 = 0;
  bool ReelsSpinning = false;
  int32_t ReelStop1 = -1;
  int32_t ReelStop2 = -1;
  int32_t ReelStop3 = -1;
  bool ReelSpinning1 = false;
  bool ReelSpinning2 = false;
  bool ReelSpinning3 = false;
  int32_t SmoothSpin = 0;
  int32_t Multiplier = 1;
  int32_t JustMoveCount = 0;
  bool NeedsMiniGame = false;
  std::array<Ref<engine::GameObject>, 20> ReelSpots{};  // slots 1 to 9 hold the cells
  float SpinUpdateTimer = 0.0f;
  int32_t WinCoins = 0;
  int32_t WinCount = 0;
  std::array<int32_t, 6> WinLines{};
  std::array<int32_t, 6> LineWinAmounts{};
  std::array<int32_t, 6> LineWinType{};  // by line number 1 to 5
  int32_t TotalWin = 0;
  bool SpinTillWin = false;
  bool NewSpinTillWin = false;
  int32_t WINAMOUNT_Big = kBigWinTimesBet;
  int32_t WINAMOUNT_Huge = kHugeWinTimesBet;
  int32_t WINAMOUNT_Epic = kEpicWinTimesBet;
  int32_t StoredBet = 0;
  bool NeedsAd = false;
  engine::Color WinTextColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
  engine::Color PayTextColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
  bool StopAsked = false;  // a tap asked this spin's reels to stop at once

  // --- Constants --------------------------------------------------------------------------
  static constexpr std::string_view DisplayTickets = "{0:N0}";
  static constexpr std::string_view DisplayWinText = "Line {0} Wins {1:N0}";
  static constexpr std::string_view DisplayTotalWinText = "Total Win: {0:N0}";
  static constexpr std::string_view DisplayBigWinText = "{0:N0}";
  static constexpr std::string_view DisplayNextBonus = "Next Bonus: {0}:{1:00}:{2:00}";
  static constexpr std::string_view DisplayAutoSpin = "AUTO SPIN";
  static constexpr std::string_view DisplaySpinsLeft = "{0} LEFT";
  static constexpr int32_t NextAdTime = 5;  // minutes between advertisement offers
  static constexpr int64_t kNextAdTicks = int64_t{NextAdTime} * engine::kTicksPerMinute;
  static constexpr int64_t kAdRecheckTicks = engine::kTicksPerMinute;  // after a raised offer
  static constexpr int32_t kAdBonusMiniGameBet = 25;  // the coffins' mini game is played at it
  static constexpr float BounceTime = 0.125f;         // each half of a reel's landing
  static constexpr float LandingDepth = 25.0f;
  static constexpr float SpinStepMilliseconds = 20.0f;

  // --- Start-up, balance and bet ------------------------------------------------------------
  void UpdateBetButton();
  void DecTickets(int32_t Amount);
  void IncTickets(int32_t Amount);
  // The win meter: what the last spin and its mini game paid, 0 from the press on. Shown only,
  // saved nowhere: a new scene starts it at 0.
  void ResetWinMeter();
  void AddToWinMeter(int64_t Amount);
  void PlaySound(const engine::AudioClip& Which);
  void PlayWinEffectSound();
  void CLICK_RaiseBet();
  void CLICK_LowerBet();
  void CLICK_Bet();
  void CLICK_Options();
  void CLICK_Quit();

  // --- Reels ------------------------------------------------------------------------------
  int32_t GetReelStop(int32_t reel);
  void UpdateReel(int32_t Bob, int32_t Reel);

  // --- Paylines ---------------------------------------------------------------------------
  void CheckWin(int32_t Line, bool UseReelStop);
  int32_t GetWinAmount(Wins Type) const;
  bool Check3Kind(int32_t Type, int32_t Type1, int32_t Type2, int32_t Type3, bool AllowWild);
  bool CheckAnySevens(int32_t Type1, int32_t Type2, int32_t Type3);
  bool CheckAnyBars(int32_t Type1, int32_t Type2, int32_t Type3);
  bool Check1Kind(int32_t Type, int32_t Type1, int32_t Type2, int32_t Type3, bool IncludeWild);
  int32_t GetTestWin();

  // --- Spin cycle -------------------------------------------------------------------------
  void CLICK_Spin();
  void DoSpinning();  // one spin step of 20 ms: the cells lift, and every second step moves
  void UpdateSpin();  // one move: the reels step on a position, then each may stop
  void JustSpin();    // one position on for every spinning reel, redrawn there
  void PlayStopSound();
  void FinishSpin();
  void NextSpin();
  void SpinAgain();
  // A tap on the reel window (or Space): while a reel still moves, the spin steps left run at
  // once, a reel stopping at each fixed step, on the stops the spin would have reached.
  void CLICK_TapToStop();
  // The auto-spin toggle: switched on while the machine waits for a press, it makes that press
  // at once (an automatic press, as the end of the pause between automatic spins makes).
  void SELECT_AutoSpin(bool IsOn);
  // STOP: auto-spin off; the chain ends at the next NextSpin, as switching the toggle off does.
  void CLICK_StopAutoSpin();
  // The button beside the toggle: opens the limits panel over the machine, which goes on
  // beneath it (a chain keeps running).
  void CLICK_AutoSpinLimits();
  // The toggle's caption shows the spins left of the chain under way, or AUTO SPIN.
  void ShowSpinsLeft();

  // --- Landing and move-up ----------------------------------------------------------------
  void DoMoveUp1();
  void DoMoveUp2();
  void DoMoveUp3();

  // --- Win presentation ------------------------------------------------------------------
  void DoWins(int32_t Which);
  void ShowWinTextWindow(int32_t Which, int32_t Line, int32_t WinAmount, bool Done);
  void DONE_FlashWin(int32_t Which);
  void DONE_LastWin();
  bool DisplayWinEffect();
  void ReadyBigWinIfComing();
  void ProcessBigWinWindow();
  void ShowTotalWinTextWindow();
  void DONE_TotalWin();
  // A tap on the reels or the win text (or Space) while the lines or the total are shown: the
  // presentation jumps to its end. What is credited, and when the machine moves on, is what the
  // whole presentation would have done: the win is credited at once, the last text stays up as
  // a single line's does, and the hand-off follows (a celebration due still comes).
  void CLICK_SkipWin();
  // A tap on the celebration while it counts: the count jumps to its amount, then holds.
  void CLICK_SkipBigWinCount();

  // --- Bonus games and timers -------------------------------------------------------------
  void DONE_Minigame(int32_t Win);
  void DONE_MessageBox(int32_t Answer);
  void DONE_MessageBox_Bonus(int32_t Answer);
  void VideoAdRewardedEvent(bool OK);
  void DONE_AdBonus(int32_t Amount);

  // --- Settling and automation ------------------------------------------------------------
  // Settles at once, by the machine's own rules, everything the player is owed: a spin still
  // moving or landing, a win not yet credited, a mini game asked for or under way. The
  // presentation is dropped. Called when the application closes and when the scene is left;
  // the balance counts it starts are finished by the pause that follows (World::ApplicationQuit)
  // or, leaving the scene, by OnDestroy.
  void SettleNow();
  // The next charged spin stops at these positions (0 to 25) after its normal moves, without
  // drawing its stops: scripts use it to put a chosen window on the reels.
  void SetNextStops(int32_t stop1, int32_t stop2, int32_t stop3);
  // The exact balance, counts included, that the press and auto spin compare the bet with.
  int64_t ExactTickets();
  // The controls are the player's: the bet buttons are unlocked (from NextSpin handing them
  // back until the next press; a press the balance refused leaves them so) and no reel moves.
  // The whole road of a spin, its presentation, chests, offer and coffins and the pause before
  // an automatic spin included, keeps them locked.
  bool ControlsArePlayers() const;

  // --- History and replays (replay.cpp) ---------------------------------------------------
  // Opens the history panel; a tap on one of its spins replays it.
  void CLICK_History();
  // While the machine waits for the player: the reels spin and land on the spin's stops with the
  // normal timing, its lines and amounts are shown (a mini game as it was picked), and then the
  // machine is as it was. Refused at any other time.
  void Replay(const SpinHistoryEntry& entry);
  void CLICK_StopReplay();
  bool Replaying() const { return replay_.has_value(); }

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause() override;
  void OnApplicationQuit() override;
  void OnSceneUnload() override;
  void OnDestroy() override;

 private:
  // The fields and cells that belong to reel 1, 2 or 3.
  struct ReelView {
    int32_t& Position;
    bool& Spinning;
    const ReelStrip& Strip;
    int32_t BaseSlot;  // 1, 4 or 7: lower, middle and upper cells follow
    float CellX;
  };

  engine::AudioPlayer& Player();  // SoundPlayer, which start-up insists on

  // Balance count (game_controller.cpp).
  void StartCount(BalanceCount::Key key, int64_t delta);
  void WriteBalance(int32_t value);
  void FinishCountsNow();
  void CreditAnnouncedBonuses();  // every daily bonus announced here and not yet credited
  void SetBetButtonsInteractable(bool interactable);
  void SetSpinButtonInteractable(bool interactable);
  void SetQuitInteractable(bool interactable);
  void SetTapToStopInteractable(bool interactable);
  // The machine waits for the player's press: the spin and bet buttons are theirs.
  bool WaitsForPress();
  void ShowStopWhileAutoSpinRuns();

  // Reels, evaluation and landing (reels.cpp, paylines.cpp, landing.cpp).
  ReelView ViewOf(int32_t reel);
  void GlideSpinningReels();
  // How far the spinning reels' motion has come from the last move towards the next, from 0 to
  // 1, at the frame's moment (spin_cycle.cpp).
  float MoveProgress() const;
  // Spin steps per 20 ms of game time: three with the quick-spin switch on, else one.
  static float SpinClockRate();
  int32_t SpinningReelCount() const;
  // Runs spin steps until one more reel stops; false when none is left spinning.
  bool RunStepsToNextStop();
  ReelWindow Window(bool use_reel_stop) const;
  void ApplyLine(int32_t Line, const LineOutcome& outcome, bool UseReelStop);
  bool KeepMultiplier(TestResult test);
  PayRules Rules() const;
  void RedrawSpinningReels();
  void StopReel(int32_t reel);
  int32_t NextStop(int32_t reel);
  void DrawStopsAfter(int32_t reel);
  void SecondDrawForReel3();
  void EvaluateSpin();
  void StartLanding(int32_t base_slot);
  void StartLandingHalf(int32_t slot, bool down);
  void LandingEnded(int32_t slot);
  void DoMoveUp(int32_t reel);
  // Ends a reel's landing at once: its cells at rest, out of any dip, then its move-up.
  void EndLandingNow(int32_t reel);
  void CatchUpMoveUp1();

  // Win presentation (wins/).
  void StartPaylineSteps(int32_t Line);
  void FadeWinText(std::string_view key, float from, float to, float seconds,
                   engine::Tweens::Completion then);
  void CreditWin();
  void ClearPreviousPresentation();
  void ResetPayTableColors();
  void StopPresentation();
  void BeginPresentationPart();
  void EndPresentationPart();
  void HandOff();
  void HoldLastText();  // the last text stays two seconds, then fades
  // What the win text shows now, for a skip to know where it jumps from.
  enum class WinShowing { Nothing, SingleLine, Lines, Total };
  void SetWinShowing(WinShowing showing);  // and the skip over the reels with it
  void StopLineTweens();
  void SetBigWinSize(float value);
  void ShowBigWinAmount(int64_t shown);
  void HoldBigWin();

  void StartNextSpinWait(float seconds, engine::Tweens::Completion then);

  // Auto-spin's chain, from the toggle switched on to its end (spin_cycle.cpp).
  struct AutoSpinChain {
    int32_t SpinsCharged = 0;  // every charged spin since, a spin-till-win run's included
    int64_t StartBalance = 0;  // the exact balance when the toggle was switched on
    bool BonusCame = false;    // the mini game or the coffins, since the chain's last press
  };
  // Whether a limit ends the chain at this NextSpin. Only the chain's own spins are judged for
  // their win and their bonus: a spin the player pressed before switching the toggle on is not.
  bool ChainLimitReached();
  void NoteBonusForChain();

  // Mini-game hand-off shared by the spin's end and the win presentation.
  void BeginMiniGame(bool with_voice);
  void StartMiniGame();
  // Starts the background music again at half the music volume, after an advertisement.
  void ResumeMusic();

  // Timers (state/game_timers.cpp). Once a frame, after the reels' glide: the notice of a save
  // that failed, the daily-bonus check and its countdown, the advertisement-offer timer.
  void RunFrameTimers();
  void OpenDailyBonusDialog();
  void RunAdOfferTimer(int64_t now);
  // The next offer comes NextAdTime minutes from now at the earliest.
  void PutOffAdOffer();

  // Settling (settle.cpp).
  void SettleSpin();

  // The press without its charge: everything from the moment the spin is paid for
  // (spin_cycle.cpp). StartReels is all of it but the draw of the extra moves.
  void StartSpin();
  void StartReels(int32_t extra_moves);

  // Replays (replay.cpp): the landing and the hand-off of a replayed spin, the pause it ends
  // with, its end. A win's sounds (PlayWinSound) are a real spin's alone.
  void ReplayLanded();
  void ReplayPresented();
  void HoldReplay(float seconds);
  void EndReplay();
  void PlayWinSound(const engine::AudioClip& clip);
  struct MachineAtRest {
    std::array<int32_t, 3> Positions{};
    std::array<int32_t, 3> Stops{};
    int32_t WinCoins = 0;
    int32_t WinCount = 0;
    std::array<int32_t, 6> WinLines{};
    std::array<int32_t, 6> LineWinAmounts{};
    std::array<int32_t, 6> LineWinType{};
    int32_t TotalWin = 0;
    int32_t Multiplier = 1;
    bool NeedsMiniGame = false;
    bool NewSpinTillWin = false;
    bool SpinInteractable = false;
    bool QuitInteractable = false;
  };
  MachineAtRest AtRest();
  void PutBack(const MachineAtRest& before);
  struct ReplayState {
    SpinHistoryEntry Entry;
    MachineAtRest Before;
  };
  // A spin that survives a kill (interrupted_spin.cpp): the record written at the press, and the
  // spin a scene finds on start finished.
  void RecordSpinUnderWay();
  void FinishInterruptedSpin();
  bool ResumeMiniGame(MiniGame& mini_game, std::string_view record);

  BalanceCount balance_;
  DailyBonus daily_bonus_;  // the bonuses announced here and not yet credited
  std::optional<std::array<int32_t, 3>> next_stops_;  // for the next charged spin
  std::optional<std::array<int32_t, 3>> spin_stops_;  // the running spin's
  std::array<bool, 3> landing_{};                     // a reel has stopped, its landing runs on
  int32_t spin_steps_ = 0;       // the spin steps of the running spin, in order
  int32_t reel1_stop_step_ = 0;  // the step reel 1 stopped on
  bool win_owed_ = false;        // a win evaluated and not yet credited
  int64_t win_meter_ = 0;
  bool resume_due_ = false;             // a spin under way was found on start; finished next frame
  std::optional<AutoSpinChain> chain_;  // while the auto-spin toggle is on
  int32_t presentation_parts_ = 0;      // parts of the presentation still running
  WinShowing win_showing_ = WinShowing::Nothing;
  std::optional<ReplayState> replay_;  // a past spin shown on the reels
};

}  // namespace game
