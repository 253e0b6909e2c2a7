// The one message a player gets when the game cannot save: the first save of the process that
// fails opens it, in whichever scene is showing, with the reason the disk gave. The game goes
// on; later failures say nothing more (the final line of the run says the balance was not
// saved, and the run ends with exit code 1).
#pragma once

#include <string_view>

#include "engine/object.h"
#include "engine/template.h"
#include "engine/world.h"

namespace game {

inline constexpr std::string_view kSaveFailureTitle = "Not Saved";
inline constexpr std::string_view kSaveFailureOKText = "OK";

// "Your progress cannot be saved (WHY). ...", the dialog's message.
std::string SaveFailureMessage(std::string_view why);

// Once per frame, from a scene's controller: opens the notice from `dialog` under `holder` when
// a save has failed and the player has not been told yet.
void ShowSaveFailureOnce(engine::World& world, const engine::Template* dialog,
                         engine::GameObject* holder);

}  // namespace game
