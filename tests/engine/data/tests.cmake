list(APPEND ENGINE_TESTS engine/data/data_node_test.cpp engine/data/data_reader_test.cpp)
