// Rasters kept on disk, with real surfaces drawn by nanosvg and real files in a folder of the
// test's own: what is written reads back the same, a damaged file is a miss that is drawn and
// written again, a folder that cannot be written costs nothing but the cache, and the folder
// keeps to its bound by dropping what was used least recently.
#include "sdl/raster_store.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "sdl/picture_cache.h"
#include "sdl/raster_pool.h"
#include "sdl/user_folders.h"

namespace sdl {
namespace {

namespace fs = std::filesystem;

// Fully opaque: a gradient, so that every row differs and a row out of place would show.
constexpr const char* kSquareSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#c04010\"/><stop offset=\"1\" stop-color=\"#10a0f0\"/>"
    "</linearGradient></defs><rect width=\"10\" height=\"10\" fill=\"url(#g)\"/></svg>";
// Transparent in its corners.
constexpr const char* kRoundSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#e0c020\"/></svg>";

constexpr std::size_t kHeaderBytes = 80;

bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h) return false;
  for (int y = 0; y < a.h; ++y) {
    const auto* row_a = static_cast<const unsigned char*>(a.pixels) + y * a.pitch;
    const auto* row_b = static_cast<const unsigned char*>(b.pixels) + y * b.pitch;
    if (std::memcmp(row_a, row_b, static_cast<std::size_t>(a.w) * 4) != 0) return false;
  }
  return true;
}

// The picture as the raster pool makes it, in our rasters' format.
SurfacePtr Drawn(const std::string& svg, int width, int height) {
  const SurfacePtr drawn = StretchedToSize(RasteriseSvg(svg, width, height), width, height);
  return drawn ? InRasterFormat(*drawn) : nullptr;
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

timespec AccessTimeOf(const fs::path& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_atim;
}

// Sets a file's last use (its access time), its modification an hour before.
void SetLastUse(const fs::path& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class RasterStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("boothill-rasters-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Two levels the store has to make itself.
    cache_ = folder_ / "cache" / "rasters";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // What the game does with a raster: the store's file or a fresh drawing, and a fresh one
  // handed to a worker to write (done once the pool has gone). True when it was drawn afresh.
  static bool MakeAndKeep(const RasterStore& store, const std::string& svg, int width, int height,
                          RasterResult* made = nullptr) {
    RasterPool pool(1, &store);
    RasterResult result = MakeRaster(&store, svg, width, height);
    EXPECT_TRUE(result.Surface);
    const bool fresh = result.Unsaved.has_value();
    if (made != nullptr) {
      made->Surface.reset(SDL_DuplicateSurface(result.Surface.get()));
      made->Shape.Opaque = result.Shape.Opaque;
    }
    pool.Keep(std::move(result));
    return fresh;
  }

  fs::path folder_;
  fs::path cache_;
};

// A raster is made in the window surface's channel order (ARGB8888, a packed format), so
// the software renderer copies and blends it on its fast paths: nanosvg's bytes R, G, B, A
// come out as words 0xAARRGGBB.
TEST(RasterFormat, ARasterIsMadeInTheScreensChannelOrder) {
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"1\" viewBox=\"0 0 2 1\">"
      "<rect width=\"1\" height=\"1\" fill=\"#ff8000\"/>"
      "<rect x=\"1\" width=\"1\" height=\"1\" fill=\"#0020ff\"/></svg>";
  const RasterResult made = MakeRaster(nullptr, svg, 2, 1);
  ASSERT_TRUE(made.Surface);
  EXPECT_EQ(made.Surface->format, RasterPixelFormat());
  EXPECT_EQ(made.Surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
  const auto* pixels = static_cast<const uint32_t*>(made.Surface->pixels);
  EXPECT_EQ(pixels[0], 0xFFFF8000u);
  EXPECT_EQ(pixels[1], 0xFF0020FFu);
}

TEST_F(RasterStoreTest, WhatIsWrittenReadsBackTheSame) {
  struct Case {
    const char* Name;
    std::string Svg;
    int Width;
    int Height;
    bool Opaque;
  };
  const std::vector<Case> cases = {
      {"an opaque gradient", kSquareSvg, 40, 30, true},
      {"a round picture, odd sizes", kRoundSvg, 33, 17, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const RasterStore store(cache_.string());
    const RasterKey key = store.KeyFor(c.Svg, c.Width, c.Height);
    EXPECT_FALSE(store.Load(key).Surface) << "an empty folder holds nothing";
    RasterResult made;
    EXPECT_TRUE(MakeAndKeep(store, c.Svg, c.Width, c.Height, &made));
    EXPECT_EQ(made.Shape.Opaque, c.Opaque);

    const StoredRaster kept = store.Load(key);
    ASSERT_TRUE(kept.Surface);
    EXPECT_TRUE(SamePixels(*kept.Surface, *made.Surface));
    EXPECT_EQ(kept.Opaque, c.Opaque);
    const SurfacePtr drawn = Drawn(c.Svg, c.Width, c.Height);
    EXPECT_TRUE(SamePixels(*kept.Surface, *drawn));

    EXPECT_FALSE(MakeAndKeep(store, c.Svg, c.Width, c.Height)) << "a kept raster is read";
    EXPECT_EQ(store.StoredOpaque(key), c.Opaque);

    // Read into pixels held elsewhere (a texture's), the same raster, shown not owned.
    std::vector<uint32_t> held(static_cast<std::size_t>(c.Width) *
                               static_cast<std::size_t>(c.Height));
    const RasterResult in_place = MakeRaster(&store, c.Svg, c.Width, c.Height, held.data());
    ASSERT_TRUE(in_place.Surface);
    EXPECT_TRUE(in_place.InPlace);
    EXPECT_EQ(in_place.Surface->pixels, held.data());
    EXPECT_TRUE(SamePixels(*in_place.Surface, *drawn));
    EXPECT_EQ(in_place.Shape.Opaque, c.Opaque);
    EXPECT_FALSE(in_place.Unsaved);
    EXPECT_EQ(ModeOf(store.PathOf(key)), 0600u);
    EXPECT_EQ(ModeOf(cache_), 0700u);
    EXPECT_EQ(ModeOf(cache_.parent_path()), 0700u);
  }
}

// Rewrites a file's header as `edit` says, sealed with a right checksum, so only the field
// edited can make it a miss.
void EditHeader(const fs::path& path, const std::function<void(unsigned char*)>& edit) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto* header = reinterpret_cast<unsigned char*>(bytes.data());
  edit(header);
  std::memset(header + 40, 0, 8);
  const uint64_t checksum = HashWords(HashWords(0, header, kHeaderBytes), header + kHeaderBytes,
                                      bytes.size() - kHeaderBytes);
  std::memcpy(header + 40, &checksum, 8);
  file.clear();
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FlipByte(const fs::path& path, std::size_t at) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(static_cast<std::streamoff>(at));
  const char byte = static_cast<char>(file.get() ^ 0x01);
  file.clear();
  file.seekp(static_cast<std::streamoff>(at));
  file.put(byte);
}

TEST_F(RasterStoreTest, ADamagedFileIsAMissThenDrawnAndWrittenAgain) {
  constexpr int kWidth = 24;
  constexpr int kHeight = 12;
  const std::string svg = kRoundSvg;
  const RasterStore store(cache_.string());
  const RasterKey key = store.KeyFor(svg, kWidth, kHeight);
  const fs::path path = store.PathOf(key);
  const std::size_t size = kHeaderBytes + kWidth * kHeight * 4;

  // Another picture's raster, or one of another size with as many pixels, put in its place.
  const auto put_raster_of = [&](const std::string& other_svg, int width, int height) {
    const RasterStore elsewhere((folder_ / "elsewhere").string());
    MakeAndKeep(elsewhere, other_svg, width, height);
    fs::copy_file(elsewhere.PathOf(elsewhere.KeyFor(other_svg, width, height)), path,
                  fs::copy_options::overwrite_existing);
  };
  struct Case {
    const char* Name;
    std::function<void()> Damage;
  };
  const std::vector<Case> cases = {
      {"empty", [&] { fs::resize_file(path, 0); }},
      {"the header alone", [&] { fs::resize_file(path, kHeaderBytes); }},
      {"one byte short", [&] { fs::resize_file(path, size - 1); }},
      {"one byte long", [&] { fs::resize_file(path, size + 1); }},
      {"one pixel changed", [&] { FlipByte(path, kHeaderBytes + 4 * 100 + 1); }},
      {"the last pixel changed", [&] { FlipByte(path, size - 2); }},
      {"the opaque flag changed", [&] { FlipByte(path, 12); }},
      {"another magic", [&] { EditHeader(path, [](unsigned char* h) { h[0] = 'X'; }); }},
      {"another version", [&] { EditHeader(path, [](unsigned char* h) { h[8] += 1; }); }},
      {"an unknown flag", [&] { EditHeader(path, [](unsigned char* h) { h[13] = 1; }); }},
      {"another picture", [&] { put_raster_of(kSquareSvg, kWidth, kHeight); }},
      {"another size", [&] { put_raster_of(svg, kHeight, kWidth); }},
  };
  const SurfacePtr drawn = Drawn(svg, kWidth, kHeight);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeAndKeep(store, svg, kWidth, kHeight);
    ASSERT_TRUE(store.Load(key).Surface);
    c.Damage();
    EXPECT_FALSE(store.Load(key).Surface);
    std::vector<uint32_t> held(kWidth * kHeight);
    EXPECT_FALSE(store.LoadInto(key, held.data()));

    RasterResult made;
    EXPECT_TRUE(MakeAndKeep(store, svg, kWidth, kHeight, &made)) << "drawn again";
    EXPECT_TRUE(SamePixels(*made.Surface, *drawn));
    const StoredRaster kept = store.Load(key);
    ASSERT_TRUE(kept.Surface) << "and written again";
    EXPECT_TRUE(SamePixels(*kept.Surface, *drawn));
    EXPECT_FALSE(kept.Opaque);
  }
}

// Sets RLIMIT_FSIZE for its lifetime, with SIGXFSZ at its default action (ending the program),
// as a shell starts the game, whatever this test was started with.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal_before_ = signal(SIGXFSZ, SIG_DFL);
  }
  ~FileSizeLimit() {
    signal(SIGXFSZ, signal_before_);
    setrlimit(RLIMIT_FSIZE, &before_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  sighandler_t signal_before_ = SIG_DFL;
};

TEST_F(RasterStoreTest, AFolderThatCannotBeWrittenStillGivesTheRasterAndSaysNothing) {
  const fs::path plain_file = folder_ / "plain-file";
  std::ofstream(plain_file) << "not a folder";
  struct Case {
    const char* Name;
    fs::path Folder;
    rlim_t FileSizeLimit;  // RLIM_INFINITY for none
  };
  // The tests run as root, so permission bits would stop nothing.
  const std::vector<Case> cases = {
      {"a folder under a regular file", plain_file / "rasters", RLIM_INFINITY},
      {"a regular file for a folder", plain_file, RLIM_INFINITY},
      {"a file-size limit below a raster", cache_, 4096},
  };
  constexpr int kWidth = 64;
  constexpr int kHeight = 64;
  const SurfacePtr drawn = Drawn(kSquareSvg, kWidth, kHeight);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const RasterStore store(c.Folder.string());
    RasterResult made;
    ::testing::internal::CaptureStderr();
    {
      const FileSizeLimit limit(c.FileSizeLimit);
      MakeAndKeep(store, kSquareSvg, kWidth, kHeight, &made);
      MakeAndKeep(store, kSquareSvg, kWidth, kHeight);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(made.Surface);
    EXPECT_TRUE(SamePixels(*made.Surface, *drawn));
    EXPECT_TRUE(made.Shape.Opaque);
    EXPECT_FALSE(store.Load(store.KeyFor(kSquareSvg, kWidth, kHeight)).Surface);
    if (fs::is_directory(c.Folder)) {
      EXPECT_EQ(NamesIn(c.Folder), std::set<std::string>{}) << "no half-written file is left";
    }
  }
}

TEST_F(RasterStoreTest, TheBoundDropsWhatWasUsedLeastRecently) {
  constexpr int kSide = 16;
  const uint64_t file_bytes = kHeaderBytes + kSide * kSide * 4;
  const RasterStore store(cache_.string(), 3 * file_bytes);
  const std::vector<std::string> pictures = {kSquareSvg, kRoundSvg, std::string(kRoundSvg) + " ",
                                             std::string(kRoundSvg) + "  "};
  const auto path_of = [&](std::size_t picture) {
    return fs::path(store.PathOf(store.KeyFor(pictures[picture], kSide, kSide)));
  };
  const time_t now = std::time(nullptr);
  for (std::size_t picture = 0; picture < 3; ++picture) {
    MakeAndKeep(store, pictures[picture], kSide, kSide);
    SetLastUse(path_of(picture), now - 300 + 100 * static_cast<time_t>(picture));
  }
  // What a writer that died left behind goes; what one still writing, or not ours, stays.
  const fs::path abandoned = cache_ / ".tmp-abandoned";
  const fs::path in_progress = cache_ / ".tmp-writing";
  std::ofstream(abandoned) << "x";
  std::ofstream(in_progress) << "x";
  std::ofstream(cache_ / "notes.txt") << "x";
  const timespec old[2] = {{now - 7200, 0}, {now - 7200, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, abandoned.c_str(), old, 0), 0);

  // The oldest is read, so it is the most recently used now; the second oldest then goes
  // when a fourth raster comes.
  const timespec before_read = AccessTimeOf(path_of(0));
  ASSERT_TRUE(store.Load(store.KeyFor(pictures[0], kSide, kSide)).Surface);
  EXPECT_GT(AccessTimeOf(path_of(0)).tv_sec, before_read.tv_sec);
  // A read marks the file itself, for mounts that never move access times (noatime): a time
  // in the future, which no mount's own policy moves back, shows the mark.
  SetLastUse(path_of(2), now + 86400);
  ASSERT_TRUE(store.Load(store.KeyFor(pictures[2], kSide, kSide)).Surface);
  EXPECT_LE(AccessTimeOf(path_of(2)).tv_sec, std::time(nullptr));
  MakeAndKeep(store, pictures[3], kSide, kSide);

  EXPECT_EQ(NamesIn(cache_),
            (std::set<std::string>{path_of(0).filename(), path_of(2).filename(),
                                   path_of(3).filename(), ".tmp-writing", "notes.txt"}));
}

TEST_F(RasterStoreTest, APictureCacheGivenAFolderDrawsFromItAndFillsIt) {
  const fs::path art = folder_ / "art";
  fs::create_directories(art);
  std::ofstream(art / "round.svg") << kRoundSvg;
  std::ofstream(art / "square.svg") << kSquareSvg;
  constexpr int kSide = 20;
  const RasterStore store(cache_.string());
  // The round picture kept with the opaque flag set: only a raster taken from the file, flag
  // and all, comes out opaque, as neither a drawing of it nor a scan of its pixels would.
  const SurfacePtr round = Drawn(kRoundSvg, kSide, kSide);
  ASSERT_TRUE(store.Save(store.KeyFor(kRoundSvg, kSide, kSide), *round, true));

  SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
  ASSERT_TRUE(renderer);
  {
    engine::RecordingLog log;
    PictureCache pictures(log);
    std::string error;
    ASSERT_TRUE(pictures.LoadFolder(art.string(), error)) << error;
    pictures.SetRenderer(renderer.get());
    pictures.SetCacheFolder(cache_.string());
    const PictureTexture kept_round = pictures.Get("round", kSide, kSide);
    ASSERT_NE(kept_round.Texture, nullptr);
    EXPECT_TRUE(kept_round.Shape.Opaque);
    pictures.Prefetch("square", kSide, kSide, false);
    const PictureTexture drawn = pictures.Get("square", kSide, kSide);
    ASSERT_NE(drawn.Texture, nullptr);
    EXPECT_TRUE(drawn.Shape.Opaque);
  }
  const StoredRaster kept = store.Load(store.KeyFor(kSquareSvg, kSide, kSide));
  ASSERT_TRUE(kept.Surface) << "the square drawn afresh was written";
  EXPECT_TRUE(SamePixels(*kept.Surface, *Drawn(kSquareSvg, kSide, kSide)));
}

TEST(RasterCacheFolder, FollowsTheXdgRules) {
  struct Case {
    const char* XdgCacheHome;
    const char* Home;
    std::string Folder;
  };
  const std::vector<Case> cases = {
      {"/x/cache", "/home/p", "/x/cache/boothill-bonanza/rasters"},
      {"/x/cache/", "/home/p", "/x/cache/boothill-bonanza/rasters"},
      {nullptr, "/home/p", "/home/p/.cache/boothill-bonanza/rasters"},
      {"", "/home/p/", "/home/p/.cache/boothill-bonanza/rasters"},
      {"relative/cache", "/home/p", "/home/p/.cache/boothill-bonanza/rasters"},
      {"relative/cache", "relative/home", ""},
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RasterCacheFolder(c.XdgCacheHome, c.Home), c.Folder)
        << (c.XdgCacheHome ? c.XdgCacheHome : "(unset)") << ", " << (c.Home ? c.Home : "(unset)");
  }
}

}  // namespace
}  // namespace sdl
