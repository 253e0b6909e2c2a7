/*
 * Passes a caller's video request to the ad service and its outcome back as one bool. Enabling
 * publishes Instance before the service is initialised; ViewAd then stores the callback ahead of
 * Show, so HandleAdResult finds it.
 */
#include "bonus/ad_viewer.h"

#include "engine/world.h"

#ifndef BOOTHILL_AD_GAME_ID
#error "BOOTHILL_AD_GAME_ID comes from the build (CMakeLists.txt)"
#endif

namespace game {

std::string_view AdViewer::GameId() {
  return BOOTHILL_AD_GAME_ID;
}

void AdViewer::OnEnable() {
  Owner().SetSurvivesSceneLoad(true);
  Instance = this;
  ShowDebug("Starting ad System");
  InitAds();
  // The service prepares its videos in the background; nothing here waits for it.
  ShowDebug("Ad System Started");
}

void AdViewer::OnDestroy() {
  // A gateway enabled later may hold Instance by now, and clearing it then would cut callers off
  // from that one.
  if (Instance == this) Instance = nullptr;
}

void AdViewer::InitAds() {
  engine::AdService& service = GetWorld().Ads();
  if (!service.IsInitialized()) service.Initialize(GameId(), false);
}

bool AdViewer::GetAdAvailable() const {
  return GetWorld().Ads().IsReady(Placement);
}

void AdViewer::ViewAd(OnAdComplete adCompleteCallback) {
  AdCompleteCallback = std::move(adCompleteCallback);
  ShowDebug("Showing a rewarded video.");
  // Through the Ref, a result arriving after this component is destroyed is dropped; a captured
  // this would dangle.
  GetWorld().Ads().Show(Placement, [self = engine::Ref<AdViewer>(this)](engine::AdResult result) {
    if (AdViewer* gateway = self.get()) gateway->HandleAdResult(result);
  });
}

void AdViewer::HandleAdResult(engine::AdResult result) {
  // Stored before the requester runs, since GameController reads LastResult inside that call to
  // tell skipped from failed.
  last_result_ = result;
  bool watched = false;
  switch (result) {
    case engine::AdResult::Finished:
      watched = true;
      break;
    case engine::AdResult::Skipped:
      ShowDebug("Video was skipped.");
      break;
    case engine::AdResult::Failed:
      ShowDebug("Video failed to show.");
      break;
  }
  const OnAdComplete requester = AdCompleteCallback;
  if (requester) requester(watched);
}

void AdViewer::ShowDebug(std::string_view d) {
  if (engine::TextLabel* label = DebugWindow.get()) label->Text.append(d).append(1, '\n');
}

}  // namespace game
