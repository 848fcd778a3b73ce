// The terminal's keys, as ncurses reports them, turned into BIOS keystrokes.
#ifndef TOLVEK_HOST_CURSES_KEYS_H
#define TOLVEK_HOST_CURSES_KEYS_H

#include <stdint.h>

#include "platform/host/console/console_backend.h"

// A key code from wget_wch's KEY_CODE_YES (KEY_F(n), KEY_HOME, ...). False for keys the PC
// keyboard has no counterpart for.
bool keyStrokeForCursesKey(int code, KeyStroke* key);

#endif
