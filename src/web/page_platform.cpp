#include "web/page_platform.h"

#include "web/page.h"

namespace web {
namespace {

bool IsWebAddress(std::string_view url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

void PagePlatform::OpenUrl(std::string_view url) {
  if (url.starts_with("market:")) {
    if (OpensStoreLinks()) {
      OpenLink(url, /*new_tab=*/false);
      return;
    }
    log_.Log("this browser cannot open the store, so the maker's page opens instead: " +
             maker_web_);
    OpenLink(maker_web_, /*new_tab=*/true);
    return;
  }
  if (!IsWebAddress(url)) {
    log_.Log("a link that is neither the store's nor a web address was not opened");
    return;
  }
  OpenLink(url, /*new_tab=*/true);
}

void PagePlatform::SetBusyIndicator(bool busy) {
  SetBusyCursor(busy);
}

}  // namespace web
