# DBOpenRecordset of the stop list against a plain C client doing the same work (bench/run-db-bench).
add_executable(bench_db_peer ${CMAKE_CURRENT_LIST_DIR}/db_peer.c)
target_link_libraries(bench_db_peer PRIVATE PkgConfig::MARIADB)
add_executable(bench_db_recordset ${CMAKE_CURRENT_LIST_DIR}/db_recordset.cpp)
target_include_directories(bench_db_recordset PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_db_recordset PRIVATE veltorin_db Qt6::Core)
