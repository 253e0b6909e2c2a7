#include "services/video_ad_service.h"

#include <array>
#include <utility>

#include "engine/check.h"
#include "scenes/ad_video.h"

namespace game {
namespace {

constexpr std::array<std::pair<AdMode, std::string_view>, 5> kModeNames = {{
    {AdMode::Video, "video"},
    {AdMode::None, "none"},
    {AdMode::Fail, "fail"},
    {AdMode::Skip, "skip"},
    {AdMode::Instant, "instant"},
}};

// Game time within a microsecond of the load's end counts as loaded, so 180 frames of 1/60 s
// load a video whatever the rounding of their sum.
constexpr double kReach = 1e-6;

// Carries one result to its handler in the next Update, then removes itself first, so the
// handler finds the show over. It survives scene loads like the video does.
class AdResultCourier : public engine::Component {
 public:
  AdResultCourier() { SetProcessUpdate(true); }
  std::function<void()> Deliver;

 protected:
  void Update() override {
    const std::function<void()> deliver = std::exchange(Deliver, nullptr);
    GetWorld().Destroy(Owner());
    if (deliver) deliver();
  }
  void OnDestroy() override { Deliver = nullptr; }
};

}  // namespace

std::optional<AdMode> ParseAdMode(std::string_view text) {
  for (const auto& [mode, name] : kModeNames) {
    if (name == text) return mode;
  }
  return std::nullopt;
}

std::string_view AdModeName(AdMode mode) {
  for (const auto& [known, name] : kModeNames) {
    if (known == mode) return name;
  }
  return "video";
}

void VideoAdService::Attach(engine::World& world) {
  engine::Check(world_ == nullptr || world_ == &world,
                "the ad service is attached to another world already");
  world_ = &world;
  if (initialized_ && !ready_at_) StartLoading();
  // Shows asked for with no world to play in fail now, from the first frame there is.
  std::vector<ResultHandler> waiting = std::exchange(unattached_, {});
  for (ResultHandler& on_result : waiting) Report(std::move(on_result), engine::AdResult::Failed);
}

void VideoAdService::Initialize(std::string_view game_id, bool test_mode) {
  if (initialized_) return;
  initialized_ = true;
  game_id_.assign(game_id);
  test_mode_ = test_mode;
  if (world_ != nullptr) StartLoading();
}

void VideoAdService::StartLoading() {
  ready_at_ = world_->Time() + kLoadSeconds;
}

bool VideoAdService::IsReady(std::string_view) const {
  if (!initialized_ || world_ == nullptr || IsShowing()) return false;
  switch (mode_) {
    case AdMode::Video:
      return ready_at_ && world_->Time() + kReach >= *ready_at_;
    case AdMode::None:
      return false;
    case AdMode::Fail:
    case AdMode::Skip:
    case AdMode::Instant:
      return true;
  }
  return false;
}

void VideoAdService::Show(std::string_view placement, ResultHandler on_result) {
  last_placement_.assign(placement);
  if (world_ == nullptr) {
    unattached_.push_back(std::move(on_result));
    return;
  }
  if (!IsReady(placement)) {
    Report(std::move(on_result), engine::AdResult::Failed);
    return;
  }
  switch (mode_) {
    case AdMode::Video:
      PlayVideo(std::move(on_result));
      return;
    case AdMode::Skip:
      show_ = Report(std::move(on_result), engine::AdResult::Skipped);
      return;
    case AdMode::Instant:
      show_ = Report(std::move(on_result), engine::AdResult::Finished);
      return;
    case AdMode::None:
    case AdMode::Fail:
      show_ = Report(std::move(on_result), engine::AdResult::Failed);
      return;
  }
}

engine::GameObject& VideoAdService::Report(ResultHandler on_result, engine::AdResult result) {
  engine::GameObject& courier = world_->CreateObject("AdResult");
  courier.SetSurvivesSceneLoad(true);
  courier.AddComponent<AdResultCourier>().Deliver = [on_result = std::move(on_result), result] {
    if (on_result) on_result(result);
  };
  return courier;
}

void VideoAdService::PlayVideo(ResultHandler on_result) {
  AdVideo& video = MakeAdVideo(*world_, kVideoSeconds, kSkipAfterSeconds,
                               [this, on_result = std::move(on_result)](engine::AdResult result) {
                                 // The next video starts loading as this one closes.
                                 StartLoading();
                                 if (on_result) on_result(result);
                               });
  show_ = video.Owner();
}

}  // namespace game
