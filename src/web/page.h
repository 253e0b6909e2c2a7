// The page around the game, as the game sees it: what only the browser can do, each a call into
// the page's JavaScript, and what the page found before the game started (page_start.js).
//
// Rules it keeps:
// - The saved game's folder (SDL's preferences folder, under /libsdl) is kept in IndexedDB: the
//   page reads it back before main() runs, and takes the save's lock (a Web Lock) first, so a
//   second tab on the same save never reads or writes it.
// - A write to IndexedDB is asynchronous. StartFlush() issues one at once, in one transaction
//   committed there and then (so a tab closed a moment later keeps it); until IndexedDB has it
//   Flushing() says so, and the frame loop waits, so every commit is in IndexedDB before the
//   game goes on. Flushes asked one after another are written in the order asked.
// - Texts coming from the page are copied; nothing the page says is run.
#pragma once

#include <string>
#include <string_view>

namespace web {

// Whether this tab holds the save's lock; false when another tab on the same save holds it.
bool HoldsSaveLock();
// Why the saved game cannot be kept in this browser (no IndexedDB, private browsing, no room),
// in a few words; empty when it can.
std::string StorageProblem();

void StartFlush();
bool Flushing();
// Why the last flush failed, once; empty when it did not.
std::string TakeFlushError();

// The page's query, without its '?'.
std::string Query();

// Tells the page what happened: "first-frame", "message" (with a line to show), "closed".
void GameEvent(std::string_view name, std::string_view detail = {});

// The pointer over the canvas shows the page is busy, or not.
void SetBusyCursor(bool busy);
// Whether the browser runs on a phone or tablet that opens "market:" links (Android).
bool OpensStoreLinks();
// Opens the link: in this tab's place for an app's link, in a new tab for a web address.
void OpenLink(std::string_view url, bool new_tab);

}  // namespace web
