# The claims' marks on a screen of 60 rows: the one refresh statement beside the same statement
# without the lock functions (bench/run-claims-bench).
add_executable(claims_bench ${CMAKE_CURRENT_LIST_DIR}/claims_bench.cpp)
target_link_libraries(claims_bench PRIVATE veltorin_stopstatus Qt6::Widgets)
