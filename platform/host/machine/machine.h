// The emulated PC: the parts that make up the machine and the safe points at which host
// work is done and hardware interrupts are delivered. One machine is current at a time; the
// functions of platform/pc.h act on it.
#ifndef TOLVEK_HOST_MACHINE_H
#define TOLVEK_HOST_MACHINE_H

#include <stdint.h>

#include "platform/host/devices/io_bus.h"
#include "platform/host/machine/clock.h"
#include "platform/host/machine/host_source.h"

class ConsoleBackend;
class VectorTable;
class Pic8259;
class VideoBios;
class KeyboardBios;
class TimerBios;
class Speaker;
class AnsiConsole;
class DosServices;

class Machine {
public:
    virtual ~Machine() {}

    IoBus& bus();
    IrqLines& irqs();           // the master 8259's request lines
    Clock& clock();
    VectorTable& vectors();
    VideoBios& video();
    KeyboardBios& keyboard();
    AnsiConsole& console();     // the DOS console driver (ANSI.SYS)
    DosServices& dos();

    // Host sources are serviced at every safe point and waited on while idle.
    void addSource(HostSource* source);
    void removeSource(HostSource* source);

    // Called inside every platform call made by the main line: services the host sources
    // and delivers a pending hardware interrupt when the PIC and the interrupt flag allow.
    void safePoint();
    // A poll that found nothing (key status with no key, a tick read in a wait loop).
    // Repeated idle polls with no output in between make the machine idle: it waits for
    // input or the next due tick.
    void noteIdlePoll();
    // Output or other progress: resets the idle count.
    void noteActivity();
};

Machine& machine();  // the current machine

#endif
