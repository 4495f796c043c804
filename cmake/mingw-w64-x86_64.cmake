# Cross-building the Windows program on Debian with MinGW-w64 (the posix thread model, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools built for Windows run here under Wine.
find_program(MORVANTIC_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(MORVANTIC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANTIC_WINE})
endif()

# Every program built here runs from its .exe alone, with the system's DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
