// AdViewer: the game's one gateway to the rewarded-video service.
//
// One gateway object is made before any scene asks for it and survives every scene load; the
// callers reach it only through AdViewer::Instance. It initialises the service once per process
// (the service remembers; a second gateway finds it initialised), says whether a video is ready,
// shows one on request and reports to the requester, exactly once per show, whether the video
// was watched to its end. Each event appends a line to the optional on-screen DebugWindow.
//
// Rules it keeps:
// - Instance is the gateway enabled last; it reads null once that gateway is destroyed (never a
//   dangling pointer, also between the tests' worlds).
// - The result arrives through HandleAdResult on the main thread, from a frame. Only a finished
//   video counts as watched; skipped, failed and anything unknown report false.
// - The requester is called from a copy, so it may ask for the next video from inside its call;
//   the callback stays stored until the next ViewAd replaces it.
// The placement and the game identifier are the service's configuration: the placement is fixed
// here, the identifier is a setting of the build (BOOTHILL_AD_GAME_ID).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/ads.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace game {

class AdViewer : public engine::Component {
 public:
  using OnAdComplete = std::function<void(bool Succeeded)>;

  static constexpr std::string_view Placement = "Android_Rewarded";
  // The identifier the service is initialised with, from the build.
  static std::string_view GameId();

  static inline AdViewer* Instance = nullptr;

  // --- Set in the scene -------------------------------------------------------------------
  int32_t NoAdPercent = 0;  // kept for the scene; nothing reads it
  engine::Ref<engine::TextLabel> DebugWindow;
  // --- Working state ----------------------------------------------------------------------
  OnAdComplete AdCompleteCallback;

  bool GetAdAvailable() const;
  // Returns at once; adCompleteCallback hears the outcome later, once.
  void ViewAd(OnAdComplete adCompleteCallback);
  void HandleAdResult(engine::AdResult result);
  // What a caller says when a video brought no reward: its title, and the sentence for a video
  // that failed or was not ready (a skipped one is told what it missed, in the caller's words).
  static constexpr std::string_view kNoRewardTitle = "No Reward";
  static constexpr std::string_view kNoVideoMessage =
      "No video is ready right now. Try again in a few minutes.";
  // How the last video ended (nothing shown yet counts as a failure), so the caller can say why
  // there is no reward.
  engine::AdResult LastResult() const { return last_result_; }
  void ShowDebug(std::string_view d);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void InitAds();
  engine::AdResult last_result_ = engine::AdResult::Failed;
};

}  // namespace game
