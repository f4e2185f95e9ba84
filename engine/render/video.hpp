#pragma once
// Video backends: what shows a frame's draw list.
//
//   WindowVideo     the desktop window (window_video.hpp)
//   OffscreenVideo  our CPU rasteriser drawing into memory: PNG screenshots,
//                   no display needed (offscreen_video.hpp)
//   NullVideo       shows nothing; with it attached every frame still builds its
//                   draw list, for tests and for measuring the build
//
// A backend gets the sorted list once per drawn frame. The list and the images
// its quads point at are valid only during present().
//
// Every backend maps the 720 x 1280 canvas onto its output the same way: the
// largest 9:16 rectangle that fits, centred (letterboxed); outside it is black.

#include <cstdint>

#include "engine/core/transform.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  VideoBackend() = default;
  VideoBackend(const VideoBackend&) = delete;
  VideoBackend& operator=(const VideoBackend&) = delete;

  virtual void present(const DrawList& list) = 0;
};

class NullVideo final : public VideoBackend {
 public:
  void present(const DrawList& list) override {
    ++m_frames;
    m_last_quads = list.size();
  }
  std::uint64_t frames() const { return m_frames; }
  std::size_t last_quads() const { return m_last_quads; }

 private:
  std::uint64_t m_frames = 0;
  std::size_t m_last_quads = 0;
};

// The canvas placed on an output of some size: output = canvas * scale + origin.
struct Letterbox {
  float scale = 1;
  Vec2 origin;

  static Letterbox fit(int output_width, int output_height);
  Vec2 to_output(Vec2 canvas) const {
    return {canvas.x * scale + origin.x, canvas.y * scale + origin.y};
  }
  Vec2 to_canvas(Vec2 output) const {
    return {(output.x - origin.x) / scale, (output.y - origin.y) / scale};
  }
  // The canvas's rectangle on the output.
  Rect viewport() const {
    return {origin.x, origin.y, kCanvasWidth * scale, kCanvasHeight * scale};
  }
};

}  // namespace engine
