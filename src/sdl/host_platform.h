// The desktop's answers to what the game asks of its device: links open through SDL's URL
// opener, the version is the build's, and the busy indicator is the wait cursor.
//
// Opening a link never holds up a frame. Before SDL's opener starts xdg-open, a check that the
// desktop can open the link's kind at all: xdg-open on the PATH, and
// `xdg-mime query default x-scheme-handler/SCHEME` naming a program. xdg-mime is a shell script
// that asks the desktop (tens of milliseconds, far longer on a desktop that does not answer), so
// the check and the opening run on a worker of their own. Where the check fails (the store's
// "market:" links on most desktops) it costs one line of the log, and the next link of the
// request is tried (the maker's web page); xdg-mime's own complaints never reach the terminal.
// A request made while another is still on its way is dropped, so a double tap opens one page.
//
// The log hears its lines from the link's worker, one at a time; a line that comes once the
// platform has gone (a link it stopped waiting for) is dropped, so the log need only outlive the
// platform.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"

namespace sdl {

class HostPlatform final : public engine::Platform {
 public:
  HostPlatform(std::string version, engine::DebugLog& log);
  // Waits a moment for a link being opened, then leaves it to finish on its own.
  ~HostPlatform() override;
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  void OpenFirstLink(std::vector<std::string> links, LinkAnswer answer) override;
  // Called on the game's thread: the answers of the requests the worker has settled.
  void AnswerLinks() override;
  std::string Version() const override { return version_; }
  void SetBusyIndicator(bool busy) override;

  // Waits at most `seconds` for the link being opened; true when none is left.
  bool FinishOpening(double seconds);

 private:
  struct Opening;

  std::string version_;
  std::shared_ptr<Opening> opening_;  // shared with the worker, which may outlive this
};

}  // namespace sdl
