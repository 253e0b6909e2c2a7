/*
 * Leaves the countdown to the world, so no Update is needed.
 */
#include "screens/kill_object.h"

#include "engine/world.h"

namespace game {

void KillObject::Start() {
  GetWorld().Destroy(Owner(), KillTime);
}

}  // namespace game
