// What the World is given from outside: the platform's services.
//
// The World never creates these; the app (or a test) owns them and hands the World references
// that must outlive it. Tests pass fakes: a manual clock, a scripted random source, the memory
// store, the recording audio device, the fake ad service and platform.
#pragma once

namespace engine {

class WallClock;
class RandomSource;
class KeyValueStore;
class AudioDevice;
class AdService;
class DebugLog;
class Platform;

struct Services {
  WallClock* Clock = nullptr;
  RandomSource* Random = nullptr;
  KeyValueStore* Store = nullptr;
  AudioDevice* Audio = nullptr;
  AdService* Ads = nullptr;
  DebugLog* Log = nullptr;
  Platform* Host = nullptr;
};

}  // namespace engine
