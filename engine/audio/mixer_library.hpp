#pragma once
// SDL2_mixer, loaded when the first mixer is made rather than when the process
// starts. The library draws in the decoders of every music format it knows and
// their own dependencies (FluidSynth, JACK, GLib and a score more), which cost a
// headless run, which never plays a sound, about a third of its start. Only the
// window build makes a mixer, so only it pays for them.
//
// The functions are SDL_mixer's own, under their names without the "Mix_".

#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice;
  decltype(&Mix_Init) Init;
  decltype(&Mix_Quit) Quit;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_ReserveChannels) ReserveChannels;
  decltype(&Mix_GroupChannels) GroupChannels;
  decltype(&Mix_GroupAvailable) GroupAvailable;
  decltype(&Mix_GroupOldest) GroupOldest;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Volume) Volume;
  decltype(&Mix_Playing) Playing;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
  decltype(&Mix_FreeChunk) FreeChunk;
};

// The library, loaded at the first call (later calls answer at once); null when
// it cannot be loaded or lacks a function, with the reason in `why`.
const MixerLibrary* mixer_library(std::string* why = nullptr);

}  // namespace engine
