// The browser's answers to what the game asks of its device: links open from the page, the
// version is the build's, and the busy indicator is the canvas's pointer.
//
// The more-games buttons give the store's "market:" link. A phone's browser hands it to the
// store app; a desktop's cannot open it, so there the maker's web address opens in a new tab
// instead, said in one line of the log. Only store links and web addresses are opened: any
// other kind of link is refused with a line of the log, since a page that opened what it was
// given could be made to run script.
#pragma once

#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/platform.h"

namespace web {

class PagePlatform final : public engine::Platform {
 public:
  // `maker_web` is opened where a store link cannot be; the log must outlive the platform.
  PagePlatform(std::string version, std::string maker_web, engine::DebugLog& log)
      : version_(std::move(version)), maker_web_(std::move(maker_web)), log_(log) {}

  void OpenUrl(std::string_view url) override;
  std::string Version() const override { return version_; }
  void SetBusyIndicator(bool busy) override;

 private:
  std::string version_;
  std::string maker_web_;
  engine::DebugLog& log_;
};

}  // namespace web
