/*
 * Checks how GlobalVars takes its state from a key-value store and a clock, and how it writes that
 * state back. BeginProcess binds the two, the first Get builds the state with its defaults and
 * time stamps, Load lays the stored keys over it, and Save stages the keys and commits them once.
 * Calling BeginProcess again stands for a restart: the state in memory starts over while the store
 * keeps its content. Most tests therefore fill a store, start a process, load, and compare the
 * fields with a table of cases.
 */
#include "state/global_vars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/clock.h"
#include "engine/memory_store.h"
#include "engine/store.h"

namespace game {
namespace {

constexpr int64_t kStart = 639335232000000000;  // 2026-12-22 08:00:00
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
// The order is shared with the five integers handed to ExpectCommitted, which pairs them by index.
// NextBonus is not among them because it is stored as text.
const char* const kIntKeys[] = {"Bet", "Tickets", "Music", "Sound", "FirstTime"};

// Gives each test its own store and clock, bound before the test body runs, so nothing held by
// GlobalVars from an earlier test carries over. Tests that replace the content of store_ call
// StartProcess again before they read.
class GlobalVarsTest : public testing::Test {
 protected:
  void SetUp() override { StartProcess(); }
  // A new run of the game over the same store.
  void StartProcess() { GlobalVars::BeginProcess(store_, clock_); }

  engine::MemoryStore store_;
  engine::ManualWallClock clock_{kStart};
};

// The expected values are written as plain braced lists, so the order of these members decides
// which number is compared with which field. Inserting or moving a member shifts the meaning of
// the lists below.
struct Fields {
  int32_t bet, tickets, music, sound, first_time;
  float music_volume, sound_volume;
};

// The volumes can be compared exactly because the expected values are 0.0 and 1.0, which a float
// holds without rounding. The time stamps are left to the callers, since they depend on the clock.
void ExpectFields(const GlobalVars& vars, const Fields& expected) {
  EXPECT_EQ(vars.Bet, expected.bet);
  EXPECT_EQ(vars.Tickets, expected.tickets);
  EXPECT_EQ(vars.Music, expected.music);
  EXPECT_EQ(vars.Sound, expected.sound);
  EXPECT_EQ(vars.FirstTime, expected.first_time);
  EXPECT_EQ(vars.MusicVolume, expected.music_volume);
  EXPECT_EQ(vars.SoundVolume, expected.sound_volume);
}

constexpr Fields kFirstRun{3, 50000, 1, 1, 1, 1.0f, 1.0f};

// The clock is bound at kStart, Get comes 90 seconds later and Load an hour after that. The stamps
// must count from the 90 seconds: neither the binding nor a Load from an empty store may set them.
TEST_F(GlobalVarsTest, FirstRunStartsFromDefaultsTimedAtFirstUse) {
  clock_.Advance(90 * engine::kTicksPerSecond);  // bound at start-up, first used later
  const int64_t first_use = kStart + 90 * engine::kTicksPerSecond;
  GlobalVars& vars = GlobalVars::Get();
  clock_.Advance(engine::kTicksPerHour);
  vars.Load();

  ExpectFields(vars, kFirstRun);
  EXPECT_EQ(vars.NextDailyBonusTimeStamp, first_use + 20 * engine::kTicksPerHour);
  EXPECT_EQ(vars.NextAdTimeStamp, first_use + 5 * engine::kTicksPerMinute);
  EXPECT_EQ(&GlobalVars::Get(), &vars);
  EXPECT_EQ(store_.CommitCount(), 0);
}

// Each read moves this clock on by a second, so the stamps show which read they came from.
class SteppingClock final : public engine::WallClock {
 public:
  // The count goes up after it is used, so the first read gives kStart and the second kStart plus
  // one second. NowTicks is const in the interface, which is why reads_ has to be mutable.
  int64_t NowTicks() const override { return kStart + engine::kTicksPerSecond * reads_++; }
  int Reads() const { return reads_; }

 private:
  mutable int reads_ = 0;
};

TEST(GlobalVarsClockTest, ReadsTheClockOncePerStampInFieldOrder) {
  engine::MemoryStore store;
  SteppingClock clock;
  GlobalVars::BeginProcess(store, clock);
  // Binding must not read the clock; the stamps are made when Get first builds the state.
  EXPECT_EQ(clock.Reads(), 0);

  const GlobalVars& vars = GlobalVars::Get();
  // Only the first Get of a process builds anything. This second call must leave the count at 2,
  // one read for the bonus stamp and then one for the ad stamp.
  GlobalVars::Get();
  EXPECT_EQ(clock.Reads(), 2);
  EXPECT_EQ(vars.NextDailyBonusTimeStamp, kStart + 20 * engine::kTicksPerHour);
  EXPECT_EQ(vars.NextAdTimeStamp, kStart + engine::kTicksPerSecond + 5 * engine::kTicksPerMinute);

  // Reads 0 and 1 went to the first process, so the new bonus stamp comes from read 2, which is
  // kStart plus two seconds.
  GlobalVars::BeginProcess(store, clock);  // a new process starts over
  EXPECT_EQ(GlobalVars::Get().NextDailyBonusTimeStamp,
            kStart + 2 * engine::kTicksPerSecond + 20 * engine::kTicksPerHour);
}

// A hand-edited or foreign file: the bet is kept within 1 to 250 (a huge one overflowed the
// total bet, a negative one paid the player to spin, zero made spins free), and the balance is
// read as any whole number, clamped to what the game holds. Whatever is not taken as it stands
// keeps the file aside once and says so.
TEST_F(GlobalVarsTest, AStoredBetOrBalanceIsJudgedBeforeItIsTaken) {
  // The two keys treat a number out of range differently. A bet of 251 falls back to the default 3
  // and is not cut to 250, while a balance of 3000000000 is cut to 2147483647 and -500 becomes 0.
  // as_it_stands is about the stored form, not only the result: the text "10" does load as bet 10,
  // yet the original is still kept.
  const struct {
    const char* key;
    engine::FoundValue stored;
    int32_t loaded;
    bool as_it_stands;
  } cases[] = {
      {"Bet", int64_t{250}, 250, true},
      {"Bet", int64_t{7}, 7, true},
      {"Bet", int64_t{500000000}, 3, false},
      {"Bet", int64_t{-5}, 3, false},
      {"Bet", int64_t{0}, 3, false},
      {"Bet", int64_t{251}, 3, false},
      {"Bet", std::string("10"), 10, false},
      {"Bet", std::string("ten"), 3, false},
      {"Tickets", int64_t{123456}, 123456, true},
      {"Tickets", std::string("123456"), 123456, false},
      {"Tickets", 123456.0, 123456, false},
      {"Tickets", int64_t{3000000000}, kMax32, false},
      {"Tickets", 3.0e9, kMax32, false},
      {"Tickets", std::string("-7"), 0, false},
      {"Tickets", int64_t{-500}, 0, false},
      {"Tickets", 12.5, 50000, false},
      {"Tickets", std::string("12x"), 50000, false},
      {"Tickets", std::string(" 12"), 50000, false},
      {"Tickets", std::string(""), 50000, false},
      {"Tickets", engine::OtherKind{"a blob of 4 bytes"}, 50000, false},
      {"Tickets", engine::OtherKind{"NULL"}, 50000, false},
      {"Bet", engine::OtherKind{"NULL"}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored.index()));
    // Assigning an empty store clears the keys and the kept originals of the case before, so the
    // count checked below belongs to this case alone.
    store_ = engine::MemoryStore();
    store_.PutFound(c.key, c.stored);
    StartProcess();
    GlobalVars& vars = GlobalVars::Get();
    vars.Load();
    EXPECT_EQ(std::string(c.key) == "Bet" ? vars.Bet : vars.Tickets, c.loaded);
    // This has to be an ASSERT, since the check after it reads element 0, which does not exist if
    // nothing was kept.
    ASSERT_EQ(store_.KeptOriginals.size(), c.as_it_stands ? 0u : 1u);
    if (!c.as_it_stands) {
      EXPECT_NE(store_.KeptOriginals[0].find(c.key), std::string::npos) << "the line names the key";
    }
  }
}

// A key missing from the store leaves the default in place, and a stored 0 is a real value: a
// balance of 0 loads as 0 and does not turn back into 50000.
TEST_F(GlobalVarsTest, LoadTakesStoredKeysAndKeepsTheRest) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> stored;
    Fields expected;
  } cases[] = {
      {"only tickets", {{"Tickets", 1234}}, {3, 1234, 1, 1, 1, 1.0f, 1.0f}},
      {"zero balance", {{"Tickets", 0}}, {3, 0, 1, 1, 1, 1.0f, 1.0f}},
      {"negative balance counts as 0", {{"Tickets", -500}}, {3, 0, 1, 1, 1, 1.0f, 1.0f}},
      {"music off", {{"Music", 0}, {"Sound", 1}}, {3, 50000, 0, 1, 1, 0.0f, 1.0f}},
      {"sound off", {{"Sound", 0}}, {3, 50000, 1, 0, 1, 1.0f, 0.0f}},
      {"all keys",
       {{"Bet", 10}, {"Tickets", 7}, {"Music", 0}, {"Sound", 0}, {"FirstTime", 0}},
       {10, 7, 0, 0, 0, 0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_ = engine::MemoryStore();
    for (const auto& [key, value] : c.stored) store_.SetInt(key, value);
    StartProcess();
    GlobalVars& vars = GlobalVars::Get();
    vars.MusicVolume = 0.5f;  // volumes follow the switches, whatever they were
    vars.SoundVolume = 0.25f;
    // None of these cases stores NextBonus, so Load must leave the stamp made by the first Get
    // untouched.
    const int64_t bonus = vars.NextDailyBonusTimeStamp;
    vars.Load();
    ExpectFields(vars, c.expected);
    EXPECT_EQ(vars.NextDailyBonusTimeStamp, bonus);
  }
}

// Text that cannot be used gives 0, a time long past, so the bonus is due. That differs from an
// absent key, which keeps the stamp 20 hours ahead. The range ends at kMaxTicks:
// 3155378975999999999 is taken, one more gives 0, and so does the 20-digit number, which no
// int64_t can hold.
TEST_F(GlobalVarsTest, UnreadableBonusTimeMakesTheBonusDueAtOnce) {
  const struct {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"639335232000000000", 639335232000000000},
      {"0", 0},
      {"3155378975999999999", engine::kMaxTicks},
      {"3155378976000000000", 0},
      {"99999999999999999999", 0},
      {"-1", 0},
      {"abc", 0},
      {"", 0},
      {" 5", 0},
      {"+5", 0},
      {"5.0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The store is not replaced between cases; each one overwrites the same key before the next
    // process loads it.
    store_.SetString("NextBonus", c.text);
    StartProcess();
    GlobalVars::Get().Load();
    EXPECT_EQ(GlobalVars::Get().NextDailyBonusTimeStamp, c.expected);
  }
  store_.SetInt("NextBonus", 12345);  // an integer where text belongs reads as no text at all
  StartProcess();
  GlobalVars::Get().Load();
  EXPECT_EQ(GlobalVars::Get().NextDailyBonusTimeStamp, 0);
}

// Looks at committed values, so a key that was set but not committed does not pass. The parameter
// is a reference to an array of five, which ties its length to the loop and to kIntKeys.
void ExpectCommitted(const engine::MemoryStore& store, const int32_t (&ints)[5],
                     const std::string& bonus) {
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(store.CommittedInt(kIntKeys[i]), ints[i]) << kIntKeys[i];
  EXPECT_EQ(store.CommittedString("NextBonus"), bonus);
}

TEST_F(GlobalVarsTest, SaveCommitsEveryKeyOnce) {
  GlobalVars& vars = GlobalVars::Get();
  ASSERT_TRUE(vars.Save());  // nothing changed, yet every key is written
  // The text is kStart plus the default 20 hours: 72000 seconds of 10000000 ticks are
  // 720000000000, and 639335232000000000 plus that is 639335952000000000.
  ExpectCommitted(store_, {3, 50000, 1, 1, 1}, "639335952000000000");
  EXPECT_EQ(store_.CommittedInt("QuickSpin"), 0);
  EXPECT_EQ(store_.CommitCount(), 1);

  // Save writes the stamp in plain decimal without judging it. Even -42 goes out as "-42",
  // although Load reads a negative text as 0.
  const struct {
    int64_t ticks;
    const char* text;
  } stamps[] = {{0, "0"}, {7, "7"}, {engine::kMaxTicks, "3155378975999999999"}, {-42, "-42"}};
  vars.Bet = 5;
  // The balance is not clamped on the way out. Save must write -20 as it is, and it is Load that
  // turns a negative balance into 0.
  vars.Tickets = -20;
  vars.Music = 0;
  vars.Sound = 0;
  vars.FirstTime = 0;
  for (const auto& stamp : stamps) {
    SCOPED_TRACE(stamp.text);
    vars.NextDailyBonusTimeStamp = stamp.ticks;
    // The count keeps growing over the saves of this test, so each pass compares with the number
    // just before its own Save.
    const int commits = store_.CommitCount();
    ASSERT_TRUE(vars.Save());
    ExpectCommitted(store_, {5, -20, 0, 0, 0}, stamp.text);
    EXPECT_EQ(store_.CommitCount(), commits + 1);
  }
}

// The bonus stamp is stored and comes back unchanged, even though it is 21 hours past by then. The
// ad stamp is not stored, so the second process makes a new one, five minutes after its own first
// use. The volumes follow the loaded switches: Music 0 gives 0.0 and Sound 1 gives 1.0.
TEST_F(GlobalVarsTest, SavedStateComesBackInTheNextProcess) {
  GlobalVars& first = GlobalVars::Get();
  first.Bet = 1;
  first.Tickets = 123456;
  first.Music = 0;
  first.FirstTime = 0;
  first.NextDailyBonusTimeStamp = kStart + 3 * engine::kTicksPerHour;
  ASSERT_TRUE(first.Save());

  clock_.Advance(engine::kTicksPerDay);
  StartProcess();
  GlobalVars& second = GlobalVars::Get();
  second.Load();
  ExpectFields(second, {1, 123456, 0, 1, 0, 0.0f, 1.0f});
  EXPECT_EQ(second.NextDailyBonusTimeStamp, kStart + 3 * engine::kTicksPerHour);
  EXPECT_EQ(second.NextAdTimeStamp, kStart + engine::kTicksPerDay + 5 * engine::kTicksPerMinute);

  second.Tickets = 1;  // changed but never saved
  second.NextDailyBonusTimeStamp = 0;
  // A second Load in the same process reads the store again, so changes that were not saved are
  // lost.
  second.Load();
  EXPECT_EQ(second.Tickets, 123456);
  EXPECT_EQ(second.NextDailyBonusTimeStamp, kStart + 3 * engine::kTicksPerHour);
}

// A store that writes down the order of the keys set, passing everything to a memory store.
class OrderedStore final : public engine::KeyValueStore {
 public:
  bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
  int32_t GetInt(std::string_view key, int32_t fallback) const override {
    return inner.GetInt(key, fallback);
  }
  void SetInt(std::string_view key, int32_t value) override {
    // The entry is a string of its own built from the view, so the list stays valid after the
    // caller's key is gone.
    SetKeys.emplace_back(key);
    inner.SetInt(key, value);
  }
  std::string GetString(std::string_view key, std::string_view fallback) const override {
    return inner.GetString(key, fallback);
  }
  void SetString(std::string_view key, std::string_view value) override {
    SetKeys.emplace_back(key);
    inner.SetString(key, value);
  }
  bool Commit() override { return inner.Commit(); }
  std::optional<engine::FoundValue> GetFound(std::string_view key) const override {
    return inner.GetFound(key);
  }
  void KeepOriginal(std::string_view why) override { inner.KeepOriginal(why); }
  std::string CommitError() const override { return inner.CommitError(); }
  void AppendHistory(std::string_view row) override { inner.AppendHistory(row); }
  std::vector<std::optional<std::string>> History() const override { return inner.History(); }
  std::string HistoryError() const override { return inner.HistoryError(); }

  engine::MemoryStore inner;
  // Holds one entry per set call, repeats included, and is never cleared. A test comparing the
  // whole list has to do so before a second Save adds to it.
  std::vector<std::string> SetKeys;
};

// The quick-spin switch is a key of its own after the six of the first release; a save from
// before it has none and plays at normal speed, and only a stored integer other than 0 is on.
TEST(GlobalVarsQuickSpinTest, WrittenAfterTheSixKeysAndOffWhenAbsent) {
  OrderedStore store;
  engine::ManualWallClock clock{kStart};
  GlobalVars::BeginProcess(store, clock);
  GlobalVars::Get().Load();
  EXPECT_EQ(GlobalVars::Get().QuickSpin, 0) << "a first run plays at normal speed";
  GlobalVars::Get().QuickSpin = 1;
  ASSERT_TRUE(GlobalVars::Get().Save());
  // The whole list is compared, so this also shows that the Load above set no key and that Save
  // set each one once.
  EXPECT_EQ(store.SetKeys, (std::vector<std::string>{
                               "Bet", "Tickets", "Music", "Sound", "FirstTime", "NextBonus",
                               "QuickSpin", "SpinUnderWay", "SpinUnderWayRow", "AutoSpinCount",
                               "AutoStopWin", "AutoStopBonus", "AutoStopLoss"}));
  GlobalVars::BeginProcess(store, clock);
  GlobalVars::Get().Load();
  EXPECT_EQ(GlobalVars::Get().QuickSpin, 1) << "read back by the next process";

  const struct {
    const char* name;
    std::optional<engine::FoundValue> stored;
    int32_t loaded;
  } cases[] = {
      {"absent: a save from before the switch", std::nullopt, 0},
      {"off", int64_t{0}, 0},
      {"on", int64_t{1}, 1},
      {"any other integer", int64_t{7}, 1},
      {"text is not a switch", std::string("1"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MemoryStore older;
    older.SetInt("Tickets", 777);
    // Three ways to fill the store: an integer goes in through SetInt, another kind through
    // PutFound, and an absent value writes nothing. The test of c.stored comes first because an
    // empty optional must not be dereferenced.
    if (const auto* number = c.stored ? std::get_if<int64_t>(&*c.stored) : nullptr) {
      older.SetInt("QuickSpin", static_cast<int32_t>(*number));  // as the game writes it
    } else if (c.stored) {
      older.PutFound("QuickSpin", *c.stored);
    }
    GlobalVars::BeginProcess(older, clock);
    GlobalVars& vars = GlobalVars::Get();
    // Starts from the opposite of the expected result, so a Load that left the field alone would
    // fail. With the key absent, for example, the field is 1 before and must be 0 after.
    vars.QuickSpin = 1 - c.loaded;  // whatever the process held, the file decides
    vars.Load();
    EXPECT_EQ(vars.QuickSpin, c.loaded);
    EXPECT_EQ(vars.Tickets, 777) << "the other keys read as ever";
    // Unlike a bet stored as text, a switch stored as text is read as off without keeping the
    // original aside.
    EXPECT_TRUE(older.KeptOriginals.empty());
  }
}

// The auto-spin limits come back in the next process as they were chosen; a save from before
// them has none and runs auto-spin until stopped, never stopping for a win, a bonus or a loss;
// a stored value off its ladder is no limit, said in one line naming the key.
TEST_F(GlobalVarsTest, AutoSpinLimitsComeBackAndAnythingElseIsNoLimit) {
  GlobalVars& first = GlobalVars::Get();
  // A default AutoSpinLimits is all zeros, and 0 stands for no limit in each of its four members.
  EXPECT_EQ(first.AutoSpin, AutoSpinLimits{}) << "a first run has no limit";
  first.AutoSpin = {.Spins = 25, .WinTimesBet = 50, .OnBonus = 1, .Loss = 10000};
  ASSERT_TRUE(first.Save());
  StartProcess();
  GlobalVars::Get().Load();
  EXPECT_EQ(GlobalVars::Get().AutoSpin,
            (AutoSpinLimits{.Spins = 25, .WinTimesBet = 50, .OnBonus = 1, .Loss = 10000}));
  EXPECT_TRUE(store_.KeptOriginals.empty());

  // A value must be an integer and one of the allowed steps. The double 50.0 is refused for
  // AutoStopWin, although the integer 50 came back in the round trip above.
  const struct {
    const char* key;
    engine::FoundValue stored;
    bool taken;
  } cases[] = {
      {"AutoSpinCount", int64_t{100}, true},  {"AutoSpinCount", int64_t{7}, false},
      {"AutoSpinCount", int64_t{-10}, false}, {"AutoSpinCount", std::string("10"), false},
      {"AutoStopWin", int64_t{10}, true},     {"AutoStopWin", int64_t{20}, false},
      {"AutoStopWin", 50.0, false},           {"AutoStopBonus", int64_t{1}, true},
      {"AutoStopBonus", int64_t{2}, false},   {"AutoStopLoss", int64_t{50000}, true},
      {"AutoStopLoss", int64_t{2000}, false}, {"AutoStopLoss", engine::OtherKind{"NULL"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored.index()));
    store_ = engine::MemoryStore();
    store_.SetInt("Tickets", 777);  // a save from before the limits, and one key added
    store_.PutFound(c.key, c.stored);
    StartProcess();
    GlobalVars& vars = GlobalVars::Get();
    // Sets all four limits to something other than 0 first, so any that Load fails to clear shows
    // up in the count below.
    vars.AutoSpin = {.Spins = 50, .WinTimesBet = 100, .OnBonus = 1, .Loss = 1000};
    vars.Load();  // whatever the process held, the file decides
    const AutoSpinLimits& limits = vars.AutoSpin;
    // Each comparison adds 0 or 1. With AutoSpinCount 100 only Spins remains, giving 1; with 7 it
    // is refused and the three absent keys are cleared too, giving 0.
    const int32_t nonzero = (limits.Spins != 0) + (limits.WinTimesBet != 0) +
                            (limits.OnBonus != 0) + (limits.Loss != 0);
    EXPECT_EQ(nonzero, c.taken ? 1 : 0);
    EXPECT_EQ(vars.Tickets, 777);
    ASSERT_EQ(store_.KeptOriginals.size(), c.taken ? 0u : 1u);
    if (!c.taken) {
      EXPECT_NE(store_.KeptOriginals[0].find(c.key), std::string::npos) << "the line names the key";
    }
  }
}

// 50000 plus 20000 is 70000 in memory only. Nothing is staged either, so the credit reaches the
// store only if Save is called afterwards.
TEST_F(GlobalVarsTest, CreditNowAddsWithoutSaving) {
  GlobalVars& vars = GlobalVars::Get();
  vars.CreditNow(20000);
  EXPECT_EQ(vars.Tickets, 70000);
  EXPECT_EQ(store_.CommitCount(), 0);
  EXPECT_EQ(store_.StagedCount(), 0);
  EXPECT_FALSE(store_.HasKey("Tickets"));
}

// A sum beyond either int32 limit stops at that limit and does not wrap round: 2147483642 plus
// 20000 gives 2147483647. Sums that fit are exact, also at the edge, where adding 5 lands right on
// the limit. There is no floor at 0 here, so 100 less 300 leaves -200.
TEST_F(GlobalVarsTest, CreditNowStopsAtTheInt32Limits) {
  const struct {
    int32_t start;
    int32_t amount;
    int32_t expected;
  } cases[] = {
      {kMax32 - 5, 20000, kMax32}, {kMax32, kMax32, kMax32},
      {kMax32 - 5, 5, kMax32},     {kMin32 + 5, -20, kMin32},
      {kMin32, kMin32, kMin32},    {100, -300, -200},
      {kMax32, kMin32, -1},        {-50, 50, 0},
  };
  GlobalVars& vars = GlobalVars::Get();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
    vars.Tickets = c.start;
    vars.CreditNow(c.amount);
    EXPECT_EQ(vars.Tickets, c.expected);
  }
}

// Run in a fresh child process, so no earlier test has bound a store.
TEST(GlobalVarsDeathTest, GetBeforeBeginProcessAborts) {
  // The threadsafe style starts the test program again for the child. A plain fork would copy the
  // parent's memory, in which an earlier test may already have called BeginProcess.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected message is a regular expression matched against the child's error output, hence
  // the escaped parentheses.
  EXPECT_DEATH_IF_SUPPORTED(GlobalVars::Get(), "GlobalVars::Get\\(\\) called before");
}

}  // namespace
}  // namespace game
