#include "engine/render/text_service.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/check_memo.hpp"
#include "engine/core/log.hpp"
#include "engine/render/fixed_text_engine.hpp"
#include "engine/render/ttf_text_engine.hpp"

namespace engine {

std::unique_ptr<TextEngine> make_text_engine(FontSet fonts) {
  if (fonts.empty()) {
    log().error(
        "text: fontconfig found no font; install fonts-noto-core, fonts-noto-cjk "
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

// The world's TextEngine while the fonts are being found: the first call makes the
// engine, waiting for them, and every call goes to it from then on.
class TextService::Pending final : public TextEngine {
 public:
  explicit Pending(std::future<FontSet> fonts) : m_fonts(std::move(fonts)) {}
  ~Pending() override {
    // After get() the future is no longer valid, so this waits only if no text was ever asked for.
    if (m_fonts.valid()) m_fonts.wait();  // the worker ends before the engine goes
  }

  TextEngine& engine() {
    if (!m_engine) {
      // Stays empty if the search throws, and make_text_engine() then falls back to boxes. As
      // m_engine is set either way, get() is called just once.
      FontSet fonts;
      try {
        fonts = m_fonts.get();
      } catch (const std::exception& error) {
        log().error(std::string("text: finding fonts failed: ") + error.what());
      }
      m_engine = make_text_engine(std::move(fonts));
    }
    return *m_engine;
  }

  TextMetrics measure(std::string_view text, const TextStyle& style) override {
    return engine().measure(text, style);
  }
  const Image& render(std::string_view text, const TextStyle& style) override {
    return engine().render(text, style);
  }
  const TextLayers& render_layers(std::string_view text, const TextStyle& style) override {
    return engine().render_layers(text, style);
  }
  void end_frame() override {
    // Doesn't go through engine(), which would make a frame without text wait for the fonts.
    if (m_engine) m_engine->end_frame();
  }

 private:
  std::future<FontSet> m_fonts;
  std::unique_ptr<TextEngine> m_engine;
};

TextService::TextService(World& world, std::unique_ptr<TextEngine> engine)
    : m_world(world), m_engine(std::move(engine)) {
  m_world.set_service<TextEngine>(m_engine.get());
}

TextService::TextService(World& world, std::future<FontSet> fonts) : m_world(world) {
  auto pending = std::make_unique<Pending>(std::move(fonts));
  // Keeps the concrete type within reach, since m_engine holds it as a plain TextEngine. The
  // pointer stays good because moving a unique_ptr doesn't move the object.
  m_pending = pending.get();
  m_engine = std::move(pending);
  m_world.set_service<TextEngine>(m_engine.get());
}

TextService::~TextService() {
  // Another engine may have been registered since; that one is left alone.
  if (m_world.service<TextEngine>() == m_engine.get()) m_world.set_service<TextEngine>(nullptr);
}

TextEngine& TextService::engine() {
  // Returns the real engine rather than the forwarding one, and so may wait for the fonts.
  return m_pending ? m_pending->engine() : *m_engine;
}

namespace {

namespace fs = std::filesystem;

// Asking fontconfig means loading its configuration and font lists and matching a
// dozen patterns (about 8 ms here), where reading this answer back costs about half
// a millisecond, so the answer is kept in the user's cache folder and used again
// while every font file it names is still there, unchanged.
fs::path font_cache_file() { return user_cache_file("fonts.tsv"); }

// The number is only compared for equality with a saved one. -1 stands for a time that can't be
// read.
long long stamp_of(const std::string& file) {
  std::error_code ec;
  const auto t = fs::last_write_time(file, ec);
  return ec ? -1 : static_cast<long long>(t.time_since_epoch().count());
}

// Reads tab-separated lines, faces first and then slots. Any line that doesn't parse rejects the
// whole file, which costs a new search but never yields half a font set.
std::optional<FontSet> read_font_cache(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line) || line != "brimhold fonts 1") return std::nullopt;
  FontSet fonts;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::getline(fields, kind, '\t');
    if (kind == "face") {
      FontFace f;
      std::string index, stamp;
      if (!std::getline(fields, f.family, '\t') || !std::getline(fields, f.file, '\t') ||
          !std::getline(fields, index, '\t') || !std::getline(fields, f.script, '\t') ||
          !std::getline(fields, stamp)) {
        return std::nullopt;
      }
      if (std::to_string(stamp_of(f.file)) != stamp) return std::nullopt;  // gone or changed
      f.index = std::atoi(index.c_str());
      fonts.faces.push_back(std::move(f));
    } else if (kind == "slot") {
      // The line "slot", tab, "0,2" gives the chain {0, 2}. A slot without faces still adds an
      // empty chain, so later slots keep their numbers.
      std::vector<int>& chain = fonts.slots.emplace_back();
      std::string item;
      while (std::getline(fields, item, ',')) {
        const int face = std::atoi(item.c_str());
        // Indices refer to the faces read so far, so a slot line must come after the faces it
        // names.
        if (face < 0 || face >= static_cast<int>(fonts.faces.size())) return std::nullopt;
        chain.push_back(face);
      }
    } else {
      return std::nullopt;
    }
  }
  if (fonts.empty()) return std::nullopt;
  return fonts;
}

void write_font_cache(const fs::path& path, const FontSet& fonts) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Written beside the real file, so the rename stays within one folder and a reader doesn't meet
  // a half-written cache.
  const fs::path temp = path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) return;
    out << "brimhold fonts 1\n";
    for (const auto& f : fonts.faces) {
      out << "face\t" << f.family << '\t' << f.file << '\t' << f.index << '\t' << f.script << '\t'
          << stamp_of(f.file) << '\n';
    }
    for (const auto& chain : fonts.slots) {
      out << "slot\t";
      for (std::size_t i = 0; i < chain.size(); ++i) out << (i ? "," : "") << chain[i];
      out << '\n';
    }
    if (!out) return;
  }
  fs::rename(temp, path, ec);  // whole or not at all
}

FontSet find_fonts_cached() {
  const fs::path cache = font_cache_file();
  // An empty path turns off both reading and saving.
  if (!cache.empty()) {
    if (auto fonts = read_font_cache(cache)) return *fonts;
  }
  FontSet fonts = find_fonts();
  // An empty result isn't saved, so fonts installed later are found on the next start.
  if (!cache.empty() && !fonts.empty()) write_font_cache(cache, fonts);
  return fonts;
}

}  // namespace

std::future<FontSet> start_finding_fonts() {
  // The async policy starts the search right away instead of at the first get(). A future from
  // std::async also waits in its destructor, so dropping the result blocks until the search ends.
  return std::async(std::launch::async, find_fonts_cached);
}

std::unique_ptr<TextService> install_text_engine(World& world, std::future<FontSet> fonts) {
  return std::make_unique<TextService>(world, std::move(fonts));
}

std::unique_ptr<TextService> install_text_engine(World& world) {
  return install_text_engine(world, start_finding_fonts());
}

}  // namespace engine
