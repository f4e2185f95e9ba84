/*
 * Opens an SDL window as a video backend and feeds its event queue to a world as input. open()
 * starts the video subsystem, then the window, the renderer and the quad drawer, and the
 * destructor takes them down in reverse. While joined, run() drains the queue in the world's
 * events phase and present() draws the frame's list. The two build separate letterboxes, since
 * mouse events use window units and drawing uses output pixels. FramePacer stands apart:
 * next_frame() stamps the time that wait() counts from.
 */
#include "engine/render/window_video.hpp"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr double kLongestFrame = 1.0 / 3.0;

// In a 1080 x 960 window the scale is 0.75 and the origin (270, 0), so window x 135 becomes canvas
// x -180: points on the black bars are passed on outside the canvas, not clamped.
Vec2 canvas_point(const Letterbox& box, int x, int y) {
  return box.to_canvas({static_cast<float>(x), static_cast<float>(y)});
}

}  // namespace

// Quit is only reported here and changes nothing in the world; run() turns it into the flag that
// quit_requested() reads.
EventOutcome apply_sdl_event(const SDL_Event& e, const Letterbox& box, World& world) {
  using Kind = PointerEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return EventOutcome::Quit;
    case SDL_WINDOWEVENT:
      return e.window.event == SDL_WINDOWEVENT_CLOSE ? EventOutcome::Quit : EventOutcome::Ignored;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return EventOutcome::Ignored;
      world.input().queue_pointer(e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                                  canvas_point(box, e.button.x, e.button.y));
      return EventOutcome::Input;
    case SDL_MOUSEMOTION:
      world.input().queue_pointer(Kind::Move, canvas_point(box, e.motion.x, e.motion.y));
      return EventOutcome::Input;
    case SDL_KEYDOWN:
      // A held key sends further key-down events marked as repeats; without this test, holding
      // Escape would queue a back press for each one.
      if (e.key.repeat) return EventOutcome::Ignored;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
          e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        world.input().queue_back();
        return EventOutcome::Input;
      }
      return EventOutcome::Ignored;
    case SDL_APP_WILLENTERBACKGROUND:
      world.app_pause(true);
      return EventOutcome::Input;
    case SDL_APP_DIDENTERFOREGROUND:
      world.app_pause(false);
      return EventOutcome::Input;
    default:
      return EventOutcome::Ignored;
  }
}

// Members are destroyed in reverse order, so the renderer would go before its window even without
// the explicit resets in the destructor. video_started records whether there is a video subsystem
// start to balance.
struct WindowVideo::Handles {
  struct WindowFree {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  bool video_started = false;
  std::unique_ptr<SDL_Window, WindowFree> window;
  std::unique_ptr<SDL_Renderer, RendererFree> renderer;
};

WindowVideo::WindowVideo() : m_handles(std::make_unique<Handles>()) {}

std::unique_ptr<WindowVideo> WindowVideo::open(const Options& options, std::string& error) {
  // The hints come before the subsystem and renderer start because SDL reads them when it creates
  // things. Scale quality "1" is linear filtering, and the trapped Android back button arrives as
  // a key event instead of closing the activity.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL_GetHint also reads the environment variable SDL_VIDEODRIVER; an empty value counts as not
  // asked.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool driver_asked = asked && *asked;
#if defined(__linux__) && !defined(__ANDROID__)
  // A Linux desktop shows windows through X11 or Wayland; without either, SDL
  // would probe its fallbacks (and their libraries print warnings) only to
  // open a window nobody sees.
  if (!driver_asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
#endif
  // From here on an early return destroys `video`, and its destructor undoes just the steps that
  // succeeded.
  std::unique_ptr<WindowVideo> video(new WindowVideo());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  video->m_handles->video_started = true;
  // Without a display SDL falls back to drivers that open invisible windows;
  // those count as a display only when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !driver_asked) {
    error = "only SDL's \"";
    error += driver;
    error += "\" video driver is available";
    return nullptr;
  }
  video->m_handles->window.reset(SDL_CreateWindow(
      options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
      options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!video->m_handles->window) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Window* window = video->m_handles->window.get();
  // The software renderer is the fallback; when both fail, the error text is that of the second
  // attempt.
  video->m_handles->renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
  if (!video->m_handles->renderer)
    video->m_handles->renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
  if (!video->m_handles->renderer) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(video->m_handles->renderer.get(), &info);
  std::string line = "video: ";
  line += driver;
  line += " window, ";
  line += info.name ? info.name : "unknown";
  line += " renderer";
  log().info(line);
  SDL_SetWindowMinimumSize(window, 180, 320);
  SDL_DisableScreenSaver();
  video->m_drawer = std::make_unique<SdlQuadDrawer>(video->m_handles->renderer.get());
  return video;
}

WindowVideo::~WindowVideo() {
  leave();
  // Textures, then the renderer, then the window, then the video subsystem.
  m_drawer.reset();
  m_handles->renderer.reset();
  m_handles->window.reset();
  if (m_handles->video_started) {
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void WindowVideo::join(World& world) {
  // Joining the same world again must not register this system twice.
  if (m_world == &world) return;
  leave();
  m_world = &world;
  world.add_system(FramePhase::Events, *this);
}

void WindowVideo::leave() {
  if (m_world) m_world->remove_system(*this);
  m_world = nullptr;
}

Letterbox WindowVideo::window_letterbox() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_handles->window.get(), &w, &h);
  return Letterbox::fit(w, h);
}

// One letterbox serves the whole batch, so a resize among these events counts from the next run. A
// quit does not end the loop: the events queued behind it are still applied.
void WindowVideo::run(World& world) {
  const Letterbox box = window_letterbox();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (apply_sdl_event(e, box, world) == EventOutcome::Quit) m_quit = true;
  }
}

// On a display of double density a 540 x 960 window can have a 1080 x 1920 output: the scale is
// 1.5 here but 0.75 for the mouse.
void WindowVideo::present(const DrawList& list) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_handles->renderer.get(), &w, &h);
  m_drawer->draw(list, Letterbox::fit(w, h));
  SDL_RenderPresent(m_handles->renderer.get());
}

FramePacer::FramePacer() : m_frequency(SDL_GetPerformanceFrequency()) {}

double FramePacer::next_frame() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double seconds =
      m_last == 0 ? 0.0 : static_cast<double>(now - m_last) / static_cast<double>(m_frequency);
  // The stamp is the real time even when the result is capped: after a 2 s stall the caller gets
  // 1/3 s and the rest is dropped, not carried into the next frame.
  m_last = now;
  return std::min(seconds, kLongestFrame);
}

// The deadline counts from the stamp, so the frame's own work is part of it: at 60 fps, 10 ms of
// work leaves a wait of about 6.7 ms. An m_last of 0 means next_frame() has not been called yet.
void FramePacer::wait(int fps) const {
  if (fps <= 0 || m_last == 0) return;
  const std::uint64_t until = m_last + m_frequency / static_cast<std::uint64_t>(fps);
  for (;;) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now >= until) return;
    const std::uint64_t ms = (until - now) * 1000 / m_frequency;
    // Sleep most of it; the last millisecond is waited out in short naps, since
    // a sleep may overshoot by about one.
    SDL_Delay(ms > 1 ? static_cast<std::uint32_t>(ms - 1) : 0);
  }
}

}  // namespace engine
