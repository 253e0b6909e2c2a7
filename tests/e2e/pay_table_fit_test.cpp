// The pay table as the player reads it, with the game's real fonts: at every bet of the ladder
// and at 1280x720 and the smallest window, every amount of the panel stays on one line inside
// its box, and at 1280x720 it keeps a size that reads.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/widgets.h"
#include "harness/headless_game.h"
#include "rules/bets.h"
#include "sdl/sdl_handles.h"
#include "sdl/text_cache.h"
#include "state/global_vars.h"

namespace {

namespace fs = std::filesystem;

struct Window {
  const char* Name;
  float PixelsPerUnit;   // of the 640x360 design space
  int SmallestReadable;  // pixels; 0: no floor
};
constexpr Window kWindows[] = {{"1280x720", 2.0f, 16}, {"320x180", 0.5f, 0}};

class PayTableFit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_TRUE(renderer_);
    texts_.SetRenderer(renderer_.get());
    const fs::path fonts = fs::path(BOOTHILL_BINARY).parent_path() / "assets" / "fonts";
    std::string error;
    ASSERT_TRUE(texts_.FindFonts(fonts.string(), error)) << error;
  }

  // The width of `text` in one line at this size, outline included, as the renderer draws it.
  int DrawnWidth(const engine::TextLabel& label, int pixel_size) {
    const sdl::RenderedText* drawn =
        texts_.Get(label.Face, pixel_size, 0, label.Align, {255, 255, 255, 255}, label.Text);
    return drawn == nullptr ? 0 : drawn->Width + 2 * drawn->OutlinePixels;
  }

  engine::RecordingLog log_;
  sdl::TextCache texts_{log_};
  sdl::SurfacePtr surface_;
  sdl::RendererPtr renderer_;
};

TEST_F(PayTableFit, EveryAmountFitsOnOneLineAtEveryBet) {
  game::HeadlessGame game;
  game::GameController& controller = game.LoadGame();
  for (const int32_t bet : game::kBetLadder) {
    game::GlobalVars::Get().Bet = bet;
    controller.UpdateBetButton();
    for (const auto& amount : controller.PayTableAmountsText) {
      const engine::TextLabel& label = *amount;
      ASSERT_TRUE(label.ShrinkToFit);
      for (const Window& window : kWindows) {
        SCOPED_TRACE(std::string(window.Name) + " at bet " + std::to_string(bet) + ": " +
                     label.Text);
        const int box = static_cast<int>(std::lround(label.Size.x * window.PixelsPerUnit));
        const int asked = static_cast<int>(std::lround(label.FontSize * window.PixelsPerUnit));
        const int size = texts_.FittingSize(label.Face, asked, box, label.Text);
        EXPECT_LE(size, asked);
        EXPECT_LE(DrawnWidth(label, size), box);
        EXPECT_GE(size, window.SmallestReadable);
      }
    }
  }
}

}  // namespace
