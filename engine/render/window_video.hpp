#pragma once
// The desktop window: a resizable portrait window showing the canvas
// letterboxed to 9:16, and the source of the platform's events.
//
// Joined to a world, the window runs in its events phase and turns SDL events
// into input: the left mouse button is the finger (down, up, moves, in canvas
// coordinates through the letterbox; touch screens arrive as mouse events),
// Escape and the Android back key are the back key, closing the window asks to
// quit, and SDL_APP_WILLENTERBACKGROUND / SDL_APP_DIDENTERFOREGROUND pause and
// resume the app. The screen saver is off while the window is open.
//
// Vertical sync is off; FramePacer holds the frame rate to the world's target
// (60, 30 or 15) and measures frame times with the performance counter.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "engine/render/sdl_quads.hpp"
#include "engine/render/video.hpp"

union SDL_Event;
struct SDL_Window;

namespace engine {

enum class EventOutcome { Ignored, Input, Quit };

// Applies one SDL event to `world`; `window_box` places the canvas in window
// coordinates (where mouse events are measured).
EventOutcome apply_sdl_event(const SDL_Event& event, const Letterbox& window_box, World& world);

class WindowVideo final : public VideoBackend, public System {
 public:
  struct Options {
    std::string title = "Brimhold";
    int width = 540;
    int height = 960;
  };

  // Opens the window, or gives nullptr with the reason in `error`: no display
  // (on a Linux desktop neither DISPLAY nor WAYLAND_DISPLAY; anywhere, only SDL's
  // invisible "offscreen" or "dummy" drivers, unless SDL_VIDEODRIVER names
  // one), no video driver, no renderer.
  static std::unique_ptr<WindowVideo> open(const Options& options, std::string& error);
  ~WindowVideo() override;

  // Joins `world`'s events phase; one world at a time. The window must leave (or
  // be destroyed) before the world goes.
  void join(World& world);
  void leave();

  void run(World& world) override;
  void present(const DrawList& list) override;

  bool quit_requested() const { return m_quit; }
  // The canvas in window coordinates, for the current window size.
  Letterbox window_letterbox() const;

 private:
  struct Handles;
  WindowVideo();

  std::unique_ptr<Handles> m_handles;
  std::unique_ptr<SdlQuadDrawer> m_drawer;
  World* m_world = nullptr;
  bool m_quit = false;
};

// Frame timing on the performance counter.
class FramePacer final {
 public:
  FramePacer();
  // Seconds since the previous call, at most 1/3 s (a stall, a breakpoint, a
  // dragged window do not make one huge step); 0 for the first call.
  double next_frame();
  // Sleeps until 1/fps seconds have passed since the last next_frame(); no wait
  // for fps <= 0.
  void wait(int fps) const;

 private:
  std::uint64_t m_frequency;
  std::uint64_t m_last = 0;
};

}  // namespace engine
