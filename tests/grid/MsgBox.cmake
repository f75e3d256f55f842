veltorin_gtest(grid_msgbox_tests LABEL grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/MsgBox_test.cpp LIBS veltorin_grid)
