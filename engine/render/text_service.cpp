#include "engine/render/text_service.hpp"

#include "engine/core/log.hpp"
#include "engine/render/fixed_text_engine.hpp"
#include "engine/render/ttf_text_engine.hpp"

namespace engine {

std::unique_ptr<TextEngine> make_text_engine(FontSet fonts) {
  if (fonts.empty()) {
    log().error(
        "text: fontconfig (fc-match) found no font; install fonts-noto-core, fonts-noto-cjk "
        "and fonts-dejavu-core; labels are drawn as boxes");
    return std::make_unique<FixedTextEngine>();
  }
  try {
    return std::make_unique<TtfTextEngine>(std::move(fonts));
  } catch (const TextEngineError& error) {
    std::string line = error.what();
    line += "; labels are drawn as boxes";
    log().warning(line);
    return std::make_unique<FixedTextEngine>();
  }
}

TextService::TextService(World& world, std::unique_ptr<TextEngine> engine)
    : m_world(world), m_engine(std::move(engine)) {
  m_world.set_service<TextEngine>(m_engine.get());
}

TextService::~TextService() {
  if (m_world.service<TextEngine>() == m_engine.get()) m_world.set_service<TextEngine>(nullptr);
}

std::unique_ptr<TextService> install_text_engine(World& world) {
  return std::make_unique<TextService>(world, make_text_engine(find_fonts()));
}

}  // namespace engine
