// The emulated PC: the parts that make up the machine and the safe points at which host
// work is done and hardware interrupts are delivered. One machine is current at a time; the
// functions of platform/pc.h act on it.
//
// Production and the test machine differ only in what they hand in: the clock (host or
// virtual), the console backend, the host sources (caller lines), and what exit does.
#ifndef TOLVEK_HOST_MACHINE_H
#define TOLVEK_HOST_MACHINE_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/host/bios/bios_data_area.h"
#include "platform/host/bios/keyboard_bios.h"
#include "platform/host/bios/timer_bios.h"
#include "platform/host/bios/video_bios.h"
#include "platform/host/devices/io_bus.h"
#include "platform/host/devices/pic8259.h"
#include "platform/host/devices/speaker.h"
#include "platform/shared/ansi_console.h"
#include "platform/host/dos/int21_dispatch.h"
#include "platform/host/machine/host_source.h"
#include "platform/host/machine/machine_clock.h"
#include "platform/host/machine/vector_table.h"

class ConsoleBackend;
class DosServices;
struct ChildHost;

class Machine {
public:
    // Polls with nothing found, in a row, before the machine counts the program as idle.
    static const int kIdleThreshold = 16;
    // From this many such polls on, every safe point services the host sources: a program
    // that waits sees host input at once, and the last poll before an idle wait comes after
    // a service, so the wait never sleeps on input already read from the host.
    static const int kEagerServicePolls = kIdleThreshold / 2;
    // The console backend is handed the screen at most this often while output flows.
    static const int64_t kPresentIntervalMicros = 10000;
    static const unsigned kBeepHz = 896;  // the tone the BIOS sounds for a BEL

    explicit Machine(std::unique_ptr<MachineClock> clock);  // becomes the current machine
    virtual ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    IoBus& bus() { return bus_; }
    IrqLines& irqs() { return pic_; }  // the master 8259's request lines
    Pic8259& pic() { return pic_; }
    MachineClock& clock() { return *clock_; }
    VectorTable& vectors() { return vectors_; }
    VideoBios& video() { return video_; }
    KeyboardBios& keyboard() { return keyboard_; }
    TimerBios& timer() { return timer_; }
    BiosDataArea& bda() { return bda_; }
    Speaker& speaker() { return speaker_; }
    AnsiConsole& console() { return console_; }  // the DOS console driver (ANSI.SYS)
    Int21Dispatch& int21() { return int21_; }
    DosServices& dos() { return *dos_; }  // files, drives, directories, exec, memory

    // The operator's screen and keyboard (null: none). It is also serviced as a host source.
    void setConsoleBackend(ConsoleBackend* backend);
    ConsoleBackend* consoleBackend() { return backend_; }

    // Host sources are serviced at safe points and waited on while idle. Either may be
    // called while the sources are serviced.
    void addSource(HostSource* source);
    void removeSource(HostSource* source);

    // Called inside every platform call made by the main line: does the timed work that is
    // due, services the host sources, takes typed keys and presents the screen at every
    // clock().serviceStride() safe points (at every one while the program waits, and after
    // every idle wait), and delivers a pending hardware interrupt when the PIC and the
    // interrupt flag allow. It reads the clock at most once (the precise clock only while a
    // source has timed work pending) and allocates nothing.
    void safePoint();
    // A poll that found nothing (key status with no key, a tick read in a wait loop).
    // Repeated idle polls with no output in between make the machine idle: it waits for
    // input or the next due tick.
    void noteIdlePoll();
    // Output or other progress: resets the idle count, and what the program has looked at
    // of the clock.
    void noteActivity() {
        idlePolls_ = 0;
        clockLook_ = LOOKED_AT_NO_CLOCK;
    }

    // How finely the program has looked at the clock since its last activity, all through
    // the polls that made it idle. An idle wait lasts until what it saw can change (the
    // next tick, the next second), or until input when it looked at no clock: ticks that
    // nothing looks at are not waited for.
    enum ClockLook { LOOKED_AT_NO_CLOCK, LOOKED_AT_SECONDS, LOOKED_AT_TICKS };
    void noteClockLook(ClockLook look) {
        if (look > clockLook_) clockLook_ = look;
    }

    // The CPU's interrupt flag (CLI/STI). Clear inside a hardware interrupt handler until
    // the handler enables interrupts itself.
    bool interruptsEnabled() const { return interruptFlag_; }
    void setInterruptsEnabled(bool on);

    // INT n made by the main line: a safe point, then the vector.
    void interrupt(uint8_t vector, REGS* r);

    // Ctrl-Break typed: the BIOS empties the key buffer, flags the break and calls int 1Bh.
    void ctrlBreak();

    // The program ends: the console backend and every host source are shut down, the
    // screen left as it is, and the exit action gets the low 8 bits of the code. By default
    // the process ends; the test machine throws instead.
    [[noreturn]] void exitProgram(int code);
    void setExitAction(std::function<void(int)> action) { exitAction_ = std::move(action); }

    // A DOS call that may keep the host busy for a while (a block read of a file): what the
    // program has sent to its caller goes out first.
    void sendQueuedOutput();

    // The screen as the BIOS has it, to the console backend now.
    void presentScreen();

    // Observers for the test machine's traces.
    void setPortWriteObserver(std::function<void(uint16_t, uint8_t)> o) {
        portObserver_ = std::move(o);
    }
    void setToneObserver(std::function<void(unsigned)> o) { toneObserver_ = std::move(o); }
    void portWrite(uint16_t port, uint8_t value);  // an OUT from the program
    uint8_t portRead(uint16_t port);               // an IN from the program

private:
    void installBuiltins();
    void timerInt(REGS* r);
    void dosInt(REGS* r);
    ChildHost childHost();
    int64_t timedDue();
    bool housekeepingDue();
    void serviceTimedSources(int64_t now);
    void serviceSources(int64_t now);
    void presentAt(int64_t now);
    template <typename F> void forEachSource(std::vector<HostSource*>& list, F action);
    void takeTypedKeys();
    void deliverInterrupts();
    void goIdle();
    void toneChanged(unsigned hz);
    void beep();
    int64_t earliestDeadline(int64_t now);
    int64_t nextChangeSeen(int64_t now);

    std::unique_ptr<MachineClock> clock_;
    IoBus bus_;
    Pic8259 pic_;
    Speaker speaker_;
    VectorTable vectors_;
    BiosDataArea bda_;
    VideoBios video_;
    KeyboardBios keyboard_;
    TimerBios timer_;
    AnsiConsole console_;
    Int21Dispatch int21_;
    std::unique_ptr<DosServices> dos_;
    ConsoleBackend* backend_ = nullptr;
    // A source removed while a list is walked leaves a null there until the walk ends.
    std::vector<HostSource*> sources_;
    std::vector<HostSource*> timedSources_;  // those of them with timed work
    int64_t timedDue_ = INT64_MAX;           // the earliest timed deadline, as last asked
    bool timedDueStale_ = true;
    int walkingSources_ = 0;
    bool sourcesRemoved_ = false;
    WaitSet waits_;
    unsigned serviceStride_;
    unsigned sinceService_ = 0;
    bool serviceNow_ = true;  // an idle wait ended: housekeeping at the next safe point

    bool interruptFlag_ = true;
    bool servicing_ = false;
    int handlerDepth_ = 0;  // hardware interrupt handlers running
    bool exiting_ = false;
    int idlePolls_ = 0;
    ClockLook clockLook_ = LOOKED_AT_TICKS;
    bool screenDirty_ = true;
    int64_t lastPresent_ = 0;
    unsigned toneHz_ = 0;
    std::function<void(int)> exitAction_;
    std::function<void(uint16_t, uint8_t)> portObserver_;
    std::function<void(unsigned)> toneObserver_;
    Machine* previous_;
};

Machine& machine();  // the current machine
bool hasMachine();

#endif
