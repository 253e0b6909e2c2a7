// Scripts: what a line means, how a bad one is reported, and how the steps play on a world.
#include "app/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/headless.h"
#include "engine/widgets.h"
#include "state/scene_names.h"

namespace app {
namespace {

using Kind = ScriptStep::Kind;
using Status = ScriptRunner::Status;

// Parses script text into steps or a single error, loads scripts from files, and plays the steps
// on a headless world. Parsing tests compare the steps or the message. Running tests hand the
// steps to a ScriptRunner, whose BeforeFrame must be called ahead of each world frame: it queues
// input that the frame then dispatches, and its status says whether to go on. This helper serves
// tests whose script should be good, and names the source demo.txt, the name that later error
// texts begin with.
Script MustParse(std::string_view text) {
  ScriptParse parse = ParseScript(text, "demo.txt");
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one. After a failure the test goes on with an empty script.
  EXPECT_EQ(parse.Error, "");
  return parse.Parsed.value_or(Script{});
}

// --- Parsing -------------------------------------------------------------------------------

TEST(ScriptParseTest, GoodLinesGiveTheirStep) {
  struct Case {
    std::string Line;
    ScriptStep Expected;
  };
  // A "#" starts a comment only after a blank, so "Button#2" keeps its own. Blanks around the
  // argument go, those inside it stay: "click  Bet   Max  # ..." gives "Bet   Max". Tabs count as
  // blanks, a trailing carriage return is dropped, and the .png ending may be in capitals.
  const std::vector<Case> cases = {
      {"wait 1", {.What = Kind::Wait, .Seconds = 1.0}},
      {"wait 0", {.What = Kind::Wait, .Seconds = 0.0}},
      {"wait .25", {.What = Kind::Wait, .Seconds = 0.25}},
      {"wait 3600", {.What = Kind::Wait, .Seconds = 3600.0}},
      {"  wait\t2.5   # the reels settle\r", {.What = Kind::Wait, .Seconds = 2.5}},
      {"click ButtonSpin", {.What = Kind::Click, .Text = "ButtonSpin"}},
      {"click  Bet   Max  # spaces inside a name stay", {.What = Kind::Click, .Text = "Bet   Max"}},
      {"click Button#2", {.What = Kind::Click, .Text = "Button#2"}},
      {"tap 10 -20.5", {.What = Kind::Tap, .Point = {10.0f, -20.5f}}},
      {"tap\t0   0", {.What = Kind::Tap, .Point = {0.0f, 0.0f}}},
      {"screenshot shots/first spin.png",
       {.What = Kind::Screenshot, .Text = "shots/first spin.png"}},
      {"screenshot WIN.PNG", {.What = Kind::Screenshot, .Text = "WIN.PNG"}},
      {"quit", {.What = Kind::Quit}},
      {"quit # done", {.What = Kind::Quit}},
      {"stops 8 8 0", {.What = Kind::Stops, .Stops = {8, 8, 0}}},
      {"stops 0\t25   13 # a chosen window", {.What = Kind::Stops, .Stops = {0, 25, 13}}},
      {"key space", {.What = Kind::Key, .Key = GameKey::Space}},
      {"key enter", {.What = Kind::Key, .Key = GameKey::Enter}},
      {"key up", {.What = Kind::Key, .Key = GameKey::Up}},
      {"key\tdown  # lower the bet", {.What = Kind::Key, .Key = GameKey::Down}},
      {"key escape", {.What = Kind::Key, .Key = GameKey::Escape}},
  };
  for (const Case& good : cases) {
    const Script script = MustParse(good.Line);
    ASSERT_EQ(script.Steps.size(), 1u) << good.Line;
    const ScriptStep& step = script.Steps.front();
    EXPECT_EQ(step.What, good.Expected.What) << good.Line;
    EXPECT_EQ(step.Line, 1) << good.Line;
    // Every field is compared, including those a case leaves at their defaults, so a step may not
    // fill in a field that belongs to another kind. Exact comparison works because values such as
    // 0.25 and 2.5 have exact binary forms.
    EXPECT_EQ(step.Seconds, good.Expected.Seconds) << good.Line;
    EXPECT_EQ(step.Text, good.Expected.Text) << good.Line;
    EXPECT_EQ(step.Point, good.Expected.Point) << good.Line;
    EXPECT_EQ(step.Stops, good.Expected.Stops) << good.Line;
    EXPECT_EQ(step.Key, good.Expected.Key) << good.Line;
  }
}

TEST(ScriptParseTest, BlankAndCommentLinesAreSkippedButStillCounted) {
  const Script script = MustParse(
      "\xEF\xBB\xBF# a demo of one spin\n"
      "\n"
      "click ButtonSpin\r\n"
      "   # wait for the reels\n"
      "\t\n"
      "wait 3\n"
      "screenshot spin.png");  // no newline at the end
  EXPECT_EQ(script.Source, "demo.txt");
  ASSERT_EQ(script.Steps.size(), 3u);
  EXPECT_EQ(script.Steps[0].Line, 3);
  EXPECT_EQ(script.Steps[1].Line, 6);
  EXPECT_EQ(script.Steps[2].Line, 7);
  // Empty text is a good script with no steps, not an error.
  EXPECT_TRUE(MustParse("").Steps.empty());
}

TEST(ScriptParseTest, BadLinesNameTheFileTheLineAndTheFault) {
  struct Case {
    std::string Line;
    std::string Message;  // what follows "demo.txt:3: ", or its start
  };
  // Numbers are plain decimals, so "1e3" and "inf" are refused although common number parsers take
  // them. In "wait#1" no blank comes before the "#", so it belongs to the command word. The tap
  // with forty zeros means 1e40, beyond the largest float of about 3.4e38. ".png" has an ending
  // but no name before it, and reel position 26 is one past the last.
  const std::vector<Case> cases = {
      {"clik ButtonSpin",
       "unknown command \"clik\" (expected wait, click, tap, screenshot, stops, key or quit)"},
      {"Wait 1", "unknown command \"Wait\""},
      {"wait#1", "unknown command \"wait#1\""},
      {"wait abc", "wait expects a number of seconds, got \"abc\""},
      {"wait", "wait expects a number of seconds, got nothing"},
      {"wait 1 2", "wait expects a number of seconds, got \"1 2\""},
      {"wait 1e3", "wait expects a number of seconds, got \"1e3\""},
      {"wait inf", "wait expects a number of seconds, got \"inf\""},
      {"wait -1", "wait expects 0 to 3600 seconds, got \"-1\""},
      {"wait 3600.5", "wait expects 0 to 3600 seconds, got \"3600.5\""},
      {"click", "click expects an object name, got nothing"},
      {"click # only a comment", "click expects an object name, got nothing"},
      {"tap 1", "tap expects two numbers X Y, got \"1\""},
      {"tap", "tap expects two numbers X Y, got nothing"},
      {"tap 1 2 3", "tap expects two numbers X Y, got \"1 2 3\""},
      {"tap x 2", "tap expects two numbers X Y, got \"x 2\""},
      {"tap 1" + std::string(40, '0') + " 0", "tap expects two numbers X Y"},
      {"screenshot shot.jpg", "screenshot expects a file name ending in .png, got \"shot.jpg\""},
      {"screenshot .png", "screenshot expects a file name ending in .png, got \".png\""},
      {"screenshot", "screenshot expects a file name ending in .png, got nothing"},
      {"quit now", "quit takes nothing after it, got \"now\""},
      {"stops 1 2", "stops expects three reel positions from 0 to 25, got \"1 2\""},
      {"stops 1 2 26", "stops expects three reel positions from 0 to 25, got \"1 2 26\""},
      {"stops -1 2 3", "stops expects three reel positions"},
      {"stops 1 2 3 4", "stops expects three reel positions"},
      {"stops 1 2 3.5", "stops expects three reel positions"},
      {"stops", "stops expects three reel positions from 0 to 25, got nothing"},
      {"key", "key expects space, enter, up, down or escape, got nothing"},
      {"key Space", "key expects space, enter, up, down or escape, got \"Space\""},
      {"key f1", "key expects space, enter, up, down or escape, got \"f1\""},
      {"key space enter", "key expects space, enter, up, down or escape, got \"space enter\""},
  };
  for (const Case& bad : cases) {
    // The bad line comes last: nothing of a script with a fault anywhere is kept.
    const ScriptParse parse = ParseScript("# header\nclick ButtonSpin\n" + bad.Line, "demo.txt");
    EXPECT_FALSE(parse.Parsed.has_value()) << bad.Line;
    // Only the start is compared, so a case may shorten its message. The line number is 3 because
    // two good lines come first.
    EXPECT_EQ(parse.Error.rfind("demo.txt:3: " + bad.Message, 0), 0u)
        << bad.Line << "\ngave: " << parse.Error;
  }
}

// What a bad line holds is written back quoted and harmless: control characters and bytes that
// are not UTF-8 spelled out, so the complaint stays one line and sends the terminal nothing, and
// a long part cut to its first 200 bytes (never inside a character), saying how long it was.
TEST(ScriptParseTest, ABadLineIsWrittenBackEscapedAndCutWhenLong) {
  const auto repeated = [](std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text.append(piece);
    return text;
  };
  const std::string keys = "key expects space, enter, up, down or escape, got ";
  struct Case {
    std::string Name;
    std::string Line;
    // Unlike the cases above, this is the whole rest of the message, compared exactly.
    std::string Message;  // what follows "demo.txt:1: "
  };
  const std::vector<Case> cases = {
      {"a control character", "wait 1\a", "wait expects a number of seconds, got \"1\\x07\""},
      {"an escape sequence", "key \x1b[2J\x1b]0;owned\x07",
       keys + "\"\\x1b[2J\\x1b]0;owned\\x07\""},
      {"a very long line", repeated("w", 900 * 1024),
       "unknown command \"" + repeated("w", 200) +
           "\"... (921600 bytes in all) (expected wait, click, tap, screenshot, stops, key or "
           "quit)"},
      // 'x' and 150 two-byte letters: the 200th byte is the first half of the hundredth.
      {"a cut inside a character", "key x" + repeated("\u00e9", 150),
       keys + "\"x" + repeated("\u00e9", 99) + "\"... (301 bytes in all)"},
      {"invalid UTF-8", "key caf\xe9 \xed\xa0\x80 \xf0\x9f\x8e",
       keys + "\"caf\\xe9 \\xed\\xa0\\x80 \\xf0\\x9f\\x8e\""},
      {"an 8-bit control character",
       "key \xc2\x9b"
       "31m",
       keys + "\"\\u009b31m\""},
      {"valid UTF-8 stays as typed", "key caf\u00e9 \U0001F3B0", keys + "\"caf\u00e9 \U0001F3B0\""},
  };
  for (const Case& bad : cases) {
    const ScriptParse parse = ParseScript(bad.Line, "demo.txt");
    EXPECT_FALSE(parse.Parsed.has_value()) << bad.Name;
    EXPECT_EQ(parse.Error, "demo.txt:1: " + bad.Message) << bad.Name;
  }
}

TEST(ScriptLoadTest, ReadsAFileUpToTheLimitAndRefusesOnesItCannotRead) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "script_test";
  std::filesystem::create_directories(folder);
  const auto write = [&folder](const char* name, const std::string& text) {
    const std::string path = (folder / name).string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. Binary mode keeps newlines untranslated, which the exact sizes below
    // depend on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  // Two steps with comments between them, exactly `size` bytes long.
  const auto padded = [](std::size_t size) {
    std::string text = "click ButtonSpin\n#";
    const std::string tail = "\nwait 2\n";
    // The dots lengthen the comment that the "#" opened. The fixed text takes 18 + 8 = 26 bytes,
    // so a size of 100 gets 74 dots. A size under 26 would wrap the unsigned subtraction to a huge
    // count.
    text.append(size - text.size() - tail.size(), '.');
    return text + tail;
  };

  const std::string path = write("spin.txt", "click ButtonSpin\nwait 2\n");
  const ScriptParse loaded = LoadScript(path);
  ASSERT_TRUE(loaded.Parsed.has_value()) << loaded.Error;
  // The path becomes the source name, so errors in a loaded script start with the path, as the
  // typo case shows.
  EXPECT_EQ(loaded.Parsed->Source, path);
  EXPECT_EQ(loaded.Parsed->Steps.size(), 2u);
  // A file of exactly the limit is accepted; the one built further down with one byte more is
  // refused.
  const ScriptParse largest = LoadScript(write("largest.txt", padded(kMaxScriptBytes)));
  ASSERT_TRUE(largest.Parsed.has_value()) << largest.Error;
  EXPECT_EQ(largest.Parsed->Steps.size(), 2u);
  const std::string typo = write("typo.txt", "wait 1\nwiat 2\n");
  EXPECT_EQ(LoadScript(typo).Error.rfind(typo + ":2: unknown command \"wiat\"", 0), 0u);

  struct Case {
    std::string Path;
    std::string Error;
  };
  const std::string missing = (folder / "missing.txt").string();
  const std::string too_large = write("too_large.txt", padded(kMaxScriptBytes + 1));
  // Each refusal is compared in full, path first. Where the system reports the reason, its own
  // text ends the message, as in "Input/output error". The last two paths are Linux device and
  // process files, chosen because no ordinary file behaves like them.
  std::vector<Case> cases = {
      {missing, missing + ": no such script file"},
      // Opens as a file would, and then its first read fails.
      {folder.string(), folder.string() + ": is a folder, not a script file"},
      {too_large, too_large + ": is larger than 1 MiB, too large for a script"},
      // Never ends: refused once the limit is passed, not read whole.
      {"/dev/zero", "/dev/zero: is larger than 1 MiB, too large for a script"},
      // Opens, and then every read fails: this process's memory at address 0.
      {"/proc/self/mem", "/proc/self/mem: cannot read the script file: Input/output error"},
  };
  if (geteuid() != 0) {  // root reads whatever the permissions say
    const std::string locked = write("locked.txt", "wait 1\n");
    // Permissions go only after the text is written, since writing needs them too.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    cases.push_back({locked, locked + ": cannot open the script file: Permission denied"});
  }
  for (const Case& bad : cases) {
    const ScriptParse refused = LoadScript(bad.Path);
    EXPECT_FALSE(refused.Parsed.has_value()) << bad.Path;
    EXPECT_EQ(refused.Error, bad.Error);
  }
}

// --- Running -------------------------------------------------------------------------------

// Two buttons side by side, one hidden under a hidden panel; every click is logged with the
// frame it happened in.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Both visible buttons are 100 wide and stand 200 apart, so no point lies in two of them.
  // Collect stays active itself and is hidden only through its parent, which makes the runner look
  // at more than the object's own state.
  ScriptRunnerTest() {
    MakeButton("ButtonSpin", {0, 0}, nullptr);
    MakeButton("Bet Max", {200, 0}, nullptr);
    GameObject& panel = world().CreateObject("Panel");
    MakeButton("Collect", {0, -100}, &panel);
    panel.SetActive(false);
  }
  using GameObject = engine::GameObject;

  void MakeButton(const char* name, engine::Vec2 at, GameObject* parent) {
    GameObject& object = world().CreateObject(name, parent);
    object.SetLocalPosition(at);
    auto& button = object.AddComponent<engine::Button>();
    button.Size = {100, 50};
    // The callback keeps the name pointer, not a copy, so callers must pass text that outlives the
    // button, such as a string literal. The frame number is read when the click happens.
    button.OnClick = [this, name] { clicks.push_back({name, world().FrameCount()}); };
  }

  ScriptRunner MakeRunner(std::string_view text) {
    return ScriptRunner(MustParse(text), [this](const std::string& path, std::string& error) {
      // Logged before the outcome is decided, so a failing screenshot appears in the list too. The
      // failing name is read at call time and may be set after the runner is made; left empty it
      // matches nothing, since a parsed path ends in .png.
      shots.push_back({path, world().FrameCount()});
      if (path != failing_shot) return true;
      error = "disk full";
      return false;
    });
  }

  // Plays frames as the run loop does, until the runner stops or `most_frames` have run.
  Status Play(ScriptRunner& runner, int most_frames = 10'000,
              double frame = engine::HeadlessWorld::kFrame) {
    // The runner goes first in each round, so input it queues lands in the frame run right after.
    // Once it stops, no further frame runs.
    for (int i = 0; i < most_frames; ++i) {
      const Status status = runner.BeforeFrame(world(), frame);
      if (status != Status::Running) return status;
      headless.RunFrames(1, frame);
    }
    // The limit was reached with the script unfinished. A test expecting Finished or Failed then
    // fails instead of hanging; at 60 frames a second the default allows about 166 seconds of
    // play.
    return Status::Running;
  }

  engine::World& world() { return headless.GetWorld(); }

  struct Logged {
    std::string Name;
    uint64_t Frame = 0;
    // Lets whole lists be compared at once, by name and frame together.
    friend bool operator==(const Logged&, const Logged&) = default;
  };
  engine::HeadlessWorld headless;
  std::vector<Logged> clicks;
  std::vector<Logged> shots;
  std::string failing_shot;
};

TEST_F(ScriptRunnerTest, ClicksAndTapsGoThroughInputAndLandInTheNextFrame) {
  ScriptRunner runner = MakeRunner(
      "click Bet Max\n"
      "tap 0 10\n"       // inside ButtonSpin
      "tap 500 500\n");  // nothing there
  // All three steps run in this one call, since nothing between them waits. The script is used up,
  // yet the status stays Running so that the queued input gets its frame.
  EXPECT_EQ(runner.BeforeFrame(world(), engine::HeadlessWorld::kFrame), Status::Running);
  EXPECT_TRUE(clicks.empty());  // queued, not clicked, until the frame dispatches
  headless.RunFrames(1);
  // Two clicks from three steps: the tap on empty space clicks nothing and is no error. The clicks
  // keep the script's order.
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].Name, "Bet Max");
  EXPECT_EQ(clicks[1].Name, "ButtonSpin");
  EXPECT_EQ(runner.BeforeFrame(world(), engine::HeadlessWorld::kFrame), Status::Finished);
  EXPECT_EQ(runner.ExitCode(), 0);
  EXPECT_EQ(runner.Error(), "");
}

TEST_F(ScriptRunnerTest, WaitsLetExactlyTheRoundedNumberOfFramesPass) {
  struct Case {
    double Seconds;
    double Frame;
    uint64_t Frames;
  };
  // Seconds divided by the frame length, rounded to the nearest whole frame. 0.01 s at 60 frames a
  // second is 0.6 frames and becomes 1; 0.008 s is 0.48 and becomes 0, so both clicks share a
  // frame. 2.5 s in steps of 0.02 s is 125.
  const std::vector<Case> cases = {
      {1.0, 1.0 / 60.0, 60},  {0.0, 1.0 / 60.0, 0},  {0.01, 1.0 / 60.0, 1},
      {0.008, 1.0 / 60.0, 0}, {0.5, 1.0 / 30.0, 15}, {2.5, 0.02, 125},
  };
  for (const Case& wait : cases) {
    clicks.clear();
    // to_string writes plain decimals, 0.01 as "0.010000", and not the exponent form that the
    // parser refuses.
    ScriptRunner runner =
        MakeRunner("click ButtonSpin\nwait " + std::to_string(wait.Seconds) + "\nclick Bet Max");
    EXPECT_EQ(Play(runner, 10'000, wait.Frame), Status::Finished);
    ASSERT_EQ(clicks.size(), 2u) << wait.Seconds;
    // Only the difference counts, because the world and its frame count carry over from one case
    // to the next.
    EXPECT_EQ(clicks[1].Frame - clicks[0].Frame, wait.Frames) << wait.Seconds << " s";
  }
}

TEST_F(ScriptRunnerTest, MissingAndHiddenObjectsFailWithCodeThree) {
  struct Case {
    std::string Name;
    std::string Error;
  };
  const std::vector<Case> cases = {
      {"Nobody", "demo.txt:3: click: no object named \"Nobody\" in the scene"},
      {"Collect", "demo.txt:3: click: object \"Collect\" is hidden"},
      // A name from the script is written back as a bad line's text is.
      {"\x1b[2JNobody", "demo.txt:3: click: no object named \"\\x1b[2JNobody\" in the scene"},
  };
  for (const Case& bad : cases) {
    clicks.clear();
    ScriptRunner runner = MakeRunner("click ButtonSpin\nwait 1\nclick " + bad.Name +
                                     "\nclick Bet Max\nscreenshot never.png");
    EXPECT_EQ(Play(runner), Status::Failed) << bad.Name;
    EXPECT_EQ(runner.ExitCode(), 3);
    EXPECT_EQ(runner.Error(), bad.Error);
    // It stays failed, and nothing after the bad step ever runs.
    EXPECT_EQ(runner.BeforeFrame(world(), engine::HeadlessWorld::kFrame), Status::Failed);
    // Gives a wrongly queued click a frame to land in before the clicks are counted.
    headless.RunFrames(1);
    ASSERT_EQ(clicks.size(), 1u) << bad.Name;
    EXPECT_EQ(clicks[0].Name, "ButtonSpin");
    EXPECT_TRUE(shots.empty());
  }
}

TEST_F(ScriptRunnerTest, ScreenshotsCallTheHandlerInOrderAndItsFailureEndsTheRun) {
  failing_shot = "full.png";
  ScriptRunner runner = MakeRunner(
      "screenshot start.png\n"
      "wait 1\n"
      "screenshot shots/after a second.png\n"
      "screenshot full.png\n"
      "screenshot never.png");
  EXPECT_EQ(Play(runner), Status::Failed);
  // The first shot's frame is the base, so the test does not depend on where the world's count
  // starts. The wait of 1 s adds 60 frames; the third shot shares the second's frame because no
  // wait parts them.
  const uint64_t start = shots.at(0).Frame;
  EXPECT_EQ(shots, (std::vector<Logged>{{"start.png", start},
                                        {"shots/after a second.png", start + 60},
                                        {"full.png", start + 60}}));
  // A failed screenshot ends with code 1, whereas a missing or hidden object ends with 3.
  EXPECT_EQ(runner.ExitCode(), 1);
  EXPECT_EQ(runner.Error(), "demo.txt:4: screenshot \"full.png\": disk full");

  // A runner may be made without a screenshot handler. The step then fails like any other failed
  // shot, in the first call, and only the start of its message is fixed here.
  ScriptRunner without_screen(MustParse("screenshot a.png"), nullptr);
  EXPECT_EQ(without_screen.BeforeFrame(world(), engine::HeadlessWorld::kFrame), Status::Failed);
  EXPECT_EQ(without_screen.ExitCode(), 1);
  EXPECT_TRUE(without_screen.Error().starts_with("demo.txt:1: screenshot \"a.png\": "));
}

TEST_F(ScriptRunnerTest, StopsGoToTheMachineAndARunWithoutOneFailsWithCodeThree) {
  std::vector<std::array<int, 3>> given;
  // The third argument receives the stops of each such step. The screenshot handler can be null
  // here because the script takes no screenshots.
  ScriptRunner runner(MustParse("stops 8 8 0\nwait 1\nstops 1 2 3"), nullptr,
                      [&given](const std::array<int, 3>& stops, std::string&) {
                        given.push_back(stops);
                        return true;
                      });
  EXPECT_EQ(Play(runner), Status::Finished);
  EXPECT_EQ(given, (std::vector<std::array<int, 3>>{{8, 8, 0}, {1, 2, 3}}));

  ScriptRunner refused(MustParse("wait 0\nstops 1 2 3"), nullptr,
                       [](const std::array<int, 3>&, std::string& error) {
                         error = "there is no slot machine in the scene";
                         return false;
                       });
  EXPECT_EQ(Play(refused), Status::Failed);
  EXPECT_EQ(refused.ExitCode(), 3);
  EXPECT_EQ(refused.Error(), "demo.txt:2: stops: there is no slot machine in the scene");
}

TEST_F(ScriptRunnerTest, KeysPressTheScenesButtonsAndEscapeOnTheTitleEndsTheRunAtOnce) {
  // The builders must be registered before LoadScene asks for their names. The game scene gets a
  // spin button for the keys to press and no quit button; the title scene stays empty.
  world().RegisterScene(std::string(game::kGameSceneName), [this](engine::World&) {
    MakeButton("ButtonSpin", {0, 0}, nullptr);
  });
  world().RegisterScene(std::string(game::kTitleSceneName), [](engine::World&) {});
  world().LoadScene(game::kGameSceneName);
  // Escape finds no quit button here, which is no fault: a key may well do nothing.
  ScriptRunner runner = MakeRunner("key space\nkey escape\nwait 1\nkey enter\n");
  EXPECT_EQ(Play(runner), Status::Finished);
  // Three keys give two clicks, one on each side of the 1 s wait, hence the 60 frames between
  // them.
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1].Frame - clicks[0].Frame, 60u);

  clicks.clear();
  world().LoadScene(game::kTitleSceneName);
  ScriptRunner closing = MakeRunner("key escape\nscreenshot never.png\nquit\n");
  // The title is left in the very call that reads the key, with no frame in between and without
  // reaching the screenshot on the next line. A click or tap before the end would need one more
  // frame.
  EXPECT_EQ(closing.BeforeFrame(world(), engine::HeadlessWorld::kFrame), Status::Finished);
  EXPECT_EQ(closing.ExitCode(), 0);
  EXPECT_TRUE(shots.empty());
}

TEST_F(ScriptRunnerTest, QuitEndsTheRunAfterTheFrameItsTapsLandIn) {
  ScriptRunner runner = MakeRunner("click ButtonSpin\nquit\nclick Bet Max\nwait 5");
  EXPECT_EQ(Play(runner), Status::Finished);
  // The expected frame is taken from the log itself, so this checks the name and that there is
  // just one click. That the click is there at all shows that quit waited for its frame.
  EXPECT_EQ(clicks, (std::vector<Logged>{{"ButtonSpin", clicks.at(0).Frame}}));
  EXPECT_EQ(runner.ExitCode(), 0);
  // Finished is lasting: a further call does not pick up the steps behind quit.
  EXPECT_EQ(runner.BeforeFrame(world(), engine::HeadlessWorld::kFrame), Status::Finished);

  ScriptRunner empty = MakeRunner("# nothing to do\n");
  // With no steps and no input to wait for, the first call already finishes.
  EXPECT_EQ(empty.BeforeFrame(world(), engine::HeadlessWorld::kFrame), Status::Finished);
}

}  // namespace
}  // namespace app
