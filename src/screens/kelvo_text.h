// KelvoText: one text shown in two labels at once (a caption and its shadow, say), set from a
// binding in the scene. The second label takes what the first one shows after the change.
#pragma once

#include <string_view>

#include "engine/object.h"
#include "engine/widgets.h"

namespace game {

class KelvoText : public engine::Component {
 public:
  engine::Ref<engine::TextLabel> Line1;
  engine::Ref<engine::TextLabel> Line2;

  void SetText(std::string_view text);
};

}  // namespace game
