# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, so that
# std::thread and std::mutex work and the runtime is libwinpthread-1.dll).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_TRIPLET}-windres)
set(CMAKE_AR           ${MINGW_TRIPLET}-gcc-ar-posix)
set(CMAKE_RANLIB       ${MINGW_TRIPLET}-gcc-ranlib-posix)

# Libraries and headers come only from the MinGW sysroot and the prefixes the
# build script adds (CMAKE_PREFIX_PATH / VELTORIN_WINDOWS_PREFIXES); programs
# (moc, uic, rcc, pkg-config) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} $ENV{VELTORIN_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Run cross-built test programs through Wine (ctest, try_run).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
