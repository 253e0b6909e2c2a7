// The advert's layout and its timeline. All positions are design units from the screen's
// centre, y up; all times are seconds from the start of the advert. Every part is posed from
// the advert's own clock on every frame, so any frame of it can be drawn from the time alone.
#include "scenes/ad_video.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/check.h"
#include "engine/format.h"
#include "engine/template.h"
#include "scenes/scene_kit.h"
#include "state/global_vars.h"

namespace game {
namespace {

using namespace scene_kit;
using engine::GameObject;
using engine::Vec2;
using engine::World;

constexpr float kPi = 3.14159265f;
constexpr Vec2 kScreen{640.0f, 360.0f};
constexpr float kSceneFade = 0.3f;
constexpr Vec2 kChestAt{0.0f, -28.0f};

// Each scene of the advert holds the screen for a stretch of its time, and fades in and out at
// the joins (the first is there from the start, the last stays to the end).
struct Stretch {
  float From;
  float To;
};
constexpr Stretch kTitleScene{0.0f, 3.6f};
constexpr Stretch kReelScene{3.6f, 7.6f};
constexpr Stretch kChestScene{7.6f, 11.4f};
constexpr Stretch kEndScene{11.4f, 1000.0f};

// --- Motion curves ------------------------------------------------------------------------

float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

// How far a move that starts at `from` and lasts `seconds` has come at time t, 0 to 1.
float Phase(float t, float from, float seconds) {
  return Clamp01((t - from) / seconds);
}

float Lerp(float a, float b, float share) {
  return a + (b - a) * share;
}

float EaseOut(float p) {
  return 1.0f - (1.0f - p) * (1.0f - p);
}

// Overshoots a little and settles: a pop.
float EaseOutBack(float p) {
  constexpr float kBack = 1.70158f;
  const float q = p - 1.0f;
  return 1.0f + (kBack + 1.0f) * q * q * q + kBack * q * q;
}

// Lands, bounces twice and settles: something dropped.
float EaseOutBounce(float p) {
  constexpr float kN = 7.5625f;
  constexpr float kD = 2.75f;
  if (p < 1.0f / kD) return kN * p * p;
  if (p < 2.0f / kD) {
    p -= 1.5f / kD;
    return kN * p * p + 0.75f;
  }
  if (p < 2.5f / kD) {
    p -= 2.25f / kD;
    return kN * p * p + 0.9375f;
  }
  p -= 2.625f / kD;
  return kN * p * p + 0.984375f;
}

// A single swell and back, 0 to 1 to 0.
float Swell(float p) {
  return std::sin(kPi * p);
}

float SceneAlpha(const Stretch& stretch, float t) {
  if (t < stretch.From || t >= stretch.To) return 0.0f;
  const float in = stretch.From <= 0.0f ? 1.0f : Phase(t, stretch.From, kSceneFade);
  const float out = 1.0f - Phase(t, stretch.To - kSceneFade, kSceneFade);
  return std::min(in, out);
}

void SetAlpha(GameObject& part, float alpha) {
  if (auto* sprite = part.GetComponent<engine::Sprite>()) sprite->Tint.a = alpha;
  if (auto* label = part.GetComponent<engine::TextLabel>()) label->TextColor.a = alpha;
}

void SetScale(GameObject& part, float scale) {
  part.SetLocalScale({scale, scale});
}

// --- Building -----------------------------------------------------------------------------

class AdVideoBuilder {
 public:
  AdVideoBuilder(GameObject& root, AdVideo& video)
      : world_(root.GetWorld()), root_(root), video_(video) {}

  void Build() {
    AddSprite(root_, "ad_backdrop", kScreen);
    BuildTitle();
    BuildReels();
    BuildChest();
    BuildEndCard();
    BuildChrome();
  }

 private:
  void Move(GameObject& part, std::function<void(GameObject&, float)> pose) {
    video_.Motions.push_back({part, std::move(pose)});
  }

  // A scene: a layer with its own fader, hidden while it is off screen.
  GameObject& Scene(std::string_view name, Stretch stretch) {
    GameObject& scene = Place(world_, name, &root_, {});
    engine::PanelFader& fader = scene.AddComponent<engine::PanelFader>();
    Move(scene, [stretch, &fader](GameObject& part, float t) {
      fader.Alpha = SceneAlpha(stretch, t);  // the fader lives as long as its scene, the part
      part.SetActive(fader.Alpha > 0.0f);
    });
    return scene;
  }

  GameObject& Text(GameObject& scene, std::string_view name, Vec2 at, std::string_view text,
                   const LabelStyle& style) {
    return MakeLabel(world_, name, &scene, at, text, style).Owner();
  }

  void BuildTitle() {
    GameObject& scene = Scene("AdTitle", kTitleScene);
    GameObject& title =
        Text(scene, "Title", {0.0f, 240.0f}, "Boothill Bonanza",
             {.FontSize = 50.0f, .Color = kGold, .Face = engine::FontFace::Display});
    Move(title, [](GameObject& part, float t) {
      part.SetLocalPosition({0.0f, Lerp(240.0f, 52.0f, EaseOutBounce(Phase(t, 0.2f, 1.0f)))});
    });
    GameObject& ribbon = Place(world_, "Ribbon", &scene, {0.0f, -6.0f});
    AddSprite(ribbon, "win_banner", {340.0f, 34.0f});
    Move(ribbon, [](GameObject& part, float t) {
      part.SetLocalScale({EaseOutBack(Phase(t, 1.2f, 0.45f)), 1.0f});
    });
    GameObject& tagline = Text(scene, "Tagline", {0.0f, -6.0f}, "The Wild West slot machine",
                               {.FontSize = 16.0f, .Color = kCream});
    Move(tagline, [](GameObject& part, float t) { SetAlpha(part, Phase(t, 1.5f, 0.4f)); });
    GameObject& pitch = Text(scene, "Pitch", {0.0f, -62.0f}, "Sevens, bars and wilds on five lines",
                             {.FontSize = 14.0f, .Color = kCream});
    Move(pitch, [](GameObject& part, float t) {
      const float p = EaseOut(Phase(t, 2.0f, 0.5f));
      part.SetLocalPosition({0.0f, Lerp(-80.0f, -62.0f, p)});
      SetAlpha(part, p);
    });
  }

  void BuildReels() {
    GameObject& scene = Scene("AdReels", kReelScene);
    GameObject& caption =
        Text(scene, "Caption", {0.0f, 120.0f}, "Spin the reels!",
             {.FontSize = 32.0f, .Color = kCream, .Face = engine::FontFace::Display});
    Move(caption,
         [](GameObject& part, float t) { SetScale(part, EaseOutBack(Phase(t, 3.7f, 0.4f))); });

    constexpr Vec2 kWindow{300.0f, 136.0f};
    constexpr Vec2 kCentre{0.0f, 4.0f};
    AddSprite(Place(world_, "Window", &scene, kCentre), "reel_window", kWindow);
    GameObject& reels = Place(world_, "Reels", &scene, kCentre);
    reels.AddComponent<engine::ClipRect>().Size = kWindow;
    // A win on the centre line: two red sevens with a WILD, which doubles it.
    constexpr std::array<std::string_view, 3> kSymbols = {"sym_red7", "sym_wild", "sym_red7"};
    for (std::size_t i = 0; i < kSymbols.size(); ++i) {
      const float x = -96.0f + 96.0f * static_cast<float>(i);
      const float delay = 0.3f * static_cast<float>(i);
      GameObject& symbol =
          Place(world_, engine::Format("Symbol{0}", {static_cast<int>(i)}), &reels, {x, 150.0f});
      AddSprite(symbol, kSymbols[i], {88.0f, 83.0f});
      Move(symbol, [x, delay](GameObject& part, float t) {
        part.SetLocalPosition({x, Lerp(150.0f, 0.0f, EaseOutBounce(Phase(t, 3.9f + delay, 0.6f)))});
        SetScale(part, 1.0f + 0.14f * Swell(Phase(t, 5.9f + delay * 0.4f, 0.35f)));
      });
    }
    AddSprite(Place(world_, "Frame", &scene, kCentre), "reel_frame", {327.0f, 160.0f});

    GameObject& win = Text(scene, "Win", {0.0f, -104.0f}, "WILD doubles the win!",
                           {.FontSize = 24.0f, .Color = kGold, .Face = engine::FontFace::Display});
    Move(win, [](GameObject& part, float t) {
      const float p = Phase(t, 6.0f, 0.35f);
      SetAlpha(part, p);
      SetScale(part, Lerp(0.8f, 1.0f, EaseOutBack(p)));
    });
  }

  void BuildChest() {
    GameObject& scene = Scene("AdChest", kChestScene);
    GameObject& line = Text(scene, "Caption", {0.0f, 122.0f}, "Free tickets every day!",
                            {.FontSize = 32.0f, .Color = kGold, .Face = engine::FontFace::Display});
    Move(line, [](GameObject& part, float t) {
      const float p = Phase(t, 7.8f, 0.5f);
      part.SetLocalPosition({0.0f, Lerp(150.0f, 122.0f, EaseOut(p))});
      SetAlpha(part, Clamp01(p * 1.6f));
    });

    GameObject& glow = Place(world_, "Glow", &scene, {kChestAt.x, kChestAt.y + 16.0f});
    AddSprite(glow, "ad_glow", {280.0f, 280.0f});
    // The glow swells in by its opacity alone: a picture this large drawn at a new size every
    // frame would be rasterised every frame.
    Move(glow, [](GameObject& part, float t) { SetAlpha(part, EaseOut(Phase(t, 9.1f, 0.5f))); });
    // The tickets fly out from behind the lid and fan out above the chest.
    for (int i = 0; i < 5; ++i) {
      const float side = static_cast<float>(i - 2);
      const Vec2 to{65.0f * side, 96.0f - 14.0f * side * side};
      const float delay = 0.08f * static_cast<float>(i);
      GameObject& ticket = Place(world_, engine::Format("Ticket{0}", {i}), &scene, kChestAt);
      AddSprite(ticket, "icon_ticket", {34.0f, 34.0f});
      Move(ticket, [to, side, delay](GameObject& part, float t) {
        const float p = EaseOut(Phase(t, 9.15f + delay, 0.6f));
        part.SetLocalPosition({Lerp(kChestAt.x, to.x, p), Lerp(kChestAt.y + 10.0f, to.y, p)});
        part.SetLocalRotation(-12.0f * side * p);
        SetAlpha(part, p > 0.0f ? 1.0f : 0.0f);
      });
    }
    GameObject& chest = Place(world_, "Chest", &scene, kChestAt);
    AddSprite(chest, "chest_closed", {156.0f, 130.0f});
    Move(chest, [](GameObject& part, float t) {
      SetScale(part, EaseOutBack(Phase(t, 7.9f, 0.45f)));
      // It rattles, then the lid opens.
      const float rattle = Phase(t, 8.45f, 0.45f);
      part.SetLocalRotation(rattle > 0.0f && rattle < 1.0f
                                ? 5.0f * std::sin(2.0f * kPi * 3.0f * rattle) * (1.0f - rattle)
                                : 0.0f);
      auto* sprite = part.GetComponent<engine::Sprite>();
      sprite->Picture = t < 8.9f ? "chest_closed" : t < 9.1f ? "chest_opening" : "chest_open";
    });
    GameObject& note = Text(scene, "Note", {0.0f, -140.0f}, "Come back every day for your bonus",
                            {.FontSize = 14.0f, .Color = kCream});
    Move(note, [](GameObject& part, float t) { SetAlpha(part, Phase(t, 9.7f, 0.4f)); });
  }

  void BuildEndCard() {
    GameObject& scene = Scene("AdEndCard", kEndScene);
    GameObject& logo = Text(scene, "Logo", {0.0f, 132.0f}, "Boothill Bonanza",
                            {.FontSize = 24.0f, .Color = kGold, .Face = engine::FontFace::Display});
    Move(logo, [](GameObject& part, float t) { SetAlpha(part, Phase(t, 11.5f, 0.4f)); });
    GameObject& pitch =
        Text(scene, "Pitch", {0.0f, 84.0f}, "Spin the reels of the Old West.",
             {.FontSize = 26.0f, .Color = kCream, .Face = engine::FontFace::Display});
    Move(pitch, [](GameObject& part, float t) {
      const float p = Phase(t, 11.6f, 0.45f);
      part.SetLocalPosition({0.0f, Lerp(66.0f, 84.0f, EaseOut(p))});
      SetAlpha(part, p);
    });
    GameObject& free = Text(scene, "Free", {0.0f, 30.0f}, "Play free!",
                            {.FontSize = 46.0f, .Color = kGold, .Face = engine::FontFace::Display});
    Move(free,
         [](GameObject& part, float t) { SetScale(part, EaseOutBack(Phase(t, 12.0f, 0.45f))); });

    GameObject& badge = Place(world_, "PlayNow", &scene, {0.0f, -52.0f});
    AddSprite(badge, "ad_badge", {184.0f, 56.0f});
    MakeLabel(world_, "Text", &badge, {0.0f, 1.0f}, "PLAY NOW",
              {.FontSize = 26.0f, .Color = kCream, .Face = engine::FontFace::Display});
    Move(badge, [](GameObject& part, float t) {
      const float pop = EaseOutBack(Phase(t, 12.5f, 0.4f));
      const float beat = t > 12.9f ? 0.06f * std::sin(2.0f * kPi * 1.5f * (t - 12.9f)) : 0.0f;
      SetScale(part, pop * (1.0f + beat));
    });
    Text(scene, "SmallPrint", {0.0f, -116.0f}, "Tickets only, never real money.",
         {.FontSize = 11.0f, .Color = kCream});
  }

  // What every real advert carries over its picture: the tag, the time left and the way out.
  void BuildChrome() {
    GameObject& tag = Place(world_, "AdTag", &root_, {-292.0f, 160.0f});
    AddSprite(tag, "ad_tag", {38.0f, 22.0f});
    MakeLabel(world_, "Text", &tag, {0.0f, 0.5f}, "Ad", {.FontSize = 12.0f, .Color = kCream});

    GameObject& countdown = Place(world_, "AdCountdown", &root_, {290.0f, 150.0f});
    AddSprite(countdown, "ad_timer", {36.0f, 36.0f});
    video_.Countdown = AddLabel(
        countdown, "", {.FontSize = 16.0f, .Color = kCream, .Face = engine::FontFace::Display});

    engine::Button& skip = MakeButton(world_, "SkipButton", &root_, {256.0f, -154.0f},
                                      {96.0f, 30.0f}, "ad_skip", "Skip", 16.0f);
    skip.OnClick = Bind(video_, &AdVideo::CLICK_Skip);
    // The caption sits left of the arrow the art draws at its right end.
    if (GameObject* caption = skip.Owner().FindChild("Text"))
      caption->SetLocalPosition({-11.0f, 0.5f});
    video_.SkipButton = skip.Owner();
    skip.Owner().SetActive(false);
  }

  World& world_;
  GameObject& root_;
  AdVideo& video_;
};

void BuildAdVideo(GameObject& root) {
  auto& video = root.AddComponent<AdVideo>();
  root.AddComponent<engine::InputBlocker>();  // zero size: the whole screen
  auto& jingle = root.AddComponent<engine::AudioPlayer>();
  jingle.Clip = {"ad_jingle"};
  jingle.Loop = true;
  video.Jingle = jingle;
  AdVideoBuilder(root, video).Build();
}

const engine::Template& AdVideoTemplate() {
  static const engine::Template kTemplate{.Name = "AdVideo", .Build = BuildAdVideo};
  return kTemplate;
}

}  // namespace

void AdVideo::Update() {
  if (ended_) return;
  KeepOnTop();
  elapsed_ += GetWorld().DeltaTime();
  // Within a microsecond counts as there, so 900 frames of 1/60 s end a 15 s advert.
  if (elapsed_ + 1e-6 >= Length) {
    End(engine::AdResult::Finished);
    return;
  }
  Pose(elapsed_);
}

void AdVideo::Pose(double seconds) {
  const auto t = static_cast<float>(seconds);
  for (const Motion& motion : Motions) {
    if (GameObject* part = motion.Part.get()) motion.Pose(*part, t);
  }
  if (GameObject* skip = SkipButton.get()) skip->SetActive(seconds + 1e-6 >= SkipAfter);
  ShowCountdown(seconds);
}

void AdVideo::ShowCountdown(double seconds) {
  // Whole seconds left, rounded up: "15" while the first second plays, "1" in the last.
  const int left = static_cast<int>(std::ceil(Length - seconds - 1e-6));
  if (left == shown_seconds_) return;
  shown_seconds_ = left;
  if (engine::TextLabel* label = Countdown.get()) label->Text = std::to_string(std::max(left, 1));
}

void AdVideo::CLICK_Skip() {
  if (elapsed_ + 1e-6 < SkipAfter) return;  // not offered yet
  End(engine::AdResult::Skipped);
}

void AdVideo::End(engine::AdResult result) {
  if (ended_) return;
  ended_ = true;
  // Gone from the screen, and silent, before anyone hears the result; the report comes last
  // because it may do anything, show the next video included.
  const DONE_AdVideo report = std::exchange(Ended, nullptr);
  GetWorld().Destroy(Owner());
  if (report) report(result);
}

void AdVideo::OnDestroy() {
  Ended = nullptr;  // destroyed unfinished: nothing is reported
}

// A root made while the video plays (the engine keeps it over a scene loaded under it) would
// be drawn over it: the video moves back on top at its next frame.
void AdVideo::KeepOnTop() {
  const auto roots = GetWorld().Roots();
  if (!roots.empty() && roots.back() != &Owner()) Owner().SetAsLastSibling();
}

AdVideo& MakeAdVideo(World& world, double length, double skip_after, AdVideo::DONE_AdVideo ended) {
  GameObject& root = world.Instantiate(AdVideoTemplate(), nullptr, world.View().Center(), 0.0f);
  root.SetSurvivesSceneLoad(true);
  auto* video = root.GetComponent<AdVideo>();
  engine::Check(video != nullptr, "the advert's template makes no AdVideo");
  video->Length = length;
  video->SkipAfter = skip_after;
  video->Ended = std::move(ended);
  if (engine::AudioPlayer* jingle = video->Jingle.get()) {
    jingle->SetVolume(GlobalVars::Get().MusicVolume);
    jingle->Play();
  }
  video->Pose(0.0);
  return *video;
}

}  // namespace game
