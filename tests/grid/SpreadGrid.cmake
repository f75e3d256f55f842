veltorin_gtest(grid_spreadgrid_tests LABEL grid
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpreadGrid_test.cpp ${CMAKE_CURRENT_LIST_DIR}/SpreadGridExport_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/XlsWriterReadBack.cpp
  LIBS veltorin_grid)
target_compile_definitions(grid_spreadgrid_tests PRIVATE XLS_DUMP_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/XlsWriter_dump.py")
