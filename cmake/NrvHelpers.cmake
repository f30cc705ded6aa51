# Build settings shared by every target, and the helper that declares a GoogleTest suite.

set(NRV_WINDOWS ${WIN32})

add_compile_options(-Wall -Wextra)

if(NRV_WINDOWS)
  # ANSI Win32 throughout; the program must start on Windows 95.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0400)
  # The C++ runtime, libgcc and winpthread go into each program: no DLL beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
    # The release stub travels inside every installer: drop unused code and symbols. No
    # -fdata-sections: with it, mingw's gcc puts zero-initialised objects in .data sections
    # that take their size in the file (the 12 KB explode work area), not in .bss.
    add_compile_options(-ffunction-sections)
    add_link_options(-Wl,--gc-sections "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:NRV_SYMBOLS_BESIDE>>>:-s>")
    # The stub's link-time optimisation in one partition. With the default partitioning, i686
    # gcc 12 stops with an internal compiler error (in binds_to_current_def_p, during the alias
    # pass) on functions that call a symbol the partitioner placed in another partition; one
    # partition has no such references, and the stub is small enough to optimise as one unit.
    add_link_options(-flto-partition=one)
  endif()
endif()

# nrv_symbols_beside(<target>)
# A copy of the linked file with its symbols, <name>.symbols<suffix> beside it, which names the
# functions of the shipped file for the instruction-set check (tests/static). The size build
# then strips the file itself, as it strips every other one while linking; the two keep the
# same code at the same addresses, which the check verifies before it trusts the names.
function(nrv_symbols_beside target)
  set_property(TARGET ${target} PROPERTY NRV_SYMBOLS_BESIDE TRUE)
  set(copy "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.symbols$<TARGET_FILE_SUFFIX:${target}>")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${copy}
    VERBATIM)
  if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()

# nrv_stub_code(<targets...>)
# Code that goes into the release stub: built without exceptions and RTTI. It reports failures
# through result codes and never catches, and the runtime's throwing, unwinding and type-name
# parts would otherwise make up most of the stub. In every build, so the tests run the code as
# it ships; test sources keep exceptions (GoogleTest needs them). Thread-safe statics are off
# too: the stub runs on one thread, and the guards bring the runtime's once-only locks.
function(nrv_stub_code)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics)
    if(NRV_WINDOWS AND CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
      # With nothing to unwind, the DWARF unwind tables (.eh_frame) are dead weight on i686,
      # where Windows' own exception handling does not use them. x86_64 Windows needs its
      # unwind data for every function, so that build keeps it.
      target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables -fno-unwind-tables)
      # Smaller code for the same behaviour: no frame pointer (i686 mingw keeps one by default),
      # the 4-byte stack alignment the Windows x86 ABI guarantees instead of 16 (the stub has no
      # SSE code that needs more), and in the size build -Oz and switches as compare chains,
      # since every jump table entry also costs a base relocation.
      target_compile_options(${target} PRIVATE -fomit-frame-pointer -mpreferred-stack-boundary=2
                             $<$<CONFIG:MinSizeRel>:-Oz -fno-jump-tables>)
      # The installer runs on processors from the Pentium on. gcc's default here is the Pentium
      # Pro, whose conditional moves a Pentium cannot execute; tuned for today's processors all
      # the same. The link takes the flag too: the size build compiles the program there.
      target_compile_options(${target} PRIVATE -march=pentium -mtune=generic)
      target_link_options(${target} PUBLIC -march=pentium -mtune=generic)
      # A windowed program starts in the project's own entry point: mingw's start-up object
      # is built for the Pentium Pro (sys/gui_program_start.cpp says what it did and why).
      # Without that object, the C runtime functions that only the link-time optimised code
      # calls (abort, malloc, __chkstk_ms, ...) are first taken, after the optimisation, from
      # the libgcc and msvcrt that the compiler driver appends, and binutils 2.40's PE linker
      # then crashes (signal 11 while it writes the base relocations). Named among the
      # program's own libraries, they are taken from there and the link succeeds.
      get_target_property(type ${target} TYPE)
      get_target_property(windowed ${target} WIN32_EXECUTABLE)
      if(type STREQUAL "EXECUTABLE" AND windowed)
        target_link_libraries(${target} PRIVATE sys_gui_program_start gcc msvcrt)
        target_link_options(${target} PRIVATE -nostartfiles LINKER:--entry=_nrvGuiProgramStart)
        nrv_symbols_beside(${target})
      endif()
    endif()
    # Link-time optimisation in the size build only (about a sixth of the stub): inlining and
    # dropping across the libraries. The test builds keep plain links, which are much faster.
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL TRUE)
  endforeach()
endfunction()

if(NRV_SANITIZE AND NOT NRV_WINDOWS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(NRV_BUILD_TESTS AND NOT NRV_FUZZ AND NOT TARGET gtest)
  # Debian ships the sources; building them with our flags keeps one recipe for all builds.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

include(GoogleTest)

# nrv_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One test program; each of its test cases becomes a CTest test. In the Windows builds the
# program runs under the cross-compiling emulator (wine).
function(nrv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
