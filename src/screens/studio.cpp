#include "screens/studio.h"

namespace game::studio {

std::string_view MakerName() {
  return BOOTHILL_MAKER_NAME;
}

std::string_view MakerWebAddress() {
  return BOOTHILL_MAKER_WEB;
}

int32_t FirstYear() {
  return BOOTHILL_FIRST_YEAR;
}

std::string_view PublisherName() {
  return BOOTHILL_PUBLISHER;
}

std::string StoreLink() {
  std::string link = "market://search?q=pub:";
  link.append(PublisherName());
  return link;
}

std::string NoticeLine(int32_t current_year) {
  std::string notice = "\xC2\xA9 ";
  notice.append(std::to_string(FirstYear()));
  // A clock set before the first year (a dead clock battery) names the first year alone.
  if (current_year > FirstYear()) notice.append("-").append(std::to_string(current_year));
  notice.append(" ").append(MakerName()).append("\n").append(MakerWebAddress());
  return notice;
}

}  // namespace game::studio
