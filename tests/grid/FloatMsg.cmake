veltorin_gtest(grid_floatmsg_tests LABEL grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/FloatMsg_test.cpp LIBS veltorin_grid)
