list(APPEND ENGINE_TESTS
  engine/audio/audio_source_test.cpp
  engine/audio/clip_synth_test.cpp
  engine/audio/sdl_mixer_audio_test.cpp
)
