#include "engine/render/video.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(int output_width, int output_height) {
  const float w = static_cast<float>(std::max(output_width, 1));
  const float h = static_cast<float>(std::max(output_height, 1));
  const float scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
  // A whole-pixel origin keeps the canvas's pixel edges on the output's.
  return {scale,
          {std::round((w - kCanvasWidth * scale) * 0.5f),
           std::round((h - kCanvasHeight * scale) * 0.5f)}};
}

}  // namespace engine
