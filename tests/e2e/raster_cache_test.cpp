// The real game binary and its rasters kept between runs: a first run on an empty cache folder
// fills it without a word, and the next run reads those files instead of drawing them again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

struct FileState {
  ino_t Inode = 0;
  timespec Modified{};
  timespec Accessed{};
  mode_t Mode = 0;
};

bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

std::map<std::string, FileState> FilesIn(const fs::path& folder) {
  std::map<std::string, FileState> files;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    struct stat status {};
    if (stat(entry.path().c_str(), &status) != 0) continue;
    files[entry.path().filename().string()] = {status.st_ino, status.st_mtim, status.st_atim,
                                               status.st_mode & 07777};
  }
  return files;
}

class RasterCache : public e2e::FolderTest {
 protected:
  // Long enough for the workers to get through the scene's art, hidden pictures included; the
  // seed fixes which symbols the reels show.
  e2e::RunResult RunGame(const std::vector<e2e::EnvChange>& env = {}) {
    return e2e::RunProgram(
        {"--video-driver", "offscreen", "--mute", "--data-dir", (folder_ / "data").string(),
         "--seed", "7", "--scene", "Game", "--frames", "300"},
        env, folder_);
  }
  fs::path Rasters() const { return folder_ / "cache" / "boothill-bonanza" / "rasters"; }
};

TEST_F(RasterCache, AFirstRunFillsTheFolderQuietlyAndTheNextReadsIt) {
  // With no absolute path to a cache folder the game keeps none: its lines then are the
  // usual ones, which a run with a cache must not add to.
  const e2e::RunResult uncached =
      RunGame({{"XDG_CACHE_HOME", std::nullopt}, {"HOME", "relative/home"}});
  ASSERT_EQ(uncached.ExitCode, 0) << uncached.Err;
  EXPECT_FALSE(fs::exists(folder_ / "cache"));

  const e2e::RunResult first = RunGame();
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_EQ(first.Err, uncached.Err);
  EXPECT_EQ(first.Out, uncached.Out);
  const std::map<std::string, FileState> written = FilesIn(Rasters());
  ASSERT_GE(written.size(), 10u) << "the game scene's art is kept";
  struct stat folder_status {};
  ASSERT_EQ(stat(Rasters().c_str(), &folder_status), 0);
  EXPECT_EQ(folder_status.st_mode & 07777, 0700u);
  for (const auto& [name, file] : written) {
    EXPECT_TRUE(name.ends_with(".raster")) << name << ": no temporary file is left";
    EXPECT_EQ(file.Mode, 0600u) << name;
  }

  const e2e::RunResult second = RunGame();
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_EQ(second.Err, uncached.Err);
  // Nothing is drawn again; what shows is read, and what is hidden (the paylines between
  // wins, the panels), where the first run had time to make it ahead, is left on disk until it
  // shows.
  const std::map<std::string, FileState> read = FilesIn(Rasters());
  std::size_t files_read = 0;
  for (const auto& [name, before] : written) {
    const auto after = read.find(name);
    ASSERT_NE(after, read.end()) << name;
    EXPECT_EQ(after->second.Inode, before.Inode) << name << " was written again";
    EXPECT_FALSE(Later(after->second.Modified, before.Modified)) << name << " was written again";
    if (Later(after->second.Accessed, before.Accessed)) ++files_read;
  }
  EXPECT_GE(files_read, 10u);
}

}  // namespace
