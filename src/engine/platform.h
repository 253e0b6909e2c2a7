// What the game asks of the device beyond drawing and sound: opening a link (the store page,
// or the maker's web page where there is no store), the application's version text, and the
// busy indicator shown while something loads. FakePlatform records what was asked, for tests.
//
// A device may take its time to find out whether it can open a link (the desktop asks the
// system first), so whether one opened is told later, on the game's thread: by AnswerLinks(),
// which the world calls at the start of every frame.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;
  using LinkAnswer = std::function<void(bool opened)>;
  // Opens the first of `links` the device can open, trying them in order. `answer`, when there
  // is one, hears from AnswerLinks() whether any opened. A request made while another is still
  // on its way is dropped unanswered, so a double tap opens one page.
  virtual void OpenFirstLink(std::vector<std::string> links, LinkAnswer answer) = 0;
  // Calls the answers that have come in since the last call.
  virtual void AnswerLinks() {}
  virtual std::string Version() const = 0;
  virtual void SetBusyIndicator(bool busy) = 0;
};

class FakePlatform final : public Platform {
 public:
  // Opens the first link not in Unopenable, answered at the next AnswerLinks().
  void OpenFirstLink(std::vector<std::string> links, LinkAnswer answer) override;
  void AnswerLinks() override;
  std::string Version() const override { return VersionText; }
  void SetBusyIndicator(bool busy) override {
    Busy = busy;
    BusySet.push_back(busy);
  }

  std::vector<std::string> OpenedUrls;
  std::set<std::string> Unopenable;  // links this device cannot open
  std::string VersionText = "1.0";
  bool Busy = false;
  std::vector<bool> BusySet;  // every call, in order

 private:
  std::vector<std::pair<LinkAnswer, bool>> answers_;
};

}  // namespace engine
