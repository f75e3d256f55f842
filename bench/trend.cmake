# The twelve-month trend on a large licensing table: ReadStopTrend beside the client
# (bench/run-trend-bench).
add_executable(trend_bench ${CMAKE_CURRENT_LIST_DIR}/trend_bench.cpp)
target_link_libraries(trend_bench PRIVATE veltorin_stopstatus Qt6::Widgets)
