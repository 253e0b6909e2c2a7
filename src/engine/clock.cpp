/*
 * Turns strictly shaped text, or the system's real-time clock, into a broken-down local date-time.
 * Parsing checks length and separators first, then digits, then calendar ranges, and the later
 * steps rely on the earlier ones. The system clock's path ends in TicksFromLocal, while the manual
 * clock only shifts its stored count.
 */
#include "engine/clock.h"

#include <time.h>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

// Reads `width` ASCII digits at `at`; nothing else counts, not even a sign.
std::optional<int> FixedDigits(std::string_view text, size_t at, size_t width) {
  int value = 0;
  // There is no bounds check here: the caller must have checked the length first.
  for (size_t i = at; i < at + width; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Lower bounds for the time fields are left out because FixedDigits cannot yield a negative
// number. 2023-02-29 fails, as DaysInMonth gives 28.
bool IsValid(const LocalDateTime& time) {
  return time.Year >= 1 && time.Month >= 1 && time.Month <= 12 && time.Day >= 1 &&
         time.Day <= DaysInMonth(time.Year, time.Month) && time.Hour <= 23 && time.Minute <= 59 &&
         time.Second <= 59;
}

}  // namespace

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
  constexpr std::string_view kShape = "YYYY-MM-DD HH:MM:SS";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool separator = kShape[i] == '-' || kShape[i] == ' ' || kShape[i] == ':';
    if (separator && text[i] != kShape[i]) return std::nullopt;
  }
  const auto year = FixedDigits(text, 0, 4);
  const auto month = FixedDigits(text, 5, 2);
  const auto day = FixedDigits(text, 8, 2);
  const auto hour = FixedDigits(text, 11, 2);
  const auto minute = FixedDigits(text, 14, 2);
  const auto second = FixedDigits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const LocalDateTime time{*year, *month, *day, *hour, *minute, *second, 0};
  if (!IsValid(time)) return std::nullopt;
  return time;
}

int64_t SystemWallClock::NowTicks() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second (tm_sec 60) reads as the first second of the next minute; nothing here needs
  // better than that.
  const LocalDateTime time{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                           local.tm_min,         local.tm_sec,     now.tv_nsec / 100};
  return TicksFromLocal(time);
}

void ManualWallClock::AdvanceSeconds(double seconds) {
  // Each call rounds on its own: a frame of 1/60 s adds 166,667 ticks, so sixty of them add
  // 10,000,020.
  ticks_ += std::llround(seconds * static_cast<double>(kTicksPerSecond));
}

}  // namespace engine
