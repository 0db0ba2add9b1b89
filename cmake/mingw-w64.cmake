# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so that the
# C++ threads work as on Linux). scripts/build-windows.sh passes it with the Windows wx.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FLAREWICK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FLAREWICK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FLAREWICK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FLAREWICK_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FLAREWICK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Both: FindwxWidgets looks for wx's headers and for each library that wx-config names in
# wx's own folder, which is outside the MinGW root; packages still come from the root alone.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: the programs need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows programs built here run under Wine: the tests, and gtest's discovery of them.
# The script gives each build tree its own Wine prefix and keeps Wine's noise out.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
