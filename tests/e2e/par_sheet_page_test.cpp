// docs/math.md holds the par sheet between two marker lines exactly as boothill-par --markdown
// writes it, so the page can never drift from the rules the game plays by.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/par_report.h"
#include "rules/par_sheet.h"
#include "scenes/tuning.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStart =
    "<!-- par sheet: made by boothill-par --markdown; do not edit by hand -->\n";
constexpr std::string_view kEnd = "<!-- end of the par sheet -->\n";

constexpr const char* kMakeItAgain =
    "make it again with\n"
    "  cmake --build --preset release -j 3 --target boothill-par &&\n"
    "  build/release/bin/boothill-par --markdown > /tmp/par-sheet.md &&\n"
    "  sed -i -e '/^<!-- par sheet: /,/^<!-- end of the par sheet -->/{//!d}' \\\n"
    "         -e '/^<!-- par sheet: /r /tmp/par-sheet.md' docs/math.md";

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ParSheetPage, TheMathPageHoldsTheSheetTheToolWrites) {
  const std::string page = ReadAll(fs::path(BOOTHILL_SOURCE_DIR) / "docs" / "math.md");
  const std::size_t start = page.find(kStart);
  ASSERT_NE(start, std::string::npos) << "docs/math.md has no line " << kStart;
  const std::size_t from = start + kStart.size();
  const std::size_t end = page.find(kEnd, from);
  ASSERT_NE(end, std::string::npos) << "docs/math.md has no line " << kEnd << "after the first";
  EXPECT_EQ(page.find(kStart, from), std::string::npos) << "docs/math.md holds two sheets";

  const game::MachineTuning machine = game::tuning::Machine();
  const game::ParSheet sheet = game::ComputeParSheet(machine, 1);
  const std::string written =
      app::ParSheetMarkdown(sheet, machine, app::CheckEveryBet(machine, sheet));
  EXPECT_EQ(page.substr(from, end - from), written)
      << "docs/math.md differs from what boothill-par --markdown writes; " << kMakeItAgain;
}

}  // namespace
