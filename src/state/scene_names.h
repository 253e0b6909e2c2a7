// The names of the game's scenes, shared by the scene registry and the code that loads them.
#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view kGameSceneName = "Game";
inline constexpr std::string_view kTitleSceneName = "Title Screen";

}  // namespace game
