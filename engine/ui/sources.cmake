# The retained widget layer, its input dispatch and the overlay.
list(APPEND ENGINE_SOURCES
  ui/grid.cpp
  ui/label.cpp
  ui/overlay.cpp
  ui/panel.cpp
  ui/progress_bar.cpp
  ui/scroll_view.cpp
  ui/sprite_widget.cpp
  ui/texture_widget.cpp
  ui/touch_area.cpp
  ui/tween.cpp
  ui/ui_input.cpp
  ui/ui_query.cpp
  ui/ui_root.cpp
  ui/ui_settings.cpp
  ui/ui_world.cpp
  ui/widget.cpp
)
