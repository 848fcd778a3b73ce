// The keyboard BIOS (int 16h): the 16-entry type-ahead buffer of (scan code, character)
// pairs and functions 00h (read, waiting for a key) and 01h (status, the key stays).
#ifndef TOLVEK_HOST_KEYBOARD_BIOS_H
#define TOLVEK_HOST_KEYBOARD_BIOS_H

#include <stdint.h>

#include <functional>

#include "platform/pc.h"

enum : uint8_t {
    KEYBOARD_FN_READ = 0x00,
    KEYBOARD_FN_STATUS = 0x01,
    KEYBOARD_FN_SHIFT_FLAGS = 0x02,
    KEYBOARD_FN_EXT_READ = 0x10,
    KEYBOARD_FN_EXT_STATUS = 0x11,
    KEYBOARD_FN_EXT_SHIFT_FLAGS = 0x12,
};

class KeyboardBios {
public:
    // The BIOS buffer holds 16 words but one stays free to tell full from empty.
    static const int kCapacity = 15;

    // What the BIOS does while int 16h 00h waits: a safe point and an idle poll. Without it
    // a read with an empty buffer returns 0.
    void setWaitStep(std::function<void()> step) { waitStep_ = std::move(step); }
    // Each status call that finds nothing (the machine counts idle polls).
    void setEmptyPollListener(std::function<void()> l) { emptyPoll_ = std::move(l); }

    void handle(REGS* r);

    // A keystroke arrives. Returns false (and the key is lost) when the buffer is full.
    bool push(uint8_t scan, uint8_t character);
    bool peek(uint8_t* scan, uint8_t* character) const;
    bool pop(uint8_t* scan, uint8_t* character);
    int size() const { return count_; }
    bool full() const { return count_ == kCapacity; }
    void clear() { head_ = count_ = 0; }

private:
    uint16_t keys_[kCapacity];  // scan code in the high byte, as int 16h returns it in AX
    int head_ = 0, count_ = 0;
    std::function<void()> waitStep_;
    std::function<void()> emptyPoll_;
};

#endif
