// The PC speaker: channel 2 of the 8253 timer (ports 42h, 43h) gated through port 61h.
// The speaker sounds while both port 61h bits 0 (timer gate) and 1 (speaker data) are set;
// its pitch is 1193180 Hz over channel 2's count. Each start, change and stop of a tone is
// reported to the listener (the machine records it and tells the console backend).
#ifndef TOLVEK_HOST_SPEAKER_H
#define TOLVEK_HOST_SPEAKER_H

#include <stdint.h>

#include <functional>

#include "platform/host/devices/io_bus.h"

enum : uint16_t {
    PIT_CHANNEL2_PORT = 0x42,
    PIT_CONTROL_PORT = 0x43,
    SYSTEM_CONTROL_PORT = 0x61,  // 8255 port B
};

enum : uint8_t {
    PIT_SELECT_MASK = 0xC0,  // control word: counter select
    PIT_SELECT_CHANNEL2 = 0x80,
    PIT_ACCESS_MASK = 0x30,  // read/load: 00 latch, 01 LSB, 10 MSB, 11 LSB then MSB
    PIT_ACCESS_LATCH = 0x00,
    PIT_ACCESS_LSB = 0x10,
    PIT_ACCESS_MSB = 0x20,
    PIT_ACCESS_BOTH = 0x30,
    PORTB_TIMER2_GATE = 0x01,
    PORTB_SPEAKER_DATA = 0x02,
    PORTB_SPEAKER_BITS = PORTB_TIMER2_GATE | PORTB_SPEAKER_DATA,
};

class Speaker : public IoDevice {
public:
    static const uint32_t kPitHz = 1193180;

    // hz of the tone now sounding, 0 for silence; called on every change.
    void setListener(std::function<void(unsigned hz)> listener) { listener_ = std::move(listener); }

    uint8_t ioRead(uint16_t port) override;
    void ioWrite(uint16_t port, uint8_t value) override;

    unsigned soundingHz() const { return sounding_; }

private:
    void writeControl(uint8_t value);
    void writeCount(uint8_t value);
    void update();

    uint8_t portB_ = 0;
    uint16_t count_ = 0;  // 0 stands for 65536
    uint8_t access_ = PIT_ACCESS_BOTH;
    bool lowByteNext_ = true;
    unsigned sounding_ = 0;
    std::function<void(unsigned)> listener_;
};

#endif
