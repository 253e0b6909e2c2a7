// The monkey: thousands of random taps and keys over every scene of the game (the splash, the
// title and its first-play offer, the options window, the machine, its dialogs, the mini game,
// the coffins, the video), with the rewarded videos answered at random and the wall clock jumping
// ahead now and then so daily bonuses and offers come, at fixed 1/60 s frames. Throughout, the
// balance equals the start plus every top-up and credit minus every charge (the balance
// journal tells each one), every save writes a balance the journal had reached at that moment
// (never a count's in-between figure) and the file holds the last one, nothing crashes, and at
// the end the controls come back.
//
// BOOTHILL_MONKEY_ACTIONS sets how many actions each seed makes (2,000 by default; `make
// reliability` asks for many more).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/keyboard.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "harness/headless_game.h"
#include "services/video_ad_service.h"
#include "state/balance_journal.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace {

int ActionCount() {
  const char* asked = std::getenv("BOOTHILL_MONKEY_ACTIONS");
  return asked != nullptr ? std::max(1, std::atoi(asked)) : 2000;
}

// Every selectable a touch could reach right now, by the point a tap would land on.
std::vector<engine::Vec2> ReachableButtons(const engine::World& world) {
  std::vector<engine::Vec2> points;
  std::vector<const engine::GameObject*> open(world.Roots().begin(), world.Roots().end());
  while (!open.empty()) {
    const engine::GameObject* object = open.back();
    open.pop_back();
    if (!object->ActiveInHierarchy()) continue;
    const auto* selectable = object->GetComponent<engine::Selectable>();
    if (selectable != nullptr &&
        engine::PointerInput::TopmostSelectable(world, object->WorldPosition()) == selectable) {
      points.push_back(object->WorldPosition());
    }
    for (const engine::GameObject* child : object->Children()) open.push_back(child);
  }
  return points;
}

// The balance the game holds, with every running count at its end.
int64_t ExactBalance(game::HeadlessGame& game) {
  if (game.GetWorld().ActiveScene() == game::kGameSceneName &&
      game.GetWorld().Find("GameController") != nullptr) {
    return game.Controller().ExactTickets();
  }
  return game::GlobalVars::Get().Tickets;
}

// The start plus every change the journal heard of.
int64_t JournalBalance(const game::RecordingJournal& journal) {
  int64_t balance = 0;
  bool started = false;
  for (const auto& line : journal.Lines) {
    if (line.What == game::BalanceJournal::Entry::Load && !started) {
      balance = line.Balance;
      started = true;
    } else if (line.What == game::BalanceJournal::Entry::Charge ||
               line.What == game::BalanceJournal::Entry::TopUp ||
               line.What == game::BalanceJournal::Entry::Credit) {
      balance += line.Amount;
    }
  }
  return balance;
}

// The videos come from the fake service, answered at random, or from the desktop's simulated
// service, whose advert plays over everything with its skip button for the monkey to find.
enum class Videos { Fake, Played };

class Monkey {
 public:
  Monkey(uint32_t seed, Videos videos)
      : random_(seed),
        video_(game::AdMode::Video),
        game_(videos == Videos::Played ? &video_ : nullptr, &journal_) {
    if (videos == Videos::Played) video_.Attach(game_.GetWorld());
    game_.Fakes().Random.Reseed(seed);
    game_.Open();
  }
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  void Act() {
    engine::World& world = game_.GetWorld();
    const int roll = Roll(100);
    if (roll < 45) {
      const std::vector<engine::Vec2> buttons = ReachableButtons(world);
      if (!buttons.empty()) {
        world.Input().QueueTap(buttons[static_cast<std::size_t>(Roll(std::ssize(buttons)))]);
      }
    } else if (roll < 70) {
      const engine::Rect view = world.View();
      world.Input().QueueTap(
          {view.Min.x + Fraction() * view.Size.x, view.Min.y + Fraction() * view.Size.y});
    } else if (roll < 85) {
      PressKey();
    } else if (roll < 92) {
      AnswerVideo();
    } else if (roll < 95) {
      // Minutes or hours go by: offers fall due, and now and then a daily bonus.
      game_.Fakes().Clock.Advance(engine::kTicksPerMinute * (1 + Roll(Roll(10) == 0 ? 1500 : 8)));
    }
    game_.RunFrames(1 + Roll(roll < 85 ? 20 : 4));
    ++actions_;
  }

  // The balance the game holds is the one the journal adds up to.
  void ExpectBalanceAddsUp() {
    ASSERT_EQ(ExactBalance(game_), JournalBalance(journal_)) << "after " << actions_ << " actions";
  }

  // Every save since the last look wrote the balance the journal stood at, and the file holds
  // the last balance saved.
  void ExpectSavesHoldLedgerBalances() {
    for (; checked_lines_ < journal_.Lines.size(); ++checked_lines_) {
      const game::RecordingJournal::Line& line = journal_.Lines[checked_lines_];
      using Entry = game::BalanceJournal::Entry;
      if (line.What == Entry::Load && !started_) {
        running_ = line.Balance;
        started_ = true;
      } else if (line.What == Entry::Charge || line.What == Entry::TopUp ||
                 line.What == Entry::Credit) {
        running_ += line.Amount;
      } else if (line.What == Entry::Save) {
        ASSERT_EQ(line.Balance, running_) << "a save after " << actions_ << " actions";
        last_saved_ = line.Balance;
      }
    }
    if (last_saved_) {
      ASSERT_EQ(game_.Fakes().Store.CommittedInt("Tickets"), *last_saved_)
          << "the file after " << actions_ << " actions";
    }
  }

  // Stops playing at random and plays on as a player would until the machine is ready again.
  bool ControlsComeBack() {
    engine::World& world = game_.GetWorld();
    for (int frame = 0; frame < 60 * 120; ++frame) {
      if (world.ActiveScene() != game::kGameSceneName) {
        if (world.ActiveScene() == game::kTitleSceneName) return true;  // its buttons answer
        game_.RunFrames(1);
        continue;
      }
      game::GameController& controller = game_.Controller();
      if (auto* autospin = controller.AutoSpin.get()) autospin->SetIsOn(false);
      while (game_.Fakes().Ads.Answer(engine::AdResult::Finished)) {
      }
      if (video_.IsShowing()) {  // the advert plays to its end
        game_.RunFrames(1);
        continue;
      }
      if (!game::PickNextChest(world, controller)) game::TakeOfferedBonus(world, controller);
      game_.RunFrames(1);
      if (game::SpinHasSettled(world, controller) && !controller.ReelsSpinning &&
          !world.GetTweens().IsRunning("NextSpinWait")) {
        return true;
      }
    }
    return false;
  }

  game::HeadlessGame& Game() { return game_; }

 private:
  int Roll(std::ptrdiff_t below) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(below) - 1)(random_);
  }
  float Fraction() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

  void PressKey() {
    constexpr app::GameKey kKeys[] = {app::GameKey::Space, app::GameKey::Enter, app::GameKey::Up,
                                      app::GameKey::Down, app::GameKey::Escape};
    const app::GameKey key = kKeys[Roll(5)];
    // Escape on the title closes the application; the monkey stays in the game.
    if (key == app::GameKey::Escape && game_.GetWorld().ActiveScene() == game::kTitleSceneName) {
      return;
    }
    app::PressKey(game_.GetWorld(), key);
  }

  void AnswerVideo() {
    constexpr engine::AdResult kResults[] = {engine::AdResult::Finished, engine::AdResult::Skipped,
                                             engine::AdResult::Failed};
    game_.Fakes().Ads.Answer(kResults[Roll(3)]);
    game_.Fakes().Ads.Ready = Roll(4) != 0;
  }

  std::mt19937 random_;
  game::RecordingJournal journal_;
  std::size_t checked_lines_ = 0;
  int64_t running_ = 0;
  bool started_ = false;
  std::optional<int64_t> last_saved_;
  game::VideoAdService video_;  // before the game, whose world it serves
  game::HeadlessGame game_;
  int actions_ = 0;
};

TEST(MonkeyTest, RandomTapsAndKeysNeverLoseATicketAndTheControlsComeBack) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Monkey monkey(seed, seed == 3 ? Videos::Played : Videos::Fake);
    for (int action = 0; action < ActionCount(); ++action) {
      monkey.Act();
      monkey.ExpectBalanceAddsUp();
      monkey.ExpectSavesHoldLedgerBalances();
      if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_TRUE(monkey.ControlsComeBack());
    monkey.ExpectBalanceAddsUp();
    monkey.Game().GetWorld().ApplicationQuit();
    EXPECT_EQ(monkey.Game().Fakes().Store.CommittedInt("Tickets"), game::GlobalVars::Get().Tickets)
        << "what is owed is settled and saved at the close";
  }
}

}  // namespace
