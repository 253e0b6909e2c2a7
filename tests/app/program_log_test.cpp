// The program's voice: every line prefixed, and the game's debug lines only when asked for.
#include "app/program_log.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

std::string Written(bool verbose) {
  ProgramLog log;
  log.SetVerbose(verbose);
  ::testing::internal::CaptureStderr();
  log.Log("a save failed");
  log.Debug("Ad Bonus: 10000");
  return ::testing::internal::GetCapturedStderr();
}

TEST(ProgramLogTest, DebugLinesAreWrittenOnlyWhenVerbose) {
  EXPECT_EQ(Written(false), "boothill: a save failed\n");
  EXPECT_EQ(Written(true), "boothill: a save failed\nboothill: Ad Bonus: 10000\n");
}

}  // namespace
}  // namespace app
