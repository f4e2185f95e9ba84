# Audio: sources and clip lists, synthesized clips, the SDL_mixer backend.
list(APPEND ENGINE_SOURCES
  audio/audio_source.cpp
  audio/clip_synth.cpp
  audio/sdl_mixer_audio.cpp
)
