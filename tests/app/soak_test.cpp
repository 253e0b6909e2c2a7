// A quarter of an hour of the soak, so every `make test` plays it: keen play on one world for
// thousands of frames, the balance always the journal's sum and every save the balance held.
#include "app/soak.h"

#include <gtest/gtest.h>

namespace {

TEST(SoakTest, AQuarterHourOfKeenPlayKeepsTheBooks) {
  int hours_heard = 0;
  const app::SoakResult result =
      app::RunSoak(0.25, 7, [&](const app::SoakHour&) { ++hours_heard; });
  EXPECT_EQ(result.Failure, "");
  EXPECT_GT(result.Spins, 60);
  EXPECT_GT(result.Credits, 10);
  EXPECT_GT(result.Saves, result.Spins) << "a save after every count";
  EXPECT_EQ(hours_heard, 1) << "the end of the run is reported even before a full hour";
}

}  // namespace
