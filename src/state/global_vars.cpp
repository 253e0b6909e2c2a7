#include "state/global_vars.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/check.h"
#include "engine/format.h"

namespace game {
namespace {

constexpr std::string_view kNextBonusKey = "NextBonus";

struct Binding {
  engine::KeyValueStore* store = nullptr;
  engine::WallClock* clock = nullptr;
  std::optional<GlobalVars> vars;
};

Binding& ProcessBinding() {
  static Binding binding;
  return binding;
}

// The saved bonus time is text, so anything at all may be there; only a tick count on the
// calendar is honoured.
int64_t BonusTicksFromText(std::string_view text) {
  const std::optional<int64_t> ticks = engine::ParseInt64(text);
  if (!ticks || *ticks < 0 || *ticks > engine::kMaxTicks) return 0;
  return *ticks;
}

void LoadInt(const engine::KeyValueStore& store, std::string_view key, int32_t& field) {
  if (store.HasKey(key)) field = store.GetInt(key, field);
}

}  // namespace

void GlobalVars::BeginProcess(engine::KeyValueStore& store, engine::WallClock& clock) {
  Binding& binding = ProcessBinding();
  binding.vars.reset();
  binding.store = &store;
  binding.clock = &clock;
}

GlobalVars& GlobalVars::Get() {
  Binding& binding = ProcessBinding();
  engine::Check(binding.store != nullptr,
                "GlobalVars::Get() called before GlobalVars::BeginProcess()");
  if (!binding.vars) binding.vars.emplace(ProcessKey{}, *binding.store, *binding.clock);
  return *binding.vars;
}

// The clock is read once per time stamp, in field order.
GlobalVars::GlobalVars(ProcessKey, engine::KeyValueStore& store, engine::WallClock& clock)
    : NextDailyBonusTimeStamp(clock.NowTicks() + kDailyBonusDelay),
      NextAdTimeStamp(clock.NowTicks() + kFirstAdDelay),
      store_(store) {}

void GlobalVars::Load() {
  LoadInt(store_, "Bet", Bet);
  LoadInt(store_, "Tickets", Tickets);
  LoadInt(store_, "Music", Music);
  LoadInt(store_, "Sound", Sound);
  LoadInt(store_, "FirstTime", FirstTime);
  if (store_.HasKey(kNextBonusKey)) {
    NextDailyBonusTimeStamp = BonusTicksFromText(store_.GetString(kNextBonusKey));
  }
  MusicVolume = static_cast<float>(Music);
  SoundVolume = static_cast<float>(Sound);
}

bool GlobalVars::Save() {
  store_.SetInt("Bet", Bet);
  store_.SetInt("Tickets", Tickets);
  store_.SetInt("Music", Music);
  store_.SetInt("Sound", Sound);
  store_.SetInt("FirstTime", FirstTime);
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, NextDailyBonusTimeStamp).ptr;
  store_.SetString(kNextBonusKey, std::string_view(digits, static_cast<size_t>(end - digits)));
  return store_.Commit();
}

void GlobalVars::IncTickets(int32_t Amount) {
  const int64_t total = int64_t{Tickets} + int64_t{Amount};
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
  Tickets = static_cast<int32_t>(std::clamp(total, kLowest, kHighest));
}

}  // namespace game
