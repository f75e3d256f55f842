veltorin_gtest(grid_modexcel_tests LABEL grid
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modExcel_test.cpp ${CMAKE_CURRENT_LIST_DIR}/XlsWriterReadBack.cpp
  LIBS veltorin_grid)
target_compile_definitions(grid_modexcel_tests PRIVATE XLS_DUMP_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/XlsWriter_dump.py")
