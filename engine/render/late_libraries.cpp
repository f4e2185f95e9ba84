// SDL2_ttf and SDL2_image, loaded when the game first calls one of their functions
// rather than when the process starts. Between them they draw in HarfBuzz, GLib,
// Graphite and the JPEG, TIFF and WebP decoders with theirs, a dozen shared
// libraries; a headless run that draws no text and reads no image file never needs
// them, and a start pays for every library it maps.
//
// The functions the game uses are defined here under their own names, with the
// signatures of the libraries' headers (the compiler holds the two together), and
// pass the call on to the library's function, found on its first call. When the
// library cannot be loaded, the call fails the way the library reports a failure
// (-1 or null, the reason in SDL_GetError()), so the callers' own error paths run.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {

struct Library {
  const char* file;
  std::once_flag once;
  void* handle = nullptr;
  std::string error;
};

Library ttf_library{"libSDL2_ttf-2.0.so.0", {}, nullptr, {}};
Library image_library{"libSDL2_image-2.0.so.0", {}, nullptr, {}};

// The library's function `name`, or null with the reason set as SDL's error.
void* find(Library& library, const char* name) {
  std::call_once(library.once, [&library] {
    library.handle = dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
      const char* why = dlerror();
      library.error = why ? why : library.file;
    }
  });
  void* function = library.handle ? dlsym(library.handle, name) : nullptr;
  if (!function) {
    SDL_SetError("%s: %s", library.file,
                 library.handle ? (std::string("no ") + name).c_str() : library.error.c_str());
  }
  return function;
}

}  // namespace

// Passes a call of `name` on, or returns `failed` when the library does not give it.
#define LATE_CALL(library, name, failed, ...)                                     \
  static const auto function = reinterpret_cast<decltype(&name)>(find(library, #name)); \
  if (!function) return failed;                                                    \
  return function(__VA_ARGS__)

extern "C" {

int TTF_Init(void) { LATE_CALL(ttf_library, TTF_Init, -1); }
void TTF_Quit(void) { LATE_CALL(ttf_library, TTF_Quit, ); }
void TTF_GetHarfBuzzVersion(int* major, int* minor, int* patch) {
  *major = *minor = *patch = 0;
  LATE_CALL(ttf_library, TTF_GetHarfBuzzVersion, , major, minor, patch);
}
TTF_Font* TTF_OpenFontIndex(const char* file, int ptsize, long index) {
  LATE_CALL(ttf_library, TTF_OpenFontIndex, nullptr, file, ptsize, index);
}
void TTF_CloseFont(TTF_Font* font) { LATE_CALL(ttf_library, TTF_CloseFont, , font); }
int TTF_FontAscent(const TTF_Font* font) { LATE_CALL(ttf_library, TTF_FontAscent, 0, font); }
int TTF_FontHeight(const TTF_Font* font) { LATE_CALL(ttf_library, TTF_FontHeight, 0, font); }
int TTF_SetFontScriptName(TTF_Font* font, const char* script) {
  LATE_CALL(ttf_library, TTF_SetFontScriptName, -1, font, script);
}
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) {
  LATE_CALL(ttf_library, TTF_GlyphIsProvided32, 0, font, ch);
}
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy,
                       int* advance) {
  LATE_CALL(ttf_library, TTF_GlyphMetrics32, -1, font, ch, minx, maxx, miny, maxy, advance);
}
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
  LATE_CALL(ttf_library, TTF_SizeUTF8, -1, font, text, w, h);
}
SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg) {
  LATE_CALL(ttf_library, TTF_RenderGlyph32_Blended, nullptr, font, ch, fg);
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
  LATE_CALL(ttf_library, TTF_RenderUTF8_Blended, nullptr, font, text, fg);
}

SDL_Surface* IMG_Load(const char* file) { LATE_CALL(image_library, IMG_Load, nullptr, file); }
int IMG_SavePNG(SDL_Surface* surface, const char* file) {
  LATE_CALL(image_library, IMG_SavePNG, -1, surface, file);
}

}  // extern "C"
