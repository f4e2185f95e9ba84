# Animation: clips, animation files, the Animator, the legacy player.
list(APPEND ENGINE_SOURCES
  anim/anim_clip.cpp
  anim/anim_file.cpp
  anim/animation_player.cpp
  anim/animation_system.cpp
  anim/animator.cpp
)
