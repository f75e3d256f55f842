veltorin_gtest(grid_findinspread_tests LABEL grid
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrmFindInSpread_test.cpp
  LIBS veltorin_grid)
