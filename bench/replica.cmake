# Ten F5s at once against the licensing server alone and with its read replica: the licensing
# server's CPU time for them (bench/run-replica-bench).
add_executable(replica_bench ${CMAKE_CURRENT_LIST_DIR}/replica_bench.cpp)
target_link_libraries(replica_bench PRIVATE veltorin_stopstatus)
