/*
 * Turns a sprite name into an image. get() answers from its map; on a miss it tries the PNG path
 * built by art_path(), falls back to a drawn placeholder, and stores whichever it got. A failed
 * decode is stored as a placeholder too, so its error is logged once per name.
 */
#include "engine/render/sprite_library.hpp"

#include <system_error>

#include "engine/core/log.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/placeholder_art.hpp"

namespace engine {

namespace {

bool safe_file_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char ch : name) {
    // The colon is refused because Windows reads it as a drive or stream mark.
    if (ch == '/' || ch == '\\' || ch == '\0' || ch == ':') return false;
  }
  return true;
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::filesystem::path art_folder) : m_folder(std::move(art_folder)) {}

std::filesystem::path SpriteLibrary::art_path(std::string_view name) const {
  if (m_folder.empty() || !safe_file_name(name)) return {};
  std::string file(name);
  file += ".png";
  return m_folder / file;
}

bool SpriteLibrary::has_art(std::string_view name) const {
  const auto path = art_path(name);
  std::error_code ec;
  // The error_code overload makes a failed file query answer false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

const Image& SpriteLibrary::get(std::string_view name) {
  auto it = m_images.find(name);
  if (it != m_images.end()) return *it->second;

  std::unique_ptr<Image> image;
  if (has_art(name)) {
    const auto path = art_path(name);
    std::string error;
    if (auto loaded = load_image_file(path, &error); loaded && !loaded->empty()) {
      image = std::make_unique<Image>(std::move(*loaded));
    } else {
      std::string line = "sprite \"";
      line += name;
      line += "\": cannot read ";
      line += path.string();
      line += ": ";
      line += error;
      log().error(line);
    }
  }
  if (!image) image = std::make_unique<Image>(draw_placeholder(name));
  // The map owns each Image through a pointer, so later inserts do not move it.
  return *m_images.emplace(std::string(name), std::move(image)).first->second;
}

}  // namespace engine
