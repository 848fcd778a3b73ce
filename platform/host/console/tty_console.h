// TOLVEK_CONSOLE=tty: the local screen drawn on the controlling terminal with ncurses, in
// CGA colours and code page 437 shown as UTF-8, and the terminal's keys as BIOS
// keystrokes. The screen is drawn on the terminal's normal screen, not the alternate one,
// so that the last picture stays when the program ends, as a PC's screen does.
#ifndef TOLVEK_HOST_TTY_CONSOLE_H
#define TOLVEK_HOST_TTY_CONSOLE_H

#include <stdint.h>
#include <stdio.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/console/console_backend.h"

class TtyConsole : public ConsoleBackend {
public:
    // Opens the controlling terminal; null and a one-line reason when there is none.
    static std::unique_ptr<TtyConsole> open(std::string* error);
    ~TtyConsole() override;

    int fd() const { return fd_; }

    void present(const ScreenImage& screen) override;
    bool takeKey(KeyStroke* key) override;
    void tone(unsigned hz, bool on) override;
    void shutdown(const ScreenImage& finalScreen) override;

    void addPollFds(std::vector<pollfd>& fds) override;
    void service(int64_t nowMicros) override;
    int64_t nextDeadline() override;

    // Puts the terminal back as it was found, for an exit that bypassed shutdown().
    static void restoreTerminal();

private:
    TtyConsole(int fd, FILE* in, FILE* out);
    bool start(std::string* error);
    void readKeys();
    void draw();
    void drawCell(int row, int column, uint8_t character, uint8_t attribute);
    void stayOnNormalScreen();

    int fd_;
    FILE* in_;
    FILE* out_;
    struct screen* screen_ = nullptr;
    bool ended_ = false;
    bool brightColours_ = false;  // 16 foreground colours; else bright is bold
    std::vector<uint8_t> cells_;
    int cursorRow_ = 0, cursorColumn_ = 0;
    bool cursorVisible_ = true;
    bool dirty_ = false;
    int64_t lastDrawMicros_ = 0;
    std::deque<KeyStroke> keys_;
};

#endif
