/*
 * Uses a look's enum value as the index into a box's pictures.
 */
#include "bonus/box_pictures.h"

#include "engine/widgets.h"

namespace game {

void ShowBoxLook(engine::GameObject* box, std::span<const std::string> pictures, BoxLook look) {
  const auto index = static_cast<std::size_t>(look);
  auto* image = box != nullptr ? box->GetComponent<engine::Image>() : nullptr;
  // With two pictures, Open (2) changes nothing.
  if (image != nullptr && index < pictures.size()) image->Picture = pictures[index];
}

}  // namespace game
