# F5 on a large stop list: from the query's start to the filled grid (bench/run-stoplist-bench).
add_executable(stoplist_bench ${CMAKE_CURRENT_LIST_DIR}/stoplist_bench.cpp)
target_link_libraries(stoplist_bench PRIVATE veltorin_stopstatus Qt6::Widgets)
