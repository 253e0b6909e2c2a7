// The soak: hours of game time played headless on one world, as a keen player would (auto-spin
// on, every chest picked, every offer and video taken, every bonus collected), checking all the
// way that the balance is the start plus what the balance journal lists, that what is saved is
// what the game holds after each save, and that the process's memory stays flat.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace app {

struct SoakHour {
  int Hour = 0;       // game hours played so far
  int64_t Spins = 0;  // spins charged so far
  int64_t Balance = 0;
  double ResidentMb = 0;  // the process's resident memory at the end of the hour
};

struct SoakResult {
  int64_t Spins = 0;
  int64_t Credits = 0;  // credits of every kind
  int64_t Saves = 0;
  double FirstHourMb = 0;  // resident memory after the first hour, once the game is warm
  double LastHourMb = 0;
  double PeakMb = 0;
  std::string Failure;  // empty when every check held
};

// Plays `hours` of game time from `seed`; `each_hour` hears the figures of every hour.
SoakResult RunSoak(double hours, uint64_t seed,
                   const std::function<void(const SoakHour&)>& each_hour = {});

}  // namespace app
