veltorin_gtest(grid_formini_tests LABEL grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/modFormIni_test.cpp LIBS veltorin_grid)
