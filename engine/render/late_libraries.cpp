// SDL2, SDL2_ttf, SDL2_image and fontconfig, loaded when the game first calls one
// of their functions rather than when the process starts. SDL2 links X11, Wayland,
// PulseAudio, ALSA and their own dependencies; SDL2_ttf and SDL2_image draw in
// HarfBuzz, GLib, Graphite and the JPEG, TIFF and WebP decoders; fontconfig brings
// FreeType, Expat, libpng and Brotli. A headless run opens no window, draws no text
// and reads no image file, and fontconfig is asked only when the fonts' answer is
// not cached yet (on a worker thread), so a start needs none of them, and it pays
// for every library it maps.
//
// The functions the game uses are defined here under their own names, with the
// signatures of the libraries' headers (the compiler holds the two together), and
// pass the call on to the library's function, found on its first call. When the
// library cannot be loaded, the call fails the way the library reports a failure
// (-1 or null, the reason in SDL_GetError()), so the callers' own error paths run.
//
// SDL2's error text and SDL_WasInit() answer without loading SDL2: until it is in
// the process nothing of it was started, and an error set before then is kept here.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

struct Library {
  const char* file;
  std::once_flag once;
  void* handle = nullptr;
  std::string error;
};

Library sdl_library{"libSDL2-2.0.so.0", {}, nullptr, {}};
Library ttf_library{"libSDL2_ttf-2.0.so.0", {}, nullptr, {}};
Library image_library{"libSDL2_image-2.0.so.0", {}, nullptr, {}};
Library fontconfig_library{"libfontconfig.so.1", {}, nullptr, {}};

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

// SDL2 when it is in the process already (loaded by a call here, or with one of
// the other libraries, which link it), else null. Never loads it.
void* loaded_sdl() {
  static std::atomic<void*> handle{nullptr};
  void* sdl = handle.load(std::memory_order_acquire);
  if (sdl == nullptr) {
    // The reference this takes is kept: SDL2 stays for the process once it came.
    sdl = dlopen(sdl_library.file, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (sdl != nullptr) handle.store(sdl, std::memory_order_release);
  }
  return sdl;
}

// SDL2's function `name` when SDL2 is in the process, else null.
template <typename F>
F loaded_sdl_function(const char* name) {
  void* sdl = loaded_sdl();
  return sdl ? reinterpret_cast<F>(dlsym(sdl, name)) : nullptr;
}

// The error set while SDL2 was not in the process, per thread as SDL2's own.
thread_local std::string error_before_sdl;

}  // namespace

// Passes a call of `name` on, or returns `failed` when the library does not give it.
#define LATE_CALL(library, name, failed, ...)                                     \
  static const auto function = reinterpret_cast<decltype(&name)>(find(library, #name)); \
  if (!function) return failed;                                                    \
  return function(__VA_ARGS__)

extern "C" {

int SDL_SetError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char line[1024];
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (const auto set = loaded_sdl_function<decltype(&SDL_SetError)>("SDL_SetError")) {
    return set("%s", line);
  }
  error_before_sdl = line;
  return -1;
}
const char* SDL_GetError(void) {
  if (const auto get = loaded_sdl_function<decltype(&SDL_GetError)>("SDL_GetError")) {
    const char* error = get();
    if (error != nullptr && *error != '\0') return error;
  }
  return error_before_sdl.c_str();
}
Uint32 SDL_WasInit(Uint32 flags) {
  const auto was_init = loaded_sdl_function<decltype(&SDL_WasInit)>("SDL_WasInit");
  return was_init ? was_init(flags) : 0;
}
void SDL_free(void* memory) {
  if (memory == nullptr) return;
  LATE_CALL(sdl_library, SDL_free, , memory);
}

int SDL_InitSubSystem(Uint32 flags) { LATE_CALL(sdl_library, SDL_InitSubSystem, -1, flags); }
void SDL_QuitSubSystem(Uint32 flags) { LATE_CALL(sdl_library, SDL_QuitSubSystem, , flags); }
char* SDL_getenv(const char* name) { LATE_CALL(sdl_library, SDL_getenv, nullptr, name); }
const char* SDL_GetHint(const char* name) { LATE_CALL(sdl_library, SDL_GetHint, nullptr, name); }
SDL_bool SDL_SetHint(const char* name, const char* value) {
  LATE_CALL(sdl_library, SDL_SetHint, SDL_FALSE, name, value);
}
SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
  LATE_CALL(sdl_library, SDL_SetHintWithPriority, SDL_FALSE, name, value, priority);
}
SDL_bool SDL_ResetHint(const char* name) { LATE_CALL(sdl_library, SDL_ResetHint, SDL_FALSE, name); }
const char* SDL_GetCurrentVideoDriver(void) {
  LATE_CALL(sdl_library, SDL_GetCurrentVideoDriver, nullptr);
}
const char* SDL_GetCurrentAudioDriver(void) {
  LATE_CALL(sdl_library, SDL_GetCurrentAudioDriver, nullptr);
}
Uint64 SDL_GetPerformanceCounter(void) { LATE_CALL(sdl_library, SDL_GetPerformanceCounter, 0); }
Uint64 SDL_GetPerformanceFrequency(void) {
  LATE_CALL(sdl_library, SDL_GetPerformanceFrequency, 1);
}
void SDL_Delay(Uint32 ms) { LATE_CALL(sdl_library, SDL_Delay, , ms); }
int SDL_PollEvent(SDL_Event* event) { LATE_CALL(sdl_library, SDL_PollEvent, 0, event); }
int SDL_PushEvent(SDL_Event* event) { LATE_CALL(sdl_library, SDL_PushEvent, -1, event); }
void SDL_EnableScreenSaver(void) { LATE_CALL(sdl_library, SDL_EnableScreenSaver, ); }
void SDL_DisableScreenSaver(void) { LATE_CALL(sdl_library, SDL_DisableScreenSaver, ); }

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  LATE_CALL(sdl_library, SDL_CreateWindow, nullptr, title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) { LATE_CALL(sdl_library, SDL_DestroyWindow, , window); }
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  LATE_CALL(sdl_library, SDL_GetWindowSize, , window, w, h);
}
void SDL_SetWindowMinimumSize(SDL_Window* window, int min_w, int min_h) {
  LATE_CALL(sdl_library, SDL_SetWindowMinimumSize, , window, min_w, min_h);
}
SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  LATE_CALL(sdl_library, SDL_CreateRenderer, nullptr, window, index, flags);
}
void SDL_DestroyRenderer(SDL_Renderer* renderer) {
  LATE_CALL(sdl_library, SDL_DestroyRenderer, , renderer);
}
int SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
  LATE_CALL(sdl_library, SDL_GetRendererInfo, -1, renderer, info);
}
int SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
  LATE_CALL(sdl_library, SDL_GetRendererOutputSize, -1, renderer, w, h);
}
int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  LATE_CALL(sdl_library, SDL_SetRenderDrawColor, -1, renderer, r, g, b, a);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
  LATE_CALL(sdl_library, SDL_SetRenderDrawBlendMode, -1, renderer, mode);
}
int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  LATE_CALL(sdl_library, SDL_RenderSetClipRect, -1, renderer, rect);
}
int SDL_RenderClear(SDL_Renderer* renderer) { LATE_CALL(sdl_library, SDL_RenderClear, -1, renderer); }
int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
  LATE_CALL(sdl_library, SDL_RenderFillRectF, -1, renderer, rect);
}
int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                    const SDL_FRect* target) {
  LATE_CALL(sdl_library, SDL_RenderCopyF, -1, renderer, texture, source, target);
}
int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                      const SDL_FRect* target, const double angle, const SDL_FPoint* center,
                      const SDL_RendererFlip flip) {
  LATE_CALL(sdl_library, SDL_RenderCopyExF, -1, renderer, texture, source, target, angle, center,
            flip);
}
int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int num_vertices, const int* indices, int num_indices) {
  LATE_CALL(sdl_library, SDL_RenderGeometry, -1, renderer, texture, vertices, num_vertices, indices,
            num_indices);
}
void SDL_RenderPresent(SDL_Renderer* renderer) {
  LATE_CALL(sdl_library, SDL_RenderPresent, , renderer);
}
SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
  LATE_CALL(sdl_library, SDL_CreateTexture, nullptr, renderer, format, access, w, h);
}
void SDL_DestroyTexture(SDL_Texture* texture) { LATE_CALL(sdl_library, SDL_DestroyTexture, , texture); }
int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  LATE_CALL(sdl_library, SDL_UpdateTexture, -1, texture, rect, pixels, pitch);
}
int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
  LATE_CALL(sdl_library, SDL_SetTextureColorMod, -1, texture, r, g, b);
}
int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) {
  LATE_CALL(sdl_library, SDL_SetTextureAlphaMod, -1, texture, alpha);
}
int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
  LATE_CALL(sdl_library, SDL_SetTextureBlendMode, -1, texture, mode);
}

SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth,
                                                int pitch, Uint32 format) {
  LATE_CALL(sdl_library, SDL_CreateRGBSurfaceWithFormatFrom, nullptr, pixels, width, height, depth,
            pitch, format);
}
SDL_Surface* SDL_ConvertSurfaceFormat(SDL_Surface* surface, Uint32 format, Uint32 flags) {
  LATE_CALL(sdl_library, SDL_ConvertSurfaceFormat, nullptr, surface, format, flags);
}
void SDL_FreeSurface(SDL_Surface* surface) { LATE_CALL(sdl_library, SDL_FreeSurface, , surface); }
int SDL_LockSurface(SDL_Surface* surface) { LATE_CALL(sdl_library, SDL_LockSurface, -1, surface); }
void SDL_UnlockSurface(SDL_Surface* surface) { LATE_CALL(sdl_library, SDL_UnlockSurface, , surface); }
int SDL_ConvertPixels(int width, int height, Uint32 source_format, const void* source,
                      int source_pitch, Uint32 target_format, void* target, int target_pitch) {
  LATE_CALL(sdl_library, SDL_ConvertPixels, -1, width, height, source_format, source, source_pitch,
            target_format, target, target_pitch);
}

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) {
  LATE_CALL(sdl_library, SDL_RWFromFile, nullptr, file, mode);
}
SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* source, int free_source, SDL_AudioSpec* spec,
                              Uint8** buffer, Uint32* length) {
  LATE_CALL(sdl_library, SDL_LoadWAV_RW, nullptr, source, free_source, spec, buffer, length);
}
void SDL_FreeWAV(Uint8* buffer) { LATE_CALL(sdl_library, SDL_FreeWAV, , buffer); }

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

FcConfig* FcInitLoadConfigAndFonts(void) {
  LATE_CALL(fontconfig_library, FcInitLoadConfigAndFonts, nullptr);
}
void FcConfigDestroy(FcConfig* config) { LATE_CALL(fontconfig_library, FcConfigDestroy, , config); }
FcPattern* FcNameParse(const FcChar8* name) {
  LATE_CALL(fontconfig_library, FcNameParse, nullptr, name);
}
void FcPatternDestroy(FcPattern* pattern) {
  LATE_CALL(fontconfig_library, FcPatternDestroy, , pattern);
}
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind) {
  LATE_CALL(fontconfig_library, FcConfigSubstitute, FcFalse, config, pattern, kind);
}
void FcDefaultSubstitute(FcPattern* pattern) {
  LATE_CALL(fontconfig_library, FcDefaultSubstitute, , pattern);
}
FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
  *result = FcResultNoMatch;
  LATE_CALL(fontconfig_library, FcFontMatch, nullptr, config, pattern, result);
}
FcResult FcPatternGetString(const FcPattern* pattern, const char* object, int n, FcChar8** s) {
  LATE_CALL(fontconfig_library, FcPatternGetString, FcResultNoMatch, pattern, object, n, s);
}
FcResult FcPatternGetInteger(const FcPattern* pattern, const char* object, int n, int* i) {
  LATE_CALL(fontconfig_library, FcPatternGetInteger, FcResultNoMatch, pattern, object, n, i);
}
FcResult FcPatternGetLangSet(const FcPattern* pattern, const char* object, int n, FcLangSet** ls) {
  LATE_CALL(fontconfig_library, FcPatternGetLangSet, FcResultNoMatch, pattern, object, n, ls);
}
FcStrSet* FcLangSetGetLangs(const FcLangSet* languages) {
  LATE_CALL(fontconfig_library, FcLangSetGetLangs, nullptr, languages);
}
void FcStrSetDestroy(FcStrSet* set) { LATE_CALL(fontconfig_library, FcStrSetDestroy, , set); }
FcStrList* FcStrListCreate(FcStrSet* set) {
  LATE_CALL(fontconfig_library, FcStrListCreate, nullptr, set);
}
FcChar8* FcStrListNext(FcStrList* list) { LATE_CALL(fontconfig_library, FcStrListNext, nullptr, list); }
void FcStrListDone(FcStrList* list) { LATE_CALL(fontconfig_library, FcStrListDone, , list); }

}  // extern "C"
