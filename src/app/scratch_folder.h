// A data folder of the run's own, for the runs that play by themselves (the demo and
// --bench-frames): they must never play on the player's saved game. Made under $TMPDIR (or
// /tmp) and removed with everything in it when the run ends, or when the owner says so first.
#pragma once

#include <string>

namespace app {

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { Remove(); }

  // Makes the folder and gives its path; empty, with the reason, when none could be made.
  std::string Make(std::string& error);
  // Removes the folder and all in it, if one was made; nothing happens a second time.
  void Remove();

 private:
  std::string path_;
};

}  // namespace app
