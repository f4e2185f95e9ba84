list(APPEND ENGINE_TESTS
  engine/ui/gallery_test.cpp
  engine/ui/overlay_test.cpp
  engine/ui/ui_fixture.cpp
  engine/ui/ui_input_test.cpp
  engine/ui/ui_layout_test.cpp
  engine/ui/ui_widget_test.cpp
)
