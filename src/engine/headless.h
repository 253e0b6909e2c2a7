// A headless world: the World with a fake for every service, for tests and benchmarks.
//
// The fakes are public so a test can drive them: set the manual clock, script the random
// draws, read what the recording audio device played, answer the fake ad service. The wall
// clock starts at 2026-12-22 08:00 local time, a plain morning with no surprises.
#pragma once

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/memory_store.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/world.h"

namespace engine {

struct HeadlessServices {
  ManualWallClock Clock{LocalDateTime{.Year = 2026, .Month = 12, .Day = 22, .Hour = 8}};
  ScriptedRandom Random;
  MemoryStore Store;
  RecordingAudioDevice Audio;
  FakeAdService Ads;
  RecordingLog Log;
  FakePlatform Host;

  // Every fake, or another ad service in place of the fake one (the simulated video service).
  Services All(AdService* ads = nullptr) {
    return {&Clock, &Random, &Store, &Audio, ads != nullptr ? ads : &Ads, &Log, &Host};
  }
};

class HeadlessWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // `ads`, when given, serves the world instead of the fake (it must outlive the world).
  explicit HeadlessWorld(AdService* ads = nullptr) : world_(services_.All(ads)) {}

  World& GetWorld() { return world_; }
  HeadlessServices& Fakes() { return services_; }

  // Runs frames of 1/60 s (or of `frame` seconds), moving the wall clock on with game time.
  void RunFrames(int count, double frame = kFrame);
  void RunSeconds(double seconds, double frame = kFrame);

 private:
  HeadlessServices services_;  // declared first: the world borrows it and must go first
  World world_;
};

inline void HeadlessWorld::RunFrames(int count, double frame) {
  for (int i = 0; i < count; ++i) {
    services_.Clock.AdvanceSeconds(frame);
    world_.Frame(frame);
  }
}

inline void HeadlessWorld::RunSeconds(double seconds, double frame) {
  RunFrames(static_cast<int>(seconds / frame + 0.5), frame);
}

}  // namespace engine
