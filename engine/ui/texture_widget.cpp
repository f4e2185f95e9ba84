/*
 * Draws a picture set at run time, or a named sprite while that picture is missing or empty.
 */
#include "engine/ui/texture_widget.hpp"

namespace engine {

void TextureWidget::settings(Settings& s) {
  Widget::settings(s);
  s.sprite("texture", m_texture);
}

void TextureWidget::set_image(Image image) {
  // The id is given before the move, because the shared image is const afterwards.
  if (image.id == 0 && !image.empty()) image.id = Image::next_id();
  m_image = std::make_shared<const Image>(std::move(image));
}

void TextureWidget::paint(WidgetPainter& painter) {
  if (m_image && !m_image->empty()) {
    painter.quad(local_rect(), m_image.get(), {}, tint());
  } else if (!m_texture.empty()) {
    painter.quad(local_rect(), &painter.context().sprite(m_texture), {}, tint());
  }
}

}  // namespace engine
