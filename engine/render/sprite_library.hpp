#pragma once
// Sprites by name: a world service.
//
// get(NAME) is DATA/art/NAME.png when that file exists and decodes, otherwise
// the placeholder drawn from the name (placeholder_art.hpp). Nothing is decoded or
// drawn until a sprite is first asked for, which only drawing does, so headless
// runs that draw nothing touch no image. Images are kept for the library's life:
// a returned reference stays valid and its id stable.
//
// Names are looked up as given. A name that could leave the art folder (a path
// separator, "..", a leading dot) or that is empty is never read from disk and
// gets its placeholder.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/image.hpp"

namespace engine {

class SpriteLibrary final {
 public:
  // `art_folder`: where NAME.png overrides live; empty: placeholders only.
  explicit SpriteLibrary(std::filesystem::path art_folder = {});

  const Image& get(std::string_view name);
  // Whether get(name) is (or would be) the decoded file rather than a placeholder.
  bool has_art(std::string_view name) const;
  // Images made so far.
  std::size_t size() const { return m_images.size(); }
  const std::filesystem::path& art_folder() const { return m_folder; }

 private:
  std::filesystem::path art_path(std::string_view name) const;

  std::filesystem::path m_folder;
  std::map<std::string, std::unique_ptr<Image>, std::less<>> m_images;
};

}  // namespace engine
