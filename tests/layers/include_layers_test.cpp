// The library lines hold: every file includes only what its folder may include, as the table of
// docs/ARCHITECTURE.md says (between its "include rules" markers), so the picture drawn there and
// the code cannot part ways unnoticed.
//
// A quoted include names a file by its folder under src/ ("engine/world.h"); one without a
// folder is a neighbour in the same folder ("game_fixture.h"). An angled include is the standard
// library unless it belongs to one of the outside libraries below, which a folder may use only
// where its row names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The outside libraries, by the names the table uses, and how their headers begin.
const std::map<std::string, std::vector<std::string>, std::less<>>& OutsideLibraries() {
  static const std::map<std::string, std::vector<std::string>, std::less<>> libraries = {
      {"SDL", {"SDL"}},
      {"SQLite", {"sqlite3"}},
      {"CLI11", {"CLI/"}},
      {"GoogleTest", {"gtest/", "gmock/"}},
      {"Benchmark", {"benchmark/"}},
      {"POSIX",
       {"unistd.h", "fcntl.h", "sys/", "poll.h", "signal.h", "spawn.h", "dirent.h", "malloc.h",
        "pthread.h", "dlfcn.h"}},
      {"emscripten", {"emscripten"}},
      {"X11", {"X11/"}},
  };
  return libraries;
}

// One row of the table: the folders it is about, and what their files may include.
struct Rule {
  std::vector<std::string> Folders;     // "engine/", "tests/game/"
  std::vector<std::string> MayInclude;  // "rules/", "engine/random.h", or "any"
  std::vector<std::string> Outside;     // "SDL", "POSIX", ...
};

struct Include {
  std::string File;  // relative to the repository, "src/rules/reel_model.h"
  int Line = 0;
  std::string Target;  // as written between the quotes or the angle brackets
  bool Angled = false;
};

std::vector<std::string> Backticked(std::string_view cell) {
  std::vector<std::string> words;
  for (std::size_t at = cell.find('`'); at != std::string_view::npos;) {
    const std::size_t end = cell.find('`', at + 1);
    if (end == std::string_view::npos) break;
    words.emplace_back(cell.substr(at + 1, end - at - 1));
    at = cell.find('`', end + 1);
  }
  return words;
}

// The rows between "<!-- include rules -->" and "<!-- end of include rules -->": four cells,
// the folders, the library (not checked here), what they may include, the outside libraries.
std::vector<Rule> ReadRules(std::istream& page) {
  std::vector<Rule> rules;
  bool inside = false;
  for (std::string line; std::getline(page, line);) {
    if (line.find("<!-- include rules") != std::string::npos) inside = true;
    if (line.find("<!-- end of include rules") != std::string::npos) break;
    if (!inside || !line.starts_with("| `")) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    if (cells.size() < 4) continue;
    rules.push_back({Backticked(cells[0]), Backticked(cells[2]), Backticked(cells[3])});
  }
  return rules;
}

const Rule* RuleFor(const std::vector<Rule>& rules, std::string_view folder) {
  for (const Rule& rule : rules) {
    if (std::find(rule.Folders.begin(), rule.Folders.end(), folder) != rule.Folders.end()) {
      return &rule;
    }
  }
  return nullptr;
}

bool Listed(const std::vector<std::string>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// The folder a file belongs to, as the table names it: "engine/" for src/engine/world.h,
// "tests/game/" for tests/game/reels_test.cpp, "bench/" for bench/bench_game.cpp.
std::string FolderOf(std::string_view file) {
  std::string_view path = file;
  if (path.starts_with("src/")) path.remove_prefix(4);
  return std::string(path.substr(0, path.rfind('/') + 1));
}

std::optional<std::string> Judge(const std::vector<Rule>& rules, const Include& include) {
  const std::string folder = FolderOf(include.File);
  const Rule* rule = RuleFor(rules, folder);
  if (rule == nullptr) return "its folder " + folder + " has no row in the table";
  if (include.Angled) {
    for (const auto& [library, prefixes] : OutsideLibraries()) {
      for (const std::string& prefix : prefixes) {
        if (include.Target.starts_with(prefix) && !Listed(rule->Outside, library)) {
          return folder + " may not use " + library;
        }
      }
    }
    return std::nullopt;
  }
  const std::size_t slash = include.Target.find('/');
  if (slash == std::string::npos) return std::nullopt;  // a neighbour in the same folder
  const std::string target_folder = include.Target.substr(0, slash + 1);
  const bool own = target_folder == folder || "src/" + target_folder == folder;
  if (own || Listed(rule->MayInclude, "any") || Listed(rule->MayInclude, target_folder) ||
      Listed(rule->MayInclude, include.Target)) {
    return std::nullopt;
  }
  return folder + " may not include " + target_folder;
}

// The target of an "#include" line, and whether it is angled; nothing for any other line.
std::optional<std::pair<std::string, bool>> IncludeTarget(std::string_view line) {
  const auto skip_blanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skip_blanks();
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  skip_blanks();
  if (!line.starts_with("include")) return std::nullopt;
  line.remove_prefix(7);
  skip_blanks();
  if (line.empty() || (line.front() != '<' && line.front() != '"')) return std::nullopt;
  const bool angled = line.front() == '<';
  const std::size_t end = line.find(angled ? '>' : '"', 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(line.substr(1, end - 1)), angled};
}

std::vector<Include> IncludesOf(const std::string& name, std::istream& text) {
  std::vector<Include> found;
  int number = 0;
  for (std::string line; std::getline(text, line);) {
    ++number;
    if (auto target = IncludeTarget(line)) {
      found.push_back({name, number, std::move(target->first), target->second});
    }
  }
  return found;
}

// Every violation in the tree, one line each: "src/engine/x.h:3: <SDL.h>: engine/ may not ...".
std::vector<std::string> CheckTree(const fs::path& root, const std::vector<Rule>& rules) {
  std::vector<std::string> violations;
  for (const char* top : {"src", "tests", "bench", "fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
        continue;
      }
      const std::string name = fs::relative(path, root).generic_string();
      std::ifstream text(path);
      for (const Include& include : IncludesOf(name, text)) {
        if (const std::optional<std::string> why = Judge(rules, include)) {
          violations.push_back(name + ":" + std::to_string(include.Line) + ": " + include.Target +
                               ": " + *why);
        }
      }
    }
  }
  std::sort(violations.begin(), violations.end());
  return violations;
}

std::vector<Rule> TheTable() {
  std::ifstream page(fs::path(BOOTHILL_SOURCE_DIR) / "docs" / "ARCHITECTURE.md");
  return ReadRules(page);
}

TEST(IncludeLayersTest, EveryFolderIncludesOnlyWhatTheArchitectureAllows) {
  const std::vector<Rule> rules = TheTable();
  ASSERT_GE(rules.size(), 10u) << "docs/ARCHITECTURE.md lost its table of include rules";
  const std::vector<std::string> violations = CheckTree(BOOTHILL_SOURCE_DIR, rules);
  std::string all;
  for (const std::string& violation : violations) all += violation + "\n";
  EXPECT_TRUE(violations.empty()) << all;
}

// The check itself: the lines the table draws, each broken once by a file that crosses it.
TEST(IncludeLayersTest, CatchesEachKindOfCrossing) {
  const std::vector<Rule> rules = TheTable();
  struct Case {
    const char* file;
    const char* line;
    bool allowed;
  };
  const Case cases[] = {
      {"src/engine/world.cpp", "#include <SDL.h>", false},
      {"src/engine/store.cpp", "#include <sqlite3.h>", false},
      {"src/engine/clock.cpp", "#include <unistd.h>", false},
      {"src/engine/clock.cpp", "#include <time.h>", true},
      {"src/engine/world.cpp", "#include \"slot/game_controller.h\"", false},
      {"src/rules/reel_model.h", "#include \"engine/world.h\"", false},
      {"src/rules/reel_model.h", "#include \"engine/random.h\"", true},
      {"src/rules/par_sheet.cpp", "#include \"slot/game_controller.h\"", false},
      {"src/sdl/window.cpp", "#include \"state/global_vars.h\"", false},
      {"src/sdl/window.cpp", "#include \"sounds/sound_bank.h\"", false},
      {"src/sqlite/sqlite_store.cpp", "#include <SDL.h>", false},
      {"src/sounds/sound_bank.cpp", "#include <SDL_mixer.h>", false},
      {"src/slot/reels.cpp", "#include \"scenes/tuning.h\"", false},
      {"src/state/global_vars.cpp", "#include \"sqlite/sqlite_store.h\"", false},
      {"src/scenes/game_scene.cpp", "#include \"harness/headless_game.h\"", false},
      {"src/scenes/game_scene.cpp", "#include \"slot/game_controller.h\"", true},
      {"src/harness/headless_game.cpp", "#include \"services/video_ad_service.h\"", false},
      {"src/app/game_app.cpp", "#include \"sdl/window.h\"", true},
      {"src/sdl/window.cpp", "#include <X11/Xlib.h>", false},
      {"bench/bench_program.cpp", "#include <X11/Xlib.h>", true},
      {"tests/engine/world_test.cpp", "#include \"state/global_vars.h\"", false},
      {"tests/engine/world_test.cpp", "#include <gtest/gtest.h>", true},
      {"src/nowhere/file.cpp", "#include <vector>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    std::istringstream text(c.line);
    const std::vector<Include> includes = IncludesOf(c.file, text);
    ASSERT_EQ(includes.size(), 1u);
    EXPECT_EQ(!Judge(rules, includes[0]).has_value(), c.allowed);
  }
}

}  // namespace
