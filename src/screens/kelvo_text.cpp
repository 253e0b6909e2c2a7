/*
 * Either label may be missing: without the first, the second takes the given text directly.
 */
#include "screens/kelvo_text.h"

namespace game {

void KelvoText::SetText(std::string_view text) {
  engine::TextLabel* first = Line1.get();
  if (first != nullptr) first->Text = text;
  if (auto* second = Line2.get()) second->Text = first != nullptr ? first->Text : std::string(text);
}

}  // namespace game
