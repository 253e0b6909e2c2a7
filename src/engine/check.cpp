/*
 * Prints one line to standard error, then aborts, so callers never resume.
 */
#include "engine/check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void Fatal(std::string_view message) {
  std::fprintf(stderr, "boothill: fatal: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace engine
