#pragma once
// A picture set at run time (a downloaded image, say), stretched over the widget's
// rectangle and tinted by its colour and alpha. Until a picture is set it shows the
// sprite named by its "texture" setting, or nothing when that is empty.
//
// The widget shares the picture: whoever set it may keep or drop its own handle.
// Settings: Widget's, plus "texture".

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/image.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

class TextureWidget final : public Widget {
  BRIM_COMPONENT(TextureWidget)
 public:
  void settings(Settings& s) override;

  // An image without an id gets one, so that backends can cache its texture.
  void set_image(Image image);
  void set_image(std::shared_ptr<const Image> image) { m_image = std::move(image); }
  void clear_image() { m_image.reset(); }
  const Image* image() const { return m_image.get(); }

  const std::string& texture() const { return m_texture; }
  void set_texture(std::string_view name) { m_texture.assign(name); }
  void set_visual_sprite(std::string_view name) override { set_texture(name); }

 protected:
  void paint(WidgetPainter& painter) override;

 private:
  std::shared_ptr<const Image> m_image;
  std::string m_texture;
};

}  // namespace engine
