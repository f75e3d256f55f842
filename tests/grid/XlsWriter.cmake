veltorin_gtest(grid_xlswriter_tests LABEL grid
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XlsWriter_test.cpp ${CMAKE_CURRENT_LIST_DIR}/XlsWriterReadBack.cpp
  LIBS veltorin_grid)
target_compile_definitions(grid_xlswriter_tests PRIVATE XLS_DUMP_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/XlsWriter_dump.py")
