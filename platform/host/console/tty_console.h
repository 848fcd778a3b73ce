// TOLVEK_CONSOLE=tty: the local screen drawn on the operator's terminal with ncurses, in
// CGA colours and code page 437 shown as UTF-8, and the terminal's keys as BIOS
// keystrokes. The screen is drawn on the terminal's normal screen, not the alternate one,
// so that the last picture stays when the program ends, as a PC's screen does.
//
// A terminal smaller than 80x25 shows the bottom rows (the status rows stay in sight) and
// says once, on its top row, how big it must be; a resize (SIGWINCH) redraws the screen for
// the new size. A terminal that hangs up is seen as such: keys stop, and hungUp() tells.
#ifndef TOLVEK_HOST_TTY_CONSOLE_H
#define TOLVEK_HOST_TTY_CONSOLE_H

#include <stdint.h>
#include <stdio.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/console/console_backend.h"
#include "platform/host/console/screen_viewport.h"

class TtyConsole : public ConsoleBackend {
public:
    // Takes over the terminal on standard input and output, or else the controlling
    // terminal; null and a one-line reason when there is none or it cannot be drawn on.
    static std::unique_ptr<TtyConsole> open(std::string* error);
    ~TtyConsole() override;

    // The descriptor keys are read from (to tell a caller's line from this terminal).
    int fd() const { return inFd_; }

    void present(const ScreenImage& screen) override;
    bool takeKey(KeyStroke* key) override;
    void tone(unsigned hz, bool on) override;
    void shutdown(const ScreenImage& finalScreen) override;
    bool hungUp() const override { return hungUp_; }

    void addWaits(WaitSet& waits) override;
    void service(int64_t nowMicros) override;
    int64_t nextDeadline() override;

    // Puts the terminal back as it was found, for an exit that bypassed shutdown().
    static void restoreTerminal();

private:
    TtyConsole(int inFd, int outFd, FILE* in, FILE* out);
    bool start(std::string* error);
    bool terminalHasInput();
    void readKeys();
    void fitToTerminal();
    void draw();
    void drawCell(int row, int column, uint8_t character, uint8_t attribute);
    void drawNotice(int terminalRow);
    ScreenViewport viewport() const;
    void stayOnNormalScreen();

    int inFd_, outFd_;
    FILE* in_;
    FILE* out_;
    struct screen* screen_ = nullptr;
    bool ended_ = false;
    bool hungUp_ = false;
    bool brightColours_ = false;  // 16 foreground colours; else bright is bold
    std::vector<uint8_t> cells_;
    int cursorRow_ = 0, cursorColumn_ = 0;
    bool cursorVisible_ = true;
    bool dirty_ = false;
    bool wipe_ = false;             // the terminal's size changed: blank it before drawing
    bool cursesHoldsKeys_ = false;  // ncurses read bytes the key queue had no room for
    int64_t lastDrawMicros_ = 0;
    std::string notice_;       // how big the terminal must be, while it is shown
    int64_t noticeUntil_ = 0;  // 0: the notice's time starts at the next service()
    std::deque<KeyStroke> keys_;
};

#endif
