#include "app/game_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/auto_play.h"
#include "app/commit_gate.h"
#include "app/hang_up.h"
#include "app/keyboard.h"
#include "app/ledger_file.h"
#include "app/save_lock.h"
#include "app/script.h"
#include "engine/clock.h"
#include "engine/log.h"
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
#include "sdl/window.h"
#include "services/video_ad_service.h"
#include "slot/game_controller.h"
#include "sounds/sound_bank.h"
#include "sqlite/sqlite_store.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace app {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kLongestLiveFrame = 0.25;  // after a stall, game time does not leap ahead
constexpr int kDemoSpins = 12;
constexpr int kDemoMaxFrames = 60 * 60 * 5;
constexpr const char* kStoreFileName = "state.db";
constexpr std::chrono::milliseconds kLongestArtWriteWait{40};

const SteadyClock::time_point kProcessStart = SteadyClock::now();

double MillisecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Every line the program writes to standard error speaks in its own voice, so a player (or a
// test) can tell the game's lines from anything else; a message of several lines is
// prefixed on each.
void Say(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    std::fprintf(stderr, "boothill: %.*s\n", static_cast<int>(line.size()), line.data());
    start = end + 1;
  }
}

// The engine's debug log, in the same voice.
class ProgramLog final : public engine::DebugLog {
 public:
  void Log(std::string_view line) override { Say(line); }
};

// SDL's own log lines (warnings it raises while starting a driver) go the same way.
void SayFromSdl(void*, int, SDL_LogPriority, const char* message) {
  Say(std::string("SDL: ") + message);
}

// A data folder of the run's own, for the runs that play by themselves: they must never play
// on the player's saved game. Made under $TMPDIR (or /tmp) and removed with everything in it
// when the run ends.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { Remove(); }

  void Remove() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
  }

  // Empty with the reason when no folder could be made.
  std::string Make(std::string& error) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
    pattern += "/boothill-save-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      error = "no temporary folder for the run's saved game could be made in " +
              pattern.substr(0, pattern.rfind('/')) + ": " + std::strerror(errno);
      return {};
    }
    path_ = pattern;
    return path_;
  }

 private:
  std::string path_;
};

std::string AssetFolder() {
  std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  return (base ? std::string(base.get()) : std::string("./")) + "assets/";
}

// The wall clock, chosen once: the machine's, or one that starts where --clock says and then
// moves with game time.
class GameWallClock final : public engine::WallClock {
 public:
  explicit GameWallClock(const std::optional<engine::LocalDateTime>& start) {
    if (start) manual_.emplace(*start);
  }
  int64_t NowTicks() const override { return manual_ ? manual_->NowTicks() : system_.NowTicks(); }
  void Advance(double seconds) {
    if (manual_) manual_->AdvanceSeconds(seconds);
  }

 private:
  engine::SystemWallClock system_;
  std::optional<engine::ManualWallClock> manual_;
};

uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device() ^
         static_cast<uint64_t>(SteadyClock::now().time_since_epoch().count());
}

// SDL and its libraries, started in order and shut down in reverse. The program itself ends
// without shutting them down (RunGame).
struct SdlSession {
  bool video = false;
  bool image = false;
  bool ttf = false;
  ~SdlSession() {
    if (ttf) TTF_Quit();
    if (image) IMG_Quit();
    if (video) SDL_Quit();
  }
};

class GameApp {
 public:
  explicit GameApp(Options options) : options_(std::move(options)) {}
  // The run, to its exit code, with everything that must outlive it done: the saves made, the
  // world gone (its own last saves made), the store closed, the ledger written, a run's own
  // temporary save removed. What is left (the window, the renderer, the art and its workers,
  // the sound and its thread, SDL) only the system has to take back.
  int Run();

 private:
  int Prepare();
  int StartVideo();
  int StartAssets();
  void StartAudio();
  int StartWorld();
  int Loop();
  // One pass of the loop; false when the run is over (exit_code_ says how).
  bool Step();
  bool HandleEvents();
  void HandleEvent(const SDL_Event& event);
  bool BeforeFrame();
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
  void ReportBench() const;
  // The demo and the frame benchmark play by themselves.
  bool PlaysItself() const { return options_.Demo || options_.BenchFrames.has_value(); }
  // The run starts on the slot machine: the runs that play by themselves do unless --scene
  // names another scene.
  bool StartsOnTheMachine() const;

  // First, so that a hang-up during start-up is kept for the loop, and one during the teardown
  // does not cut it short.
  HangUpWatch hang_up_;
  Options options_;
  SdlSession sdl_;
  std::optional<Script> script_source_;
  std::string data_folder_;
  ScratchFolder scratch_data_;  // before the store: removed only once the store has closed

  // Services: declared before the world, which borrows them.
  std::unique_ptr<GameWallClock> clock_;
  std::unique_ptr<engine::SeededRandom> random_;
  ProgramLog log_;
  std::unique_ptr<LedgerFile> ledger_;  // before the world, which notes into it to the end
  SaveLock save_lock_;                  // held for the whole run, released last
  std::unique_ptr<sqlite::SqliteStore> store_;
  std::unique_ptr<CommitGate> gate_;  // what the game writes through
  std::unique_ptr<engine::AudioDevice> audio_;
  std::unique_ptr<game::VideoAdService> ads_;
  std::unique_ptr<sdl::HostPlatform> host_;

  // The window is declared before the caches, so their textures are freed before its renderer.
  std::unique_ptr<sdl::Window> window_;
  sdl::PictureCache pictures_;
  sdl::TextCache texts_;
  std::unique_ptr<sdl::SceneRenderer> renderer_;
  std::unique_ptr<engine::World> world_;
  sdl::ScreenMapping mapping_;
  sdl::PointerTranslator pointer_;

  std::optional<ScriptRunner> script_;
  std::optional<AutoPlay> auto_play_;
  std::string warmed_scene_;
  bool running_ = true;
  bool close_asked_ = false;
  int exit_code_ = 0;
  int64_t frames_run_ = 0;
  int shots_taken_ = 0;
  SteadyClock::time_point last_frame_{};
  std::optional<double> first_present_ms_;
  std::vector<double> frame_cpu_ms_;
  int64_t painted_pixels_ = 0;  // over the frames measured
  int64_t repainted_pixels_ = 0;
};

int GameApp::Run() {
  int exit_code = Prepare();
  if (exit_code == 0) exit_code = Loop();
  CloseSaves();
  // The rasters drawn afresh this run are kept for the next start, if that is quick; what is
  // left unwritten is only drawn again then.
  pictures_.FinishWrites(kLongestArtWriteWait);
  return exit_code;
}

// In this order: the world's teardown saves through the store (a controller finishing its
// counts), the ledger notes to the last save, and a run's own data folder goes once the store
// has closed. The save lock stays held until the process ends.
void GameApp::CloseSaves() {
  script_.reset();
  auto_play_.reset();
  world_.reset();
  gate_.reset();
  store_.reset();
  ledger_.reset();
  scratch_data_.Remove();
}

int GameApp::Prepare() {
  if (!options_.ScriptPath.empty()) {
    ScriptParse parsed = LoadScript(options_.ScriptPath);
    if (!parsed.Parsed) {
      Say(parsed.Error);
      return 2;
    }
    script_source_ = std::move(*parsed.Parsed);
  }
  if (const int failed = StartVideo(); failed != 0) return failed;
  sdl::RasterPool::StopWaitingWhen([this] { return CloseAsked(); });
  if (const int failed = StartAssets(); failed != 0) return failed;
  return StartWorld();
}

// SDL falls back to its offscreen driver by itself when there is no display; a window there
// would be one nobody sees.
bool NoDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  return name == "offscreen" || name == "dummy";
}

int GameApp::StartVideo() {
  if (!options_.VideoDriver.empty())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, options_.VideoDriver.c_str());
  SDL_SetHint(SDL_HINT_APP_NAME, "Boothill Bonanza");
  SDL_LogSetOutputFunction(SayFromSdl, nullptr);
  // Played live with no display, the game shows what it does offscreen instead of failing.
  const bool live = options_.VideoDriver.empty() && options_.ScriptPath.empty() &&
                    !options_.Frames && !options_.BenchFrames && !options_.Demo;
  // With neither X nor Wayland named there is nothing to probe, and probing prints the
  // libraries' complaints (Wayland's about XDG_RUNTIME_DIR); SDL would end up offscreen anyway.
  // SDL_VIDEODRIVER in the environment still wins over this hint.
  const bool no_desktop =
      std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
  if (options_.VideoDriver.empty() && no_desktop) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!started || (live && NoDisplay())) {
    if (!live) {
      Say(std::string("no display could be opened: ") + SDL_GetError());
      return 1;
    }
    options_.Demo = true;
    Say("no display: playing the demo offscreen, with screenshots in " + options_.ShotsDir + "/");
    if (started) SDL_Quit();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Say(std::string("the offscreen video driver failed too: ") + SDL_GetError());
      return 1;
    }
  }
  sdl_.video = true;
  sdl_.image = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (TTF_Init() != 0) {
    Say(std::string("the font library could not start: ") + TTF_GetError());
    return 1;
  }
  sdl_.ttf = true;
  return 0;
}

int GameApp::StartAssets() {
  const std::string assets = AssetFolder();
  std::string error;
  if (!texts_.FindFonts(assets + "fonts", error) || !pictures_.LoadFolder(assets + "art", error)) {
    Say(error);
    return 1;
  }
  if (options_.Demo) {
    std::error_code failure;
    std::filesystem::create_directories(options_.ShotsDir, failure);
    if (failure) {
      Say("the screenshot folder " + options_.ShotsDir +
          " could not be made: " + failure.message());
      return 1;
    }
  }
  return 0;
}

void GameApp::StartAudio() {
  if (options_.Mute) {
    Say("muted: the game plays silent");
  } else if (sdl::NoSoundDeviceHere()) {
    Say("no audio device: the game plays silent");
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Say(std::string("no audio device (") + SDL_GetError() + "): the game plays silent");
  } else {
    std::string error;
    if (auto mixer = sdl::MixerAudioDevice::Open(sounds::Bank(), error)) {
      audio_ = std::move(mixer);
      return;
    }
    Say("no audio device (" + error + "): the game plays silent");
  }
  audio_ = std::make_unique<engine::SilentAudioDevice>();
}

int GameApp::StartWorld() {
  // The runs that play by themselves do so on a save of their own.
  if (!options_.DataDir.empty()) {
    data_folder_ = options_.DataDir;
  } else if (PlaysItself()) {
    std::string error;
    data_folder_ = scratch_data_.Make(error);
    if (data_folder_.empty()) {
      Say(error);
      return 1;
    }
    if (options_.Demo) {
      Say("the demo plays on a fresh saved game in " + data_folder_ +
          ", removed at the end; yours is not touched");
    }
  } else {
    data_folder_ = sdl::PreferencesFolder();
  }
  if (data_folder_.empty()) {
    Say("no folder for the saved state: give one with --data-dir");
    return 1;
  }
  std::error_code failure;
  std::filesystem::create_directories(data_folder_, failure);
  if (failure) {
    Say("the data folder " + data_folder_ + " could not be made: " + failure.message());
    return 1;
  }
  if (!options_.LedgerPath.empty()) {
    std::string error;
    ledger_ = LedgerFile::Open(options_.LedgerPath, error);
    if (!ledger_) {
      Say(error);
      return 1;
    }
  }
  clock_ = std::make_unique<GameWallClock>(options_.Clock);
  random_ = std::make_unique<engine::SeededRandom>(options_.Seed.value_or(FreshSeed()));
  if (std::string error; !save_lock_.Take(data_folder_, error)) {
    Say(error);
    return 1;
  }
  // A save that cannot be opened (locked by something else, unreadable) is not played on in
  // memory: nothing of such a game could ever be kept.
  const std::string store_path = (std::filesystem::path(data_folder_) / kStoreFileName).string();
  store_ = std::make_unique<sqlite::SqliteStore>(store_path, log_,
                                                 sqlite::SqliteStore::Unopened::LeaveToCaller);
  if (!store_->IsOpen()) {
    Say("the saved game " + store_path + " cannot be opened (" + store_->OpenError() +
        "); nothing was played");
    return 1;
  }
  gate_ = std::make_unique<CommitGate>(*store_);
  host_ = std::make_unique<sdl::HostPlatform>(BOOTHILL_VERSION);
  ads_ = std::make_unique<game::VideoAdService>(options_.Ads);
  StartAudio();

  sdl::WindowSettings settings{.Title = "Boothill Bonanza",
                               .Width = options_.Width,
                               .Height = options_.Height,
                               .Fullscreen = options_.Fullscreen,
                               // Offscreen, a GPU renderer would be Mesa's software GL on every
                               // core; SDL's own is faster there and draws the same everywhere.
                               .Software = options_.Software || NoDisplay(),
                               // Offscreen there is no screen to fit: scripts get the size asked.
                               .FitDisplay = !NoDisplay()};
  std::string error;
  window_ = sdl::Window::Open(settings, error);
  if (!window_) {
    Say(error);
    return 1;
  }
  pictures_.SetRenderer(&window_->Renderer());
  pictures_.SetCacheFolder(sdl::RasterCacheFolder());
  // Live, a panel's art made again is drawn a frame late rather than stalling the frame; runs
  // of fixed steps wait for it, so they draw the same frames every time.
  pictures_.SetWaitForParked(options_.FixedSteps());
  texts_.SetRenderer(&window_->Renderer());
  renderer_ = std::make_unique<sdl::SceneRenderer>(window_->Renderer(), pictures_, texts_);
  renderer_->SetRetainedTarget(window_->Software());

  world_ = std::make_unique<engine::World>(engine::Services{
      clock_.get(), random_.get(), gate_.get(), audio_.get(), ads_.get(), &log_, host_.get()});
  ads_->Attach(*world_);
  if (ledger_) ledger_->Attach(*world_);
  game::GlobalVars::BeginProcess(*gate_, *clock_, ledger_.get());
  game::RegisterScenes(*world_);
  game::OpenFirstScene(*world_, StartsOnTheMachine() ? game::kGameSceneName : options_.Scene);

  if (script_source_) {
    script_.emplace(
        std::move(*script_source_),
        [this](const std::string& path, std::string& why) { return TakeScreenshot(path, why); },
        [this](const std::array<int, 3>& stops, std::string& why) {
          return SetNextStops(stops, why);
        });
  }
  if (options_.Demo || options_.BenchFrames) auto_play_.emplace();
  return 0;
}

int GameApp::Loop() {
  last_frame_ = SteadyClock::now();
  while (Step()) {
  }
  if (options_.BenchFrames) ReportBench();
  const game::GlobalVars& vars = game::GlobalVars::Get();
  // A run whose last save failed ends saying so, whatever kind of run it was: the balance the
  // player sees is not on the disk.
  if (exit_code_ == 0 && vars.LastSaveFailed()) {
    std::printf("Boothill Bonanza: balance %d tickets, NOT saved (%s)\n", vars.Tickets,
                vars.LastSaveError().c_str());
    return 1;
  }
  if ((script_ || options_.Frames) && exit_code_ == 0) {
    std::printf("Boothill Bonanza: balance %d tickets\n", vars.Tickets);
  }
  if (options_.Demo && exit_code_ == 0) {
    std::printf("Boothill Bonanza demo: %d spins, %d screenshots in %s/, balance %d tickets.\n",
                auto_play_ ? auto_play_->LandedSpins() : 0, shots_taken_, options_.ShotsDir.c_str(),
                game::GlobalVars::Get().Tickets);
  }
  return exit_code_;
}

bool GameApp::Step() {
  const SteadyClock::time_point frame_start = SteadyClock::now();
  const double cpu_start = ThreadCpuMilliseconds();
  if (!HandleEvents() || !BeforeFrame()) return false;

  double seconds = kFrameSeconds;
  if (!options_.FixedSteps()) {
    seconds = std::min(std::chrono::duration<double>(frame_start - last_frame_).count(),
                       kLongestLiveFrame);
  }
  last_frame_ = frame_start;
  clock_->Advance(seconds);
  world_->Frame(seconds);
  ++frames_run_;

  UpdateMapping();
  const bool bench = options_.BenchFrames.has_value();
  DrawAndPresent(bench);
  // On the machine only the frames of play count (the first half second loads the scene);
  // started on another scene (--scene), every frame counts from its first.
  if (bench && (auto_play_->Started() || !StartsOnTheMachine())) {
    frame_cpu_ms_.push_back(ThreadCpuMilliseconds() - cpu_start);
    painted_pixels_ += renderer_->PaintedPixels();
    repainted_pixels_ += renderer_->RepaintedPixels();
  }

  if (options_.Frames && frames_run_ >= *options_.Frames) Finish(0);
  if (bench && std::ssize(frame_cpu_ms_) >= *options_.BenchFrames) Finish(0);
  if (!running_) return false;
  if (!options_.FixedSteps()) PaceLiveFrame(frame_start);
  return true;
}

bool GameApp::HandleEvents() {
  // SDL's quit event comes for SIGTERM and SIGINT; SIGHUP comes this way, and closes the same.
  if (hang_up_.HungUp()) Finish(0);
  SDL_Event event;
  while (running_ && SDL_PollEvent(&event)) HandleEvent(event);
  return running_;
}

void GameApp::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Finish(0);
      return;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) {
        Finish(0);
      } else if (const std::optional<GameKey> key = GameKeyOf(event.key)) {
        if (PressKey(*world_, *key) == KeyOutcome::Quit) Finish(0);
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      world_->ApplicationPause();
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) world_->ApplicationPause();
      renderer_->Invalidate();
      return;
    default:
      break;
  }
  // Through the mapping the frame on screen was drawn with, so a click lands on what it shows.
  if (auto pointer = pointer_.Translate(event, mapping_)) world_->Input().Queue(*pointer);
}

bool GameApp::BeforeFrame() {
  if (script_) {
    const ScriptRunner::Status status = script_->BeforeFrame(*world_, kFrameSeconds);
    if (status == ScriptRunner::Status::Failed) {
      Say(script_->Error());
      Abort(script_->ExitCode());
    } else if (status == ScriptRunner::Status::Finished) {
      Finish(0);
    }
  }
  if (auto_play_) {
    auto_play_->BeforeFrame(*world_);
    if (options_.Demo && auto_play_->JustLanded()) {
      char name[32];
      std::snprintf(name, sizeof name, "spin-%02d.png", auto_play_->LandedSpins());
      std::string error;
      const std::string path = (std::filesystem::path(options_.ShotsDir) / name).string();
      if (!TakeScreenshot(path, error)) {
        Say(error);
        Finish(1);
      } else if (auto_play_->LandedSpins() >= kDemoSpins) {
        Finish(0);
      }
    }
    if (options_.Demo && frames_run_ > kDemoMaxFrames) {
      Say("the demo did not finish its spins in time");
      Finish(1);
    }
  }
  return running_;
}

void GameApp::UpdateMapping() {
  // One reading of the window's sizes, for the frame's drawing and for the clicks on it alike.
  const sdl::WindowOutput output = window_->Output();
  const sdl::ScreenMapping mapping(world_->View(), output.Pixels, output.Points);
  if (mapping.Scale() != mapping_.Scale()) {
    pictures_.DropTextures();
    texts_.DropTextures();
    warmed_scene_.clear();
  }
  if (!(mapping == mapping_)) renderer_->Invalidate();
  mapping_ = mapping;
  if (warmed_scene_ != world_->ActiveScene()) {
    renderer_->Warm(*world_, mapping_);
    warmed_scene_ = world_->ActiveScene();
  }
}

void GameApp::DrawAndPresent(bool force) {
  const bool changed = renderer_->Collect(*world_, mapping_);
  if (!changed && !force) return;
  // Asked to close while it was collected, the frame may lack the art it gave up waiting for,
  // and nobody would see it: drawing a large one would only keep the close waiting.
  if (CloseAsked()) return;
  renderer_->Draw();
  window_->Present();
  if (!first_present_ms_) first_present_ms_ = MillisecondsSince(kProcessStart);
}

bool GameApp::CloseAsked() {
  if (!close_asked_) {
    SDL_PumpEvents();
    close_asked_ =
        hang_up_.HungUp() || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
  }
  return close_asked_;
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
  engine::GameObject* root = world_->Find("GameController");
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
  renderer_->Collect(*world_, mapping_);
  // Asked to close while it waited for its art, the picture would lack it; the run ends next.
  if (close_asked_) return true;
  renderer_->Draw();
  const bool written = window_->Screenshot(path, error);
  renderer_->Invalidate();
  if (written) ++shots_taken_;
  return written;
}

void GameApp::Finish(int exit_code) {
  if (!running_) return;
  running_ = false;
  exit_code_ = exit_code;
  // The application closes: whatever a spin still owes is settled by the game's rules, running
  // balance counts finish, and the state is saved, whatever ends the run.
  if (world_) world_->ApplicationQuit();
}

void GameApp::Abort(int exit_code) {
  if (gate_) gate_->Shut();
  running_ = false;
  exit_code_ = exit_code;
}

// The runs that play by themselves play the machine, so they start on it.
bool GameApp::StartsOnTheMachine() const {
  if (!options_.Scene.empty()) return options_.Scene == game::kGameSceneName;
  return PlaysItself();
}

void GameApp::ReportBench() const {
  std::vector<double> sorted = frame_cpu_ms_;
  if (sorted.empty()) return;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&sorted](double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
  };
  std::printf(
      "frames %zu (%s renderer, %dx%d): frame CPU median %.3f ms, p90 %.3f ms, p99 %.3f ms, "
      "max %.3f ms; first frame presented %.1f ms after start; peak resident %.1f MB; "
      "%d spins landed; each repainted pixel painted %.2f times\n",
      sorted.size(), window_->RendererName().c_str(), mapping_.Drawable().Width,
      mapping_.Drawable().Height, at(0.5), at(0.9), at(0.99), sorted.back(),
      first_present_ms_.value_or(-1.0), static_cast<double>(PeakResidentKilobytes()) / 1024.0,
      auto_play_ ? auto_play_->LandedSpins() : 0,
      repainted_pixels_ > 0
          ? static_cast<double>(painted_pixels_) / static_cast<double>(repainted_pixels_)
          : 0.0);
}

}  // namespace

void RunGame(Options options) {
  GameApp app(std::move(options));
  const int exit_code = app.Run();
  // Tearing the rest down would only keep the process waiting after its window closed: for the
  // art workers to finish rasters nobody will see, for the sound device's thread, for SDL.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exit_code);
}

}  // namespace app
