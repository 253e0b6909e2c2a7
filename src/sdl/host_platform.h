// The desktop's answers to what the game asks of its device: links open in the browser, the
// version is the build's, and the busy indicator is the wait cursor.
#pragma once

#include <string>

#include "engine/platform.h"

namespace sdl {

class HostPlatform final : public engine::Platform {
 public:
  explicit HostPlatform(std::string version) : version_(std::move(version)) {}
  void OpenUrl(std::string_view url) override;
  std::string Version() const override { return version_; }
  void SetBusyIndicator(bool busy) override;

 private:
  std::string version_;
};

// The folder for the player's saved state: SDL's per-user preferences folder for this game.
// Empty when the system has none.
std::string PreferencesFolder();

}  // namespace sdl
