// Text on screen: the game's two faces, and a cache so a label is rendered only when it changes.
//
// - The display face (titles, big numbers, button captions) is Roboto Slab Bold, drawn with a
//   dark outline; the label face (small print) is DejaVu Sans Bold, drawn with a soft shadow.
//   Both come from Debian packages and are copied next to the game by the build.
// - Text is rendered in its own colour, with its outline or shadow as a second texture in a
//   dark brown, so drawing it is a plain copy (a tinted copy costs far more on the software
//   renderer); a fade changes only the copies' opacity.
// - An entry is keyed by face, pixel size, wrap width, alignment, colour and the text itself;
//   entries unused for a few seconds are freed, so a counting balance does not pile up
//   textures. Those not drawn in the last frame may hold kStaleBytes at most: past that the
//   ones left behind last go at once, so a count in large type (the big win's, at 4K some 2 MB a
//   frame) keeps none of the texts it leaves behind, and a text hidden a while (a dialog's)
//   keeps its texture. The bound is small (a dialog's texts are a few kilobytes each): the
//   celebration's large figures left over beyond it would only add to its peak.
// - FittingSize() gives the largest pixel size, at most the one asked for, at which a text
//   stays on one line within a width (its outline included); it is worked out once per text,
//   size and width, and forgotten with the textures.
// - DropTextures() forgets every texture and font size (the window's scale changed).
// - A font that cannot be opened draws nothing, and is said in the log the cache is given once
//   for each size (and outline) it was asked at, not at every frame.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/widgets.h"
#include "sdl/sdl_handles.h"

namespace sdl {

// The font files and the Debian package each comes from.
struct FontFile {
  engine::FontFace Face;
  std::string_view FileName;
  std::string_view Package;
};
inline constexpr FontFile kFontFiles[] = {
    {engine::FontFace::Display, "RobotoSlab-Bold.otf", "fonts-roboto-slab"},
    {engine::FontFace::Label, "DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
};

struct RenderedText {
  SDL_Texture* Fill = nullptr;
  // Drawn under the fill: the display face's outline (larger by OutlinePixels on every side),
  // or the label face's shadow (the fill's size, moved down by ShadowDrop).
  SDL_Texture* Backing = nullptr;
  int Width = 0;  // of the fill, in pixels
  int Height = 0;
  int OutlinePixels = 0;
  int ShadowDrop = 0;
};

class TextCache {
 public:
  // `log` must outlive the cache.
  explicit TextCache(engine::DebugLog& log) : log_(log) {}

  // Checks that every font file is in the folder; false with one line naming the package.
  bool FindFonts(const std::string& folder, std::string& error);
  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }

  // Null fill for empty text or a font that failed to render.
  const RenderedText* Get(engine::FontFace face, int pixel_size, int wrap_pixels,
                          engine::TextAlign align, SDL_Color colour, std::string_view text);
  // The pixel size, `pixel_size` or smaller (but at least 1), at which `text` drawn on one line
  // is at most `width_pixels` wide, outline included.
  int FittingSize(engine::FontFace face, int pixel_size, int width_pixels, std::string_view text);
  // Frees what has not been used for a while; call once per drawn frame.
  void EndFrame();
  void DropTextures();
  // Moves on when every texture is dropped at once.
  uint64_t Generation() const { return generation_; }
  // The textures freed since the last EndFrame() began: their addresses may come back for
  // other text, so a frame drawn with them cannot be trusted where they were.
  const std::vector<SDL_Texture*>& Freed() const { return freed_; }

  std::size_t EntryCount() const { return entries_.size(); }
  // The bytes of the textures held for texts not drawn in the last frame.
  std::size_t StaleBytes() const;
  static constexpr std::size_t kStaleBytes = std::size_t{2} << 20;

 private:
  struct Entry {
    std::string Text;
    engine::FontFace Face{};
    int PixelSize = 0;
    int WrapPixels = 0;
    engine::TextAlign Align{};
    uint32_t Colour = 0;
    TexturePtr Fill;
    TexturePtr Backing;
    RenderedText View;
    uint64_t LastUsed = 0;
    std::size_t Bytes = 0;  // of its textures
  };

  TTF_Font* Font(engine::FontFace face, int pixel_size, int outline);
  TexturePtr Render(TTF_Font* font, int wrap_pixels, engine::TextAlign align, SDL_Color colour,
                    const std::string& text) const;
  void Fill(Entry& entry);
  void FreeEntryTextures(const Entry& entry);
  void TrimStale();

  engine::DebugLog& log_;
  SDL_Renderer* renderer_ = nullptr;
  std::map<engine::FontFace, std::string> paths_;
  std::map<std::tuple<engine::FontFace, int, int>, FontPtr> fonts_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::unordered_map<uint64_t, int> fitting_sizes_;  // by face, size, width and text
  uint64_t frame_ = 0;
  uint64_t generation_ = 0;
  std::vector<SDL_Texture*> freed_;
  std::vector<std::pair<uint64_t, uint64_t>> stale_;  // (last drawn, key), reused by TrimStale
};

}  // namespace sdl
