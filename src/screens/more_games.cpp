/*
 * Offers the host an ordered list of links and, when none opens, shows a one-button message naming
 * the web address.
 */
#include "screens/more_games.h"

#include "engine/platform.h"
#include "screens/message_box.h"
#include "screens/studio.h"

namespace game {

std::vector<std::string> MoreGamesLinks() {
  return {studio::StoreLink(), std::string(studio::MakerWebAddress())};
}

std::string MoreGamesUnopenedMessage() {
  std::string message = "This device cannot open the store or a web page. Find our games at ";
  message.append(studio::MakerWebAddress()).append(".");
  return message;
}

void OpenMoreGames(engine::World& world, engine::Ref<engine::Component> still_here,
                   const engine::Template* dialog, engine::Ref<engine::GameObject> holder) {
  // The still_here test drops the message once the asking screen is gone; world and dialog are
  // plain pointers underneath, so both must outlive the callback.
  world.Host().OpenFirstLink(MoreGamesLinks(), [&world, still_here, dialog, holder](bool opened) {
    if (opened || !still_here || dialog == nullptr) return;
    // The empty last text hides the cancel button.
    MessageBox::MakeUnder(world, *dialog, holder.get())
        .Open(
            kMoreGamesTitle, MoreGamesUnopenedMessage(), [](int32_t) {}, "OK", "");
  });
}

}  // namespace game
