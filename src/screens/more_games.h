// The more-games buttons of the title and the options window: the store's list of the
// publisher's games where the device has a store, else the maker's web page. A tap always
// answers: where the device can open neither, a message box says so and names the web address,
// so the player is never left with a button that seems dead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/template.h"
#include "engine/world.h"

namespace game {

inline constexpr std::string_view kMoreGamesTitle = "More Games";

// The store link, then the maker's web address.
std::vector<std::string> MoreGamesLinks();

// "This device cannot open the store or a web page. Find our games at ADDRESS."
std::string MoreGamesUnopenedMessage();

// Opens the first of MoreGamesLinks() the device can; when it could open none, and `still_here`
// (the screen that asked) still exists, opens the message from `dialog` under `holder`.
void OpenMoreGames(engine::World& world, engine::Ref<engine::Component> still_here,
                   const engine::Template* dialog, engine::Ref<engine::GameObject> holder);

}  // namespace game
