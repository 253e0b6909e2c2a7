// The more-games links on the desktop: each opened through xdg-open where the desktop has a
// program for its kind of link, one line of the log where it has none (and the next link
// tried), the answer on the game's thread, and never on the caller's time.
// The desktop's two tools are stood in for by small scripts on a PATH of the test's own.
#include "sdl/host_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"

namespace sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStoreLink = "market://search?q=pub:Quorvel Games";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HostPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process's id too: another run of the suite on the machine has a folder of its own.
    folder_ = fs::path(testing::TempDir()) /
              ("host-platform-" + std::to_string(getpid()) + "-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "bin");
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    // Only the test's folder is searched, so none of the machine's own desktop tools is found;
    // the one other program the scripts run is linked in.
    LinkFromMachine("sleep");
    setenv("PATH", (folder_ / "bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  void LinkFromMachine(const std::string& program) const {
    std::istringstream folders(saved_path_);
    for (std::string folder; std::getline(folders, folder, ':');) {
      const fs::path candidate = fs::path(folder) / program;
      if (access(candidate.c_str(), X_OK) != 0) continue;
      fs::create_symlink(candidate, folder_ / "bin" / program);
      return;
    }
    FAIL() << "no " << program << " on the PATH";
  }

  void Tool(const std::string& name, const std::string& body) const {
    const fs::path file = folder_ / "bin" / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    chmod(file.c_str(), 0755);
  }
  // xdg-open writes how many arguments it got and each one on a line, and succeeds.
  void RecordingOpener() const {
    Tool("xdg-open", "printf '%s\\n' \"$#\" \"$@\" >> '" + Opened().string() + "'");
  }
  fs::path Opened() const { return folder_ / "opened.txt"; }
  // xdg-open runs on after SDL's opener has returned, so what it wrote is waited for (a while
  // at most) rather than read at once.
  std::string OpenedOnceItIs(const std::string& expected) const {
    std::string opened = ReadAll(Opened());
    for (int tries = 0; opened != expected && tries < 1000; ++tries) {
      usleep(10'000);
      opened = ReadAll(Opened());
    }
    return opened;
  }

  fs::path folder_;
  std::string saved_path_;
  // The link's worker writes to it; the test reads it only once FinishOpening has said the
  // worker is done, which orders the two.
  engine::RecordingLog log_;
};

// The store's list where the desktop has a store, else the maker's page; the answer comes on
// the game's thread, from AnswerLinks, once the worker is done.
TEST_F(HostPlatformTest, TheFirstLinkTheDesktopHasAProgramForOpens) {
  const std::string web = "https://www.quorvel-games.example";
  struct Case {
    const char* Name;
    bool Opener;               // xdg-open is there
    std::string StoreHandler;  // what xdg-mime prints for market: links
    std::string WebHandler;    // and for https: links
    std::string Opened;        // the link opened, if any
    std::string FirstLine;     // the first line of the log, if any
  };
  const std::vector<Case> cases = {
      {"a store app", true, "store.desktop\n", "browser.desktop\n", std::string(kStoreLink), ""},
      {"a browser only", true, "", "browser.desktop\n", web,
       "cannot open market://search?q=pub:Quorvel Games: no program here opens market: links"},
      {"only blanks for the store", true, "  \n", "browser.desktop\n", web,
       "no program here opens market: links"},
      {"no xdg-open", false, "store.desktop\n", "browser.desktop\n", "",
       "cannot open market://search?q=pub:Quorvel Games: there is no xdg-open here to open links "
       "with"},
      {"nothing at all", true, "", "", "", "no program here opens market: links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(Opened());
    fs::remove(folder_ / "bin" / "xdg-open");
    log_.Lines.clear();
    if (c.Opener) RecordingOpener();
    // Its complaints on stderr must not reach the player: the game throws them away.
    Tool("xdg-mime",
         "echo 'xdg-mime: noise' >&2\n"
         "[ \"$1 $2\" = 'query default' ] || exit 1\n"
         "case \"$3\" in x-scheme-handler/market) printf '" +
             c.StoreHandler + "' ;; x-scheme-handler/https) printf '" + c.WebHandler +
             "' ;; *) exit 1 ;; esac");
    HostPlatform platform("1.0", log_);
    std::vector<bool> answers;
    testing::internal::CaptureStderr();
    platform.OpenFirstLink({std::string(kStoreLink), web},
                           [&answers](bool opened) { answers.push_back(opened); });
    const bool finished = platform.FinishOpening(10.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(finished);
    EXPECT_TRUE(answers.empty());  // not from the worker: only from AnswerLinks
    platform.AnswerLinks();
    EXPECT_EQ(answers, std::vector<bool>{!c.Opened.empty()});
    if (c.Opened.empty()) {
      EXPECT_FALSE(fs::exists(Opened())) << "xdg-open was run all the same";
    } else {
      // One argument: the space in the publisher's name splits nothing.
      EXPECT_EQ(OpenedOnceItIs("1\n" + c.Opened + "\n"), "1\n" + c.Opened + "\n");
    }
    if (c.FirstLine.empty()) {
      EXPECT_EQ(log_.Lines, std::vector<std::string>{});
    } else {
      ASSERT_FALSE(log_.Lines.empty());
      EXPECT_NE(log_.Lines.front().find(c.FirstLine), std::string::npos) << log_.Lines.front();
    }
  }
}

TEST_F(HostPlatformTest, OpeningNeverWaitsOnTheDesktopAndADoubleTapOpensOnePage) {
  RecordingOpener();
  // xdg-mime answers only once the test lets it, which is after OpenFirstLink has returned; were
  // OpenFirstLink to wait for it, the check would give up on it first and the link would not open.
  const fs::path go = folder_ / "go";
  Tool("xdg-mime", "i=0\nwhile [ ! -e '" + go.string() +
                       "' ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done\n"
                       "[ -e '" +
                       go.string() + "' ] && echo store.desktop");
  HostPlatform platform("1.0", log_);
  platform.OpenFirstLink({std::string(kStoreLink)}, {});
  // While the first is still on its way: dropped, and never answered.
  bool answered = false;
  platform.OpenFirstLink({"https://www.quorvel-games.example"},
                         [&answered](bool) { answered = true; });
  EXPECT_FALSE(platform.FinishOpening(0.0));
  std::ofstream(go).put('\n');
  ASSERT_TRUE(platform.FinishOpening(10.0));
  const std::string first = "1\n" + std::string(kStoreLink) + "\n";
  EXPECT_EQ(OpenedOnceItIs(first), first);
  EXPECT_EQ(log_.Lines, std::vector<std::string>{});
  platform.AnswerLinks();
  EXPECT_FALSE(answered);

  platform.OpenFirstLink({"https://www.quorvel-games.example"}, {});  // the next tap is heard
  ASSERT_TRUE(platform.FinishOpening(10.0));
  const std::string both = first + "1\nhttps://www.quorvel-games.example\n";
  EXPECT_EQ(OpenedOnceItIs(both), both);
}

}  // namespace
}  // namespace sdl
