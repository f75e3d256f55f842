# Round trips of start-up to the login window and of the login to the main window
# (bench/run-startup-trips); built on the tests' support (relays, HTTP server, test database).
if(TARGET veltorin_test_support AND NOT WIN32)
  add_executable(startup_trips_bench ${CMAKE_CURRENT_LIST_DIR}/startup_trips_bench.cpp)
  target_link_libraries(startup_trips_bench PRIVATE veltorin_app veltorin_test_support)
endif()
