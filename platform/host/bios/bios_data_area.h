// The BIOS data area at segment 0040h: the bytes programs read directly. The timer keeps
// the tick count (6Ch, 4 bytes) and the midnight flag (70h) here.
#ifndef TOLVEK_HOST_BIOS_DATA_AREA_H
#define TOLVEK_HOST_BIOS_DATA_AREA_H

#include <stdint.h>

enum : uint16_t {
    BDA_TICK_COUNT = 0x6C,
    BDA_MIDNIGHT_FLAG = 0x70,
    BDA_BREAK_FLAG = 0x71,  // bit 7 set by Ctrl-Break
    BDA_SIZE = 0x100,
};

enum : uint8_t { BDA_BREAK_SEEN = 0x80 };

class BiosDataArea {
public:
    // Offsets past the area read FFh and ignore writes: nothing of ours lives there.
    uint8_t get(uint16_t offset) const { return offset < BDA_SIZE ? bytes_[offset] : 0xFF; }
    void put(uint16_t offset, uint8_t value) {
        if (offset < BDA_SIZE) bytes_[offset] = value;
    }
    void putLong(uint16_t offset, uint32_t value) {
        for (int i = 0; i < 4; i++) put(uint16_t(offset + i), uint8_t(value >> (8 * i)));
    }
    uint32_t getLong(uint16_t offset) const {
        uint32_t v = 0;
        for (int i = 3; i >= 0; i--) v = v << 8 | get(uint16_t(offset + i));
        return v;
    }

private:
    uint8_t bytes_[BDA_SIZE] = {};
};

#endif
