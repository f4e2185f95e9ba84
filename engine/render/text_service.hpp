#pragma once
// The world's text engine: made once per game and registered as
// world.service<TextEngine>() for as long as the TextService lives.
//
// The engine is the SDL_ttf one with the fonts fontconfig finds. When fontconfig
// finds no font at all, one error line says so and the fixed-advance engine
// stands in (labels show as boxes, layout still works); when fonts are found but
// none opens, a warning line says so and the fixed engine stands in too.
// Destroy the TextService before its World (declare it after the world).
//
// install_text_engine() asks fontconfig on a worker thread while the game goes on
// starting; the world's TextEngine is then a stand-in that makes the engine when a
// text is first measured or drawn, waiting for the fonts if they are not found yet
// (a machine's first start spends milliseconds in fontconfig, and a headless run
// may never draw a text).

#include <future>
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
  // Registers a stand-in that makes the engine over `fonts` at its first use.
  TextService(World& world, std::future<FontSet> fonts);
  // Unregisters it, if it is still the one registered.
  ~TextService();
  TextService(const TextService&) = delete;
  TextService& operator=(const TextService&) = delete;

  // The engine itself (made now if it waits for its fonts).
  TextEngine& engine();

 private:
  class Pending;

  World& m_world;
  std::unique_ptr<TextEngine> m_engine;  // the registered one: the engine or the stand-in
  Pending* m_pending = nullptr;          // the stand-in, when there is one
};

// Starts finding the fonts (the kept answer, else fontconfig) on a worker thread.
// A start calls it first thing, before other workers begin opening libraries (a
// thread is not made while another one links a library in).
std::future<FontSet> start_finding_fonts();

// Registers the engine over the fonts `fonts` will find.
std::unique_ptr<TextService> install_text_engine(World& world, std::future<FontSet> fonts);

// Finds the fonts through fontconfig (on a worker thread), and registers the
// engine that uses them.
std::unique_ptr<TextService> install_text_engine(World& world);

}  // namespace engine
