// The Win32 console's key events turned into BIOS keystrokes, as the PC keyboard BIOS
// would queue them for the same keys.
#ifndef TOLVEK_WIN_CONSOLE_KEYS_H
#define TOLVEK_WIN_CONSOLE_KEYS_H

#include <windows.h>

#include "platform/host/console/console_backend.h"

// The keystroke one key event types, once (the event's repeat count is the caller's).
// False for a key release, a modifier on its own, and keys the PC keyboard has no
// counterpart for (F11, F12, the Windows keys).
bool keyStrokeForKeyEvent(const KEY_EVENT_RECORD& event, KeyStroke* key);

#endif
