/*
 * Converts a spin's record to one line of text and back, and to a JSON object. A row is a version
 * tag and eleven more fields parted by single spaces, with lists inside a field parted by commas
 * and the parts of a line win by colons. FormatHistoryRow writes that layout and ParseHistoryRow
 * takes it apart in the same order, so the two must change together. Parsing is all or nothing:
 * one bad field refuses the row. ReadSpinHistory parses what the store holds and turns its order
 * round.
 */
#include "state/spin_history.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/clock.h"

namespace game {
namespace {

// Compared exactly when a row is read, so a new layout needs a new tag, and rows under the old one
// are then refused unless the parser learns both.
constexpr std::string_view kVersion = "h1";
// The tag, three numbers, three stops, three lists and two totals: 1 + 3 + 3 + 3 + 2.
constexpr std::size_t kFieldCount = 12;

// The parts are views into `text`, which must outlive them. Empty parts are kept: "1,,2" gives
// three, and an empty text gives one, so a doubled space in a row makes the field count wrong.
std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The whole text must be the number: "12x" stops early and is refused, as are a leading space, a
// plus sign and a value too large for the type.
template <class Number>
std::optional<Number> NumberIn(std::string_view text, Number lowest, Number highest) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// Decimal digits, as a stream would write them, without a stream: every save writes a row.
template <class Number>
void AppendNumber(std::string& out, Number value) {
  // The longest int64 takes 20 characters with its sign, so to_chars cannot run out of room and
  // its error is not looked at.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// An empty list is written as a dash, so that its field is never empty; ListIn turns the dash back
// into no items.
template <class Item, class Write>
void JoinTo(std::string& out, const std::vector<Item>& items, Write write) {
  if (items.empty()) {
    out += '-';
    return;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    write(items[i]);
  }
}

// "-" or the comma-separated items, each read by `read`; nullopt when any is not.
template <class Item, class Read>
std::optional<std::vector<Item>> ListIn(std::string_view text, Read read) {
  std::vector<Item> items;
  if (text == "-") return items;
  // Empty text is not an empty list: it splits into one empty part, which the item readers here
  // refuse.
  for (std::string_view part : SplitOn(text, ',')) {
    std::optional<Item> item = read(part);
    if (!item) return std::nullopt;
    items.push_back(*item);
  }
  return items;
}

std::optional<HistoryLineWin> LineWinIn(std::string_view text) {
  const std::vector<std::string_view> parts = SplitOn(text, ':');
  if (parts.size() != 3) return std::nullopt;
  const auto line = NumberIn<int32_t>(parts[0], 1, 5);
  const auto kind = NumberIn<int32_t>(parts[1], 0, kWinKindCount - 1);
  const auto amount = NumberIn<int32_t>(parts[2], 1, INT32_MAX);
  if (!line || !kind || !amount) return std::nullopt;
  return HistoryLineWin{*line, static_cast<Wins>(*kind), *amount};
}

// Lines in strictly rising order, picks each of a chest and none twice.
bool HoldsTogether(const SpinHistoryEntry& entry) {
  for (std::size_t i = 1; i < entry.Lines.size(); ++i) {
    if (entry.Lines[i].Line <= entry.Lines[i - 1].Line) return false;
  }
  if (entry.Picks.size() > entry.Chests.size()) return false;
  // Picks are indexes into the chests, counted from 0. With three chests, picks 2,0 pass, while
  // 2,2 (opened twice) and 3 (no such chest) fail.
  std::vector<bool> opened(entry.Chests.size(), false);
  for (int32_t pick : entry.Picks) {
    const auto chest = static_cast<std::size_t>(pick);
    if (pick < 0 || chest >= opened.size() || opened[chest]) return false;
    opened[chest] = true;
  }
  return true;
}

std::string LocalText(int64_t ticks) {
  const engine::LocalDateTime time = engine::LocalFromTicks(ticks);
  char text[64];  // room for any int the fields could hold, so no warning of a cut
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.Year, time.Month, time.Day,
                time.Hour, time.Minute, time.Second);
  return text;
}

}  // namespace

std::string FormatHistoryRow(const SpinHistoryEntry& entry) {
  std::string out(kVersion);
  out.reserve(96);
  // The braces need one type throughout, hence the widened bet. `out += ' '` yields `out` itself,
  // so each space lands before its number.
  for (const int64_t number : {entry.GameMilliseconds, entry.WallTicks, int64_t{entry.Bet}}) {
    AppendNumber(out += ' ', number);
  }
  for (int32_t stop : entry.Stops) AppendNumber(out += ' ', stop);
  out += ' ';
  JoinTo(out, entry.Lines, [&](const HistoryLineWin& win) {
    AppendNumber(out, win.Line);
    AppendNumber(out += ':', static_cast<int>(win.Kind));
    AppendNumber(out += ':', win.Amount);
  });
  out += ' ';
  JoinTo(out, entry.Chests, [&](int32_t amount) { AppendNumber(out, amount); });
  out += ' ';
  JoinTo(out, entry.Picks, [&](int32_t pick) { AppendNumber(out, pick); });
  AppendNumber(out += ' ', entry.Credited);
  AppendNumber(out += ' ', entry.BalanceAfter);
  return out;
}

std::optional<SpinHistoryEntry> ParseHistoryRow(std::string_view row) {
  const std::vector<std::string_view> fields = SplitOn(row, ' ');
  // Must come before the fixed indexes below, which reach fields[11].
  if (fields.size() != kFieldCount || fields[0] != kVersion) return std::nullopt;
  SpinHistoryEntry entry;
  const auto game = NumberIn<int64_t>(fields[1], 0, INT64_MAX);
  const auto wall = NumberIn<int64_t>(fields[2], 0, engine::kMaxTicks);
  const auto bet = NumberIn<int32_t>(fields[3], 1, INT32_MAX);
  const auto lines = ListIn<HistoryLineWin>(fields[7], LineWinIn);
  const auto chests = ListIn<int32_t>(
      fields[8], [](std::string_view text) { return NumberIn<int32_t>(text, 0, INT32_MAX); });
  const auto picks = ListIn<int32_t>(
      fields[9], [](std::string_view text) { return NumberIn<int32_t>(text, 0, INT32_MAX); });
  const auto credited = NumberIn<int64_t>(fields[10], 0, INT64_MAX);
  // Unlike the credit, the balance may be negative.
  const auto balance = NumberIn<int64_t>(fields[11], INT64_MIN, INT64_MAX);
  if (!game || !wall || !bet || !lines || !chests || !picks || !credited || !balance) {
    return std::nullopt;
  }
  // The stops are fields 4 to 6, one per reel.
  for (std::size_t reel = 0; reel < 3; ++reel) {
    const auto stop = NumberIn<int32_t>(fields[4 + reel], 0, kReelPositions - 1);
    if (!stop) return std::nullopt;
    entry.Stops[reel] = *stop;
  }
  entry.GameMilliseconds = *game;
  entry.WallTicks = *wall;
  entry.Bet = *bet;
  entry.Lines = *lines;
  entry.Chests = *chests;
  entry.Picks = *picks;
  entry.Credited = *credited;
  entry.BalanceAfter = *balance;
  // Needs the lists filled in, since it checks them against each other rather than field by field.
  if (!HoldsTogether(entry)) return std::nullopt;
  return entry;
}

// Nothing is escaped here, so the names WinKindName gives must hold no quote or backslash. The
// total is worked out in 64 bits, because a parsed bet may be as large as INT32_MAX and five times
// that overflows 32.
std::string HistoryRowJson(const SpinHistoryEntry& entry) {
  std::ostringstream out;
  out << "{\"game_ms\":" << entry.GameMilliseconds << ",\"wall_ticks\":" << entry.WallTicks
      << ",\"wall_time\":\"" << LocalText(entry.WallTicks) << "\",\"bet\":" << entry.Bet
      << ",\"total_bet\":" << int64_t{5} * entry.Bet << ",\"stops\":[" << entry.Stops[0] << ','
      << entry.Stops[1] << ',' << entry.Stops[2] << "],\"lines\":[";
  for (std::size_t i = 0; i < entry.Lines.size(); ++i) {
    const HistoryLineWin& win = entry.Lines[i];
    out << (i > 0 ? "," : "") << "{\"line\":" << win.Line << ",\"kind\":\"" << WinKindName(win.Kind)
        << "\",\"amount\":" << win.Amount << '}';
  }
  out << "],\"chests\":[";
  for (std::size_t i = 0; i < entry.Chests.size(); ++i)
    out << (i > 0 ? "," : "") << entry.Chests[i];
  out << "],\"picks\":[";
  for (std::size_t i = 0; i < entry.Picks.size(); ++i) out << (i > 0 ? "," : "") << entry.Picks[i];
  out << "],\"credited\":" << entry.Credited << ",\"balance_after\":" << entry.BalanceAfter << '}';
  return out.str();
}

std::vector<std::optional<SpinHistoryEntry>> ReadSpinHistory(const engine::KeyValueStore& store) {
  std::vector<std::optional<std::string>> rows = store.History();
  std::vector<std::optional<SpinHistoryEntry>> entries;
  entries.reserve(rows.size());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    // A row that is absent or refused keeps its place as nullopt, so the result has as many
    // entries as the store has rows.
    entries.push_back(*it ? ParseHistoryRow(**it) : std::nullopt);
  }
  return entries;
}

}  // namespace game
