#include "engine/platform.h"

#include <utility>

namespace engine {

void FakePlatform::OpenFirstLink(std::vector<std::string> links, LinkAnswer answer) {
  bool opened = false;
  for (const std::string& link : links) {
    if (Unopenable.count(link) != 0) continue;
    OpenedUrls.push_back(link);
    opened = true;
    break;
  }
  if (answer) answers_.emplace_back(std::move(answer), opened);
}

void FakePlatform::AnswerLinks() {
  if (answers_.empty()) return;  // every frame asks: it must cost nothing
  // An answer may open another link, whose answer waits for the next call.
  std::vector<std::pair<LinkAnswer, bool>> due;
  due.swap(answers_);
  for (auto& [answer, opened] : due) answer(opened);
}

}  // namespace engine
