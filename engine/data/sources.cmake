list(APPEND ENGINE_SOURCES data/data_node.cpp data/data_reader.cpp)
