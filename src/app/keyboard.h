// The desktop's keyboard: a few keys that play the game as a player's touches would.
//
//   Space, Enter   the OK button of the topmost dialog still waiting for its answer, once it has
//                  been shown half a second (a press before that does nothing); with none,
//                  the scene's main button (ButtonSpin in the game, ButtonPlay on the title);
//                  in the game, while the reels move and the spin button is locked, the reel
//                  window's TapToStop; while a win is shown, its skip (ButtonSkipWin over the
//                  reels and the win text, ButtonSkipBigWin on the celebration); during a
//                  replay, its end (ButtonStopReplay)
//   Up, Down       raise and lower the bet (Button_RaiseBet, Button_LowerBet); on the history
//                  panel, scroll it a row (HistoryScrollUp, HistoryScrollDown)
//   Escape         the phone's back button, on what is on top: the Cancel of the topmost
//                  dialog still waiting for its answer (nothing for one with OK alone), the
//                  options window's SAVE, the how-to-play page's CLOSE (ButtonCloseHowToPlay),
//                  the auto-spin limits panel's CLOSE (ButtonCloseLimits), the history panel's
//                  close (ButtonHistoryClose), a replay's end, nothing while the video plays;
//                  with nothing open, the quit button in the game (locked during a spin, like
//                  the touch), closing the application on the title, nothing on the splash
//
// Rules it keeps:
// - A key is a tap at the centre of its button, queued on the world's pointer input like any
//   touch and landing in the next frame, and only when that button is what a touch there
//   would reach: a blocker over it swallows the key, and a locked button stays locked.
// - Holding a key down presses it once; keys held with Ctrl, Alt or the system key are the
//   desktop's shortcuts (Ctrl+Q quits), never the game's.
#pragma once

#include <SDL_events.h>

#include <optional>
#include <string_view>

#include "engine/world.h"

namespace app {

enum class GameKey { Space, Enter, Up, Down, Escape };

// The game key an SDL key code stands for (keypad Enter is Enter); none for any other key.
std::optional<GameKey> GameKeyFromSdl(SDL_Keycode code);
// The game key a key press means: none for a repeat, a shortcut or a key the game has no use for.
std::optional<GameKey> GameKeyOf(const SDL_KeyboardEvent& event);

// The names scripts use: "space", "enter", "up", "down", "escape".
std::optional<GameKey> GameKeyNamed(std::string_view name);
std::string_view NameOf(GameKey key);

enum class KeyOutcome {
  Nothing,  // no button a touch could reach and press; the key changes nothing
  Tapped,   // a tap on the button is queued and clicks it in the next frame
  Quit,     // the player asked to close the application: close it as closing the window does
};

KeyOutcome PressKey(engine::World& world, GameKey key);

}  // namespace app
