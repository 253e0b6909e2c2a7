#include "sdl/raster_store.h"

#include <SDL_image.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace sdl {
namespace {

constexpr uint32_t kFormatVersion = 3;  // 3: ARGB8888 pixels (2 held RGBA32)
constexpr std::array<char, 8> kMagic = {'B', 'H', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr uint32_t kOpaqueFlag = 1;
constexpr int kBytesPerPixel = 4;
constexpr int32_t kLargestSide = 1 << 15;  // far past any raster drawn, and no overflow below
constexpr std::string_view kRasterSuffix = ".raster";
constexpr std::string_view kTemporaryPrefix = ".tmp-";
// A temporary file this old belongs to a writer that died, not to one still writing.
constexpr time_t kAbandonedSeconds = 3600;

struct FileHeader {
  std::array<char, 8> Magic{};
  uint32_t Version = 0;
  uint32_t Flags = 0;
  uint64_t Svg = 0;
  int32_t KeyWidth = 0;  // the size asked for
  int32_t KeyHeight = 0;
  int32_t Width = 0;  // the size drawn: nanosvg keeps the picture's shape within the size asked
  int32_t Height = 0;
  std::array<int32_t, 4> Solid{};  // x, y, w, h of the largest opaque rectangle
  std::array<int32_t, 4> Clear{};  // and of the largest transparent one
  uint64_t Checksum = 0;           // of the header (with this field zero) and then of the pixels
};
static_assert(sizeof(FileHeader) == 80, "the header is read and written as it lies in memory");

std::array<int32_t, 4> Packed(const SDL_Rect& rect) {
  return {rect.x, rect.y, rect.w, rect.h};
}

// A rectangle of the header, if it lies within the raster (an empty one is none).
SDL_Rect Unpacked(const std::array<int32_t, 4>& packed, int width, int height) {
  const SDL_Rect rect{packed[0], packed[1], packed[2], packed[3]};
  const bool inside = rect.x >= 0 && rect.y >= 0 && rect.w > 0 && rect.h > 0 &&
                      rect.w <= width - rect.x && rect.h <= height - rect.y;
  return inside ? rect : SDL_Rect{0, 0, 0, 0};
}

constexpr uint64_t kMul1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kMul2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kMul3 = 0x165667B19E3779F9ULL;

uint64_t ReadWord(const unsigned char* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

// One step of a lane: a bijection of the lane for any word, so no change of a word is lost.
uint64_t Mix(uint64_t lane, uint64_t word) {
  return std::rotl(lane + word * kMul2, 31) * kMul1;
}

std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
}

uint64_t Checksum(FileHeader header, const void* pixels, std::size_t size) {
  header.Checksum = 0;
  return HashWords(HashWords(0, &header, sizeof(header)), pixels, size);
}

FileHeader HeaderFor(const RasterKey& key, const SDL_Surface& surface, bool opaque,
                     const RasterAreas& areas) {
  return {.Magic = kMagic,
          .Version = kFormatVersion,
          .Flags = opaque ? kOpaqueFlag : 0,
          .Svg = key.Svg,
          .KeyWidth = key.Width,
          .KeyHeight = key.Height,
          .Width = surface.w,
          .Height = surface.h,
          .Solid = Packed(areas.Solid),
          .Clear = Packed(areas.Clear)};
}

bool Matches(const FileHeader& header, const RasterKey& key) {
  return header.Magic == kMagic && header.Version == kFormatVersion &&
         (header.Flags & ~kOpaqueFlag) == 0 && header.Svg == key.Svg &&
         header.KeyWidth == key.Width && header.KeyHeight == key.Height && header.Width > 0 &&
         header.Height > 0 && header.Width <= kLargestSide && header.Height <= kLargestSide;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Close() { return close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

bool ReadAll(int fd, void* into, std::size_t size) {
  auto* at = static_cast<unsigned char*>(into);
  while (size > 0) {
    const ssize_t got = read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* from, std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(from);
  while (size > 0) {
    const ssize_t put = write(fd, at, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// A file-size limit (ulimit -f) answers a write past it with SIGXFSZ, which ends the program
// by default. The signal goes to the writing thread, so blocking it there for one write makes
// the write just fail; a signal that came meanwhile is taken off before the mask is restored.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &signal_, &before_);
  }
  ~FileSizeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGXFSZ) == 1 && sigismember(&before_, SIGXFSZ) == 0) {
      const timespec now{};
      sigtimedwait(&signal_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

 private:
  sigset_t signal_{};
  sigset_t before_{};
};

// Makes the folder and any missing parent, each 0700 as the cache folders of the XDG rules are.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// A temporary file in the folder, 0600 as mkstemp makes it; -1 when there can be none.
int OpenTemporary(const std::string& folder, std::string& path) {
  const std::string pattern = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  path = pattern;
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && MakeFolders(folder)) {
    path = pattern;
    fd = mkostemp(path.data(), O_CLOEXEC);
  }
  return fd;
}

bool WriteRaster(int fd, const FileHeader& header, const SDL_Surface& surface) {
  const FileSizeSignalHeld held;
  return WriteAll(fd, &header, sizeof(header)) &&
         WriteAll(fd, surface.pixels, PixelBytes(surface.w, surface.h));
}

// Not blocking, so that a FIFO where a raster should be cannot hold the game up.
int OpenKept(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// The header of a kept raster's file, if it is of this key and the file is as long as it says.
bool ReadHeader(int fd, const RasterKey& key, FileHeader& header) {
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (!ReadAll(fd, &header, sizeof(header)) || !Matches(header, key)) return false;
  // The file's own length bounds what is allocated, whatever its header says.
  const std::size_t pixel_bytes = PixelBytes(header.Width, header.Height);
  return static_cast<uint64_t>(status.st_size) == sizeof(FileHeader) + pixel_bytes;
}

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

struct KeptFile {
  std::string Name;
  timespec LastUsed{};
  uint64_t Bytes = 0;
};

bool UsedEarlier(const KeptFile& a, const KeptFile& b) {
  if (a.LastUsed.tv_sec != b.LastUsed.tv_sec) return a.LastUsed.tv_sec < b.LastUsed.tv_sec;
  return a.LastUsed.tv_nsec < b.LastUsed.tv_nsec;
}

}  // namespace

const SDL_PixelFormat* RasterPixelFormat() {
  static const SDL_PixelFormat* const held = SDL_AllocFormat(kRasterPixelFormat);
  return held;
}

uint64_t HashWords(uint64_t seed, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::array<uint64_t, 4> lanes = {seed + kMul1 + kMul2, seed + kMul2, seed, seed - kMul1};
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
      lanes[lane] = Mix(lanes[lane], ReadWord(bytes + at + 8 * lane));
    }
  }
  uint64_t hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
                  std::rotl(lanes[3], 18);
  hash ^= static_cast<uint64_t>(size) * kMul3;
  for (; at + 8 <= size; at += 8) hash = std::rotl(hash ^ Mix(0, ReadWord(bytes + at)), 27) * kMul1;
  for (; at < size; ++at) hash = std::rotl(hash ^ (uint64_t{bytes[at]} * kMul3), 11) * kMul1;
  hash ^= hash >> 33;
  hash *= kMul2;
  hash ^= hash >> 29;
  hash *= kMul3;
  hash ^= hash >> 32;
  return hash;
}

RasterStore::RasterStore(std::string folder, uint64_t bound_bytes)
    : folder_(std::move(folder)), bound_bytes_(bound_bytes) {
  const SDL_version* drawn_by = IMG_Linked_Version();
  const std::array<int, 3> version = {drawn_by->major, drawn_by->minor, drawn_by->patch};
  seed_ = HashWords(kFormatVersion, version.data(), sizeof(version));
}

RasterKey RasterStore::KeyFor(const std::string& svg, int width, int height) const {
  return {HashWords(seed_, svg.data(), svg.size()), width, height};
}

std::string RasterStore::PathOf(const RasterKey& key) const {
  std::array<char, 64> name{};
  std::snprintf(name.data(), name.size(), "/%016llx-%dx%d",
                static_cast<unsigned long long>(key.Svg), key.Width, key.Height);
  std::string path = folder_;
  path.append(name.data()).append(kRasterSuffix);
  return path;
}

StoredRaster RasterStore::Load(const RasterKey& key) const {
  SurfacePtr surface;
  const auto into_new_surface = [&surface](int width, int height) -> void* {
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kRasterPixelFormat));
    const bool ours = surface && surface->format == RasterPixelFormat() &&
                      surface->pitch == width * kBytesPerPixel;
    return ours ? surface->pixels : nullptr;
  };
  std::optional<StoredShape> shape = Read(key, into_new_surface);
  if (!shape) return {};
  return {std::move(surface), shape->Opaque, shape->Areas};
}

std::optional<StoredShape> RasterStore::LoadInto(const RasterKey& key, void* pixels) const {
  return Read(key, [&key, pixels](int width, int height) {
    return width == key.Width && height == key.Height ? pixels : nullptr;
  });
}

std::optional<bool> RasterStore::StoredOpaque(const RasterKey& key) const {
  const FileDescriptor file(OpenKept(PathOf(key)));
  FileHeader header;
  if (!ReadHeader(file.Get(), key, header)) return std::nullopt;
  return (header.Flags & kOpaqueFlag) != 0;
}

template <typename Into>
std::optional<StoredShape> RasterStore::Read(const RasterKey& key, const Into& into) const {
  const FileDescriptor file(OpenKept(PathOf(key)));
  FileHeader header;
  if (!ReadHeader(file.Get(), key, header)) return {};
  const std::size_t pixel_bytes = PixelBytes(header.Width, header.Height);
  void* const pixels = into(header.Width, header.Height);
  if (pixels == nullptr || !ReadAll(file.Get(), pixels, pixel_bytes)) return {};
  if (Checksum(header, pixels, pixel_bytes) != header.Checksum) return {};
  // Marks the file as just used, for Trim(); only the access time moves.
  const std::array<timespec, 2> times = {timespec{0, UTIME_NOW}, timespec{0, UTIME_OMIT}};
  futimens(file.Get(), times.data());
  const RasterAreas areas{Unpacked(header.Solid, header.Width, header.Height),
                          Unpacked(header.Clear, header.Width, header.Height)};
  return StoredShape{(header.Flags & kOpaqueFlag) != 0, areas};
}

bool RasterStore::Holds(const RasterKey& key) const {
  struct stat status {};
  return stat(PathOf(key).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_size > static_cast<off_t>(sizeof(FileHeader));
}

bool RasterStore::Save(const RasterKey& key, const SDL_Surface& surface, bool opaque,
                       const RasterAreas& areas) const {
  const bool ours = RasterPixelFormat() != nullptr && surface.format == RasterPixelFormat();
  if (!ours || surface.w <= 0 || surface.h <= 0 || surface.pitch != surface.w * kBytesPerPixel) {
    return false;
  }
  FileHeader header = HeaderFor(key, surface, opaque, areas);
  header.Checksum = Checksum(header, surface.pixels, PixelBytes(surface.w, surface.h));
  std::string temporary;
  FileDescriptor file(OpenTemporary(folder_, temporary));
  if (file.Get() < 0) return false;
  const bool written = WriteRaster(file.Get(), header, surface) && file.Close() &&
                       rename(temporary.c_str(), PathOf(key).c_str()) == 0;
  if (!written) unlink(temporary.c_str());
  return written;
}

void RasterStore::Trim() const {
  const std::unique_ptr<DIR, FolderCloser> folder(opendir(folder_.c_str()));
  if (!folder) return;
  const int folder_fd = dirfd(folder.get());
  const time_t now = std::time(nullptr);
  std::vector<KeptFile> kept;
  uint64_t total = 0;
  while (const dirent* entry = readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    const bool raster = name.ends_with(kRasterSuffix);
    if (!raster && !name.starts_with(kTemporaryPrefix)) continue;
    struct stat status {};
    if (fstatat(folder_fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    if (!raster) {
      if (now - status.st_mtim.tv_sec > kAbandonedSeconds) unlinkat(folder_fd, entry->d_name, 0);
      continue;
    }
    kept.push_back({std::string(name), status.st_atim, static_cast<uint64_t>(status.st_size)});
    total += kept.back().Bytes;
  }
  if (total <= bound_bytes_) return;
  std::sort(kept.begin(), kept.end(), UsedEarlier);
  for (const KeptFile& file : kept) {
    if (total <= bound_bytes_) break;
    if (unlinkat(folder_fd, file.Name.c_str(), 0) == 0) total -= file.Bytes;
  }
}

}  // namespace sdl
