// The names of the game's scenes, shared by the scene registry and the code that loads them.
#pragma once

#include <string_view>

namespace game {

// The scene the application opens with: the maker's splash, which loads the saved state.
inline constexpr std::string_view kSplashSceneName = "Splash";
inline constexpr std::string_view kTitleSceneName = "Title Screen";
inline constexpr std::string_view kGameSceneName = "Game";

}  // namespace game
