// What the game asks of the device beyond drawing and sound: opening a link (the store page),
// the application's version text, and the busy indicator shown while something loads.
// FakePlatform records what was asked, for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual void OpenUrl(std::string_view url) = 0;
  virtual std::string Version() const = 0;
  virtual void SetBusyIndicator(bool busy) = 0;
};

class FakePlatform final : public Platform {
 public:
  void OpenUrl(std::string_view url) override { OpenedUrls.emplace_back(url); }
  std::string Version() const override { return VersionText; }
  void SetBusyIndicator(bool busy) override {
    Busy = busy;
    BusySet.push_back(busy);
  }

  std::vector<std::string> OpenedUrls;
  std::string VersionText = "1.0";
  bool Busy = false;
  std::vector<bool> BusySet;  // every call, in order
};

}  // namespace engine
