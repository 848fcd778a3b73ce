// The operator's local screen and keyboard on the host: a terminal, nothing, a dump file or
// an attachable socket. The machine hands it the 80x25 text buffer to draw and takes BIOS
// keystrokes from it; it knows nothing of the program.
#ifndef TOLVEK_HOST_CONSOLE_BACKEND_H
#define TOLVEK_HOST_CONSOLE_BACKEND_H

#include <stdint.h>

#include "platform/host/bios/screen_image.h"
#include "platform/host/machine/host_source.h"
#include "platform/shared/video_functions.h"

// One keystroke as the PC keyboard BIOS queues it.
struct KeyStroke {
    uint8_t scan;       // BIOS scan code
    uint8_t character;  // ASCII code, 0 for keys without one
    bool ctrlBreak;     // Ctrl-Break: no queue entry, int 1Bh instead
};

class ConsoleBackend : public HostSource {
public:
    // The screen changed; draw it (the backend may coalesce).
    virtual void present(const ScreenImage& screen) = 0;
    // The next keystroke typed, if any.
    virtual bool takeKey(KeyStroke* key) = 0;
    // The speaker: a tone of hz starts (on) or stops.
    virtual void tone(unsigned hz, bool on) = 0;
    // The program ends: restore the host terminal, leave the final screen, write the dump.
    // Safe to call more than once, and from a signal's exit path.
    virtual void shutdown(const ScreenImage& finalScreen) = 0;
    // A child program (the command interpreter on Windows) is about to use the operator's
    // console itself: give it back as the host had it (its modes, a cleared screen) and
    // leave it alone, reading no keys and drawing nothing, until resume().
    virtual void suspend() {}
    // The child has ended: take the console again; the machine presents the whole screen
    // next, which the backend draws afresh.
    virtual void resume() {}
    // The operator's terminal has hung up (closed, its line dropped): the program ends as
    // on SIGHUP, which a terminal that goes away does not always send.
    virtual bool hungUp() const { return false; }
};

#endif
