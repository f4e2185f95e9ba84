# Tests of the content tables (paths relative to tests/); the fixtures live in
# tables/fixtures/.
brimhold_test(tables_tests
  tables/content_check_test.cpp
  tables/csv_reader_test.cpp
  tables/data_table_manager_test.cpp
  tables/localization_test.cpp
  tables/records_test.cpp
)
target_link_libraries(tables_tests PRIVATE brimhold_tables)
