/*
 * Keeps keystrokes in a ring of words and answers int 16h from it. push writes at the tail, worked
 * out from head_ and count_, and pop is a peek that then drops the head. A read repeats the wait
 * step until a key is there, so that step has to lead to a push; a status call leaves the key in
 * place and reports through the zero flag.
 */
#include "platform/host/bios/keyboard_bios.h"

#include "platform/host/machine/vector_table.h"

bool KeyboardBios::push(uint8_t scan, uint8_t character) {
    if (count_ == kCapacity) return false;
    keys_[(head_ + count_) % kCapacity] = uint16_t(scan << 8 | character);
    count_++;
    return true;
}

bool KeyboardBios::peek(uint8_t* scan, uint8_t* character) const {
    if (count_ == 0) return false;
    *scan = uint8_t(keys_[head_] >> 8);
    *character = uint8_t(keys_[head_]);
    return true;
}

bool KeyboardBios::pop(uint8_t* scan, uint8_t* character) {
    if (!peek(scan, character)) return false;
    head_ = (head_ + 1) % kCapacity;
    count_--;
    return true;
}

void KeyboardBios::handle(REGS* r) {
    uint8_t scan = 0, character = 0;
    switch (r->h.ah) {
    case KEYBOARD_FN_READ:
    case KEYBOARD_FN_EXT_READ:
        while (count_ == 0 && waitStep_) waitStep_();
        // With no wait step and an empty buffer pop fails, and the zeros set above are returned.
        pop(&scan, &character);
        r->h.ah = scan;
        r->h.al = character;
        break;
    case KEYBOARD_FN_STATUS:
    case KEYBOARD_FN_EXT_STATUS:
        if (peek(&scan, &character)) {
            r->h.ah = scan;
            r->h.al = character;
            setZero(r, false);
        } else {
            setZero(r, true);
            if (emptyPoll_) emptyPoll_();
        }
        break;
    case KEYBOARD_FN_SHIFT_FLAGS:
    case KEYBOARD_FN_EXT_SHIFT_FLAGS:
        r->h.al = 0;  // no shift, control, alt or lock key down
        break;
    default: break;
    }
}
