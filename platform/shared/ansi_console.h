// The DOS console driver in the manner of ANSI.SYS: bytes written to the console are
// interpreted (SGR colours, cursor moves, erase) and reach the screen only through int 10h,
// so that whatever is hooked on vector 10h sees all console output. Both PCs build it: the
// emulated one calls int 10h on its vector table, the real one with an INT instruction.
//
// Line feeds go out as teletype (0Eh) AL=0Ah, cursor placement as 02h, clearing as 06h.
// Sequences this driver does not know are passed over whole; a sequence may be split
// across writes, carries out the controls inside it and ends early at CAN or SUB.
#ifndef TOLVEK_SHARED_ANSI_CONSOLE_H
#define TOLVEK_SHARED_ANSI_CONSOLE_H

#include <stddef.h>
#include <stdint.h>

#include "platform/pc.h"

class AnsiConsole {
public:
    static const int kMaxParams = 16;
    static const int kMaxParamValue = 9999;

    // How the driver calls int 10h on the PC it runs on.
    typedef void (*VideoCall)(void* context, REGS* r);

    AnsiConsole(VideoCall video, void* context) : videoCall_(video), videoContext_(context) {}

    void write(const uint8_t* bytes, size_t count);
    void put(uint8_t byte);
    // The writer of an unfinished sequence has gone (a child program ended): the sequence
    // ends with it, and the next byte is text again.
    void dropSequence() { state_ = State::Text; }

    uint8_t attribute() const;  // what the next character is written in

private:
    enum class State { Text, Escape, Csi, Charset, Osc, OscEscape };

    void text(uint8_t byte);
    bool control(uint8_t byte);
    void escape(uint8_t byte);
    void csiByte(uint8_t byte);
    void perform(uint8_t final);
    void selectGraphicRendition();
    void resetPen();
    void cursorMove(int dRow, int dColumn);
    void cursorPlace(int row, int column);
    void eraseDisplay(int mode);
    void eraseLine();
    void printable(uint8_t ch);
    void tab();

    int param(int i, int fallback) const;
    void video(uint8_t ah, uint8_t al, uint16_t bx, uint16_t cx, uint16_t dx, REGS* out = nullptr);
    void teletype(uint8_t ch);
    void getCursor(int* row, int* column);
    void clearBlock(int top, int left, int bottom, int right);

    VideoCall videoCall_;
    void* videoContext_;
    State state_ = State::Text;
    int params_[kMaxParams];
    int paramCount_ = 0;
    bool paramStarted_ = false;
    bool privateMarker_ = false;  // "?", "=", ">" or "<" before the parameters
    uint8_t attr_ = 0x07;         // the pen's colours, as SGR set them
    bool reverse_ = false, conceal_ = false;
    int savedRow_ = 0, savedColumn_ = 0;
};

#endif
