#pragma once

// The game's window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy),
// multisampled where a GPU offers it (software GL draws plain pixels: finding a
// multisampled format costs it a good part of start-up). One window per process. Its header carries
// no SDL type, so the wiring can own one without seeing SDL.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/sdl/window_event.h"

namespace unpark {

struct WindowConfig {
  std::string title = "Unpark";
  Vec2Int size{540, 960};
  bool fullscreen = false;
  bool resizable = true;
  // Never shown: for screenshots and tests. Selects SDL's offscreen driver (EGL, no X
  // server) unless SDL_VIDEODRIVER already names one.
  bool offscreen = false;
  bool vsync = true;
  int msaaSamples = 4;
  // Also report hovering, the right button and letter, digit and Delete keys (the level
  // editor's); a game window leaves them out.
  bool editing = false;
};

class SdlWindow {
 public:
  struct Opened {
    std::unique_ptr<SdlWindow> window;  // null when it could not open
    std::string error;                  // why not
  };

  // An interactive window fails to open, with a reason, where no display exists (SDL
  // silently falling back to a driver that shows nothing counts as none).
  static Opened Open(const WindowConfig& config);
  // Why an interactive window cannot show here ("no display: ..."), or empty where one
  // may; asked before anything is built for the window. SDL's video stays started when a
  // display answers.
  static std::string NoDisplay();

  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Appends what happened since the last call. A finger and the left mouse button both
  // come out as pointer events; only the first finger down counts until it lifts.
  void PollEvents(std::vector<WindowEvent>& events);
  void SwapBuffers();
  // Waits for `refreshes` display refreshes a frame (0 presents at once). False when the
  // driver refuses; frames then come without waiting.
  bool SetSwapInterval(int refreshes);
  void ToggleFullscreen();

  // In drawable pixels (larger than the window size on a high-density screen), as the
  // window really is: after a full-screen switch the window manager ignored, the old size.
  Vec2Int drawableSize() const;
  // "4.5 (Core Profile) Mesa ..." and the like.
  std::string glVersion() const;
  std::string videoDriver() const;
  int msaaSamples() const { return msaa_samples_; }
  // The display's refresh rate in Hz, 60 when it does not say.
  int refreshRate() const;
  bool vsync() const { return vsync_; }

 private:
  struct Impl;
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  // Makes the window and its context, with `samples` per pixel or, failing that, none
  // (`samples` tells which).
  static void Create(Impl& impl, const WindowConfig& config, unsigned flags, int& samples);
  void Translate(const void* sdl_event, std::vector<WindowEvent>& events);
  static void Pinch(Impl& s, std::int64_t finger, Vec2 at, std::vector<WindowEvent>& events);

  std::unique_ptr<Impl> impl_;
  int msaa_samples_ = 0;
  bool vsync_ = false;
};

}  // namespace unpark
