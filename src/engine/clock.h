// The local wall clock: what time the player's own calendar says it is.
//
// A local date-time is a signed count of 100 ns ticks since 0001-01-01 00:00 local time on the
// proleptic Gregorian calendar, so the bonus countdown is plain subtraction and the value saves
// as one integer. Conversions are pure arithmetic, never the C library, so they give the same
// answer everywhere and can run at compile time. Local time is deliberate: the daily bonus
// follows the player's day, and a changed time zone moves it, as players expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// The last tick of 9999-12-31: the end of the range a saved time stamp may take.
inline constexpr int64_t kMaxTicks = 3155378975999999999;

struct LocalDateTime {
  int Year = 1;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int64_t SubSecondTicks = 0;

  friend constexpr bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

constexpr bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

namespace clock_detail {

// Day number of a civil date, 0001-01-01 being day 0. Counts in 400-year eras starting on
// March 1st, so the leap day falls at the end of each era-year and needs no special case.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  constexpr int64_t kDaysFromYearZeroMarchToYearOne = 306;
  return era * 146097 + day_of_era - kDaysFromYearZeroMarchToYearOne;
}

struct CivilDate {
  int64_t Year;
  int64_t Month;
  int64_t Day;
};

constexpr CivilDate CivilFromDays(int64_t days) {
  days += 306;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace clock_detail

// Expects a valid date-time; fields out of range are not checked and give a meaningless count.
constexpr int64_t TicksFromLocal(const LocalDateTime& time) {
  const int64_t days = clock_detail::DaysFromCivil(time.Year, time.Month, time.Day);
  const int64_t seconds = (days * 24 + time.Hour) * 3600 + int64_t{time.Minute} * 60 + time.Second;
  return seconds * kTicksPerSecond + time.SubSecondTicks;
}

// Negative counts give dates before year 1 rather than wrapping.
constexpr LocalDateTime LocalFromTicks(int64_t ticks) {
  const int64_t days = clock_detail::FloorDiv(ticks, kTicksPerDay);
  const int64_t in_day = ticks - days * kTicksPerDay;
  const clock_detail::CivilDate date = clock_detail::CivilFromDays(days);
  const int64_t seconds = in_day / kTicksPerSecond;
  return {static_cast<int>(date.Year),
          static_cast<int>(date.Month),
          static_cast<int>(date.Day),
          static_cast<int>(seconds / 3600),
          static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60),
          in_day % kTicksPerSecond};
}

// Exactly "YYYY-MM-DD HH:MM:SS", years 0001 to 9999, with real month lengths (leap years
// included), as given on the command line to start the game at a chosen moment.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual int64_t NowTicks() const = 0;
};

// The machine's local time, to the tick where the system offers it.
class SystemWallClock final : public WallClock {
 public:
  int64_t NowTicks() const override;
};

// A clock that moves only when told, for tests and for starting the game at a chosen time.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(int64_t ticks = 0) : ticks_(ticks) {}
  explicit ManualWallClock(const LocalDateTime& time) : ticks_(TicksFromLocal(time)) {}

  int64_t NowTicks() const override { return ticks_; }
  void Set(int64_t ticks) { ticks_ = ticks; }
  void Advance(int64_t ticks) { ticks_ += ticks; }
  // Rounded to the nearest tick.
  void AdvanceSeconds(double seconds);

 private:
  int64_t ticks_;
};

}  // namespace engine
