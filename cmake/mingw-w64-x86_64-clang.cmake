# The Windows program's sources as clang sees them for MinGW-w64: the compile commands that
# clang-tidy takes for the Windows sources. Nothing is linked with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# clang finds MinGW's C headers but not the C++ library of its gcc, whose folder is named for
# the thread model (12-posix): the posix one, as the Windows build uses.
file(GLOB mingw_cxx_headers /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
list(SORT mingw_cxx_headers)
list(GET mingw_cxx_headers -1 mingw_cxx_headers)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${mingw_cxx_headers}
    ${mingw_cxx_headers}/x86_64-w64-mingw32 ${mingw_cxx_headers}/backward)
