# Tests of the rule book (paths relative to tests/).
brimhold_test(rules_tests
  rules/bonus_and_combat_test.cpp
  rules/draw_rules_test.cpp
  rules/lifecycle_test.cpp
  rules/number_text_test.cpp
  rules/progression_test.cpp
  rules/upgrade_price_test.cpp
  rules/rules_test_support.cpp
)
target_link_libraries(rules_tests PRIVATE brimhold_rules)
