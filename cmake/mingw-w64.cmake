# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, which
# Qt's std::thread use needs). Used for Restovo and for its cached dependencies.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RESTOVO_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${RESTOVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RESTOVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RESTOVO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${RESTOVO_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${RESTOVO_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# The dependency cache (scripts/windows-deps.sh) is the only place to look for
# target libraries; programs (moc, rcc, pkg-config...) come from the host.
if(NOT DEFINED RESTOVO_WINDOWS_PREFIX)
    if(DEFINED ENV{RESTOVO_WINDOWS_PREFIX})
        set(RESTOVO_WINDOWS_PREFIX "$ENV{RESTOVO_WINDOWS_PREFIX}")
    else()
        set(RESTOVO_WINDOWS_PREFIX "$ENV{HOME}/.cache/restovo-windows/prefix")
    endif()
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${RESTOVO_MINGW_TRIPLE} "${RESTOVO_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools run through wine when CMake or ctest needs to run them.
find_program(RESTOVO_WINE NAMES wine64 wine PATHS /usr/bin /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(RESTOVO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${RESTOVO_WINE}")
endif()
