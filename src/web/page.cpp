/*
 * Carries calls between the game and the page's JavaScript: each function in web wraps one EM_JS
 * body that uses the page's Module object or the browser itself. Flags cross as ints, and texts
 * come back through page_text as heap copies that Taken turns into strings. The state of a flush
 * lives on Module, so StartFlush, Flushing and TakeFlushError keep nothing here.
 */
#include "web/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace {

// A text made by the page, in memory of ours: freed here once copied.
std::string Taken(char* text) {
  const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return owned ? std::string(owned.get()) : std::string();
}

// clang-format off
EM_JS(char*, page_text, (const char* what), {
  const name = UTF8ToString(what);
  let text = "";
  if (name === "storage") text = Module.boothillStorageProblem || "";
  if (name === "query") text = (self.location && self.location.search || "").slice(1);
  if (name === "flush-error") {
    // Reading clears the text, so one failure is told once: a second call gets an empty string
    // until the page sets it again.
    text = Module.boothillFlushError || "";
    Module.boothillFlushError = "";
  }
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

// Only an explicit false counts as not holding the lock; a field the page never set gives 1.
EM_JS(int, page_holds_lock, (), { return Module.boothillHoldsLock === false ? 0 : 1; });

EM_JS(void, page_start_flush, (), { Module.boothillFlush(); });

EM_JS(int, page_flushing, (), { return Module.boothillFlushing ? 1 : 0; });

EM_JS(void, page_event, (const char* name, const char* detail), {
  if (typeof Module.onGameEvent === "function") {
    Module.onGameEvent(UTF8ToString(name), UTF8ToString(detail));
  }
});

EM_JS(void, page_busy, (int busy), {
  if (Module.canvas) Module.canvas.style.cursor = busy ? "wait" : "";
});

EM_JS(int, page_opens_store_links, (), {
  return /Android/i.test(self.navigator && self.navigator.userAgent || "") ? 1 : 0;
});

EM_JS(void, page_open, (const char* url, int new_tab), {
  const link = UTF8ToString(url);
  if (new_tab) {
    self.open(link, "_blank", "noopener");
  } else {
    self.location.href = link;
  }
});
// clang-format on

}  // namespace

namespace web {

bool HoldsSaveLock() {
  return page_holds_lock() != 0;
}
std::string StorageProblem() {
  return Taken(page_text("storage"));
}
void StartFlush() {
  page_start_flush();
}
bool Flushing() {
  return page_flushing() != 0;
}
std::string TakeFlushError() {
  return Taken(page_text("flush-error"));
}
std::string Query() {
  return Taken(page_text("query"));
}

void GameEvent(std::string_view name, std::string_view detail) {
  // UTF8ToString reads up to a null, which a string_view need not have; the copies live until the
  // call returns.
  page_event(std::string(name).c_str(), std::string(detail).c_str());
}

void SetBusyCursor(bool busy) {
  page_busy(busy ? 1 : 0);
}
bool OpensStoreLinks() {
  return page_opens_store_links() != 0;
}

void OpenLink(std::string_view url, bool new_tab) {
  page_open(std::string(url).c_str(), new_tab ? 1 : 0);
}

}  // namespace web
