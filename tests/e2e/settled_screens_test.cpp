// The pictures of docs/ are what the game draws: each docs/<name>.script, run as its first
// lines say, must draw docs/<name>.png pixel for pixel. A change to the drawing that moves a
// single pixel of a settled screen shows here; one meant to is followed by running the scripts
// again (the README says how).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "program_run.h"
#include "sdl/sdl_handles.h"

namespace e2e {
namespace {

// The arguments of the command in a script's header comment, quotes respected, with the
// program, the data folder and the script left out (the test gives its own).
std::vector<std::string> HeaderArguments(const std::string& script) {
  std::string command;
  bool continues = false;  // the line before ended in a backslash
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line) && line.starts_with('#');) {
    const std::size_t at = line.find("build/release/bin/boothill");
    if (at != std::string::npos) {
      command = line.substr(at + std::string_view("build/release/bin/boothill").size());
    } else if (continues) {
      command += line.substr(1);
    } else {
      continue;
    }
    continues = command.ends_with('\\');
    if (continues) command.pop_back();
  }
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (const char c : command + ' ') {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--data-dir" || words[i] == "--script") {
      ++i;
    } else {
      kept.push_back(words[i]);
    }
  }
  return kept;
}

// The pixels of a PNG as ARGB8888, or nothing.
std::vector<uint32_t> Pixels(const fs::path& png, int& width, int& height) {
  sdl::SurfacePtr loaded(IMG_Load(png.c_str()));
  if (!loaded) return {};
  sdl::SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  width = argb->w;
  height = argb->h;
  std::vector<uint32_t> pixels;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) pixels.push_back(row[x] | 0xff000000u);
  }
  return pixels;
}

class SettledScreens : public FolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettledScreens, TheScriptDrawsItsPicturePixelForPixel) {
  const fs::path docs = fs::path(BOOTHILL_SOURCE_DIR) / "docs";
  const std::string name = GetParam();
  std::string script = ReadAll(docs / (name + ".script"));
  ASSERT_FALSE(script.empty());
  std::vector<std::string> args = HeaderArguments(script);
  ASSERT_FALSE(args.empty()) << "no command in the script's first lines";
  // The picture goes to the test's folder, not over the one in docs/.
  for (std::size_t at = script.find("screenshot docs/"); at != std::string::npos;
       at = script.find("screenshot docs/", at + 1)) {
    script.replace(at + 11, 5, (folder_ / "").string());
  }
  const fs::path script_file = folder_ / (name + ".script");
  std::ofstream(script_file) << script;
  args.insert(args.end(),
              {"--data-dir", (folder_ / "save").string(), "--script", script_file.string()});
  const RunResult run = RunProgram(args, {}, folder_);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;

  int want_w = 0, want_h = 0, got_w = 0, got_h = 0;
  const std::vector<uint32_t> want = Pixels(docs / (name + ".png"), want_w, want_h);
  const std::vector<uint32_t> got = Pixels(folder_ / (name + ".png"), got_w, got_h);
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(got_w, want_w);
  ASSERT_EQ(got_h, want_h);
  std::size_t differ = 0;
  std::size_t first = got.size();
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      ++differ;
      first = std::min(first, i);
    }
  }
  EXPECT_EQ(differ, 0u) << "first at " << first % static_cast<std::size_t>(got_w) << ","
                        << first / static_cast<std::size_t>(got_w) << " (the run's picture is in "
                        << folder_ << ")";
}

INSTANTIATE_TEST_SUITE_P(Docs, SettledScreens,
                         ::testing::Values("adbonus", "advideo", "bigwin", "minigame", "multiline",
                                           "options", "screenshot", "title", "howtoplay", "history",
                                           "autospin"));

}  // namespace
}  // namespace e2e
