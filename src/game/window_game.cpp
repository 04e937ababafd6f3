#include "game/window_game.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <thread>

#include "audio/game_audio_controller.h"
#include "environment/camera_controller.h"
#include "game/ad_overlay.h"
#include "game/game_scene.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/png_file.h"
#include "platform/openal/openal_sound_player.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl_haptic/sdl_haptic_vibration.h"
#include "platform/time/game_time.h"
#include "platform/ui/screen.h"
#include "scene_data/asset_locations.h"

namespace unpark {
namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program loads, as near to exec as the program itself can see.
const Clock::time_point kProcessStart = Clock::now();

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Real frame time as game ticks; a stall (a dragged window, a debugger) counts as one
// slow frame rather than a jump.
Ticks TicksFor(Clock::duration real) {
  const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(real).count();
  const Ticks ticks = static_cast<Ticks>(micro) * GameTime::kTicksPerSecond / 1000000;
  return std::clamp<Ticks>(ticks, GameTime::kTicksPerSecond / 1000, GameTime::kTicksPerSecond / 15);
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

double FrameTimes::Mean() const {
  if (ms.empty()) return 0.0;
  double sum = 0.0;
  for (double v : ms) sum += v;
  return sum / static_cast<double>(ms.size());
}

double FrameTimes::Percentile(double p) const {
  if (ms.empty()) return 0.0;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const auto rank =
      static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

WindowGame::WindowGame(GameScene& game, const WindowGameOptions& options)
    : game_(game), options_(options), ad_(std::make_unique<AdOverlay>(game.scene())) {}

WindowGame::~WindowGame() {
  if (renderer_) game_.scene().RemoveSystem(*renderer_);
}

std::string WindowGame::NoDisplay() {
  return SdlWindow::NoDisplay();
}

WindowGame::Opened WindowGame::Open(GameScene& game, const std::filesystem::path& assets_dir,
                                    const WindowGameOptions& options) {
  Opened opened;
  const std::filesystem::path font = assets_dir / options.font;
  const std::filesystem::path bold_font = assets_dir / options.boldFont;
  for (const std::filesystem::path* file : {&options.font, &options.boldFont}) {
    std::error_code missing;
    if (!std::filesystem::is_regular_file(assets_dir / *file, missing))
      opened.problems.push_back({file->generic_string(), "", "the font file is missing"});
  }
  if (!opened.problems.empty()) {
    opened.error = "the interface assets are broken";
    return opened;
  }
  const long before_window = PeakResidentKilobytes();
  WindowConfig config;
  config.size = options.size;
  config.fullscreen = options.fullscreen;
  config.offscreen = !options.screenshot.empty();
  config.resizable = !config.offscreen;
  SdlWindow::Opened window = SdlWindow::Open(config);
  if (!window.window) {
    opened.error = window.error;
    return opened;
  }
  std::unique_ptr<WindowGame> self(new WindowGame(game, options));
  self->window_ = std::move(window.window);
  self->peakKilobytes_ = {{"before the window", before_window},
                          {"window", PeakResidentKilobytes()}};
  std::string error;
  self->renderer_ = GlRenderer::Create({font, bold_font}, error);
  if (!self->renderer_) {
    opened.error = "the renderer cannot start: " + error;
    return opened;
  }
  self->peakKilobytes_.emplace_back("renderer", PeakResidentKilobytes());
  // The looks came with the scene's assets, read and checked as a headless run reads them.
  self->renderer_->SetParticleLooks(game.particleLooks());
  self->renderer_->SetSpriteLooks(game.spriteLooks());
  self->renderer_->SetTopLayer([&ad = *self->ad_](UiDrawList& out) { ad.Paint(out); });
  game.scene().AddSystem(*self->renderer_);
  // A screenshot needs only its last frame, unless the frames themselves are measured.
  self->renderer_->SetEnabled(options.screenshot.empty() || options.frameStats);
  self->Resize();
  if (options.screenshot.empty()) {
    StartSound(game.scene(),
               options.sounds.empty() ? AssetLocations::SoundsFor(assets_dir) : options.sounds);
    self->peakKilobytes_.emplace_back("sound", PeakResidentKilobytes());
  }
  opened.game = std::move(self);
  return opened;
}

// A played window is heard and felt: the OpenAL player and the rumble take over from the
// recorders, where a device exists; without one the game stays silent and still.
void WindowGame::StartSound(Scene& scene, const std::filesystem::path& clips_dir) {
  if (std::unique_ptr<OpenAlSoundPlayer> player = OpenAlSoundPlayer::Open(clips_dir)) {
    scene.AddService<SoundPlayer>(std::move(player));
    GameAudioController::RefreshMasterVolume();
  }
  if (std::unique_ptr<SdlHapticVibration> rumble = SdlHapticVibration::Open())
    scene.AddService<VibrationService>(std::move(rumble));
}

std::string WindowGame::Describe() const {
  return "window: " + window_->videoDriver() + " driver at " +
         std::to_string(window_->refreshRate()) + " Hz, OpenGL " + window_->glVersion() +
         ", MSAA " + std::to_string(window_->msaaSamples()) + "x, vsync " +
         (window_->vsync() ? "on" : "off");
}

void WindowGame::Resize() {
  const Vec2Int size = window_->drawableSize();
  // What SDL announces can run ahead of the window itself; the real size is watched.
  framedSize_ = size;
  sizeChecks_ = kSizeCheckFrames;
  renderer_->SetViewport(size);
  game_.SetScreenSize(size);
}

void WindowGame::SwitchFullscreen() {
  window_->ToggleFullscreen();
  // The window manager may grant the switch some frames later, or never: the window's real
  // size is watched for a while, and only that is framed.
  sizeChecks_ = kSizeCheckFrames;
}

void WindowGame::WatchSize() {
  if (sizeChecks_ <= 0) return;
  --sizeChecks_;
  if (window_->drawableSize() != framedSize_) Resize();
}

void WindowGame::Frame(std::int64_t real_ticks, bool present) {
  const Clock::time_point start = Clock::now();
  game_.RunFrameOf(real_ticks);
  if (options_.frameStats) {
    cpu_.ms.push_back(MillisecondsSince(start));
    const Clock::time_point submitted = Clock::now();
    renderer_->Finish();
    gpu_.ms.push_back(MillisecondsSince(submitted));
    drawCalls_.push_back(renderer_->lastStats().drawCalls);
  }
  if (present) {
    ApplyVSync();
    window_->SwapBuffers();
  }
  if (firstFrameMs_ < 0.0) {
    firstFrameMs_ = MillisecondsSince(kProcessStart);
    peakKilobytes_.emplace_back("first frame", PeakResidentKilobytes());
  }
}

void WindowGame::ApplyVSync() {
  const RenderSettings* settings = game_.scene().FindService<RenderSettings>();
  // The game asks for one refresh a frame at start-up; without settings the window keeps its own.
  if (!settings || settings->vSyncCount() == vSyncCount_) return;
  vSyncCount_ = settings->vSyncCount();
  window_->SetSwapInterval(vSyncCount_);
}

bool WindowGame::Handle(const WindowEvent& event) {
  switch (event.kind) {
    // The game scene's event system decides whether a touch belongs to the interface or
    // to the field, exactly as for a scripted touch; while an advert covers the game, a
    // new touch is the advert's.
    case WindowEventKind::kPointerDown:
      if (ad_->Showing()) {
        ad_->PointerDown(event.position);
        break;
      }
      touching_ = true;
      game_.PointerDown(event.position);
      break;
    case WindowEventKind::kPointerDrag:
      if (touching_) game_.PointerDrag(event.position);
      break;
    case WindowEventKind::kPointerUp:
      if (touching_) game_.PointerUp(event.position);
      touching_ = false;
      if (ad_->PointerUp(event.position)) game_.CloseShowingAd();
      break;
    case WindowEventKind::kZoom:
      if (ad_->Showing()) break;
      if (event.scale != 1.0f) game_.Zoom(event.scale, event.position);
      if (event.motion != Vec2{0.0f}) game_.Pan(event.motion);
      break;
    case WindowEventKind::kReplayKey:
      game_.PressButton("replay");
      break;
    case WindowEventKind::kFullscreenKey:
      SwitchFullscreen();
      break;
    case WindowEventKind::kBackground:
      background_ = true;
      game_.AppBackground();
      break;
    case WindowEventKind::kForeground:
      background_ = false;
      game_.AppForeground();
      break;
    case WindowEventKind::kResized:
      Resize();
      break;
    case WindowEventKind::kBackKey:
      return game_.Back();
    case WindowEventKind::kQuit:
      return false;
    case WindowEventKind::kPointerMove:
    case WindowEventKind::kSecondaryDown:
    case WindowEventKind::kKey:
      break;  // the level editor's
  }
  return true;
}

bool WindowGame::Step(std::int64_t real_ticks) {
  std::vector<WindowEvent> events;
  window_->PollEvents(events);
  bool running = true;
  for (const WindowEvent& event : events) running = Handle(event) && running;
  if (!running) return false;
  WatchSize();
  Frame(real_ticks, true);
  return true;
}

bool WindowGame::ReplayFrame(std::int64_t real_ticks) {
  const Clock::time_point start = Clock::now();
  std::vector<WindowEvent> events;
  window_->PollEvents(events);
  for (const WindowEvent& event : events) {
    if (event.kind == WindowEventKind::kQuit || event.kind == WindowEventKind::kBackKey)
      return false;
    if (event.kind == WindowEventKind::kResized) renderer_->SetViewport(window_->drawableSize());
  }
  const bool shown = options_.screenshot.empty();
  Frame(real_ticks, shown);
  if (shown) {
    const auto length = std::chrono::microseconds(real_ticks * 1000000 / GameTime::kTicksPerSecond);
    std::this_thread::sleep_until(start + length);
  }
  return !(stop_ && stop_->load());
}

void WindowGame::SetSafeArea(Vec2 min, Vec2 max) {
  if (Screen* screen = Screen::Of(game_.scene())) screen->SetSafeArea({min, max - min});
}

int WindowGame::Play() {
  const Clock::duration period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / window_->refreshRate()));
  Clock::time_point last = Clock::now();
  while (!(stop_ && stop_->load())) {
    const Clock::time_point now = Clock::now();
    if (!Step(TicksFor(now - last))) break;
    last = now;
    // A swap that came back in no time was not held for the display (vsync refused or
    // ignored, or a hidden window): then the loop holds itself to the display's rate.
    const bool unpaced = !window_->vsync() || background_ || Clock::now() - now < period / 2;
    if (unpaced) std::this_thread::sleep_until(now + period);
  }
  return Finish(0);
}

int WindowGame::Finish(int status) {
  if (!options_.screenshot.empty()) {
    renderer_->SetEnabled(true);
    renderer_->Draw(game_.scene());
    if (firstFrameMs_ < 0.0) firstFrameMs_ = MillisecondsSince(kProcessStart);
    std::string error;
    if (!PngFile::Write(options_.screenshot, renderer_->ReadPixels(), error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      status = status == 0 ? 1 : status;
    }
  }
  if (options_.frameStats) {
    std::printf("%s\n", Describe().c_str());
    std::printf(
        "frame-stats: %zu frames; CPU per frame (logic, physics, draw submission): mean %.3f ms, "
        "p99 %.3f ms; GPU (until glFinish): mean %.3f ms, p99 %.3f ms\n",
        cpu_.ms.size(), cpu_.Mean(), cpu_.Percentile(99.0), gpu_.Mean(), gpu_.Percentile(99.0));
    const double draws = std::accumulate(drawCalls_.begin(), drawCalls_.end(), 0.0);
    std::printf("frame-stats: draw calls per frame: mean %.1f\n",
                drawCalls_.empty() ? 0.0 : draws / static_cast<double>(drawCalls_.size()));
    std::printf("frame-stats: first frame %.1f ms after start; peak RSS %.1f MB\n", firstFrameMs_,
                static_cast<double>(PeakResidentKilobytes()) / 1024.0);
    std::printf("frame-stats: peak RSS after each step:");
    for (const auto& [step, kilobytes] : peakKilobytes_)
      std::printf(" %s %.1f MB;", step.c_str(), static_cast<double>(kilobytes) / 1024.0);
    std::printf("\n");
  }
  // Everything the player did is on disk before the window closes.
  game_.AppBackground();
  return status;
}

// ---- Script host ----

void WindowGame::RunFrame() {
  std::vector<WindowEvent> events;
  window_->PollEvents(events);
  for (const WindowEvent& event : events) {
    if (event.kind == WindowEventKind::kQuit && stop_) stop_->store(true);
    if (event.kind == WindowEventKind::kBackKey && !game_.Back() && stop_) stop_->store(true);
    if (event.kind == WindowEventKind::kResized) Resize();
    if (event.kind == WindowEventKind::kFullscreenKey) SwitchFullscreen();
  }
  WatchSize();
  Frame(Scene::kFrameTicks60, options_.screenshot.empty());
}

}  // namespace unpark
