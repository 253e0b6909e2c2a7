// Programmer errors: the one place the engine stops the program.
//
// Game code never fails this way: these checks guard against broken wiring (an unknown scene
// name, a template without a builder) that a test or the first start-up would show at once.
#pragma once

#include <string_view>

namespace engine {

[[noreturn]] void Fatal(std::string_view message);

inline void Check(bool condition, std::string_view message) {
  if (!condition) Fatal(message);
}

}  // namespace engine
