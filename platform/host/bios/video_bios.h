// The video BIOS (int 10h) on an 80x25 text buffer of (character, attribute) cells, page 0,
// colour mode 3 or monochrome mode 7, with the IBM BIOS register contract for the functions
// programs of the era call.
#ifndef TOLVEK_HOST_VIDEO_BIOS_H
#define TOLVEK_HOST_VIDEO_BIOS_H

#include <stdint.h>

#include <functional>

#include "platform/host/bios/screen_image.h"
#include "platform/pc.h"
#include "platform/shared/video_functions.h"

enum : uint16_t {
    VIDEO_CURSOR_COLOUR = 0x0607,
    VIDEO_CURSOR_MONO = 0x0C0D,
};

class VideoBios {
public:
    VideoBios();

    void handle(REGS* r);  // the int 10h entry point

    // The screen changed (cells, cursor or shape).
    void setChangeListener(std::function<void()> l) { changed_ = std::move(l); }
    // Teletype BEL.
    void setBeepListener(std::function<void()> l) { beep_ = std::move(l); }

    void setMode(uint8_t mode);
    uint8_t mode() const { return mode_; }
    uint8_t charAt(int row, int column) const { return cells_[cellIndex(row, column)]; }
    uint8_t attrAt(int row, int column) const { return cells_[cellIndex(row, column) + 1]; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    uint16_t cursorShape() const { return shape_; }
    ScreenImage image() const;

private:
    static int cellIndex(int row, int column) { return (row * SCREEN_COLUMNS + column) * 2; }
    void setCursor(int row, int column);
    void scroll(REGS* r, bool up);
    void writeCells(uint8_t ch, uint8_t attr, uint16_t count, bool withAttr);
    void teletype(uint8_t ch);
    void lineFeed();
    void blankRows(int top, int left, int bottom, int right, uint8_t attr);
    void notify();

    uint8_t cells_[SCREEN_ROWS * SCREEN_COLUMNS * 2];
    uint8_t mode_ = VIDEO_MODE_COLOUR_TEXT;
    int row_ = 0, column_ = 0;
    uint16_t shape_ = VIDEO_CURSOR_COLOUR;
    std::function<void()> changed_;
    std::function<void()> beep_;
};

#endif
