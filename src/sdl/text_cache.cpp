/*
 * Rasterises texts into textures and keeps them while they are in use. Get() looks up an entry by
 * a hash of everything that shapes the picture and has Fill() render it if it is new: a coloured
 * fill and a dark backing, with fonts opened on demand from the paths FindFonts() recorded.
 * EndFrame() has to follow each drawn frame, since it advances the counter by which entries age
 * and evicts what has gone stale. Textures let go one at a time are listed in freed_, while
 * DropTextures() empties the cache at once and bumps generation_ instead.
 */
#include "sdl/text_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

#include "sdl/byte_hash.h"
#include "sdl/textures.h"

namespace sdl {
namespace {

constexpr uint64_t kUnusedFramesBeforeFree = 180;

constexpr SDL_Color kBacking{38, 20, 10, 255};

// Alpha is left out, so a text that only fades keeps its key and its texture.
uint32_t Packed(SDL_Color colour) {
  return static_cast<uint32_t>(colour.r) << 16 | static_cast<uint32_t>(colour.g) << 8 | colour.b;
}

uint64_t KeyOf(engine::FontFace face, int pixel_size, int wrap, engine::TextAlign align,
               uint32_t colour, std::string_view text) {
  uint64_t hash = HashBytes(kHashStart, text.data(), text.size());
  hash = HashValue(hash, face);
  hash = HashValue(hash, pixel_size);
  hash = HashValue(hash, wrap);
  hash = HashValue(hash, colour);
  return HashValue(hash, align);
}

// The fitted sizes kept at most: a screen has a few dozen fitted labels.
constexpr std::size_t kMaxFittingSizes = 512;

// Only the Display face is outlined, at least one pixel wide: size 28 gives 2, and size 13, where
// the division gives 0, gives 1.
int OutlineFor(engine::FontFace face, int pixel_size) {
  if (face != engine::FontFace::Display) return 0;
  return std::max(1, pixel_size / 14);
}

}  // namespace

// Stops at the first missing file with the reason in error; files are only checked to exist here,
// and opened when a size is first needed.
bool TextCache::FindFonts(const std::string& folder, std::string& error) {
  for (const FontFile& file : kFontFiles) {
    const std::filesystem::path path = std::filesystem::path(folder) / file.FileName;
    if (!std::filesystem::is_regular_file(path)) {
      error = "the font " + path.string() + " is missing: install the Debian package " +
              std::string(file.Package) + " and build again";
      return false;
    }
    paths_[file.Face] = path.string();
  }
  return true;
}

// The outline is part of the key because it is set on the opened font itself: sharing one font
// would outline the plain texts too.
TTF_Font* TextCache::Font(engine::FontFace face, int pixel_size, int outline) {
  const auto key = std::make_tuple(face, pixel_size, outline);
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second.get();
  FontPtr font(TTF_OpenFont(paths_[face].c_str(), pixel_size));
  if (!font) {
    log_.Log("the font " + paths_[face] + " could not be opened: " + TTF_GetError());
  } else {
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font.get(), outline);
  }
  TTF_Font* made = font.get();
  // A failed open is stored as null as well, so it is logged once per face, size and outline and
  // not at every lookup.
  fonts_.emplace(key, std::move(font));
  return made;
}

TexturePtr TextCache::Render(TTF_Font* font, int wrap_pixels, engine::TextAlign align,
                             SDL_Color colour, const std::string& text) const {
  if (font == nullptr || renderer_ == nullptr) return {};
  // The key ignores alpha, so the raster must be made opaque whatever the caller's alpha is.
  colour.a = 255;
  SurfacePtr surface;
  if (wrap_pixels > 0) {
    // The alignment is state of the shared font, so it is set before every wrapped render.
    TTF_SetFontWrappedAlign(font, align == engine::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == engine::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_CENTER);
    surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), colour,
                                                 static_cast<Uint32>(wrap_pixels)));
  } else {
    surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
  }
  if (!surface) return {};
  TexturePtr texture = TextureOf(*renderer_, *surface);
  if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texture;
}

void TextCache::Fill(Entry& entry) {
  const SDL_Color colour{static_cast<uint8_t>(entry.Colour >> 16),
                         static_cast<uint8_t>(entry.Colour >> 8),
                         static_cast<uint8_t>(entry.Colour), 255};
  TTF_Font* plain = Font(entry.Face, entry.PixelSize, 0);
  entry.Fill = Render(plain, entry.WrapPixels, entry.Align, colour, entry.Text);
  entry.View = {};
  const int outline = OutlineFor(entry.Face, entry.PixelSize);
  if (outline > 0) {
    entry.Backing = Render(Font(entry.Face, entry.PixelSize, outline), entry.WrapPixels,
                           entry.Align, kBacking, entry.Text);
    entry.View.OutlinePixels = outline;
  } else {
    // Without an outline the backing is the same raster in the dark colour, and ShadowDrop gives
    // its offset.
    entry.Backing = Render(plain, entry.WrapPixels, entry.Align, kBacking, entry.Text);
    entry.View.ShadowDrop = std::max(1, entry.PixelSize / 14);
  }
  entry.View.Fill = entry.Fill.get();
  entry.View.Backing = entry.Backing.get();
  if (entry.Fill) {
    SDL_QueryTexture(entry.Fill.get(), nullptr, nullptr, &entry.View.Width, &entry.View.Height);
  }
  // The backing is the fill's size, or larger by the outline on every side.
  const auto side = [&](int fill, int grow) { return static_cast<std::size_t>(fill + 2 * grow); };
  // Four bytes a pixel for both textures: a 100 by 20 fill with outline 2 counts 4 * (100 * 20 +
  // 104 * 24) = 17984 bytes.
  entry.Bytes = 4 * (side(entry.View.Width, 0) * side(entry.View.Height, 0) +
                     side(entry.View.Width, entry.View.OutlinePixels) *
                         side(entry.View.Height, entry.View.OutlinePixels));
}

const RenderedText* TextCache::Get(engine::FontFace face, int pixel_size, int wrap_pixels,
                                   engine::TextAlign align, SDL_Color colour,
                                   std::string_view text) {
  if (text.empty() || pixel_size <= 0) return nullptr;
  const uint32_t packed = Packed(colour);
  const uint64_t key = KeyOf(face, pixel_size, wrap_pixels, align, packed, text);
  Entry& entry = entries_[key];
  // The hash alone is not trusted: two texts with the same key would show each other's picture, so
  // every field is compared and a mismatch renders the entry anew. A new entry's empty text never
  // matches, as empty texts returned above.
  const bool same = entry.Text == text && entry.Face == face && entry.PixelSize == pixel_size &&
                    entry.WrapPixels == wrap_pixels && entry.Align == align &&
                    entry.Colour == packed;
  if (!same) {
    entry.Text.assign(text);
    entry.Face = face;
    entry.PixelSize = pixel_size;
    entry.WrapPixels = wrap_pixels;
    entry.Align = align;
    entry.Colour = packed;
    for (const TexturePtr* old : {&entry.Fill, &entry.Backing}) {
      // The address is noted before the texture is destroyed, since a new texture may get the same
      // address and look unchanged to whoever compares pointers.
      if (*old) freed_.push_back(old->get());
    }
    entry.Fill.reset();
    entry.Backing.reset();
    Fill(entry);
  }
  // EndFrame() raises frame_ by one before trimming, so a text used in this frame then has
  // LastUsed equal to frame_ and is not stale.
  entry.LastUsed = frame_ + 1;
  // A failed render gives null, and the entry stays, so it is not tried again on every call. The
  // pointer leads into the entry and lasts only until that is refilled or evicted.
  return entry.View.Fill != nullptr ? &entry.View : nullptr;
}

int TextCache::FittingSize(engine::FontFace face, int pixel_size, int width_pixels,
                           std::string_view text) {
  if (text.empty() || pixel_size <= 1) return pixel_size;
  // The width takes the wrap's place in the key; alignment and colour do not affect the size and
  // are fixed.
  uint64_t key = KeyOf(face, pixel_size, width_pixels, engine::TextAlign::Center, 0, text);
  if (const auto found = fitting_sizes_.find(key); found != fitting_sizes_.end()) {
    return found->second;
  }
  // Sizes a text in a few steps: the first guess scales by the overshoot, and hinting may
  // still leave it a pixel too wide.
  const std::string line(text);
  int size = pixel_size;
  while (size > 1) {
    TTF_Font* font = Font(face, size, 0);
    int width = 0;
    if (font == nullptr || TTF_SizeUTF8(font, line.c_str(), &width, nullptr) != 0) break;
    width += 2 * OutlineFor(face, size);
    if (width <= width_pixels) break;
    // At size 40, a text 300 wide in a box of 200 gives 40 * 200 / 300 = 26, which is measured
    // next. Each pass lowers the size by at least one and stops at 1, so the loop ends even for a
    // box of no width.
    const int guess = size * width_pixels / std::max(1, width);
    size = std::max(1, std::min(size - 1, guess));
  }
  if (fitting_sizes_.size() > kMaxFittingSizes) fitting_sizes_.clear();
  fitting_sizes_.emplace(key, size);
  return size;
}

// Call this before erasing the entry: it only records the addresses, and the entry's handles
// destroy the textures.
void TextCache::FreeEntryTextures(const Entry& entry) {
  for (const TexturePtr* old : {&entry.Fill, &entry.Backing}) {
    if (*old) freed_.push_back(old->get());
  }
}

std::size_t TextCache::StaleBytes() const {
  std::size_t bytes = 0;
  for (const auto& [key, entry] : entries_) bytes += entry.LastUsed < frame_ ? entry.Bytes : 0;
  return bytes;
}

void TextCache::TrimStale() {
  std::size_t stale = StaleBytes();
  if (stale <= kStaleBytes) return;
  // Keys are gathered first because entries_ cannot be erased from while it is being walked.
  stale_.clear();
  for (const auto& [key, entry] : entries_) {
    if (entry.LastUsed < frame_) stale_.emplace_back(entry.LastUsed, key);
  }
  // The texts left behind last go first: a count's are never drawn again, while a text that has
  // waited a while (a hidden dialog's) is likely to come back.
  std::sort(stale_.begin(), stale_.end(), std::greater<>());
  for (const auto& [last_drawn, key] : stale_) {
    if (stale <= kStaleBytes) break;
    const auto found = entries_.find(key);
    stale -= found->second.Bytes;
    FreeEntryTextures(found->second);
    entries_.erase(found);
  }
}

void TextCache::EndFrame() {
  // This comes before the evictions below, whose addresses must stay listed until the next frame
  // has been drawn.
  freed_.clear();  // the frame just drawn has taken them into account
  ++frame_;
  TrimStale();
  // Old entries are looked for every 60 frames only, so one with LastUsed 1 is past its limit at
  // frame 182 but goes at 240.
  if (frame_ % 60 != 0) return;
  std::erase_if(entries_, [this](const auto& item) {
    const bool unused = item.second.LastUsed + kUnusedFramesBeforeFree < frame_;
    if (unused) FreeEntryTextures(item.second);
    return unused;
  });
}

void TextCache::DropTextures() {
  entries_.clear();
  fitting_sizes_.clear();
  // Nothing is added to freed_ here; the changed generation tells that every texture handed out
  // before is gone. The font paths stay, so fonts reopen on demand.
  ++generation_;
  fonts_.clear();
}

}  // namespace sdl
