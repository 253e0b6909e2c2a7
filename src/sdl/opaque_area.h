// Where a raster is solid, and where it is empty: the largest rectangle of its pixels that are
// all fully opaque, and the largest that are all fully transparent.
//
// The renderer skips whatever lies under the solid rectangle of a picture drawn at full
// opacity, so a panel with rounded corners hides what is under its middle as a square one
// would; and it does not paint a picture where it is empty, so a frame costs only its border.
// Each search is one pass over the pixels (the largest rectangle under a histogram, row by
// row), made where the raster is made: on any thread for our rasters (raster_store.h), on the main
// thread for another format.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace sdl {

// The largest all-opaque rectangle, in the surface's pixels; the whole surface for one without
// an alpha channel, and an empty rectangle (w and h zero) where no pixel is opaque.
SDL_Rect LargestOpaqueRect(const SDL_Surface& surface);
// The largest all-transparent rectangle; empty for a surface without an alpha channel.
SDL_Rect LargestClearRect(const SDL_Surface& surface);

// Where a sparse raster has ink (a payline across a see-through window): rectangles of whole
// tiles, each row of tiles its runs, that hold every pixel not fully transparent. Nothing (no
// need to say) where ink is in most tiles; an empty list for a raster with no ink at all.
std::optional<std::vector<SDL_Rect>> InkTiles(const SDL_Surface& surface);

}  // namespace sdl
