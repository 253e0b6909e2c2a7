#include "engine/log.h"

#include <cstdio>

namespace engine {

void StderrLog::Log(std::string_view line) {
  std::fprintf(stderr, "boothill: %.*s\n", static_cast<int>(line.size()), line.data());
}

bool RecordingLog::Contains(std::string_view fragment) const {
  for (const auto& line : Lines) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
