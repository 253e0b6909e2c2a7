#include "app/ledger_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::unique_ptr<LedgerFile> LedgerFile::Open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "the ledger " + path + " cannot be opened: " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<LedgerFile>(OpenKey{}, fd);
}

LedgerFile::~LedgerFile() {
  ::close(fd_);
}

// One write per line: with O_APPEND a line is never split by another writer, and a kill
// cannot leave half of a line that was handed over whole.
void LedgerFile::Note(Entry entry, int64_t amount, int64_t balance) {
  const double time = world_ != nullptr ? world_->Time() : 0.0;
  char line[128];
  const std::string_view reason = NameOf(entry);
  const int length = std::snprintf(
      line, sizeof line, "{\"time\":%.3f,\"reason\":\"%.*s\",\"amount\":%lld,\"balance\":%lld}\n",
      time, static_cast<int>(reason.size()), reason.data(), static_cast<long long>(amount),
      static_cast<long long>(balance));
  if (length <= 0) return;
  const auto size = static_cast<std::size_t>(length);
  // A ledger that cannot be written must not stop the game; the run's lines just end there.
  [[maybe_unused]] const ssize_t written = ::write(fd_, line, size);
}

}  // namespace app
