/*
 * Checks the conversion between calendar fields and ticks, which are 100 ns steps counted from
 * 0001-01-01 00:00:00, along with date parsing and the clocks that report ticks. Fixed values pin
 * the conversion down first, partly at compile time; a walk over the whole calendar and a coarser
 * sweep with shifting times of day then look for slips between them. The clock tests lean on the
 * same conversion to read their results.
 */
#include "engine/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

namespace engine {

// Readable failures: gtest would otherwise print the bytes.
void PrintTo(const LocalDateTime& time, std::ostream* out) {
  *out << time.Year << '-' << time.Month << '-' << time.Day << ' ' << time.Hour << ':'
       << time.Minute << ':' << time.Second << '+' << time.SubSecondTicks;
}

namespace {

// Being static_asserts, these also require the conversions to stay constexpr. This date is 739971
// whole days after the epoch, times 864000000000 ticks a day.
static_assert(TicksFromLocal({2026, 12, 22, 0, 0, 0}) == 639334944000000000);
static_assert(TicksFromLocal({9999, 12, 31, 23, 59, 59, kTicksPerSecond - 1}) == kMaxTicks);
static_assert(LocalFromTicks(0) == LocalDateTime{1, 1, 1, 0, 0, 0, 0});

// One moment in both forms; fields left out of the braces, such as SubSecondTicks, count as zero.
struct KnownDate {
  LocalDateTime time;
  int64_t ticks;
};

// The cases sit on edges: neighbours across a year's end differ by one second, 10000000 ticks,
// while 1900-02-28 and 1900-03-01 differ by a single day.
TEST(ClockTest, KnownDatesConvertBothWays) {
  const KnownDate cases[] = {
      {{1, 1, 1, 0, 0, 0}, 0},
      {{1, 1, 1, 0, 0, 0, 1}, 1},
      {{1, 12, 31, 23, 59, 59}, 315359990000000},
      {{2, 1, 1, 0, 0, 0}, 315360000000000},
      {{1899, 12, 31, 23, 59, 59}, 599266079990000000},
      {{1900, 2, 28, 0, 0, 0}, 599316192000000000},
      {{1900, 3, 1, 0, 0, 0}, 599317056000000000},  // 1900 is not a leap year
      {{1970, 1, 1, 0, 0, 0}, 621355968000000000},
      {{1999, 12, 31, 23, 59, 59}, 630822815990000000},
      {{2000, 2, 29, 12, 0, 0}, 630874224000000000},
      {{2000, 3, 1, 0, 0, 0}, 630874656000000000},
      {{2023, 12, 31, 23, 59, 59}, 638396639990000000},
      {{2024, 1, 1, 0, 0, 0}, 638396640000000000},
      {{2024, 2, 29, 0, 0, 0}, 638447616000000000},
      {{2024, 3, 1, 0, 0, 0}, 638448480000000000},
      {{2026, 12, 22, 0, 0, 0}, 639334944000000000},
      {{2026, 12, 22, 8, 0, 0}, 639335232000000000},
      {{2026, 12, 22, 8, 0, 0, 5000000}, 639335232005000000},
      {{9999, 12, 31, 23, 59, 59}, 3155378975990000000},
      {{9999, 12, 31, 23, 59, 59, 9999999}, kMaxTicks},
  };
  for (const KnownDate& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(TicksFromLocal(c.time), c.ticks);
    EXPECT_EQ(LocalFromTicks(c.ticks), c.time);
  }
}

// Steps the calendar by its fields, without ticks, so it can check the tick arithmetic; month
// lengths still come from DaysInMonth. The time of day is kept: 2024-02-28 gives 02-29, then
// 03-01.
LocalDateTime NextDay(LocalDateTime time) {
  if (time.Day < DaysInMonth(time.Year, time.Month)) {
    ++time.Day;
  } else if (time.Month < 12) {
    time.Day = 1;
    ++time.Month;
  } else {
    time = {time.Year + 1, 1, 1, time.Hour, time.Minute, time.Second, time.SubSecondTicks};
  }
  return time;
}

// Every day of the calendar, one after another: any slip in the era arithmetic shows up as a
// skipped or repeated date somewhere.
TEST(ClockTest, EveryDayFollowsThePreviousOne) {
  // An uneven time of day, so a slip in hours, minutes or fractions shows as well as one in the
  // date.
  LocalDateTime expected{1, 1, 1, 13, 7, 42, 1234567};
  for (int64_t ticks = TicksFromLocal(expected); ticks <= kMaxTicks; ticks += kTicksPerDay) {
    const LocalDateTime actual = LocalFromTicks(ticks);
    // ASSERT stops at the first wrong day; the loop covers about 3.65 million, and one slip could
    // fail all that follow.
    ASSERT_EQ(actual, expected) << "at tick " << ticks;
    ASSERT_EQ(TicksFromLocal(actual), ticks);
    expected = NextDay(expected);
  }
  // The last pass stepped past 9999-12-31, which proves the loop reached the calendar's end. Year
  // 10000 is beyond kMaxTicks and is never converted.
  EXPECT_EQ(expected, (LocalDateTime{10000, 1, 1, 13, 7, 42, 1234567}));
}

TEST(ClockTest, TicksRoundTripThroughDates) {
  // Roughly 461 days a step, with about 123 seconds more added each time below.
  constexpr int64_t kStride = kMaxTicks / 7919;
  for (int64_t step = 0; step <= 7919; ++step) {
    const int64_t ticks = step * kStride + step * 1234567891;  // varied time of day
    // The added seconds push the final step, 7919, past the range.
    if (ticks > kMaxTicks) break;
    const LocalDateTime time = LocalFromTicks(ticks);
    ASSERT_EQ(TicksFromLocal(time), ticks);
    // The round trip alone would miss a bad split: minute 75 converts back to the same ticks as an
    // hour and 15 minutes.
    ASSERT_LT(time.SubSecondTicks, kTicksPerSecond);
    ASSERT_LE(time.Hour, 23);
    ASSERT_LE(time.Minute, 59);
    ASSERT_LE(time.Second, 59);
  }
}

// The layout is fixed at 19 characters with nothing after it. The signed cases have the right
// width but would slip through a number reader that accepts a sign; second 60 is refused too.
TEST(ClockTest, ParsesOnlyRealDateTimes) {
  const struct {
    const char* text;
    std::optional<LocalDateTime> expected;
  } cases[] = {
      {"2026-12-22 08:00:00", LocalDateTime{2026, 12, 22, 8, 0, 0}},
      {"0001-01-01 00:00:00", LocalDateTime{1, 1, 1, 0, 0, 0}},
      {"9999-12-31 23:59:59", LocalDateTime{9999, 12, 31, 23, 59, 59}},
      {"2024-02-29 12:34:56", LocalDateTime{2024, 2, 29, 12, 34, 56}},
      {"2000-02-29 00:00:00", LocalDateTime{2000, 2, 29, 0, 0, 0}},
      {"2023-02-29 00:00:00", std::nullopt},
      {"1900-02-29 00:00:00", std::nullopt},
      {"2026-04-31 00:00:00", std::nullopt},
      {"2026-00-10 00:00:00", std::nullopt},
      {"2026-13-10 00:00:00", std::nullopt},
      {"2026-12-00 00:00:00", std::nullopt},
      {"2026-12-32 00:00:00", std::nullopt},
      {"0000-01-01 00:00:00", std::nullopt},
      {"2026-12-22 24:00:00", std::nullopt},
      {"2026-12-22 08:60:00", std::nullopt},
      {"2026-12-22 08:00:60", std::nullopt},
      {"2026-12-22T08:00:00", std::nullopt},
      {"2026/12/22 08:00:00", std::nullopt},
      {"2026-12-22 8:00:00", std::nullopt},
      {"2026-12-22 08:00:00 ", std::nullopt},
      {"2026-12-22 08:00", std::nullopt},
      {"2026-1a-22 08:00:00", std::nullopt},
      {"+026-12-22 08:00:00", std::nullopt},
      {"2026-12-22 08:-1:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseLocalDateTime(c.text), c.expected);
  }
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
  ManualWallClock clock(LocalDateTime{2026, 12, 22, 8, 0, 0});
  const int64_t start = 639335232000000000;
  // Read twice to show that reading does not move the clock.
  EXPECT_EQ(clock.NowTicks(), start);
  EXPECT_EQ(clock.NowTicks(), start);

  clock.Advance(kTicksPerHour);
  EXPECT_EQ(clock.NowTicks(), start + kTicksPerHour);
  clock.AdvanceSeconds(1.5);
  EXPECT_EQ(clock.NowTicks(), start + kTicksPerHour + 15000000);
  // Negative steps go back: 15000000 - 2500000 leaves 12500000 ticks past the hour.
  clock.AdvanceSeconds(-0.25);
  EXPECT_EQ(clock.NowTicks(), start + kTicksPerHour + 12500000);
  clock.AdvanceSeconds(1.23456789);  // 12345678.9 ticks, to the nearest
  EXPECT_EQ(clock.NowTicks(), start + kTicksPerHour + 24845679);
  // From just after 09:00 on the 22nd, a day back lands on the 21st.
  clock.Advance(-kTicksPerDay);
  EXPECT_EQ(LocalFromTicks(clock.NowTicks()).Day, 21);

  clock.Set(42);
  EXPECT_EQ(clock.NowTicks(), 42);
  EXPECT_EQ(ManualWallClock().NowTicks(), 0);
}

// Uses the machine's real clock, so it can check no more than a plausible range of years.
TEST(ClockTest, SystemClockReadsAPlausibleLocalTime) {
  const LocalDateTime now = LocalFromTicks(SystemWallClock().NowTicks());
  EXPECT_GE(now.Year, 2024);
  EXPECT_LE(now.Year, 9999);
}

}  // namespace
}  // namespace engine
