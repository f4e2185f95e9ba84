#pragma once
// The world's text engine: made once per game and registered as
// world.service<TextEngine>() for as long as the TextService lives.
//
// The engine is the SDL_ttf one with the fonts fontconfig finds. When fontconfig
// finds no font at all, one error line says so and the fixed-advance engine
// stands in (labels show as boxes, layout still works); when fonts are found but
// none opens, a warning line says so and the fixed engine stands in too.
// Destroy the TextService before its World (declare it after the world).

#include <memory>

#include "engine/core/world.hpp"
#include "engine/render/font_finder.hpp"
#include "engine/render/text_engine.hpp"

namespace engine {

// The SDL_ttf engine over `fonts`, or the fixed engine with a log line.
std::unique_ptr<TextEngine> make_text_engine(FontSet fonts);

class TextService final {
 public:
  // Registers `engine` as the world's TextEngine.
  TextService(World& world, std::unique_ptr<TextEngine> engine);
  // Unregisters it, if it is still the one registered.
  ~TextService();
  TextService(const TextService&) = delete;
  TextService& operator=(const TextService&) = delete;

  TextEngine& engine() { return *m_engine; }

 private:
  World& m_world;
  std::unique_ptr<TextEngine> m_engine;
};

// Finds the fonts through fontconfig, makes the engine and registers it.
std::unique_ptr<TextService> install_text_engine(World& world);

}  // namespace engine
