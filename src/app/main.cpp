// The game's program. Until the game's scenes exist it runs a short headless smoke run of the
// engine: a small scene of objects, a fading panel and a counted label, two seconds of frames.
#include <cstdio>
#include <cstring>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/memory_store.h"
#include "engine/random.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace {

void BuildSmokeScene(engine::World& world) {
  engine::GameObject& panel = world.CreateObject("Panel");
  auto& fader = panel.AddComponent<engine::PanelFader>();
  engine::GameObject& label_object = world.CreateObject("Counter", &panel);
  auto& label = label_object.AddComponent<engine::TextLabel>();
  engine::Ref<engine::PanelFader> fader_ref = &fader;
  engine::Ref<engine::TextLabel> label_ref = &label;
  world.GetTweens().Start({.Key = "FadeIn",
                           .From = 0.0f,
                           .To = 1.0f,
                           .Seconds = 1.0f,
                           .Easing = engine::Ease::QuadOut,
                           .OnProgress = [fader_ref](float v) {
                             if (auto* f = fader_ref.get()) f->Alpha = v;
                           }});
  world.GetTweens().Start({.Key = "Count",
                           .From = 0.0f,
                           .To = 50000.0f,
                           .Seconds = 2.0f,
                           .OnProgress = [label_ref](float v) {
                             if (auto* l = label_ref.get()) {
                               engine::FormatTo(l->Text, "{0:N0}", {static_cast<int64_t>(v)});
                             }
                           }});
}

}  // namespace

int main(int, char**) {
  engine::StderrLog log;
  engine::SystemWallClock clock;
  engine::SeededRandom random(1);
  engine::MemoryStore store;
  engine::SilentAudioDevice audio;
  engine::World world(
      {.Clock = &clock, .Random = &random, .Store = &store, .Audio = &audio, .Log = &log});
  world.RegisterScene("Smoke", BuildSmokeScene);
  world.LoadScene("Smoke");
  for (int frame = 0; frame < 120; ++frame) world.Frame(1.0 / 60.0);
  const auto* counter = world.Find("Counter")->GetComponent<engine::TextLabel>();
  std::printf(
      "Boothill Bonanza %s: the game's scenes come next; ran a headless engine smoke run "
      "of %llu frames (counter shows %s).\n",
      BOOTHILL_VERSION, static_cast<unsigned long long>(world.FrameCount()), counter->Text.c_str());
  return counter->Text == "50,000" ? 0 : 1;
}
