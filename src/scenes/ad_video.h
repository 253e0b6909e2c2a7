// AdVideo: our own short advert for Boothill Bonanza, the video the simulated ad service plays.
//
// MakeAdVideo() puts it over everything as the last root ("AdVideo"): an opaque backdrop, four
// short scenes (the title dropping in, reels landing, a chest of free tickets, the end card
// with a pulsing PLAY NOW badge), a countdown of the whole seconds left ("AdCountdown"), an
// "Ad" tag, a skip button ("SkipButton") that appears after SkipAfter seconds, and the looped
// jingle at the music volume. A full-screen blocker takes every touch meant for the game.
//
// Rules it keeps:
// - Its clock is its own: the frame time added up in Update, never a tween, since a scene load
//   drops every tween and must not stop the video. It survives scene loads and stays over the
//   scene loaded under it (the engine keeps survivors on top); a root made later while it plays
//   goes under it again at the video's next frame.
// - Nothing in it is random: every showing looks the same.
// - It ends once: played to Length (Finished, from Update) or skipped (Skipped, from the skip
//   button). At the end it destroys its object first, which silences the jingle, and then
//   reports, last, so the report may do anything, show the next video included.
// - Destroyed before it ends (only the world going away does that), it reports nothing.
#pragma once

#include <functional>
#include <vector>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace game {

class AdVideo : public engine::Component {
 public:
  using DONE_AdVideo = std::function<void(engine::AdResult result)>;
  // One moving part: where it is, how large, how opaque, as a function of the advert's time.
  struct Motion {
    engine::Ref<engine::GameObject> Part;
    std::function<void(engine::GameObject& part, float seconds)> Pose;
  };

  AdVideo() { SetProcessUpdate(true); }

  double Length = 15.0;    // seconds of game time
  double SkipAfter = 5.0;  // the skip button appears this far in

  // --- Set by MakeAdVideo ---------------------------------------------------------------------
  engine::Ref<engine::TextLabel> Countdown;
  engine::Ref<engine::GameObject> SkipButton;
  engine::Ref<engine::AudioPlayer> Jingle;
  std::vector<Motion> Motions;
  DONE_AdVideo Ended;

  double Elapsed() const { return elapsed_; }
  void CLICK_Skip();
  // Lays every part out, the countdown and the skip button included, for this point of the
  // advert.
  void Pose(double seconds);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void End(engine::AdResult result);
  void KeepOnTop();
  void ShowCountdown(double seconds);

  double elapsed_ = 0.0;
  int shown_seconds_ = -1;
  bool ended_ = false;
};

// Makes the video as the last root, starts its jingle and poses its first frame. `ended` hears
// the result once, after the video has removed itself.
AdVideo& MakeAdVideo(engine::World& world, double length, double skip_after,
                     AdVideo::DONE_AdVideo ended);

}  // namespace game
