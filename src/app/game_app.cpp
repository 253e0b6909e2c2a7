#include "app/game_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/auto_play.h"
#include "app/closing_signals.h"
#include "app/commit_gate.h"
#include "app/frame_bench.h"
#include "app/game_wall_clock.h"
#include "app/keyboard.h"
#include "app/ledger_file.h"
#include "app/program_log.h"
#include "app/save_lock.h"
#include "app/scratch_folder.h"
#include "app/script.h"
#include "app/sdl_session.h"
#include "engine/random.h"
#include "engine/world.h"
#include "scenes/scenes.h"
#include "sdl/host_platform.h"
#include "sdl/mixer_audio.h"
#include "sdl/picture_cache.h"
#include "sdl/pointer_events.h"
#include "sdl/raster_pool.h"
#include "sdl/scene_renderer.h"
#include "sdl/text_cache.h"
#include "sdl/user_folders.h"
#include "sdl/window.h"
#include "services/video_ad_service.h"
#include "slot/game_controller.h"
#include "sounds/sound_bank.h"
#include "sqlite/sqlite_store.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "web/indexed_db_store.h"
#include "web/page.h"
#include "web/page_platform.h"
#endif

namespace app {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kLongestLiveFrame = 0.25;  // after a stall, game time does not leap ahead
constexpr int kDemoSpins = 12;
constexpr int kDemoMaxFrames = 60 * 60 * 5;
constexpr std::chrono::milliseconds kLongestArtWriteWait{40};

std::string AssetFolder() {
  std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  return (base ? std::string(base.get()) : std::string("./")) + "assets/";
}

uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device() ^
         static_cast<uint64_t>(SteadyClock::now().time_since_epoch().count());
}

// SDL falls back to its offscreen driver by itself when there is no display; a window there
// would be one nobody sees.
bool NoDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  return name == "offscreen" || name == "dummy";
}

sdl::WindowSettings WindowSettingsFor(const Options& options) {
  return {.Title = "Boothill Bonanza",
          .Width = options.Width,
          .Height = options.Height,
          .Fullscreen = options.Fullscreen,
          // Offscreen, a GPU renderer would be Mesa's software GL on every core; SDL's own is
          // faster there and draws the same everywhere.
          .Software = options.Software || NoDisplay(),
          // Offscreen there is no screen to fit: scripts get the size asked.
          .FitDisplay = !NoDisplay()};
}

// The saved game and what guards it, declared in the order the save is opened. They close in
// reverse, and that order matters: the store (through its gate, which asks the lock before every
// commit) closes before the lock that keeps other copies of the game off it, the ledger outlives
// the store's last save, and the run's own scratch folder is removed only once the store has
// closed.
struct SavedGame {
  std::string folder;
  ScratchFolder scratch;               // for the runs that play by themselves
  std::unique_ptr<LedgerFile> ledger;  // the world, declared later, notes into it to the end
  SaveLock lock;                       // held for the whole run: the process ends holding it
  std::unique_ptr<sqlite::SqliteStore> store;
  std::unique_ptr<CommitGate> gate;
#ifdef __EMSCRIPTEN__
  std::unique_ptr<web::IndexedDbStore> page_store;  // the gate's commits, then IndexedDB's
#endif
  // What the game writes through.
  engine::KeyValueStore* Written() const {
#ifdef __EMSCRIPTEN__
    return page_store.get();
#else
    return gate.get();
#endif
  }
};

// The world's services beside the store, declared in the order they are made. None of them uses
// another, so their order among themselves does not matter; the world, declared after them all,
// borrows every one.
struct GameServices {
  std::unique_ptr<GameWallClock> clock;
  std::unique_ptr<engine::SeededRandom> random;
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<game::VideoAdService> ads;
  std::unique_ptr<engine::AudioDevice> audio;  // SDL_mixer's, or silence
  sdl::MixerAudioDevice* mixer = nullptr;      // the audio, when it is SDL_mixer's
};

// What the frame is drawn with and the clicks are read through. The window is declared before
// the caches, so their textures are freed before its renderer; the scene renderer, which draws
// from the caches, after them.
struct Screen {
  Screen(engine::DebugLog& log, sdl::RasterPool::ClosingCheck closing)
      : pictures(log, std::move(closing)), texts(log) {}

  std::unique_ptr<sdl::Window> window;
  sdl::PictureCache pictures;
  sdl::TextCache texts;
  std::unique_ptr<sdl::SceneRenderer> renderer;
  // The frame on screen was drawn with this mapping, so a click is mapped through it too.
  sdl::ScreenMapping mapping;
  sdl::PointerTranslator pointer;
  std::string warmed_scene;  // the scene whose art the renderer has warmed
};

// The game and what plays it. The world is declared first: the script's runner and the demo's
// auto-play drive it, and go before it.
struct Play {
  std::unique_ptr<engine::World> world;
  std::optional<ScriptRunner> script;
  std::optional<AutoPlay> auto_play;
};

// Where the run stands, from frame to frame.
struct RunState {
  bool running = true;
  bool close_asked = false;
  int exit_code = 0;
  int64_t frames_run = 0;
  int shots_taken = 0;
  SteadyClock::time_point last_frame{};
};

class GameApp {
 public:
  // The art's workers stop being waited for once the game is asked to close (raster_pool.h).
  explicit GameApp(Options options)
      : options_(std::move(options)), screen_(log_, [this] { return CloseAsked(); }) {
    log_.SetVerbose(options_.Verbose);
  }
  // The run, to its exit code, with everything that must outlive it done: the saves made, the
  // world gone (its own last saves made), the store closed, the ledger written, a run's own
  // temporary save removed. What is left (the window, the renderer, the art and its workers,
  // the sound and its thread, SDL) only the system has to take back.
  int Run();

 private:
  // The start-up, in the order game_app.h gives: 0 when the run can play, otherwise its exit
  // code. Each step says what went wrong itself and answers false.
  int Prepare();
  bool ReadScript();
  bool StartVideo();
  // Falls back to the no-display demo on the offscreen driver.
  bool StartDemoOffscreen(bool sdl_started);
  bool StartImagesAndFonts();
  bool FindAssets();
  bool OpenSave();
  bool ChooseDataFolder();
  bool OpenLedger();
  bool TakeSaveLock();
  bool OpenStore();
  std::string SavePath() const;
  void MakeServices();
  std::unique_ptr<engine::AudioDevice> StartSound();
  bool OpenWindow();
  void MakeWorld();
  void SetPlayGoing();

  int Loop();
  // --bench-frames: the run's figures, on standard output.
  void ReportBench();
#ifdef __EMSCRIPTEN__
  // The browser's frame: one Step, unless a commit is still being written to IndexedDB.
  static void BrowserFrame(void* app);
  // The page hidden (another tab, the phone locked) pauses; the page closing closes.
  static EM_BOOL PageVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* app);
  static const char* PageUnloading(int, const void*, void* app);
  void WatchPage();
  void EndInBrowser();
  bool first_frame_told_ = false;
  bool clips_to_make_ = true;
  bool page_told_ = false;  // why the game cannot start, in the page's own words
#endif
  // Says how the run went, on standard output; the exit code, which a failed save makes 1.
  int SayHowItWent();
  // One pass of the loop; false when the run is over (run_.exit_code says how).
  bool Step();
  bool HandleEvents();
  void HandleEvent(const SDL_Event& event);
  bool BeforeFrame();
  void PlayDemo();
  void UpdateMapping();
  // Draws and presents the frame when it changed (or always, when forced).
  void DrawAndPresent(bool force);
  // Whether the player or the system has asked the game to close, seen in the events as they
  // come without taking them: the loop answers them once the frame in hand is done. Asked while
  // a frame waits for its art, so the close does not wait for art nobody will see.
  bool CloseAsked();
  void CloseSaves();
  void PaceLiveFrame(SteadyClock::time_point frame_start);
  bool TakeScreenshot(const std::string& path, std::string& error);
  bool SetNextStops(const std::array<int, 3>& stops, std::string& error);
  void Finish(int exit_code);
  // Ends a run that went wrong: the saved state stays as it was last committed.
  void Abort(int exit_code);
  // The demo and the frame benchmark play by themselves.
  bool PlaysItself() const {
    return options_.Demo || options_.BenchFrames.has_value();
  }
  // The run starts on the slot machine: the runs that play by themselves do unless --scene
  // names another scene.
  bool StartsOnTheMachine() const;

  // First, so that a closing signal during start-up is kept for the loop, and one during the
  // teardown does not cut it short.
  ClosingSignalWatch closing_signals_;
  Options options_;
  std::optional<Script> script_source_;  // read first; its runner takes it with the world
  // Before every part that writes to it: the store, the platform, the sound and the caches.
  ProgramLog log_;
  // Before every part that holds something of SDL's.
  SdlSession sdl_;
  // The parts of the run, each declared before those that use it, so it outlives them: the
  // world (play_) borrows the save's gate and every service, and draws on none of the screen.
  SavedGame save_;
  GameServices services_;
  Screen screen_;
  Play play_;
  RunState run_;
  // Only for --bench-frames: the loop feeds it, and it prints the run's figures at the end.
  std::optional<FrameBench> bench_;
};

int GameApp::Run() {
  int exit_code = Prepare();
#ifdef __EMSCRIPTEN__
  if (exit_code == 0) {
    WatchPage();
    if (options_.BenchFrames) bench_.emplace(*options_.BenchFrames);
    run_.last_frame = SteadyClock::now();
    // The browser calls each frame from here on; main() returns and the page lives on.
    emscripten_set_main_loop_arg(&GameApp::BrowserFrame, this, 0, false);
    return 0;
  }
  if (!page_told_) web::GameEvent("message", "The game could not start: its console says why.");
#endif
  if (exit_code == 0) exit_code = Loop();
  CloseSaves();
  // The rasters drawn afresh this run are kept for the next start, if that is quick; what is
  // left unwritten is only drawn again then.
  screen_.pictures.FinishWrites(kLongestArtWriteWait);
  return exit_code;
}

// In this order: the world's teardown saves through the store (a controller finishing its
// counts), the ledger notes to the last save, and a run's own data folder goes once the store
// has closed. The save lock stays held until the process ends.
void GameApp::CloseSaves() {
  play_.script.reset();
  play_.auto_play.reset();
  play_.world.reset();
  save_.gate.reset();
  save_.store.reset();
  save_.ledger.reset();
  save_.scratch.Remove();
}

int GameApp::Prepare() {
  if (!ReadScript()) return 2;
  if (!StartVideo() || !FindAssets() || !OpenSave()) return 1;
  MakeServices();
  if (!OpenWindow()) return 1;
  MakeWorld();
  return 0;
}

bool GameApp::ReadScript() {
  if (options_.ScriptPath.empty()) return true;
  ScriptParse parsed = LoadScript(options_.ScriptPath);
  if (!parsed.Parsed) {
    Say(parsed.Error);
    return false;
  }
  script_source_ = std::move(*parsed.Parsed);
  return true;
}

bool GameApp::StartVideo() {
  if (!options_.VideoDriver.empty())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, options_.VideoDriver.c_str());
  SDL_SetHint(SDL_HINT_APP_NAME, "Boothill Bonanza");
  SayWhatSdlLogs();
  // Played live with no display, the game shows what it does offscreen instead of failing.
  const bool live = options_.VideoDriver.empty() && options_.ScriptPath.empty() &&
                    !options_.Frames && !options_.BenchFrames && !options_.Demo;
  // With neither X nor Wayland named there is nothing to probe, and probing prints the
  // libraries' complaints (Wayland's about XDG_RUNTIME_DIR); SDL would end up offscreen anyway.
  // SDL_VIDEODRIVER in the environment still wins over this hint.
#ifdef __EMSCRIPTEN__
  const bool no_desktop = false;  // the page's canvas is the display
#else
  const bool no_desktop =
      std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
#endif
  if (options_.VideoDriver.empty() && no_desktop) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!started || (live && NoDisplay())) {
    if (!live) {
      Say(std::string("no display could be opened: ") + SDL_GetError());
      return false;
    }
    if (!StartDemoOffscreen(started)) return false;
  }
  sdl_.video = true;
  return StartImagesAndFonts();
}

bool GameApp::StartDemoOffscreen(bool sdl_started) {
  options_.Demo = true;
  Say("no display: playing the demo offscreen, with screenshots in " + options_.ShotsDir + "/");
  if (sdl_started) SDL_Quit();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Say(std::string("the offscreen video driver failed too: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool GameApp::StartImagesAndFonts() {
  sdl_.image = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (TTF_Init() != 0) {
    Say(std::string("the font library could not start: ") + TTF_GetError());
    return false;
  }
  sdl_.ttf = true;
  return true;
}

bool GameApp::FindAssets() {
  const std::string assets = AssetFolder();
  std::string error;
  if (!screen_.texts.FindFonts(assets + "fonts", error) ||
      !screen_.pictures.LoadFolder(assets + "art", error)) {
    Say(error);
    return false;
  }
  if (options_.Demo) {
    std::error_code failure;
    std::filesystem::create_directories(options_.ShotsDir, failure);
    if (failure) {
      Say("the screenshot folder " + options_.ShotsDir +
          " could not be made: " + failure.message());
      return false;
    }
  }
  return true;
}

// The data folder, the ledger, the lock on the save, the store and the gate the game writes
// through, in that order: nothing touches the saved state before every check has passed.
bool GameApp::OpenSave() {
  return ChooseDataFolder() && OpenLedger() && TakeSaveLock() && OpenStore();
}

// The runs that play by themselves do so on a save of their own.
bool GameApp::ChooseDataFolder() {
  std::string& folder = save_.folder;
  if (!options_.DataDir.empty()) {
    folder = options_.DataDir;
  } else if (PlaysItself()) {
    std::string error;
    folder = save_.scratch.Make(error);
    if (folder.empty()) {
      Say(error);
      return false;
    }
    if (options_.Demo) {
      Say("the demo plays on a fresh saved game in " + folder +
          ", removed at the end; yours is not touched");
    }
  } else {
    folder = sdl::PreferencesFolder();
  }
  if (folder.empty()) {
    Say("no folder for the saved state: give one with --data-dir");
    return false;
  }
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    Say("the data folder " + folder + " could not be made: " + failure.message());
    return false;
  }
  return true;
}

bool GameApp::OpenLedger() {
  if (options_.LedgerPath.empty()) return true;
  std::string error;
  save_.ledger = LedgerFile::Open(options_.LedgerPath, error);
  if (!save_.ledger) {
    Say(error);
    return false;
  }
  return true;
}

bool GameApp::TakeSaveLock() {
  std::string error;
#ifdef __EMSCRIPTEN__
  // The page took the save's lock before the game started; a file lock means nothing here.
  if (!web::HoldsSaveLock()) {
    error = "another tab already plays on the saved game " + SavePath();
    Say(error);
    web::GameEvent("message", "Boothill Bonanza is already open in another tab.");
    page_told_ = true;
    return false;
  }
#endif
  if (save_.lock.Take(SavePath(), error)) return true;
  Say(error);
  return false;
}

// A save that cannot be opened (locked by something else, unreadable, not the game's) is not
// played on in memory: nothing of such a game could ever be kept.
bool GameApp::OpenStore() {
  const std::string path = SavePath();
  save_.store = std::make_unique<sqlite::SqliteStore>(path, log_,
                                                      sqlite::SqliteStore::Unopened::LeaveToCaller);
  if (!save_.store->IsOpen()) {
    Say("the saved game " + path + " cannot be opened (" + save_.store->OpenError() +
        "); nothing was played");
    return false;
  }
  std::string error;
  if (!save_.store->MovedAsideTo().empty() && !save_.lock.Follow(error)) {
    Say(error);
    return false;
  }
  save_.gate = std::make_unique<CommitGate>(*save_.store, save_.lock);
#ifdef __EMSCRIPTEN__
  save_.page_store = std::make_unique<web::IndexedDbStore>(*save_.gate, log_);
  if (const std::string problem = web::StorageProblem(); !problem.empty()) {
    Say("progress cannot be saved: " + problem);
  }
#endif
  return true;
}

std::string GameApp::SavePath() const {
  return (std::filesystem::path(save_.folder) / kSaveFileName).string();
}

void GameApp::MakeServices() {
  services_.clock = std::make_unique<GameWallClock>(options_.Clock);
  services_.random = std::make_unique<engine::SeededRandom>(options_.Seed.value_or(FreshSeed()));
#ifdef __EMSCRIPTEN__
  services_.platform = std::make_unique<web::PagePlatform>(BOOTHILL_VERSION, log_);
#else
  services_.platform = std::make_unique<sdl::HostPlatform>(BOOTHILL_VERSION, log_);
#endif
  services_.ads = std::make_unique<game::VideoAdService>(options_.Ads);
  services_.audio = StartSound();
}

// SDL_mixer's device, or silence, said why; its clips are made on a thread of its own, so
// nothing after waits for them.
std::unique_ptr<engine::AudioDevice> GameApp::StartSound() {
  if (options_.Mute) {
    Say("muted: the game plays silent");
  } else if (sdl::NoSoundDeviceHere()) {
    Say("no audio device: the game plays silent");
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Say(std::string("no audio device (") + SDL_GetError() + "): the game plays silent");
  } else {
    std::string error;
    if (auto mixer = sdl::MixerAudioDevice::Open(sounds::Bank(), log_, error)) {
      services_.mixer = mixer.get();
      return mixer;
    }
    Say("no audio device (" + error + "): the game plays silent");
  }
  return std::make_unique<engine::SilentAudioDevice>();
}

// The window, and the art and text caches and the scene renderer on its renderer.
bool GameApp::OpenWindow() {
  std::string error;
  screen_.window = sdl::Window::Open(WindowSettingsFor(options_), error);
  if (!screen_.window) {
    Say(error);
    return false;
  }
  SDL_Renderer& renderer = screen_.window->Renderer();
  screen_.pictures.SetRenderer(&renderer);
#ifndef __EMSCRIPTEN__
  // In the browser the rasters would only be kept in memory, beside their textures.
  screen_.pictures.SetCacheFolder(sdl::RasterCacheFolder());
#endif
  // Live, a panel's art made again is drawn a frame late rather than stalling the frame; runs
  // of fixed steps wait for it, so they draw the same frames every time.
  screen_.pictures.SetWaitForParked(options_.FixedSteps());
  screen_.texts.SetRenderer(&renderer);
  screen_.renderer =
      std::make_unique<sdl::SceneRenderer>(renderer, screen_.pictures, screen_.texts);
  screen_.renderer->SetRetainedTarget(screen_.window->Software());
  return true;
}

// The world on the services, the video service attached, the saved state bound, the scenes
// registered and the first one opened (the splash, then the scene --scene names); then what
// plays it.
void GameApp::MakeWorld() {
  play_.world = std::make_unique<engine::World>(engine::Services{
      services_.clock.get(), services_.random.get(), save_.Written(), services_.audio.get(),
      services_.ads.get(), &log_, services_.platform.get()});
  engine::World& world = *play_.world;
  services_.ads->Attach(world);
  if (save_.ledger) save_.ledger->Attach(world);
  game::GlobalVars::BeginProcess(*save_.Written(), *services_.clock, save_.ledger.get());
  game::RegisterScenes(world);
  game::OpenFirstScene(world, StartsOnTheMachine() ? game::kGameSceneName : options_.Scene);
  SetPlayGoing();
}

// The script's runner, or the auto-play of the runs that play by themselves.
void GameApp::SetPlayGoing() {
  if (script_source_) {
    play_.script.emplace(
        std::move(*script_source_),
        [this](const std::string& path, std::string& why) { return TakeScreenshot(path, why); },
        [this](const std::array<int, 3>& stops, std::string& why) {
          return SetNextStops(stops, why);
        });
  }
  if (PlaysItself()) play_.auto_play.emplace();
}

int GameApp::Loop() {
  if (options_.BenchFrames) bench_.emplace(*options_.BenchFrames);
  run_.last_frame = SteadyClock::now();
  while (Step()) {
  }
  ReportBench();
  return SayHowItWent();
}

void GameApp::ReportBench() {
  if (!bench_) return;
  const sdl::PixelSize drawn = screen_.mapping.Drawable();
  bench_->Report(screen_.window->RendererName(), drawn.Width, drawn.Height,
                 play_.auto_play ? play_.auto_play->LandedSpins() : 0);
}

int GameApp::SayHowItWent() {
  const game::GlobalVars& vars = game::GlobalVars::Get();
  // A run whose last save failed ends saying so, whatever kind of run it was: the balance the
  // player sees is not on the disk.
  if (run_.exit_code == 0 && vars.LastSaveFailed()) {
    std::printf("Boothill Bonanza: balance %d tickets, NOT saved (%s)\n", vars.Tickets,
                vars.LastSaveError().c_str());
    return 1;
  }
  if ((play_.script || options_.Frames) && run_.exit_code == 0) {
    std::printf("Boothill Bonanza: balance %d tickets\n", vars.Tickets);
  }
  if (options_.Demo && run_.exit_code == 0) {
    std::printf("Boothill Bonanza demo: %d spins, %d screenshots in %s/, balance %d tickets.\n",
                play_.auto_play ? play_.auto_play->LandedSpins() : 0, run_.shots_taken,
                options_.ShotsDir.c_str(), vars.Tickets);
  }
  return run_.exit_code;
}

bool GameApp::Step() {
  const SteadyClock::time_point frame_start = SteadyClock::now();
  if (bench_) bench_->FrameBegins();
  if (!HandleEvents() || !BeforeFrame()) return false;

  double seconds = kFrameSeconds;
  if (!options_.FixedSteps()) {
    seconds = std::min(std::chrono::duration<double>(frame_start - run_.last_frame).count(),
                       kLongestLiveFrame);
  }
  run_.last_frame = frame_start;
  services_.clock->Advance(seconds);
  play_.world->Frame(seconds);
  ++run_.frames_run;

  UpdateMapping();
  DrawAndPresent(/*force=*/bench_.has_value());
  // On the machine only the frames of play count (the first half second loads the scene);
  // started on another scene (--scene), every frame counts from its first.
  if (bench_ && (play_.auto_play->Started() || !StartsOnTheMachine())) {
    bench_->CountFrame(screen_.renderer->PaintedPixels(), screen_.renderer->RepaintedPixels());
  }

  if (options_.Frames && run_.frames_run >= *options_.Frames) Finish(0);
  if (bench_ && bench_->Done()) Finish(0);
  if (!run_.running) return false;
#ifndef __EMSCRIPTEN__
  // The browser paces its own frames.
  if (!options_.FixedSteps()) PaceLiveFrame(frame_start);
#endif
  return true;
}

bool GameApp::HandleEvents() {
  // SDL's quit event comes for SIGTERM and SIGINT; SIGHUP and SIGQUIT come this way, and close
  // the same.
  if (closing_signals_.CloseAsked()) Finish(0);
  SDL_Event event;
  while (run_.running && SDL_PollEvent(&event)) HandleEvent(event);
  return run_.running;
}

void GameApp::HandleEvent(const SDL_Event& event) {
  engine::World& world = *play_.world;
  switch (event.type) {
    case SDL_QUIT:
      Finish(0);
      return;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) {
        Finish(0);
      } else if (const std::optional<GameKey> key = GameKeyOf(event.key)) {
        if (PressKey(world, *key) == KeyOutcome::Quit) Finish(0);
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      world.ApplicationPause();
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) world.ApplicationPause();
      screen_.renderer->Invalidate();
      return;
    default:
      break;
  }
  // Through the mapping the frame on screen was drawn with, so a click lands on what it shows.
  if (auto pointer = screen_.pointer.Translate(event, screen_.mapping)) {
    world.Input().Queue(*pointer);
  }
}

bool GameApp::BeforeFrame() {
  if (play_.script) {
    ScriptRunner& script = *play_.script;
    const ScriptRunner::Status status = script.BeforeFrame(*play_.world, kFrameSeconds);
    if (status == ScriptRunner::Status::Failed) {
      Say(script.Error());
      Abort(script.ExitCode());
    } else if (status == ScriptRunner::Status::Finished) {
      Finish(0);
    }
  }
  if (play_.auto_play) {
    play_.auto_play->BeforeFrame(*play_.world);
    if (options_.Demo) PlayDemo();
  }
  return run_.running;
}

// The demo's screenshot of every spin that lands, until it has its spins (or runs out of time).
void GameApp::PlayDemo() {
  const AutoPlay& auto_play = *play_.auto_play;
  if (auto_play.JustLanded()) {
    char name[32];
    std::snprintf(name, sizeof name, "spin-%02d.png", auto_play.LandedSpins());
    std::string error;
    const std::string path = (std::filesystem::path(options_.ShotsDir) / name).string();
    if (!TakeScreenshot(path, error)) {
      Say("the screenshot " + path + ": " + error);
      Finish(1);
    } else if (auto_play.LandedSpins() >= kDemoSpins) {
      Finish(0);
    }
  }
  if (run_.frames_run > kDemoMaxFrames) {
    Say("the demo did not finish its spins in time");
    Finish(1);
  }
}

void GameApp::UpdateMapping() {
  // One reading of the window's sizes, for the frame's drawing and for the clicks on it alike.
  const sdl::WindowOutput output = screen_.window->Output();
  const sdl::ScreenMapping mapping(play_.world->View(), output.Pixels, output.Points);
  if (mapping.Scale() != screen_.mapping.Scale()) {
    screen_.pictures.DropTextures();
    screen_.texts.DropTextures();
    screen_.warmed_scene.clear();
  }
  if (!(mapping == screen_.mapping)) screen_.renderer->Invalidate();
  screen_.mapping = mapping;
  if (screen_.warmed_scene != play_.world->ActiveScene()) {
    screen_.renderer->Warm(*play_.world, screen_.mapping);
    screen_.warmed_scene = play_.world->ActiveScene();
    // Warming is the scene's loading: its time is not play, so the next frame does not leap.
    run_.last_frame = SteadyClock::now();
  }
}

void GameApp::DrawAndPresent(bool force) {
  const bool changed = screen_.renderer->Collect(*play_.world, screen_.mapping);
  if (!changed && !force) return;
  // Asked to close while it was collected, the frame may lack the art it gave up waiting for,
  // and nobody would see it: drawing a large one would only keep the close waiting.
  if (CloseAsked()) return;
  screen_.renderer->Draw();
  screen_.window->Present();
  if (bench_) bench_->Presented();
}

bool GameApp::CloseAsked() {
  if (!run_.close_asked) {
    SDL_PumpEvents();
    run_.close_asked = closing_signals_.CloseAsked() ||
                       SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
  }
  return run_.close_asked;
}

// Live play runs at most 60 frames a second and sleeps in between. With vsync the present has
// usually waited already and nothing is left; but some drivers claim vsync and return at once,
// so the clock, not the flag, decides.
void GameApp::PaceLiveFrame(SteadyClock::time_point frame_start) {
  const auto next = frame_start + std::chrono::duration_cast<SteadyClock::duration>(
                                      std::chrono::duration<double>(kFrameSeconds));
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(next - SteadyClock::now());
  // A plain sleep: waiting on the event queue instead polls every millisecond on some drivers.
  if (left.count() > 0) SDL_Delay(static_cast<Uint32>(left.count()));
}

bool GameApp::SetNextStops(const std::array<int, 3>& stops, std::string& error) {
  engine::GameObject* root = play_.world->Find("GameController");
  auto* controller = root != nullptr ? root->GetComponent<game::GameController>() : nullptr;
  if (controller == nullptr) {
    error = "there is no slot machine in the scene";
    return false;
  }
  controller->SetNextStops(stops[0], stops[1], stops[2]);
  return true;
}

bool GameApp::TakeScreenshot(const std::string& path, std::string& error) {
  UpdateMapping();
  screen_.renderer->Collect(*play_.world, screen_.mapping);
  // Asked to close while it waited for its art, the picture would lack it; the run ends next.
  if (run_.close_asked) return true;
  screen_.renderer->Draw();
  const bool written = screen_.window->Screenshot(path, error);
  screen_.renderer->Invalidate();
  if (written) ++run_.shots_taken;
  return written;
}

void GameApp::Finish(int exit_code) {
  if (!run_.running) return;
  run_.running = false;
  run_.exit_code = exit_code;
  // The application closes: whatever a spin still owes is settled by the game's rules, running
  // balance counts finish, and the state is saved, whatever ends the run.
  if (play_.world) play_.world->ApplicationQuit();
}

void GameApp::Abort(int exit_code) {
  if (save_.gate) save_.gate->Shut();
  run_.running = false;
  run_.exit_code = exit_code;
}

#ifdef __EMSCRIPTEN__
void GameApp::BrowserFrame(void* app) {
  auto& self = *static_cast<GameApp*>(app);
  // A commit still on its way to IndexedDB: the game goes on once it is there.
  if (web::Flushing()) return;
  if (!self.Step()) {
    self.EndInBrowser();
    return;
  }
  if (!self.first_frame_told_) {
    self.first_frame_told_ = true;
    web::GameEvent("first-frame");
  }
  // Without a thread for the sound, a clip is made between frames, ahead of its first play,
  // until the whole bank is made.
  if (self.clips_to_make_ &&
      (self.services_.mixer == nullptr || !self.services_.mixer->MakeAhead())) {
    self.clips_to_make_ = false;
  }
}

EM_BOOL GameApp::PageVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* app) {
  auto& self = *static_cast<GameApp*>(app);
  if (event->hidden && self.run_.running) self.play_.world->ApplicationPause();
  return EM_FALSE;
}

const char* GameApp::PageUnloading(int, const void*, void* app) {
  auto& self = *static_cast<GameApp*>(app);
  if (self.run_.running) self.EndInBrowser();
  return nullptr;  // no question to the player: what is owed is settled and saved already
}

void GameApp::WatchPage() {
  emscripten_set_visibilitychange_callback(this, EM_FALSE, &GameApp::PageVisibility);
  emscripten_set_beforeunload_callback(this, &GameApp::PageUnloading);
}

// The run's end in the page: what is owed settled and saved (Finish), the saves closed, the last
// commit on its way to IndexedDB, and the page told.
void GameApp::EndInBrowser() {
  Finish(run_.exit_code);
  emscripten_cancel_main_loop();
  ReportBench();
  SayHowItWent();
  CloseSaves();
  web::GameEvent("closed");
}
#endif

// The runs that play by themselves play the machine, so they start on it.
bool GameApp::StartsOnTheMachine() const {
  if (!options_.Scene.empty()) return options_.Scene == game::kGameSceneName;
  return PlaysItself();
}

}  // namespace

#ifdef __EMSCRIPTEN__
void RunGame(Options options) {
  // The game outlives main(): the browser calls its frames.
  static std::optional<GameApp> app;
  app.emplace(std::move(options));
  app->Run();
}
#else
void RunGame(Options options) {
  GameApp app(std::move(options));
  const int exit_code = app.Run();
  // Tearing the rest down would only keep the process waiting after its window closed: for the
  // art workers to finish rasters nobody will see, for the sound device's thread, for SDL.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exit_code);
}
#endif

}  // namespace app
