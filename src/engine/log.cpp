/*
 * Searches the recorded lines in order, stopping at the first match.
 */
#include "engine/log.h"

namespace engine {

bool RecordingLog::Contains(std::string_view fragment) const {
  for (const auto& line : Lines) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
