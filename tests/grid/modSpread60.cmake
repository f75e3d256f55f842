veltorin_gtest(grid_modspread60_tests LABEL grid
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modSpread60_test.cpp
  LIBS veltorin_grid)
