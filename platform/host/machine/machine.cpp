#include "platform/host/machine/machine.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <initializer_list>

#include "platform/host/console/console_backend.h"
#include "platform/host/dos/dos_services.h"
#include "platform/host/machine/exit_signals.h"

namespace {
Machine* current = nullptr;

enum : uint8_t {
    KEYBOARD_INT_VECTOR = 0x16,
    TIMER_INT_VECTOR = 0x1A,
};

// Keeps a flag set for the length of a scope, also when an exception (the test machine's
// exit) passes through.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

// Counts one more level of nesting for the length of a scope, exceptions included.
struct DepthScope {
    int& depth;
    explicit DepthScope(int& d) : depth(d) { depth++; }
    ~DepthScope() { depth--; }
};

// The interrupt flag comes back on as a handler returns (IRET), also when an exception
// passes through it.
struct InterruptReturn {
    bool& flag;
    ~InterruptReturn() { flag = true; }
};
}  // namespace

Machine& machine() {
    if (!current) {
        fprintf(stderr, "tolvek: no machine to run on\n");
        abort();
    }
    return *current;
}

bool hasMachine() { return current != nullptr; }

Machine::Machine(std::unique_ptr<MachineClock> clock)
    : clock_(std::move(clock)),
      timer_(*clock_, bda_),
      console_([](void* vectors,
                  REGS* r) { static_cast<VectorTable*>(vectors)->call(VIDEO_INT_VECTOR, r); },
               &vectors_),
      int21_(vectors_, keyboard_, console_, timer_, *clock_),
      dos_(new DosServices(childHost())),
      serviceStride_(std::max(1u, clock_->serviceStride())),
      previous_(current) {
    current = this;
    bus_.map(PIC_COMMAND_PORT, 2, &pic_);
    bus_.map(PIT_CHANNEL2_PORT, 2, &speaker_);
    bus_.map(SYSTEM_CONTROL_PORT, 1, &speaker_);
    speaker_.setListener([this](unsigned hz) { toneChanged(hz); });
    video_.setChangeListener([this]() { screenDirty_ = true; });
    video_.setBeepListener([this]() { beep(); });
    keyboard_.setWaitStep([this]() {
        safePoint();
        noteIdlePoll();
    });
    keyboard_.setEmptyPollListener([this]() { noteIdlePoll(); });
    timer_.setReadListener([this]() { noteIdlePoll(); });
    int21_.setHooks(Int21Dispatch::Hooks{[this]() { noteActivity(); },
                                         [this](int code) { exitProgram(code); }});
    exitAction_ = [](int code) { exit(code); };
    installBuiltins();
}

Machine::~Machine() {
    if (current == this) current = previous_;
}

// What DOS's command interpreter needs of the machine, as the int 21h dispatch is handed
// its parts: the console and keyboard are built before DOS, and the rest is called only
// while the child runs.
ChildHost Machine::childHost() {
    return ChildHost{
        console_,
        keyboard_,
        [this] { safePoint(); },
        // No descriptor tells that the child has ended: its wait looks again at every tick.
        [this](bool moved) {
            if (moved) return noteActivity();
            noteClockLook(LOOKED_AT_TICKS);
            noteIdlePoll();
        },
        [this](HostSource* source) { addSource(source); },
        [this](HostSource* source) { removeSource(source); },
        [this] {
            if (backend_) backend_->suspend();
        },
        [this] {
            if (backend_) backend_->resume();
            screenDirty_ = true;
        },
    };
}

void Machine::installBuiltins() {
    vectors_.set(VIDEO_INT_VECTOR, vectors_.addBuiltin<VideoBios, &VideoBios::handle>(&video_));
    vectors_.set(KEYBOARD_INT_VECTOR,
                 vectors_.addBuiltin<KeyboardBios, &KeyboardBios::handle>(&keyboard_));
    vectors_.set(TIMER_INT_VECTOR, vectors_.addBuiltin<Machine, &Machine::timerInt>(this));
    vectors_.set(DOS_INT_VECTOR, vectors_.addBuiltin<Machine, &Machine::dosInt>(this));
}

void Machine::timerInt(REGS* r) {
    noteClockLook(r->h.ah == TIMER_FN_READ_TICKS ? LOOKED_AT_TICKS : LOOKED_AT_SECONDS);
    timer_.handle(r);
}

// DOS's time has hundredths, which follow the tick count; its date changes at a second.
void Machine::dosInt(REGS* r) {
    if (r->h.ah == DOS_FN_GET_TIME) noteClockLook(LOOKED_AT_TICKS);
    if (r->h.ah == DOS_FN_GET_DATE) noteClockLook(LOOKED_AT_SECONDS);
    int21_.handle(r);
}

void Machine::setConsoleBackend(ConsoleBackend* backend) {
    if (backend_) removeSource(backend_);
    backend_ = backend;
    if (backend_) {
        addSource(backend_);
        screenDirty_ = true;
    }
}

void Machine::addSource(HostSource* source) {
    timedDueStale_ = true;
    if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) return;
    sources_.push_back(source);
    if (source->hasTimedWork()) timedSources_.push_back(source);
}

void Machine::removeSource(HostSource* source) {
    timedDueStale_ = true;
    for (std::vector<HostSource*>* list : {&sources_, &timedSources_}) {
        auto found = std::find(list->begin(), list->end(), source);
        if (found == list->end()) continue;
        if (walkingSources_ > 0) {
            *found = nullptr;
            sourcesRemoved_ = true;
        } else {
            list->erase(found);
        }
    }
}

// A source may add or remove sources (itself too) while a list is walked: one added is
// first met at the next walk, one removed is not met again.
template <typename F> void Machine::forEachSource(std::vector<HostSource*>& list, F action) {
    size_t count = list.size();
    {
        DepthScope walking(walkingSources_);
        for (size_t i = 0; i < count; i++)
            if (HostSource* s = list[i]) action(s);
    }
    if (walkingSources_ == 0 && sourcesRemoved_) {
        sourcesRemoved_ = false;
        for (std::vector<HostSource*>* l : {&sources_, &timedSources_})
            l->erase(std::remove(l->begin(), l->end(), nullptr), l->end());
    }
}

// The clock is read at most once: precisely when timed work is pending, since only that
// can tell when it is due, else coarsely and only when housekeeping is due. The screen is
// presented from housekeeping too, which comes often enough for its interval.
void Machine::safePoint() {
    if (exitSignalPending() && !exiting_) exitProgram(0);
    if (servicing_) {  // inside a source's service: it comes back to the safe point
        deliverInterrupts();
        return;
    }
    bool housekeeping;
    int64_t now = 0;
    {
        FlagScope scope(servicing_);
        int64_t due = timedDue();
        if (due != INT64_MAX) {
            now = clock_->nowMicros();
            if (due <= now) serviceTimedSources(now);
        }
        housekeeping = housekeepingDue();
        if (housekeeping) {
            if (due == INT64_MAX) now = clock_->coarseMicros();
            serviceSources(now);
            takeTypedKeys();
        }
    }
    // The operator's terminal closed without a SIGHUP reaching the process (a session
    // leader that catches it and waits): it ends the program as that signal would.
    if (backend_ && backend_->hungUp() && !exiting_) exitProgram(0);
    deliverInterrupts();
    if (housekeeping && screenDirty_ && backend_ && now - lastPresent_ >= kPresentIntervalMicros)
        presentAt(now);
}

// The sources' timed deadlines are asked again only after something that can move them:
// the program's port accesses, the sources' own work, an idle wait, a source come or gone.
// Between those (the INT 10h and INT 21h calls that output is made of) the last answer
// stands: time passing moves no deadline.
int64_t Machine::timedDue() {
    if (timedDueStale_) {
        timedDueStale_ = false;
        timedDue_ = INT64_MAX;
        for (HostSource* s : timedSources_)
            if (s) timedDue_ = std::min(timedDue_, s->timedDeadline());
    }
    return timedDue_;
}

bool Machine::housekeepingDue() {
    if (!serviceNow_ && idlePolls_ < kEagerServicePolls && ++sinceService_ < serviceStride_)
        return false;
    serviceNow_ = false;
    sinceService_ = 0;
    return true;
}

void Machine::serviceTimedSources(int64_t now) {
    timedDueStale_ = true;
    forEachSource(timedSources_, [now](HostSource* s) {
        if (s->timedDeadline() <= now) s->serviceTimed(now);
    });
}

void Machine::serviceSources(int64_t now) {
    timedDueStale_ = true;
    forEachSource(sources_, [now](HostSource* s) { s->service(now); });
}

// Keys typed on the host wait there while the BIOS buffer is full, so none is lost. They
// are taken whatever the interrupt flag: the BIOS's int 16h enables interrupts itself, so
// a program waiting for a key with interrupts off still gets it.
void Machine::takeTypedKeys() {
    if (!backend_) return;
    KeyStroke key;
    while (!keyboard_.full() && backend_->takeKey(&key)) {
        noteActivity();
        if (key.ctrlBreak) ctrlBreak();
        else keyboard_.push(key.scan, key.character);
    }
}

// Interrupts are taken one by one, highest priority first; a handler runs with the
// interrupt flag clear and the flag comes back on when it returns (IRET).
void Machine::deliverInterrupts() {
    if (!interruptFlag_ || !pic_.requestUnmasked()) return;  // at nearly every safe point
    while (interruptFlag_ && pic_.pendingVector() >= 0) {
        int vector = pic_.acknowledge();
        interruptFlag_ = false;
        InterruptReturn iret{interruptFlag_};
        REGS r = {};
        noteActivity();
        DepthScope inHandler(handlerDepth_);
        vectors_.call(uint8_t(vector), &r);
    }
}

void Machine::setInterruptsEnabled(bool on) {
    interruptFlag_ = on;
    if (on) safePoint();  // a request held back by CLI is taken right after STI
}

void Machine::interrupt(uint8_t vector, REGS* r) {
    safePoint();
    vectors_.call(vector, r);
}

void Machine::ctrlBreak() {
    keyboard_.clear();
    bda_.put(BDA_BREAK_FLAG, bda_.get(BDA_BREAK_FLAG) | BDA_BREAK_SEEN);
    REGS r = {};
    vectors_.call(BIOS_BREAK_VECTOR, &r);
}

// An interrupt handler that finds nothing is not the program waiting: only the main line
// makes the machine idle.
void Machine::noteIdlePoll() {
    if (handlerDepth_ > 0 || ++idlePolls_ < kIdleThreshold) return;
    idlePolls_ = kIdleThreshold;  // stays idle until activity
    goIdle();
}

// A clock read in whole seconds changes at the next second of the machine's clock (local
// time differs from it by whole seconds; the clock is past 1970).
int64_t Machine::nextChangeSeen(int64_t now) {
    switch (clockLook_) {
    case LOOKED_AT_TICKS: return timer_.nextTickMicros(now);
    case LOOKED_AT_SECONDS: return (now / 1000000 + 1) * 1000000;
    default: return INT64_MAX;
    }
}

int64_t Machine::earliestDeadline(int64_t now) {
    int64_t deadline = nextChangeSeen(now);
    forEachSource(sources_,
                  [&deadline](HostSource* s) { deadline = std::min(deadline, s->nextDeadline()); });
    return deadline;
}

// The wait ends on the precise clock (a tick, a character), and whatever ended it is
// looked at by the next safe point's housekeeping.
void Machine::goIdle() {
    if (screenDirty_ && backend_) presentScreen();
    waits_.clear();
    forEachSource(sources_, [this](HostSource* s) { s->addWaits(waits_); });
    clock_->idleUntil(earliestDeadline(clock_->nowMicros()), waits_);
    timedDueStale_ = true;
    serviceNow_ = true;
    safePoint();
}

void Machine::sendQueuedOutput() {
    forEachSource(sources_, [](HostSource* s) { s->sendQueued(); });
}

void Machine::presentScreen() { presentAt(clock_->coarseMicros()); }

void Machine::presentAt(int64_t now) {
    screenDirty_ = false;
    lastPresent_ = now;
    if (backend_) backend_->present(video_.image());
}

void Machine::toneChanged(unsigned hz) {
    if (backend_) backend_->tone(hz ? hz : toneHz_, hz != 0);
    toneHz_ = hz;
    if (toneObserver_) toneObserver_(hz);
}

void Machine::beep() {
    if (backend_) {
        backend_->tone(kBeepHz, true);
        backend_->tone(kBeepHz, false);
    }
    if (toneObserver_) {
        toneObserver_(kBeepHz);
        toneObserver_(0);
    }
}

void Machine::portWrite(uint16_t port, uint8_t value) {
    safePoint();
    if (portObserver_) portObserver_(port, value);
    bus_.write(port, value);
    timedDueStale_ = true;
    noteActivity();
    deliverInterrupts();  // one the write raised is taken before the next instruction
}

uint8_t Machine::portRead(uint16_t port) {
    safePoint();
    uint8_t value = bus_.read(port);
    timedDueStale_ = true;
    return value;
}

// The console goes first so that the operator's terminal is restored even when a line's
// close is slow; the screen stays as the program left it.
void Machine::exitProgram(int code) {
    if (!exiting_) {
        exiting_ = true;
        if (backend_) {
            presentScreen();
            backend_->shutdown(video_.image());
        }
        forEachSource(sources_, [this](HostSource* s) {
            if (s != backend_) s->shutdown();
        });
        dos_->closeAll();
    }
    exitAction_(code & 0xFF);
    abort();  // an exit action that returns is a broken machine
}
