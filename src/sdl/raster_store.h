// Rasters of our art kept on disk between runs, so a start reads the pictures it drew last time
// instead of waiting for nanosvg to draw them again.
//
// Rules it keeps:
// - One file per raster, named by its key: a hash of the SVG's text (seeded with the version of
//   SDL_image, whose nanosvg draws it) and the width and height asked for. The file holds a
//   header (magic, format version, the key, the size of its pixels, the opaque flag, the largest
//   solid and clear rectangles), a checksum of the header and the pixels, then the pixels
//   themselves, ARGB8888 rows with no padding (a file of an earlier format is a miss).
// - A file that is short or long, of another key or version, or whose checksum fails is a miss;
//   the caller rasterises and saves again, and the new file replaces it.
// - Nothing here is ever required, and nothing here says anything: a folder that is missing,
//   cannot be made or written, a full disk or a file-size limit only make misses and unsaved
//   rasters. A file-size limit's SIGXFSZ is held back for the write that meets it.
// - Writes are atomic: a temporary file in the same folder, renamed over the raster's name.
//   Folders the store makes are 0700, its files 0600. Nothing is synced: a file a power cut
//   damaged fails its checksum and is drawn again.
// - Use is recorded in a file's access time (set on every hit, whatever the mount's atime
//   policy); Trim() drops the files used least recently until the folder fits its bound.
// - Every call stands alone on the file system, so any thread may make them at once (the
//   raster pool's workers do). Nothing reads a pixel format that SDL shares: a surface's
//   layout is told by its format's address (RasterPixelFormat()).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "sdl/sdl_handles.h"

namespace sdl {

struct RasterKey {
  uint64_t Svg = 0;  // the hash of the SVG's text
  int Width = 0;
  int Height = 0;
};

// Where a raster is solid and where it is empty (opaque_area.h), kept with it.
struct RasterAreas {
  SDL_Rect Solid{};
  SDL_Rect Clear{};
};

// What a stored raster's header says of its pixels.
struct StoredShape {
  bool Opaque = false;
  RasterAreas Areas;
};

struct StoredRaster {
  SurfacePtr Surface;  // null for a miss
  bool Opaque = false;
  RasterAreas Areas;
};

// Our rasters' pixel format, ARGB8888: what the files hold, and the channel order of the
// window surfaces the software renderer draws into (RGB888), so copying and blending a raster
// there takes SDL's fast paths instead of its channel-swapping ones. nanosvg draws RGBA32, which
// the raster pool turns into this once. SDL shares one format between all the surfaces of a
// kind for as long as any holds it; this holds it for the whole process, so every ARGB8888
// surface has this very one, and any thread can tell such a surface by its format's address
// without reading what SDL shares (the fields of a format made on one worker and found by
// another are written under SDL's own lock, which race checkers cannot see). Null only when
// SDL could not make it.
inline constexpr SDL_PixelFormatEnum kRasterPixelFormat = SDL_PIXELFORMAT_ARGB8888;
const SDL_PixelFormat* RasterPixelFormat();

// 64-bit hash of a block of memory, read a word at a time on four independent lanes, so that it
// keeps up with memory. Not for anything an attacker chooses.
uint64_t HashWords(uint64_t seed, const void* data, std::size_t size);

class RasterStore {
 public:
  static constexpr uint64_t kDefaultBoundBytes = 256ULL << 20;

  explicit RasterStore(std::string folder, uint64_t bound_bytes = kDefaultBoundBytes);

  const std::string& Folder() const { return folder_; }
  RasterKey KeyFor(const std::string& svg, int width, int height) const;
  std::string PathOf(const RasterKey& key) const;

  // The raster kept under this key, read straight into a new surface; a miss otherwise.
  StoredRaster Load(const RasterKey& key) const;
  // The same read into pixels of our format held elsewhere (a texture's), rows with no padding,
  // exactly the key's width by height; nullopt for a miss, which may leave them written over.
  std::optional<StoredShape> LoadInto(const RasterKey& key, void* pixels) const;
  // Keeps a surface of our rasters' format under this key; false when it could not be written.
  bool Save(const RasterKey& key, const SDL_Surface& surface, bool opaque,
            const RasterAreas& areas = {}) const;
  // Whether the raster kept under this key is opaque throughout, from its file's header (its
  // pixels not read, so not verified); nullopt for none.
  std::optional<bool> StoredOpaque(const RasterKey& key) const;
  // Whether a file of the right length is kept under this key (not read, so not verified).
  bool Holds(const RasterKey& key) const;
  // Drops the rasters used least recently until the folder holds at most the bound, and the
  // temporary files that writers which died left behind.
  void Trim() const;

 private:
  // Reads the file into the pixels `into(width, height)` gives for its size (null: a miss).
  template <typename Into>
  std::optional<StoredShape> Read(const RasterKey& key, const Into& into) const;

  std::string folder_;
  uint64_t bound_bytes_;
  uint64_t seed_;  // the rasteriser's version, so an upgrade draws every picture again
};

}  // namespace sdl
