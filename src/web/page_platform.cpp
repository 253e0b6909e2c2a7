/*
 * Tries links in order until one is handed to the page, and queues the outcome with its callback.
 * AnswerLinks delivers it later, so OpenFirstLink never calls back itself.
 */
#include "web/page_platform.h"

#include "web/page.h"

namespace web {
namespace {

bool IsWebAddress(std::string_view url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

bool PagePlatform::Open(const std::string& link) {
  if (link.starts_with("market:")) {
    if (OpensStoreLinks()) {
      OpenLink(link, /*new_tab=*/false);
      return true;
    }
    log_.Log("this browser cannot open the store, so the maker's page opens instead");
    return false;
  }
  if (!IsWebAddress(link)) {
    log_.Log("a link that is neither the store's nor a web address was not opened");
    return false;
  }
  OpenLink(link, /*new_tab=*/true);
  return true;
}

void PagePlatform::OpenFirstLink(std::vector<std::string> links, LinkAnswer answer) {
  bool opened = false;
  for (const std::string& link : links) {
    opened = Open(link);
    if (opened) break;
  }
  if (answer) answers_.emplace_back(std::move(answer), opened);
}

void PagePlatform::AnswerLinks() {
  if (answers_.empty()) return;
  std::vector<std::pair<LinkAnswer, bool>> due;
  // Swapped out first, so an answer that asks for another link adds to the emptied answers_, not
  // to the list being walked; that one is answered on the next call.
  due.swap(answers_);
  for (auto& [answer, opened] : due) answer(opened);
}

void PagePlatform::SetBusyIndicator(bool busy) {
  SetBusyCursor(busy);
}

}  // namespace web
