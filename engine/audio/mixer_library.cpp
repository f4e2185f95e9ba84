/*
 * Opens the SDL2_mixer shared library at run time and fills a table of function pointers from it.
 * The first call of mixer_library runs load under a once_flag; load opens the library and binds
 * each function by its C name. The outcome, good or bad, stays in one static, so later calls only
 * read it and a failed load is not tried again.
 */
#include "engine/audio/mixer_library.hpp"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

// SDL2_mixer's ABI name, the same for every 2.x release.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

struct Loaded {
  MixerLibrary functions{};
  bool ok = false;
  std::string why;
};

template <typename F>
bool bind(void* handle, const char* name, F& to, std::string& why) {
  to = reinterpret_cast<F>(dlsym(handle, name));
  if (to == nullptr && why.empty()) why = std::string(kLibrary) + " has no " + name;
  return to != nullptr;
}

Loaded load() {
  Loaded loaded;
  // RTLD_NOW resolves the library's own symbols here, so a broken dependency fails at load and not
  // at some later call.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    loaded.why = error ? error : kLibrary;
    return loaded;
  }
  MixerLibrary& f = loaded.functions;
  std::string& why = loaded.why;
  // The chain stops at the first missing name and leaves the fields after it null; ok is then
  // false, so mixer_library never hands out the half-filled table.
  loaded.ok = bind(handle, "Mix_OpenAudioDevice", f.OpenAudioDevice, why) &&
              bind(handle, "Mix_Init", f.Init, why) && bind(handle, "Mix_Quit", f.Quit, why) &&
              bind(handle, "Mix_CloseAudio", f.CloseAudio, why) &&
              bind(handle, "Mix_AllocateChannels", f.AllocateChannels, why) &&
              bind(handle, "Mix_ReserveChannels", f.ReserveChannels, why) &&
              bind(handle, "Mix_GroupChannels", f.GroupChannels, why) &&
              bind(handle, "Mix_GroupAvailable", f.GroupAvailable, why) &&
              bind(handle, "Mix_GroupOldest", f.GroupOldest, why) &&
              bind(handle, "Mix_HaltChannel", f.HaltChannel, why) &&
              bind(handle, "Mix_Volume", f.Volume, why) &&
              bind(handle, "Mix_Playing", f.Playing, why) &&
              bind(handle, "Mix_PlayChannelTimed", f.PlayChannelTimed, why) &&
              bind(handle, "Mix_LoadWAV_RW", f.LoadWAV_RW, why) &&
              bind(handle, "Mix_QuickLoad_RAW", f.QuickLoad_RAW, why) &&
              bind(handle, "Mix_FreeChunk", f.FreeChunk, why);
  // The handle stays open for the process: chunks may outlive any one mixer.
  return loaded;
}

}  // namespace

const MixerLibrary* mixer_library(std::string* why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok && why) *why = loaded.why;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
