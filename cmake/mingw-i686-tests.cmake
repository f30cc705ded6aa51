# Cross build for 32-bit Windows that tests the shipping build: test programs, fixtures and
# substitutes, all i686, run under Wine's WOW64. The stub and impborl.dll are not built here;
# the tests drive the win32 preset's files (NRV_SHIPPED_BUILD).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
# The -posix thread model: the -win32 one lacks std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
