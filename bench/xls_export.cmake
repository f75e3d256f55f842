# The .XLS export against libxlsxwriter's constant-memory .xlsx writer (run with bench/xls-bench).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER IMPORTED_TARGET xlsxwriter)
if(XLSXWRITER_FOUND)
  add_executable(bench_xls_export ${CMAKE_CURRENT_LIST_DIR}/xls_export.cpp)
  target_link_libraries(bench_xls_export PRIVATE veltorin_grid veltorin_xls PkgConfig::XLSXWRITER)
  # Each workbook is read back with xlrd before its figures are reported.
  target_compile_definitions(bench_xls_export PRIVATE XLS_CHECK_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/xls_check.py")
else()
  message(STATUS "libxlsxwriter-dev missing: bench_xls_export not built (bench/xls-bench installs it)")
endif()
