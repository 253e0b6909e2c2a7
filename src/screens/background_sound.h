// BackgroundSound: keeps a background-music player at half the music volume.
//
// It follows the music switch (music is the Music switch's, effects the Sound Effects
// switch's, whatever player plays them), and sets the volume every frame,
// so any other volume given to the same player lasts one frame at most. It never starts or
// stops the player: the clip, looping and start are the scene's.
#pragma once

#include "engine/audio.h"
#include "engine/object.h"

namespace game {

class BackgroundSound : public engine::Component {
 public:
  BackgroundSound() { SetProcessUpdate(true); }
  engine::Ref<engine::AudioPlayer> SoundPlayer;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
