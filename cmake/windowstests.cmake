# GoogleTest for the Windows tests: Debian ships its sources, built here with the cross
# compiler. The tests run under Wine (the toolchain's emulator); they are listed when
# ctest runs them rather than at build time, when no Wine prefix need exist yet.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
endif()
set(GTest_FOUND TRUE)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
