// The browser's answers to what the game asks of its device: links open from the page, the
// version is the build's, and the busy indicator is the canvas's pointer.
//
// The more-games buttons ask for the store's "market:" link, then the maker's web address. A
// phone's browser hands the store link to the store app; a desktop's cannot open it, so there
// the web address opens in a new tab instead, said in one line of the log. Only store links
// and web addresses are opened: any other kind of link is refused with a line of the log, since
// a page that opened what it was given could be made to run script. The page opens links at
// once; the answer waits for the next frame, as the other devices' do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"

namespace web {

class PagePlatform final : public engine::Platform {
 public:
  // The log must outlive the platform.
  PagePlatform(std::string version, engine::DebugLog& log)
      : version_(std::move(version)), log_(log) {}

  void OpenFirstLink(std::vector<std::string> links, LinkAnswer answer) override;
  void AnswerLinks() override;
  std::string Version() const override { return version_; }
  void SetBusyIndicator(bool busy) override;

 private:
  bool Open(const std::string& link);

  std::string version_;
  engine::DebugLog& log_;
  std::vector<std::pair<LinkAnswer, bool>> answers_;
};

}  // namespace web
