// SDL and its image and font libraries, as far as the run has started them: each flag is set
// once its part is up, and the session shuts them down in reverse. The program itself ends
// without shutting them down (RunGame, game_app.h).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace app {

struct SdlSession {
  SdlSession() = default;
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession() {
    if (ttf) TTF_Quit();
    if (image) IMG_Quit();
    if (video) SDL_Quit();
  }

  bool video = false;
  bool image = false;
  bool ttf = false;
};

}  // namespace app
