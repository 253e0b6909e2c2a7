// The message box: buttons and texts, the two fades, one answer per dialog, several dialogs at
// once, callbacks that open or destroy things, dialogs that die unanswered, and the modal panel.
#include "screens/message_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/headless.h"
#include "engine/widgets.h"
#include "scenes/message_box_template.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using Answers = std::vector<std::string>;

// The holder sits here and each dialog at its local zero. Two dialogs open at once therefore put
// their buttons at the same points, and drawing order decides which one takes a tap.
constexpr Vec2 kScreenCentre{320.0f, 180.0f};
constexpr int kFadeFrames = 30;  // half a second of 1/60 s frames

class MessageBoxTest : public testing::Test {
 protected:
  // The globals are bound to the fake store and clock before a test opens a dialog or sets a
  // volume. The title scene gets an empty builder so that LoadScene has somewhere to go. Creation
  // order matters: the scenery comes first, so whatever hangs under the holder is drawn above it.
  MessageBoxTest() {
    GlobalVars::BeginProcess(headless_.Fakes().Store, headless_.Fakes().Clock);
    world().RegisterScene(std::string(kTitleSceneName), [](engine::World&) {});
    scenery_ = &world().CreateObject("Scenery");  // drawn beneath the dialogs
    holder_ = &world().CreateObject("Holder");
    holder_->SetLocalPosition(kScreenCentre);
  }

  // Makes a dialog the way every caller does. Its answers are noted as "<tag>:<answer>".
  Ref<MessageBox> OpenDialog(std::string tag, std::string_view ok = "Collect",
                             std::string_view cancel = "Skip",
                             std::function<void()> then = nullptr) {
    GameObject& object = world().Instantiate(MessageBoxTemplate(), holder_, kScreenCentre, 0.0f);
    object.SetLocalPosition({0.0f, 0.0f});
    MessageBox& box = *object.GetComponent<MessageBox>();
    // The callback holds its own copies of tag and then, because it runs long after this call has
    // returned. It notes the answer before running then, so a dialog's own entry precedes anything
    // the follow-up adds.
    box.Open(
        "Get a Reward", "Watch a short ad and get up to 25,000!",
        [this, tag, then](int32_t answer) {
          answers_.push_back(tag + ":" + std::to_string(answer));
          if (then) then();
        },
        ok, cancel);
    // The result is a Ref, which tests false once the dialog is destroyed; the tests rely on that
    // to see when a dialog has gone.
    return box;
  }

  // A queued tap is handled by the next frame, so every Tap costs one frame, and the frame counts
  // in the tests include it.
  void Tap(Vec2 at) {
    world().Input().QueueTap(at);
    headless_.RunFrames(1);
  }
  // The position comes from the live button, so it must be read before the dialog is destroyed if
  // a later tap is to land there.
  static Vec2 OKAt(const Ref<MessageBox>& box) { return box->OKButton->WorldPosition(); }
  static Vec2 CancelAt(const Ref<MessageBox>& box) { return box->CancelButton->WorldPosition(); }
  static float Alpha(const Ref<MessageBox>& box) {
    return box->GetComponent<engine::PanelFader>()->Alpha;
  }
  static bool Responds(const Ref<GameObject>& button) {
    return button->GetComponent<engine::Button>()->Interactable;
  }

  engine::World& world() { return headless_.GetWorld(); }
  engine::RecordingAudioDevice& audio() { return headless_.Fakes().Audio; }

  engine::HeadlessWorld headless_;
  GameObject* scenery_ = nullptr;
  // Not owning: after the holder is destroyed or the scene is left, a test must create a new one
  // before it calls OpenDialog again.
  GameObject* holder_ = nullptr;
  Answers answers_;
};

TEST_F(MessageBoxTest, EmptyCancelTextShowsOnlyTheOKButton) {
  Ref<MessageBox> box = OpenDialog("Bonus", "Collect", "");
  const Vec2 cancel_at = CancelAt(box);

  EXPECT_EQ(box->Title->Text, "Get a Reward");
  EXPECT_EQ(box->Message->Text, "Watch a short ad and get up to 25,000!");
  EXPECT_EQ(box->OKButton->GetComponentInChildren<engine::TextLabel>()->Text, "Collect");
  EXPECT_TRUE(box->OKButton->ActiveInHierarchy());
  EXPECT_FALSE(box->CancelButton->ActiveInHierarchy());

  Tap(cancel_at);  // the hidden button takes nothing; the panel swallows the tap
  EXPECT_TRUE(answers_.empty());
  Tap(OKAt(box));
  EXPECT_EQ(answers_, (Answers{"Bonus:1"}));
}

TEST_F(MessageBoxTest, PressDuringFadeInAnswersAtOnceAndFadesOutFromFullOpacity) {
  float alpha_at_answer = -1.0f;
  Ref<MessageBox> box;
  // The callback captures box by reference: it is still empty here, but assigned by the time a tap
  // can run the callback.
  box = OpenDialog("Offer", "Collect", "Skip", [&] { alpha_at_answer = Alpha(box); });
  EXPECT_EQ(Alpha(box), 0.0f);
  headless_.RunFrames(kFadeFrames / 2);
  EXPECT_NEAR(Alpha(box), 0.5f, 1e-4f);

  Tap(OKAt(box));
  EXPECT_EQ(answers_, (Answers{"Offer:1"}));
  // The opacity jumps from about a half to full before the callback runs, not after it.
  EXPECT_EQ(alpha_at_answer, 1.0f);

  // The fade-in is over for good: the opacity only falls from here.
  float previous = alpha_at_answer;
  // The tap's own frame was the first of the fade-out's 30, so the opacity is already below 1 on
  // entry. The 29 frames run here complete it: the dialog must still exist at the start of the
  // last round and be gone after it.
  for (int frame = 1; frame < kFadeFrames; ++frame) {
    ASSERT_TRUE(box) << "gone early, frame " << frame;
    EXPECT_LT(Alpha(box), previous) << "frame " << frame;
    previous = Alpha(box);
    headless_.RunFrames(1);
  }
  EXPECT_FALSE(box);
  EXPECT_EQ(world().GetTweens().RunningCount(), 0u);
}

TEST_F(MessageBoxTest, AnswersOnceWhateverIsPressedAfterwards) {
  struct Case {
    const char* first;
    std::string expected;
  };
  for (const Case& c : {Case{"OK", "Box:1"}, Case{"Cancel", "Box:0"}}) {
    SCOPED_TRACE(c.first);
    answers_.clear();
    const int clicks_before = audio().PlayCount("button_click");
    Ref<MessageBox> box = OpenDialog("Box");
    headless_.RunFrames(kFadeFrames + 5);  // fully shown
    const Vec2 ok_at = OKAt(box);
    const Vec2 cancel_at = CancelAt(box);

    Tap(std::string_view(c.first) == "OK" ? ok_at : cancel_at);
    Tap(ok_at);
    Tap(cancel_at);
    // Direct calls bypass the disabled buttons, so these three show that the dialog itself refuses
    // a second answer.
    box->CLICK_OK();
    box->CLICK_Cancel();
    box->End(1);
    // One frame for each of the three taps; the direct calls run none. That leaves 27 of the
    // fade-out's 30.
    const int frames_since_answer = 3;

    EXPECT_EQ(answers_, (Answers{c.expected}));
    EXPECT_EQ(audio().PlayCount("button_click") - clicks_before, 1);
    EXPECT_FALSE(Responds(box->OKButton));
    EXPECT_FALSE(Responds(box->CancelButton));
    // Nor did anything restart the fade-out: it ends half a second after the first press.
    headless_.RunFrames(kFadeFrames - frames_since_answer);
    EXPECT_FALSE(box);
  }
}

TEST_F(MessageBoxTest, TwoOpenDialogsFadeAndAnswerIndependently) {
  Ref<MessageBox> first = OpenDialog("A");
  headless_.RunFrames(10);
  Ref<MessageBox> second = OpenDialog("B");  // drawn over the first
  headless_.RunFrames(10);
  EXPECT_NEAR(Alpha(first), 20.0f / kFadeFrames, 1e-4f);
  EXPECT_NEAR(Alpha(second), 10.0f / kFadeFrames, 1e-4f);

  // Both Cancel buttons lie at this point, and the dialog drawn on top takes the tap.
  Tap(CancelAt(second));
  headless_.RunFrames(kFadeFrames);
  EXPECT_FALSE(second);
  ASSERT_TRUE(first);
  // The first dialog's fade-in ran on to its end while the second was answered and removed.
  EXPECT_EQ(Alpha(first), 1.0f);
  EXPECT_TRUE(Responds(first->OKButton));

  Tap(OKAt(first));
  headless_.RunFrames(kFadeFrames);
  EXPECT_FALSE(first);
  EXPECT_EQ(answers_, (Answers{"B:0", "A:1"}));
}

TEST_F(MessageBoxTest, CallbackMayOpenTheNextDialogWhileItsOwnFadesOut) {
  Ref<MessageBox> next;
  Ref<MessageBox> first = OpenDialog("A", "Collect", "", [&] { next = OpenDialog("B"); });
  headless_.RunFrames(kFadeFrames);
  // The callback runs inside this frame, so the next dialog exists as soon as Tap returns.
  Tap(OKAt(first));
  ASSERT_TRUE(next);
  headless_.RunFrames(10);
  EXPECT_TRUE(first) << "both are on screen for a moment";

  Tap(OKAt(next));  // both fade out at the same time now
  // The first dialog has spent 12 frames fading out: its own tap, the 10 after it and the second
  // tap. These 18 bring it to 30, while the next one stands at 19 and needs the 11 below.
  headless_.RunFrames(kFadeFrames - 12);
  EXPECT_FALSE(first);
  ASSERT_TRUE(next);
  headless_.RunFrames(11);
  EXPECT_FALSE(next);
  EXPECT_EQ(answers_, (Answers{"A:1", "B:1"}));
}

TEST_F(MessageBoxTest, CallbackMayDestroyItsDialogOrLeaveTheScene) {
  // The callback's captures outlive the short-string buffer, so a callback destroyed while it
  // runs shows up under the sanitizers.
  const std::string note(40, '!');
  Ref<MessageBox> box;

  // Inside a frame, through the real tap: the dialog goes at once, its fade with it.
  box = OpenDialog("Tapped", "Collect", "", [&, note] {
    // The dialog is a child of the holder, so it is destroyed while its own callback is still
    // running. The line after this one still uses the captured note, which must have survived.
    world().Destroy(*holder_);
    answers_.push_back(note);
  });
  // Read now, since the dialog can't be asked for its key once it is gone.
  const std::string fade_key = box->FadeKey();
  headless_.RunFrames(kFadeFrames);
  Tap(OKAt(box));
  EXPECT_FALSE(box);
  EXPECT_FALSE(world().GetTweens().IsRunning(fade_key));
  EXPECT_EQ(answers_, (Answers{"Tapped:1", note}));

  // Outside a frame a scene load frees everything before the callback returns.
  answers_.clear();
  // The old holder went with the first dialog. This one needs no position, because the button is
  // pressed by a direct call and not by a tap.
  holder_ = &world().CreateObject("Holder");
  box = OpenDialog("Direct", "Collect", "", [&, note] {
    world().LoadScene(kTitleSceneName);
    answers_.push_back(note);
  });
  box->CLICK_OK();
  EXPECT_FALSE(box);
  // Longer than a fade would take, so a leftover step or a second answer would have shown itself
  // by now.
  headless_.RunFrames(kFadeFrames);
  EXPECT_EQ(answers_, (Answers{"Direct:1", note}));
}

TEST_F(MessageBoxTest, DialogDestroyedBeforeAnAnswerNeverAnswers) {
  struct Case {
    const char* how;
    std::function<void()> end;
  };
  // The lambdas read holder_ when they run, so the second case destroys the holder made in its own
  // round.
  const Case cases[] = {
      {"its scene is left", [&] { world().LoadScene(kTitleSceneName); }},
      {"its holder is destroyed", [&] { world().Destroy(*holder_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    holder_ = &world().CreateObject("Holder");
    holder_->SetLocalPosition(kScreenCentre);
    Ref<MessageBox> box = OpenDialog("Dropped");
    const Vec2 ok_at = OKAt(box);
    headless_.RunFrames(10);  // mid fade-in
    c.end();
    // A tap where the OK button used to be must find nothing to press.
    Tap(ok_at);
    headless_.RunFrames(kFadeFrames);
    EXPECT_FALSE(box);
    EXPECT_EQ(world().GetTweens().RunningCount(), 0u);
    EXPECT_TRUE(answers_.empty());
  }
}

TEST_F(MessageBoxTest, ClickFollowsTheSoundEffectsSwitch) {
  struct Case {
    float sound_volume;
    int frames_before_tap;  // 0: the tap comes before the dialog's first frame
  };
  for (const Case& c : {Case{1.0f, kFadeFrames}, Case{0.0f, kFadeFrames}, Case{1.0f, 0}}) {
    SCOPED_TRACE(testing::Message() << c.sound_volume << " after " << c.frames_before_tap);
    const int clicks_before = audio().PlayCount("button_click");
    // Set before the dialog opens, so the click has to pick up this case's volume.
    GlobalVars::Get().SoundVolume = c.sound_volume;
    Ref<MessageBox> box = OpenDialog("Sound");
    headless_.RunFrames(c.frames_before_tap);
    Tap(OKAt(box));
    // With the volume at 0 the click is still played, just silently, so the count rises by one in
    // every case.
    ASSERT_EQ(audio().PlayCount("button_click") - clicks_before, 1);
    EXPECT_EQ(audio().Last()->Clip, "button_click");
    EXPECT_EQ(audio().Last()->Volume, c.sound_volume);
    EXPECT_FALSE(audio().Last()->Loop);
    // With the tap's frame this makes 31, enough for the dialog to be gone before the next case
    // opens its own.
    headless_.RunFrames(kFadeFrames);
  }
}

TEST_F(MessageBoxTest, PanelKeepsTouchesFromWhatLiesBeneathUntilItIsGone) {
  int spins = 0;
  const Vec2 corner{20.0f, 20.0f};  // far outside the panel
  // One button lies under the panel and one well outside it. Both belong to the scenery, beneath
  // the dialog.
  for (Vec2 at : {kScreenCentre, corner}) {
    GameObject& spin = world().CreateObject("Spin", scenery_);
    spin.SetLocalPosition(at);
    auto& button = spin.AddComponent<engine::Button>();
    button.Size = {60, 60};
    button.OnClick = [&] { ++spins; };
  }
  Ref<MessageBox> box = OpenDialog("Modal");
  headless_.RunFrames(kFadeFrames);
  Tap(kScreenCentre);
  Tap(corner);
  // Even the corner tap is swallowed, so the dialog blocks more than the area its panel covers.
  EXPECT_EQ(spins, 0);

  Tap(OKAt(box));
  headless_.RunFrames(kFadeFrames);
  Tap(kScreenCentre);
  Tap(corner);
  // One press from each button: the same two taps get through once the fade-out has removed the
  // dialog.
  EXPECT_EQ(spins, 2);
}

}  // namespace
}  // namespace game
