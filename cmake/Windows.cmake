# Veltorin.exe's version resource (FileVersion from project(VERSION)); the tests read it on
# every platform. On Windows the program carries it and starts as a windowed program, without a
# console.
set(VELTORIN_VERSION_RC ${CMAKE_BINARY_DIR}/generated/Veltorin.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Veltorin.rc.in ${VELTORIN_VERSION_RC} @ONLY)
if(WIN32)
  target_sources(Veltorin PRIVATE ${VELTORIN_VERSION_RC})
  set_target_properties(Veltorin PROPERTIES WIN32_EXECUTABLE ON)
endif()
# IDI_ICON1 is the name Qt's Windows platform looks for as the windows' default icon.
if(WIN32)
  file(WRITE ${CMAKE_BINARY_DIR}/generated/VeltorinIcon.rc
    "IDI_ICON1 ICON \"${PROJECT_SOURCE_DIR}/packaging/windows/veltorin.ico\"\n")
  target_sources(Veltorin PRIVATE ${CMAKE_BINARY_DIR}/generated/VeltorinIcon.rc)
endif()
