// The operator's terminal as a console: draws an 80x25 code page 437 screen in UTF-8 with
// CGA colours and turns the terminal's keys into BIOS keystrokes.
//
// This is the client's own small copy of what the node's tty console does; once the tty
// console's drawing and key tables are shared, the client links those instead.
#ifndef TOLVEK_CONSOLE_TERMINAL_CONSOLE_H
#define TOLVEK_CONSOLE_TERMINAL_CONSOLE_H

#include <memory>
#include <string>

#include "platform/host/console/console_backend.h"

// Takes over standard input and output, which must be a terminal (raw mode, the alternate
// screen); nullptr and *error otherwise.
std::unique_ptr<ConsoleBackend> openTerminalConsole(std::string* error);

// The pieces, for tests.
// The Unicode character that code page 437 draws for `c` on a PC screen.
uint32_t cp437ToUnicode(uint8_t c);
// Appends the UTF-8 form of `codePoint`.
void appendUtf8(std::string& out, uint32_t codePoint);
// The SGR sequence for a CGA attribute (blink bit shown as blink).
std::string sgrForAttribute(uint8_t attribute);

// Turns terminal input into keystrokes. An Esc at the end of the input so far may begin a
// sequence; flushPendingEscape() gives it as the Esc key once no more bytes follow.
class KeyDecoder {
public:
    // Decodes as much of `bytes` as forms whole keys; a sequence cut short is kept.
    void feed(const std::string& bytes);
    bool take(KeyStroke* key);
    bool escapePending() const { return pending_ == "\x1b"; }
    void flushPendingEscape();

private:
    void decode();
    size_t decodeEscape(size_t at);
    size_t decodeUtf8(size_t at);
    void push(uint8_t scan, uint8_t character);
    std::string pending_;
    std::string keys_;  // pairs of (scan, character)
};

#endif
