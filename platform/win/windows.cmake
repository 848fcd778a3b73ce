# The Windows build: TOLVEK.EXE, cross-built with mingw-w64 (cmake/mingw-w64-*.cmake).
# Included by CMakeLists.txt when the target is Windows, in place of the Linux targets.
#
# The program's folders are the same as on Linux. Of the emulated PC, the sources below are
# portable and built on both hosts; the POSIX ones (the terminal, socket and curses consoles,
# the descriptor and pty lines, the POSIX host-file side, the POSIX clock, exit signals and
# start-up) are left out, and every platform/win/**/*.cpp takes their place: a Windows
# source is added by putting it there (and running cmake again).

set(CMAKE_CXX_EXTENSIONS ON)  # -std=gnu++20, as on Linux (C++20 from CMakeLists.txt)
# No DLL beside the EXE: a sysop copies one file into the door's directory.
add_link_options(-static -static-libgcc -static-libstdc++)
# -Wall -Wextra and TOLVEK_WERROR come from CMakeLists.txt, as for Linux.

set(TOLVEK_PORTABLE_HOST_SOURCES
  platform/host/bios/keyboard_bios.cpp
  platform/host/bios/timer_bios.cpp
  platform/host/bios/video_bios.cpp
  platform/host/calls/dos_clock_calls.cpp
  platform/host/calls/dos_console_calls.cpp
  platform/host/calls/dos_directory_calls.cpp
  platform/host/calls/dos_exit_calls.cpp
  platform/host/calls/dos_file_calls.cpp
  platform/host/calls/dos_memory_calls.cpp
  platform/host/calls/dos_shell_calls.cpp
  platform/host/calls/pc_calls.cpp
  platform/host/console/bios_keys.cpp
  platform/host/console/console_choice.cpp
  platform/host/console/cp437.cpp
  platform/host/console/headless_console.cpp
  platform/host/console/screen_text.cpp
  platform/host/devices/io_bus.cpp
  platform/host/devices/pic8259.cpp
  platform/host/devices/speaker.cpp
  platform/host/devices/uart16550.cpp
  platform/host/dos/child_keys.cpp
  platform/host/dos/command_interpreter.cpp
  platform/host/dos/dos_drives.cpp
  platform/host/dos/dos_files.cpp
  platform/host/dos/dos_handles.cpp
  platform/host/dos/dos_memory.cpp
  platform/host/dos/dos_path.cpp
  platform/host/dos/dos_services.cpp
  platform/host/dos/dos_stream.cpp
  platform/host/dos/formatted_text.cpp
  platform/host/dos/int21_dispatch.cpp
  platform/host/dos/open_failure.cpp
  platform/host/line/builtin_telnet_engine.cpp
  platform/host/line/com_line.cpp
  platform/host/line/com_ports.cpp
  platform/host/line/com_setting.cpp
  platform/host/line/door32_file.cpp
  platform/host/line/door32_setting.cpp
  platform/host/line/socket_address.cpp
  platform/host/line/telnet_line.cpp
  platform/host/line/utf8_line.cpp
  platform/host/machine/machine.cpp
  platform/host/machine/vector_table.cpp
  platform/host/startup/command_options.cpp
  platform/host/startup/run_program.cpp
  platform/host/startup/startup_reasons.cpp)
file(GLOB_RECURSE TOLVEK_WIN_SOURCES CONFIGURE_DEPENDS platform/win/*.cpp)
list(FILTER TOLVEK_WIN_SOURCES EXCLUDE REGEX "platform/win/main\\.cpp$")
file(GLOB TOLVEK_SHARED_SOURCES CONFIGURE_DEPENDS platform/shared/*.cpp)

# The emulated PC, as on Linux under the same name, so that what links it (the program,
# cross-built tests) reads the same on both hosts.
add_library(tolvek_platform STATIC
  ${TOLVEK_PORTABLE_HOST_SOURCES} ${TOLVEK_SHARED_SOURCES} ${TOLVEK_WIN_SOURCES})
target_include_directories(tolvek_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(tolvek_platform PUBLIC TOLVEK_VERSION="${PROJECT_VERSION}")
target_link_libraries(tolvek_platform PUBLIC ws2_32 winmm)

file(GLOB TOLVEK_PROGRAM_SOURCES CONFIGURE_DEPENDS
  gate/*.cpp session/*.cpp serial/*.cpp term/*.cpp util/*.cpp)
add_library(tolvek_program OBJECT ${TOLVEK_PROGRAM_SOURCES})
target_include_directories(tolvek_program PUBLIC ${CMAKE_SOURCE_DIR})

enable_language(RC)
add_executable(tolvek platform/win/main.cpp platform/win/tolvek.rc
  $<TARGET_OBJECTS:tolvek_program>)
target_link_libraries(tolvek PRIVATE tolvek_platform)
set_source_files_properties(platform/win/tolvek.rc PROPERTIES COMPILE_DEFINITIONS
  "TOLVEK_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};TOLVEK_VERSION_MINOR=${PROJECT_VERSION_MINOR}")
set_target_properties(tolvek PROPERTIES OUTPUT_NAME TOLVEK SUFFIX .EXE)
