// The mix keeps its headroom. Ten minutes of a keen player's session with every sound on (the
// title and its first-play advert, spins with line wins, big, huge and epic wins, the chest
// mini game, the daily bonus, the advertisement offer, its advert and its coffins), rendered as
// SDL_mixer mixes the levels our device gives it, never reaches full scale, and its loudest
// moment is within 6 dB of it, so the game is not made timid either.
//
// The renderer is the measure, so it is held to SDL_mixer's arithmetic first, on clips of
// plain constant samples.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/widgets.h"
#include "harness/headless_game.h"
#include "mixing_device.h"
#include "rules/line_evaluation.h"
#include "rules/win_grades.h"
#include "scenes/tuning.h"
#include "services/video_ad_service.h"
#include "sounds/sound_bank.h"
#include "state/global_vars.h"

namespace game {
namespace {

using fixture::MixingDevice;
using fixture::RecordingRelay;

// ---- The renderer ---------------------------------------------------------------------------

// Clips of one constant sample each, 100 frames long (a tenth of that for "short").
class ConstantBank final : public engine::ClipBank {
 public:
  static constexpr std::array<std::string_view, 4> kNames{"loud", "pull", "tiny", "short"};
  static constexpr std::array<int16_t, 4> kValues{30000, -30000, -1, 1000};
  std::span<const std::string_view> ClipNames() const override { return kNames; }
  std::optional<engine::Pcm> Make(std::string_view name) const override {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (kNames[i] != name) continue;
      const std::size_t frames = name == "short" ? 10 : 100;
      return engine::Pcm{.Samples = std::vector<int16_t>(2 * frames, kValues[i])};
    }
    return std::nullopt;
  }
};

// The time of `frames` frames into the mix.
double After(int frames) {
  return static_cast<double>(frames) / engine::kSampleRate;
}

// A sample as a channel at `level` adds it, before the saturation.
constexpr int Scaled(int sample, int level) {
  return sample * level / engine::kMixerFullLevel;
}
constexpr int kFull = engine::MixerLevel(1.0f);
constexpr int kHalf = engine::MixerLevel(0.5f);
static_assert(4 * Scaled(30000, kFull) > 32767, "four loud voices at full volume saturate");

struct Voice {
  const char* Clip;
  float Volume;
};

TEST(MixingDeviceTest, SumsTheChannelsAsSdlMixerDoes) {
  struct Case {
    const char* Name;
    std::vector<Voice> Voices;  // started together, each on the next channel
    int Peak;
    int64_t FullScaleSamples;  // over the 100 frames, both sides
  };
  const Voice loud{"loud", 1.0f};
  const Voice pull{"pull", 1.0f};
  const std::vector<Case> cases = {
      {"one voice", {loud}, Scaled(30000, kFull), 0},
      {"a voice at half volume", {{"loud", 0.5f}}, Scaled(30000, kHalf), 0},
      {"a sum past full scale saturates", {loud, loud, loud, loud}, 32767, 200},
      // Each add saturates on its own, in channel order: what the first four voices summed
      // past full scale is lost before the fifth pulls the other way.
      {"every add saturates", {loud, loud, loud, loud, pull}, 32767 + Scaled(-30000, kFull), 0},
      {"the other way round", {pull, loud, loud, loud, loud}, 32767, 200},
      // -1 * level / 128 is 0 in C, toward zero, where a floor would give -1.
      {"levels truncate toward zero", {{"tiny", 0.5f}}, 0, 0},
  };
  const ConstantBank bank;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MixingDevice mix(bank);
    for (const Voice& voice : c.Voices) {
      ASSERT_NE(mix.Play({voice.Clip}, voice.Volume, false), engine::kNoVoice);
    }
    mix.AdvanceTo(After(100));
    EXPECT_EQ(mix.Measured().Peak, std::abs(c.Peak));
    EXPECT_EQ(mix.Measured().FullScaleSamples, c.FullScaleSamples);
  }
}

TEST(MixingDeviceTest, VoicesLiveAsOnTheMixersChannels) {
  const ConstantBank bank;
  MixingDevice mix(bank);

  // A one-shot plays out and frees its channel; a loop goes round.
  const engine::VoiceId once = mix.Play({"short"}, 1.0f, false);
  const engine::VoiceId loop = mix.Play({"short"}, 1.0f, true);
  mix.AdvanceTo(After(25));
  EXPECT_FALSE(mix.IsPlaying(once));
  EXPECT_TRUE(mix.IsPlaying(loop));
  EXPECT_EQ(mix.Measured().Peak, 2 * Scaled(1000, kFull));

  // A volume change and a new voice take effect from the moment rendered up to.
  mix.SetVolume(loop, 0.5f);
  const engine::VoiceId loud = mix.Play({"loud"}, 1.0f, false);  // takes the freed channel
  mix.AdvanceTo(After(30));
  EXPECT_EQ(mix.Measured().Peak, Scaled(30000, kFull) + Scaled(1000, kHalf));
  mix.Stop(loud);
  EXPECT_FALSE(mix.IsPlaying(loud));
  mix.Stop(once);  // a stale id touches nothing
  EXPECT_TRUE(mix.IsPlaying(loop));
  mix.Stop(loop);

  // Every channel busy: one more voice is not played.
  for (int channel = 0; channel < engine::kMixerChannels; ++channel) {
    ASSERT_NE(mix.Play({"tiny"}, 1.0f, true), engine::kNoVoice);
  }
  EXPECT_EQ(mix.Play({"tiny"}, 1.0f, true), engine::kNoVoice);
  EXPECT_EQ(mix.Play({"no_such_clip"}, 1.0f, false), engine::kNoVoice);
  mix.AdvanceTo(After(40));
  EXPECT_EQ(mix.Measured().Samples, 2 * 40);
}

// ---- The session ----------------------------------------------------------------------------

constexpr double kFrame = engine::HeadlessWorld::kFrame;
constexpr int kFramesPerSecond = 60;
constexpr int kSessionFrames = 10 * 60 * kFramesPerSecond;  // ten minutes of game time
constexpr uint64_t kSeed = 20261222;
constexpr int32_t kBet = 5;
constexpr int kFullScale = 32767;
constexpr int kSixDbUnder = 16384;

using Stops = std::array<int, 3>;

// The first stops on the real strips whose outcome at kBet `wanted` accepts.
template <class Wanted>
Stops FindStops(Wanted wanted) {
  static constexpr std::array<ReelStrip, 3> kReal = {kStripA, kStripA, kStripB};
  const PayRules rules{
      .PayTableWins = tuning::PayTableWins, .WildAmount = tuning::WildAmount, .Bet = kBet};
  for (int a = 0; a < kReelPositions; ++a) {
    for (int b = 0; b < kReelPositions; ++b) {
      for (int c = 0; c < kReelPositions; ++c) {
        const ReelWindow window{{&kReal[0], &kReal[1], &kReal[2]}, {a, b, c}};
        if (wanted(EvaluateWindow(window, rules))) return {a, b, c};
      }
    }
  }
  ADD_FAILURE() << "no such window";
  return {1, 1, 1};
}

int64_t TotalOf(const WindowOutcome& outcome) {
  int64_t total = 0;
  for (const LineOutcome& line : outcome) {
    if (line.Result == LineResult::Win && line.Amount >= 1) total += line.Amount;
  }
  return total;
}

int PayingLines(const WindowOutcome& outcome) {
  int lines = 0;
  for (const LineOutcome& line : outcome) {
    lines += line.Result == LineResult::Win && line.Amount >= 1;
  }
  return lines;
}

Stops GradedWin(WinGrade grade) {
  return FindStops([grade](const WindowOutcome& outcome) {
    return outcome[0].Result != LineResult::MiniGame && GradeOf(TotalOf(outcome), kBet) == grade;
  });
}

// The outcomes the session's spins are set to, in turn; an empty one is left to the seeded
// draws, as most spins are.
std::vector<std::optional<Stops>> SpinOutcomes() {
  const auto plain_win = [](int least_lines, int most_lines) {
    return FindStops([=](const WindowOutcome& outcome) {
      const int lines = PayingLines(outcome);
      return outcome[0].Result != LineResult::MiniGame && lines >= least_lines &&
             lines <= most_lines && GradeOf(TotalOf(outcome), kBet) == WinGrade::None;
    });
  };
  const Stops line = plain_win(1, 1);
  const Stops lines = plain_win(2, 5);
  const Stops mini_game = FindStops(
      [](const WindowOutcome& outcome) { return outcome[0].Result == LineResult::MiniGame; });
  return {std::nullopt,
          line,
          GradedWin(WinGrade::Big),
          std::nullopt,
          lines,
          GradedWin(WinGrade::Epic),
          std::nullopt,
          mini_game,
          line,
          GradedWin(WinGrade::Huge),
          std::nullopt,
          lines};
}

class MixedSessionTest : public ::testing::Test {
 protected:
  MixedSessionTest() {
    ads_.Attach(game_.GetWorld());
    engine::HeadlessServices& fakes = game_.Fakes();
    fakes.Random.Reseed(kSeed);
    // A new player's first session, with enough tickets for ten minutes at kBet and the daily
    // bonus falling due two minutes in.
    fakes.Store.SetInt("Music", 1);
    fakes.Store.SetInt("Sound", 1);
    fakes.Store.SetInt("Tickets", 1'000'000);
    fakes.Store.SetInt("Bet", kBet);
    bonus_due_ = fakes.Clock.NowTicks() + 2 * engine::kTicksPerMinute;
    fakes.Store.SetString("NextBonus", std::to_string(bonus_due_));
    fakes.Store.Commit();
  }

  // Plays the session: the title for a few seconds, Play, the first-play advert accepted, then
  // the game, every offer taken, every chest picked, a new spin whenever the machine is ready.
  void PlaySession() {
    game_.Open();
    MixFrame();
    const std::vector<std::optional<Stops>> outcomes = SpinOutcomes();
    std::size_t spins = 0;
    while (frames_ < kSessionFrames) {
      engine::World& world = game_.GetWorld();
      engine::GameObject* machine = world.Find("GameController");
      if (machine == nullptr) {
        PlayTitle();
      } else if (GameController& c = *machine->GetComponent<GameController>();
                 !PickNextChest(world, c) && !TakeOfferedBonus(world, c) &&
                 SpinHasSettled(world, c) && !c.ReelsSpinning) {
        if (const std::optional<Stops>& stops = outcomes[spins++ % outcomes.size()]) {
          c.SetNextStops((*stops)[0], (*stops)[1], (*stops)[2]);
        }
        world.Input().QueueTap(c.ButtonSpin.get()->WorldPosition());
      }
      game_.RunFrames(1);
      MixFrame();
    }
  }

  const engine::RecordingAudioDevice& Recording() { return game_.Fakes().Audio; }
  const MixingDevice::Meter& Measured() const { return mix_.Measured(); }
  // The daily bonus that fell due was collected: the next one is due later.
  bool DailyBonusTaken() const { return GlobalVars::Get().NextDailyBonusTimeStamp > bonus_due_; }

 private:
  // Renders the frame just run and hands the mix what the game asked of its device in it.
  void MixFrame() {
    ++frames_;
    relay_.Follow(frames_ * kFrame);
  }
  // The splash, then the title's music for five seconds, then Play; the first-play offer's OK
  // once it shows.
  void PlayTitle() {
    engine::World& world = game_.GetWorld();
    const engine::GameObject* play = world.Find("ButtonPlay");
    if (play == nullptr) return;
    if (!title_shown_at_) title_shown_at_ = frames_;
    const int play_at = *title_shown_at_ + 5 * kFramesPerSecond;
    if (frames_ == play_at) TapIfShown(play);
    if (frames_ > play_at) TapIfShown(world.Find("OKButton"));
  }
  void TapIfShown(const engine::GameObject* target) {
    if (target != nullptr && target->ActiveInHierarchy()) {
      game_.GetWorld().Input().QueueTap(target->WorldPosition());
    }
  }

  // Declared first: the game's world borrows it.
  VideoAdService ads_{AdMode::Video};
  HeadlessGame game_{&ads_};
  MixingDevice mix_{sounds::Bank()};
  RecordingRelay relay_{game_.Fakes().Audio, mix_};
  int64_t bonus_due_ = 0;
  int frames_ = 0;
  std::optional<int> title_shown_at_;
};

TEST_F(MixedSessionTest, TenMinutesWithEverySoundOnNeverReachFullScaleNorSoundTimid) {
  PlaySession();

  // The session heard what it was written to play.
  for (const char* clip : {"music_title", "ad_jingle", "music_saloon", "reels_spin_loop",
                           "line_win", "multi_line_win", "bigwin_big", "bigwin_huge", "bigwin_epic",
                           "minigame_music", "chest_open", "minigame_end", "coffin_open"}) {
    EXPECT_GT(Recording().PlayCount(clip), 0) << clip;
  }
  EXPECT_TRUE(DailyBonusTaken());
  const MixingDevice::Meter& mix = Measured();
  EXPECT_EQ(mix.Samples, int64_t{2} * kSessionFrames * engine::kSampleRate / kFramesPerSecond);
  const double peak_dbfs = 20.0 * std::log10(mix.Peak / double{kFullScale});
  RecordProperty("peak", mix.Peak);
  RecordProperty("full_scale_samples", std::to_string(mix.FullScaleSamples));
  EXPECT_EQ(mix.FullScaleSamples, 0)
      << "full scale first reached at " << mix.FirstFullScale << " s";
  EXPECT_GE(mix.Peak, kSixDbUnder)
      << "the loudest moment, at " << mix.PeakSeconds << " s, is " << peak_dbfs << " dBFS";
}

}  // namespace
}  // namespace game
