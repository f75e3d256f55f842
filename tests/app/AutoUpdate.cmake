include(${CMAKE_CURRENT_LIST_DIR}/fixtures/PeFixtures.cmake)
veltorin_gtest(app_autoupdate_tests LABEL app
  SOURCES AutoUpdate_test.cpp
  LIBS veltorin_app)
add_dependencies(app_autoupdate_tests veltorin_pe_fixtures)
target_compile_definitions(app_autoupdate_tests PRIVATE VELTORIN_PE_FIXTURES="${VELTORIN_PE_FIXTURES}")
