/*
 * Port writes set the gate bits or load channel 2's count, and update() turns both into one
 * frequency, reported only when it changes.
 */
#include "platform/host/devices/speaker.h"

uint8_t Speaker::ioRead(uint16_t port) {
    if (port == SYSTEM_CONTROL_PORT) return portB_;
    if (port == PIT_CHANNEL2_PORT) return uint8_t(count_);  // the counter is not modelled
    return 0xFF;                                            // the control word port cannot be read
}

void Speaker::ioWrite(uint16_t port, uint8_t value) {
    if (port == SYSTEM_CONTROL_PORT) {
        portB_ = value;
        update();
    } else if (port == PIT_CONTROL_PORT) {
        writeControl(value);
    } else if (port == PIT_CHANNEL2_PORT) {
        writeCount(value);
    }
}

void Speaker::writeControl(uint8_t value) {
    if ((value & PIT_SELECT_MASK) != PIT_SELECT_CHANNEL2)
        return;  // channels 0 and 1 are the BIOS's
    if ((value & PIT_ACCESS_MASK) == PIT_ACCESS_LATCH) return;
    access_ = value & PIT_ACCESS_MASK;
    lowByteNext_ = access_ != PIT_ACCESS_MSB;
}

void Speaker::writeCount(uint8_t value) {
    if (access_ == PIT_ACCESS_LSB || (access_ == PIT_ACCESS_BOTH && lowByteNext_))
        count_ = uint16_t((count_ & 0xFF00) | value);
    else count_ = uint16_t((count_ & 0x00FF) | (value << 8));
    if (access_ == PIT_ACCESS_BOTH) lowByteNext_ = !lowByteNext_;
    // In two-byte mode lowByteNext_ is true again only after the high byte, so the low byte alone
    // triggers no update here.
    if (lowByteNext_ || access_ != PIT_ACCESS_BOTH) update();  // a full count is loaded
}

void Speaker::update() {
    unsigned hz = 0;
    if ((portB_ & PORTB_SPEAKER_BITS) == PORTB_SPEAKER_BITS) {
        uint32_t divisor = count_ ? count_ : 65536u;
        // Adding half the divisor rounds to the nearest hertz: a count of 2712 gives 440, where
        // plain division would give 439.
        hz = unsigned((kPitHz + divisor / 2) / divisor);
    }
    if (hz == sounding_) return;
    // Stored before the call, so a listener that asks soundingHz() gets the new value.
    sounding_ = hz;
    if (listener_) listener_(hz);
}
