#include "term/delays.h"

#include "platform/pc.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "serial/transmit.h"

enum : uint8_t {
    INT_TIMER_BIOS = 0x1A,
    TIMER_READ_TICKS = 0x00,  // AH: CX:DX the ticks since midnight, AL the midnight flag
    PIT_CONTROL_PORT = 0x43,
    PIT_CHANNEL2_PORT = 0x42,
    PIT_CHANNEL2_SQUARE = 0xB6,  // channel 2, low then high byte, mode 3, binary count
    SPEAKER_PORT = 0x61,
    SPEAKER_GATE = 0x01,  // timer channel 2 runs
    SPEAKER_DATA = 0x02,  // its output drives the speaker
    BEL = 7,
};
enum : uint16_t { BDA_MIDNIGHT_FLAG = 0x70 };
enum : uint32_t { PIT_INPUT_HZ = 1193180 };

// One read of the BIOS tick count. A passed midnight is handed on to DOS, which advances its
// date when it reads the clock and finds the flag.
uint16_t readTickLow(void) {
    union REGS r = {};
    r.h.ah = TIMER_READ_TICKS;
    pcInt(INT_TIMER_BIOS, &r);
    if (r.h.al != 0) {
        pcPokeBda(BDA_MIDNIGHT_FLAG, 1);
        uint8_t hour, minute, second, hundredths;
        dosGetTime(&hour, &minute, &second, &hundredths);
    }
    return r.x.dx;
}

// Counts changes of the low word, not their size: a jump of several ticks, or the wrap at
// midnight, is one change.
int delayTicks(uint16_t n) {
    uint16_t last = readTickLow();
    uint16_t changes = 0;
    while (changes < n) {
        uint16_t now = readTickLow();
        if (now == last) continue;
        last = now;
        changes++;
    }
    return 0;
}

void setToneFrequency(uint16_t hz) {
    if (hz == 0) return;
    uint16_t divisor = (uint16_t)(PIT_INPUT_HZ / hz);
    pcOut(PIT_CONTROL_PORT, PIT_CHANNEL2_SQUARE);
    pcOut(PIT_CHANNEL2_PORT, (uint8_t)(divisor & 0xFF));
    pcOut(PIT_CHANNEL2_PORT, (uint8_t)(divisor >> 8));
}

void playTone(uint16_t hz, uint16_t ticks) {
    setToneFrequency(hz);
    pcOut(SPEAKER_PORT, pcIn(SPEAKER_PORT) | SPEAKER_GATE | SPEAKER_DATA);
    delayTicks(ticks);
    pcOut(SPEAKER_PORT, pcIn(SPEAKER_PORT) & (uint8_t) ~(SPEAKER_GATE | SPEAKER_DATA));
}

void alertTone(void) {
    playTone(1000, 3);
    playTone(500, 3);
}

// The local console gets no BEL; the operator hears the tone instead.
void badInputAlert(void) {
    if (SessionInfo.pageBell) alertTone();
    if (!localMode) comPutByte(BEL);
}
