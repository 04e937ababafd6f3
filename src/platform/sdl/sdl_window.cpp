#include "platform/sdl/sdl_window.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace unpark {
namespace {

// Mesa's software driver and the GL loaders SDL opens are unloaded at exit and leave
// blocks LeakSanitizer cannot trace back; keeping them loaded for good makes sanitized
// runs report real leaks only.
void PinGlLibrariesUnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                           "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so", "libEGL.so.1",
                           "libEGL_mesa.so.0", "libGL.so.1", "libGLX_mesa.so.0"}) {
    // The handle is dropped on purpose, since RTLD_NODELETE keeps the library mapped. A path that
    // does not exist only yields null, so the list can name both architectures.
    dlopen(path, RTLD_NOW | RTLD_NODELETE);
  }
#endif
}

bool DriverShowsNothing(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

void RequestContext(int samples) {
  SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
  // WebGL2: the same drawing as GL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Needs a current context. When GL gives no renderer name, the answer is false and the GL counts
// as hardware.
bool SoftwareRenderer() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view name = renderer ? renderer : "";
  return name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
         name.find("Software") != name.npos;
}

// The window's size as the display server has it, where SDL's own can be wrong: SDL takes
// the size it asked for at a full-screen switch as granted, and keeps it when the window
// manager ignores the request (or none runs), so on X11 the server is asked. X11 is
// reached through the library SDL already loaded; elsewhere, or when that fails, none.
bool ServerWindowSize(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  using GetAttributes = int (*)(Display*, Window, XWindowAttributes*);
  static const GetAttributes get = [] {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return x11 ? reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes")) : nullptr;
  }();
  XWindowAttributes attributes;
  if (!get || !get(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  w = attributes.width;
  h = attributes.height;
  return w > 0 && h > 0;
#else
  (void)window;
  (void)w;
  (void)h;
  return false;
#endif
}

}  // namespace

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_FingerID finger = 0;
  bool fingerDown = false;
  // Two fingers: where each is now; a pinch lasts until both have lifted.
  SDL_FingerID secondFinger = 0;
  bool pinching = false;
  int pinchFingers = 0;
  Vec2 fingerAt{0.0f};
  Vec2 secondAt{0.0f};
  bool mouseDown = false;
  bool background = false;
  bool editing = false;

  // The context goes before the window it was made for. Clearing both pointers lets Create fill
  // them again and makes a second call harmless.
  void Destroy() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
  }
  // Balances the SDL_InitSubSystem in Open, which makes the Impl only after that call succeeds;
  // its later failure returns thus shut the subsystems down too.
  ~Impl() {
    Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // The window in points and in drawable pixels; on X11 the two are the server's size.
  void Sizes(int& w, int& h, int& dw, int& dh) const {
    if (ServerWindowSize(window, w, h)) {
      dw = w;
      dh = h;
      return;
    }
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
  }
  // Window points to drawable pixels, measured from the bottom.
  Vec2 ToScreen(float x, float y) const {
    int w = 1, h = 1, dw = 1, dh = 1;
    Sizes(w, h, dw, dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(w, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(h, 1));
    return {x * sx, static_cast<float>(dh) - y * sy};
  }
  Vec2 FingerToScreen(float nx, float ny) const {
    int w = 1, h = 1, dw = 1, dh = 1;
    Sizes(w, h, dw, dh);
    return {nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh)};
  }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Runs at most twice, since the second round has samples at 0 and returns whatever came of it.
// Failure shows as a null context, possibly with a window still set, so callers test the context.
void SdlWindow::Create(Impl& impl, const WindowConfig& config, unsigned flags, int& samples) {
  for (;;) {
    RequestContext(samples);
    impl.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, config.size.x, config.size.y, flags);
    if (impl.window) impl.context = SDL_GL_CreateContext(impl.window);
    if (impl.context || samples == 0) return;
    // No multisampled format here: try again with plain pixels.
    impl.Destroy();
    samples = 0;
  }
}
SdlWindow::~SdlWindow() = default;

namespace {

// Starts SDL's video; why it shows nothing, or empty.
std::string StartVideo(bool offscreen) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool driver_asked = asked != nullptr && *asked != '\0';
  if (offscreen && !driver_asked) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Without a display server to talk to, SDL's probing prints errors of its own and ends
    // on a driver that shows nothing; say so plainly instead. SDL_VIDEODRIVER still picks
    // any driver by hand (a console's kmsdrm, say). Only Linux has such servers to miss.
#ifdef __linux__
  const bool has_server = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!offscreen && !driver_asked && !has_server) {
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
#endif
  PinGlLibrariesUnderSanitizer();
  // A phone-style game keeps running its frame when the window is covered.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return std::string("no display: ") + SDL_GetError();
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!offscreen && !driver_asked && DriverShowsNothing(driver ? driver : "")) {
    return std::string("no display: only SDL's \"") + driver + "\" video driver works";
  }
  return "";
}

}  // namespace

std::string SdlWindow::NoDisplay() {
  return StartVideo(false);
}

SdlWindow::Opened SdlWindow::Open(const WindowConfig& config) {
  if (std::string why = StartVideo(config.offscreen); !why.empty()) return {nullptr, why};
  auto impl = std::make_unique<Impl>();
  const char* driver = SDL_GetCurrentVideoDriver();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Plain pixels first, hidden: what the GL turns out to be decides on multisampling.
  int samples = 0;
  Create(*impl, config, flags | SDL_WINDOW_HIDDEN, samples);
  // Software GL spends a good part of start-up finding a multisampled format, and
  // Mesa's offscreen surfaces never free one; there the frames stay plain.
  if (impl->context && config.msaaSamples > 0 && !DriverShowsNothing(driver ? driver : "") &&
      !SoftwareRenderer()) {
    impl->Destroy();
    samples = config.msaaSamples;
    Create(*impl, config, flags, samples);
  } else if (impl->context && !config.offscreen) {
    SDL_ShowWindow(impl->window);
  }
  if (!impl->context) return {nullptr, std::string("no OpenGL 3.3 context: ") + SDL_GetError()};
  impl->editing = config.editing;
  std::unique_ptr<SdlWindow> window(new SdlWindow(std::move(impl)));
  int got_samples = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got_samples);
  window->msaa_samples_ = samples > 0 ? got_samples : 0;
  window->SetSwapInterval(config.vsync ? 1 : 0);
  return {std::move(window), ""};
}

namespace {

// One notch of the wheel brings the view this many times closer.
constexpr float kWheelStep = 1.15f;

}  // namespace

// Both fingers of a pinch are followed: the change in their distance zooms, the move of
// their middle pans. A finger that has lifted stays where it left.
void SdlWindow::Pinch(Impl& s, std::int64_t finger, Vec2 at, std::vector<WindowEvent>& events) {
  const Vec2 first = s.fingerAt;
  const Vec2 second = s.secondAt;
  if (finger == s.finger)
    s.fingerAt = at;
  else if (finger == s.secondFinger)
    s.secondAt = at;
  else
    return;
  const float before = glm::length(second - first);
  const float after = glm::length(s.secondAt - s.fingerAt);
  WindowEvent zoom{WindowEventKind::kZoom, (s.fingerAt + s.secondAt) * 0.5f};
  zoom.scale = before > 1.0f && after > 1.0f ? after / before : 1.0f;
  zoom.motion = zoom.position - (first + second) * 0.5f;
  events.push_back(zoom);
}

void SdlWindow::PollEvents(std::vector<WindowEvent>& events) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(&event, events);
}

void SdlWindow::Translate(const void* sdl_event, std::vector<WindowEvent>& events) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdl_event);
  Impl& s = *impl_;
  auto push = [&](WindowEventKind kind, Vec2 at = Vec2{0.0f}) { events.push_back({kind, at}); };
  auto background = [&](bool now) {
    if (s.background == now) return;
    s.background = now;
    push(now ? WindowEventKind::kBackground : WindowEventKind::kForeground);
  };
  switch (e.type) {
    case SDL_QUIT:
      push(WindowEventKind::kQuit);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (s.editing && e.button.button == SDL_BUTTON_RIGHT && e.button.which != SDL_TOUCH_MOUSEID)
        push(WindowEventKind::kSecondaryDown,
             s.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      if (s.fingerDown || s.mouseDown || s.pinching) break;
      s.mouseDown = true;
      push(WindowEventKind::kPointerDown,
           s.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (s.editing && !s.mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
        push(WindowEventKind::kPointerMove,
             s.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      if (!s.mouseDown || e.motion.which == SDL_TOUCH_MOUSEID) break;
      push(WindowEventKind::kPointerDrag,
           s.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !s.mouseDown) break;
      s.mouseDown = false;
      push(WindowEventKind::kPointerUp,
           s.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
      const int sense = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      WindowEvent zoom{WindowEventKind::kZoom, s.ToScreen(static_cast<float>(e.wheel.mouseX),
                                                          static_cast<float>(e.wheel.mouseY))};
      zoom.scale = std::pow(kWheelStep, static_cast<float>(e.wheel.y * sense));
      events.push_back(zoom);
      break;
    }
    case SDL_FINGERDOWN:
      if (s.pinching) break;
      if (s.fingerDown && e.tfinger.fingerId != s.finger) {
        // The first finger's touch ends where it is, and the two start a pinch.
        s.secondFinger = e.tfinger.fingerId;
        s.secondAt = s.FingerToScreen(e.tfinger.x, e.tfinger.y);
        s.pinching = true;
        s.pinchFingers = 2;
        s.fingerDown = false;
        push(WindowEventKind::kPointerUp, s.fingerAt);
        break;
      }
      if (s.fingerDown || s.mouseDown) break;
      s.fingerDown = true;
      s.finger = e.tfinger.fingerId;
      s.fingerAt = s.FingerToScreen(e.tfinger.x, e.tfinger.y);
      push(WindowEventKind::kPointerDown, s.fingerAt);
      break;
    case SDL_FINGERMOTION:
      if (s.pinching) {
        Pinch(s, e.tfinger.fingerId, s.FingerToScreen(e.tfinger.x, e.tfinger.y), events);
        break;
      }
      if (!s.fingerDown || e.tfinger.fingerId != s.finger) break;
      s.fingerAt = s.FingerToScreen(e.tfinger.x, e.tfinger.y);
      push(WindowEventKind::kPointerDrag, s.fingerAt);
      break;
    case SDL_FINGERUP:
      if (s.pinching) {
        if (e.tfinger.fingerId == s.finger || e.tfinger.fingerId == s.secondFinger)
          s.pinching = --s.pinchFingers > 0;
        break;
      }
      if (!s.fingerDown || e.tfinger.fingerId != s.finger) break;
      s.fingerDown = false;
      push(WindowEventKind::kPointerUp, s.FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_r) push(WindowEventKind::kReplayKey);
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
        push(WindowEventKind::kBackKey);
      if (e.key.keysym.sym == SDLK_F11) push(WindowEventKind::kFullscreenKey);
      if (s.editing) {
        const SDL_Keycode sym = e.key.keysym.sym;
        WindowEvent key{WindowEventKind::kKey};
        if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9))
          key.key = static_cast<char>(sym);
        else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
          key.key = static_cast<char>('1' + (sym - SDLK_KP_1));
        else if (sym == SDLK_DELETE || sym == SDLK_BACKSPACE)
          key.key = '\b';
        if (key.key != 0) events.push_back(key);
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      background(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          background(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          background(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          push(WindowEventKind::kResized);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void SdlWindow::SwapBuffers() {
  SDL_GL_SwapWindow(impl_->window);
}

bool SdlWindow::SetSwapInterval(int refreshes) {
  // Clamping keeps a caller's negative number from reaching SDL, where -1 means adaptive sync. A
  // request for 1 tries -1 and then 1, while 2 or 0 goes straight to SDL.
  refreshes = std::max(refreshes, 0);
  // Adaptive sync first for a single refresh, plain vsync where it is not offered.
  const bool set =
      (refreshes == 1 && SDL_GL_SetSwapInterval(-1) == 0) || SDL_GL_SetSwapInterval(refreshes) == 0;
  // Stays false for an accepted 0, although the call itself returns true.
  vsync_ = set && refreshes > 0;
  return set;
}

void SdlWindow::ToggleFullscreen() {
  // The desktop flag includes the plain fullscreen bit, so this test is true in either fullscreen
  // mode.
  const bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Vec2Int SdlWindow::drawableSize() const {
  int w = 1, h = 1, dw = 1, dh = 1;
  impl_->Sizes(w, h, dw, dh);
  return {dw, dh};
}

std::string SdlWindow::glVersion() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version ? version : "";
}

int SdlWindow::refreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  // SDL reports a rate of 0 when it is unknown, which takes the fallback like a failed call.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return 60;
  return mode.refresh_rate;
}

std::string SdlWindow::videoDriver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

}  // namespace unpark
