veltorin_gtest(grid_spreadgrid_tests LABEL grid
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpreadGrid_test.cpp
  LIBS veltorin_grid)
