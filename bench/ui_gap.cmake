# The UI thread's longest absence from its event loop during F5, a sort, the breakdown and a find
# at a large list (bench/run-ui-gap-bench).
add_executable(ui_gap_bench ${CMAKE_CURRENT_LIST_DIR}/ui_gap_bench.cpp)
target_link_libraries(ui_gap_bench PRIVATE veltorin_stopstatus Qt6::Widgets)
