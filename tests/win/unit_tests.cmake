# The unit tests that build for Windows as they are (no POSIX in them or in what they
# link), cross-built with mingw-w64 and run under wine: one executable each, named
# test_NAME.exe, from the sources under tests/ that WIN_UNIT_NAME_SOURCES lists. What they
# link: the test machine, and with PROGRAM the program and its fixtures as well.
# The Windows build makes them (tests/win/CMakeLists.txt, target tolvek-win-tests); the
# Linux build's suite runs each under wine as the ctest entry WinUnit.NAME.
#
# Left out, as they need POSIX: unit/gate/access_list_race_test.cpp (fork),
# machine/exit_path_test.cpp (descriptor waits), machine/safe_point_test.cpp (pipes), the
# command interpreter's tests on a pty (dos/command_interpreter_test.cpp), the COM
# settings' table (it has the pty wiring, which the Windows build refuses), the line
# backends', hang-up,
# telnet and UTF-8 tests (sockets), the consoles' tests (the tty console's viewport too:
# the Windows console is tested under wine by console_test.cpp) and the console client's.

set(WIN_UNIT_TESTS gate session serial term util shared machine devices bios dos line winclock)

set(WIN_UNIT_gate_PROGRAM ON)
set(WIN_UNIT_gate_SOURCES
  unit/gate/access_list_blocks_test.cpp
  unit/gate/config_reads_test.cpp)

set(WIN_UNIT_session_PROGRAM ON)
set(WIN_UNIT_session_SOURCES
  unit/session/drop_file_test.cpp
  unit/session/read_key_test.cpp
  unit/session/remote_keys_test.cpp
  unit/session/status_pages_test.cpp
  unit/session/time_limits_test.cpp
  unit/session/video_hook_test.cpp)

set(WIN_UNIT_serial_PROGRAM ON)
set(WIN_UNIT_serial_SOURCES
  unit/serial/com_port_test.cpp
  unit/serial/rx_ring_test.cpp
  unit/serial/transmit_test.cpp)

set(WIN_UNIT_term_PROGRAM ON)
set(WIN_UNIT_term_SOURCES
  unit/term/any_key_test.cpp
  unit/term/chat_wrap_test.cpp
  unit/term/delays_and_random_test.cpp
  unit/term/edit_field_test.cpp
  unit/term/field_helpers_test.cpp
  unit/term/line_input_test.cpp
  unit/term/output_primitives_test.cpp
  support/program/editor_fixture.cpp)

set(WIN_UNIT_util_PROGRAM ON)
set(WIN_UNIT_util_SOURCES
  unit/util/date_check_test.cpp
  support/program/editor_fixture.cpp)

set(WIN_UNIT_shared_SOURCES
  unit/platform/shared/ansi_console_test.cpp)

set(WIN_UNIT_machine_SOURCES
  unit/platform/host/machine/idle_and_exit_test.cpp
  unit/platform/host/machine/idle_waits_test.cpp
  unit/platform/host/machine/vector_hook_test.cpp)

set(WIN_UNIT_devices_SOURCES
  unit/platform/host/devices/idle_polls_test.cpp
  unit/platform/host/devices/line_timing_test.cpp
  unit/platform/host/devices/pic_test.cpp
  unit/platform/host/devices/port_script.cpp
  unit/platform/host/devices/speaker_test.cpp
  unit/platform/host/devices/uart_registers_test.cpp)

set(WIN_UNIT_bios_SOURCES
  unit/platform/host/bios/keyboard_test.cpp
  unit/platform/host/bios/timer_test.cpp
  unit/platform/host/bios/video_bios_test.cpp)

set(WIN_UNIT_dos_SOURCES
  unit/platform/host/dos/command_interpreter_status_test.cpp
  unit/platform/host/dos/dos_devices_test.cpp
  unit/platform/host/dos/dos_paths_test.cpp
  unit/platform/host/dos/dos_streams_test.cpp)

set(WIN_UNIT_line_SOURCES
  unit/platform/host/line/com_slots_test.cpp)

# Windows only: the Windows build's clock (win/unit/, not built on Linux).
set(WIN_UNIT_winclock_SOURCES
  win/unit/win_clock_test.cpp)
