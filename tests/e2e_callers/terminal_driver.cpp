// The terminal in tmux of the operator's end-to-end tests, built into these tests as it stands
// there: the operator's console and a telnet caller's terminal are driven alike.
#include "tests/e2e_console/tmux_console.cpp"
