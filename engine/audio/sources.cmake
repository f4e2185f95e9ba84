# Audio: sources and clip lists, synthesized clips, the SDL_mixer backend (the
# library loaded when the first mixer is made).
list(APPEND ENGINE_SOURCES
  audio/audio_source.cpp
  audio/clip_synth.cpp
  audio/mixer_library.cpp
  audio/sdl_mixer_audio.cpp
)
