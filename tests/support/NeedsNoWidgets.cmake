# cmake -DEXE=<program> -DOBJDUMP=<objdump> -P NeedsNoWidgets.cmake
# Fails when the program needs Qt's GUI or widget library: the NEEDED entries of its dynamic
# section, which the loader resolves (ldd lists them and what they need in turn).
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed (${rc})")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
list(TRANSFORM needed REPLACE "NEEDED +" "")
# A program that needs no QtCore at all was not read right.
if(NOT needed MATCHES "libQt6Core")
  message(FATAL_ERROR "no libQt6Core among the libraries ${EXE} needs: ${needed}")
endif()
set(gui ${needed})
list(FILTER gui INCLUDE REGEX "libQt6(Gui|Widgets|OpenGL|OpenGLWidgets)")
if(gui)
  message(FATAL_ERROR "${EXE} needs ${gui}; its layer is built and tested on QtCore only")
endif()
message(STATUS "${EXE} needs: ${needed}")
