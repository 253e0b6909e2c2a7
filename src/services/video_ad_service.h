// VideoAdService: the rewarded-video service of the desktop, a simulated advertising SDK that
// the game's gateway cannot tell from a real one.
//
// It keeps every rule of engine::AdService, whatever the mode:
// - Not ready before Initialize(), without an attached world, nor while a show is under way.
// - Each Show() reports exactly once, from a component of the attached world during a frame,
//   never inside Show(): results that are known at once travel in a small courier object that
//   hands them over in its next Update and then removes itself. The video and the courier both
//   survive scene loads, so a load in the middle of a show neither ends it nor loses its
//   result. A show that cannot be shown (not initialised, not ready, another show under way, no
//   world) reports Failed; one asked for before any world was attached reports from the first
//   frames after Attach().
// - The result handler runs after the show has ended, so it may show the next video at once
//   (in Video mode that one is still loading: it fails).
// - Only the world going away drops a show unreported, as it drops everything in it.
//
// Modes: Video loads for kLoadSeconds of game time after Initialize() and after every show,
// then plays the advert (scenes/ad_video.h): Finished at its end, Skipped from its skip
// button. None is never ready and every show fails; Fail is ready but every show fails; Skip
// and Instant are ready and report Skipped or Finished in the next frame.
//
// The service outlives the world it is attached to; nothing calls it once that world is gone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

enum class AdMode { Video, None, Fail, Skip, Instant };

// "video", "none", "fail", "skip", "instant"; nullopt for anything else.
std::optional<AdMode> ParseAdMode(std::string_view text);
std::string_view AdModeName(AdMode mode);

class VideoAdService final : public engine::AdService {
 public:
  static constexpr double kLoadSeconds = 3.0;    // a video "loads" this long before it is ready
  static constexpr double kVideoSeconds = 15.0;  // the advert's length
  static constexpr double kSkipAfterSeconds = 5.0;

  explicit VideoAdService(AdMode mode) : mode_(mode) {}

  // The world the videos play in; before the first Show. The service outlives the world.
  void Attach(engine::World& world);

  bool IsInitialized() const override { return initialized_; }
  // Only the first call counts: its game id and test mode are kept, and the first load starts.
  void Initialize(std::string_view game_id, bool test_mode) override;
  bool IsReady(std::string_view placement) const override;
  void Show(std::string_view placement, ResultHandler on_result) override;

  AdMode Mode() const { return mode_; }
  const std::string& GameId() const { return game_id_; }
  bool TestMode() const { return test_mode_; }
  // The placement of the last show asked for, shown or not.
  const std::string& LastPlacement() const { return last_placement_; }
  // A show is under way: its video plays, or its result has yet to be handed over.
  bool IsShowing() const { return show_.get() != nullptr; }

 private:
  // Hands `result` over from the courier it returns, in the attached world's next Update.
  engine::GameObject& Report(ResultHandler on_result, engine::AdResult result);
  void PlayVideo(ResultHandler on_result);
  void StartLoading();

  AdMode mode_;
  engine::World* world_ = nullptr;
  bool initialized_ = false;
  std::string game_id_;
  bool test_mode_ = false;
  std::string last_placement_;
  std::optional<double> ready_at_;  // world time the next video is loaded; none: not loading yet
  engine::Ref<engine::GameObject> show_;   // the video, or the courier of an accepted show
  std::vector<ResultHandler> unattached_;  // shows asked for before there was a world
};

}  // namespace game
