#pragma once
// Image files: decoding any format SDL_image reads into an Image, and writing an
// Image as PNG. Neither needs a display or SDL_Init.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/image.hpp"

namespace engine {

// The decoded image with a fresh id, or nothing (and the reason in `error`).
std::optional<Image> load_image_file(const std::filesystem::path& path,
                                     std::string* error = nullptr);

// Writes `image` as a PNG; false (and the reason in `error`) on failure.
bool save_png(const Image& image, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
