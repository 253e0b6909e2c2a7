// What the fuzz targets share: a broken promise stops the run as a crash, so libFuzzer keeps
// the input that broke it and prints the stack.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Expect(bool kept, const char* promise) {
  if (kept) return;
  std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
  std::abort();
}

}  // namespace fuzz
