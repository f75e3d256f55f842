# Windows only: Veltorin.exe carries its version resource (FileVersion from project(VERSION)) and
# starts as a windowed program, without a console.
if(NOT WIN32)
  return()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/Veltorin.rc.in ${CMAKE_BINARY_DIR}/generated/Veltorin.rc @ONLY)
target_sources(Veltorin PRIVATE ${CMAKE_BINARY_DIR}/generated/Veltorin.rc)
set_target_properties(Veltorin PROPERTIES WIN32_EXECUTABLE ON)
