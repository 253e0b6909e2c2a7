/*
 * Turns a pending save failure, taken from the global state, into a message and opens it in a
 * MessageBox with an empty callback, since the answer changes nothing.
 */
#include "screens/save_failure_notice.h"

#include <string>

#include "screens/message_box.h"
#include "state/global_vars.h"

namespace game {

std::string SaveFailureMessage(std::string_view why) {
  std::string message = "Your progress cannot be saved (";
  message.append(why).append("). You can play on, but what you win may be lost.");
  return message;
}

void ShowSaveFailureOnce(engine::World& world, const engine::Template* dialog,
                         engine::GameObject* holder) {
  // Checked before the notice is taken, so a scene without a dialog does not use it up.
  if (dialog == nullptr) return;
  const std::optional<std::string> why = GlobalVars::Get().TakeSaveFailureNotice();
  if (!why) return;
  MessageBox::MakeUnder(world, *dialog, holder)
      .Open(
          kSaveFailureTitle, SaveFailureMessage(*why), [](int32_t) {}, kSaveFailureOKText, "");
}

}  // namespace game
