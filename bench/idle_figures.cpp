// How the machine's idle logic treats the program's waits: a burst of caller bytes typed
// ahead into the password field (the real binary over loopback, and the test machine in
// virtual time), a text file paced at 38400 and 2400 bit/s through the real program path,
// and the node's CPU while the caller sits at the password prompt.
#include <stdio.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/testing/test_machine.h"
#include "bench/process_clock.h"
#include "tests/support/e2e/remote_call.h"

namespace {

const char kPrompt[] = "Please enter password: ";
const char kWrong[] = " Wrong Password! ";
const size_t kBurstBytes = 1000;
const double kBurstBoundSeconds = 20;

// The caller types far more than the field takes, then Enter: every byte must be read
// before the answer to Enter comes.
std::string burst() { return std::string(kBurstBytes, 'Z') + "\r"; }

// A gate process waiting at its password prompt with a raw caller connected, for as long as the
// object lives. The gate is declared after the directory and so destroyed before it, which keeps
// the files in place while the process exists.
struct PasswordCall {
    GateDirectory dir;
    Caller caller{false};
    std::unique_ptr<GateProcess> gate;

    explicit PasswordCall(const std::string& options = "") {
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2, 38400);
        drop.set(DropFile::PAGE_LENGTH, "0");
        dir.writeGateFiles(config, drop, "NOTICE.TXT", "hello\r\n");
        uint16_t port = freeLoopbackPort();
        gate = std::make_unique<GateProcess>(
            dir, std::map<std::string, std::string>{
                     {"TOLVEK_COM2", "listen:127.0.0.1:" + std::to_string(port) + options}});
        caller.connectTo(port);
    }
    ~PasswordCall() {
        // The line is dropped before the wait, since the gate would otherwise go on waiting for a
        // password and waitExit() would have nothing to end it.
        caller.dropLine();
        gate->waitExit();
    }
};

void burstOnTheBinary() {
    PasswordCall call;
    Caller& c = call.caller;
    if (!c.waitFor(kPrompt)) {
        fprintf(stderr, "no password prompt: %s\n", c.received().c_str());
        return;
    }
    usleep(200 * 1000);  // the node settles into its idle wait
    // The idle share is taken before the burst, so the work of reading a thousand keys is not
    // counted in it. At the usual 100 ticks a second, one tick over 2 s is already 0.5 %, the
    // finest step this figure can show.
    long cpuBefore = cpuTicks(call.gate->pid());
    double idleFrom = seconds();
    usleep(2 * 1000 * 1000);
    double idleCpu = coreShare(cpuTicks(call.gate->pid()) - cpuBefore, seconds() - idleFrom);
    // Taken before typing, so that only output arriving after this point can count as the answer.
    size_t mark = c.mark();
    double t0 = seconds();
    c.type(burst());
    bool answered = c.waitFor(kWrong, kBurstBoundSeconds, mark);
    double elapsed = seconds() - t0;
    if (answered)
        printf("typed-ahead burst into a field, real binary: %.1f ms — %zu bytes and Enter sent at "
               "once "
               "over loopback (raw) to the password field, until the wrong-password answer\n",
               elapsed * 1e3, kBurstBytes);
    else
        printf(
            "typed-ahead burst into a field, real binary: > %.0f s — not consumed within the bound "
            "(%zu bytes and Enter over loopback)\n",
            kBurstBoundSeconds, kBurstBytes);
    printf("node CPU idle at the password prompt: %.2f %% — /proc utime+stime over 2 s, raw "
           "loopback caller silent\n",
           idleCpu * 100);
}

void burstOnTheTestMachine() {
    TestMachine tm;
    ConfigFile config;
    config.mode(2);
    DropFile drop;
    drop.remote(2, 38400);
    tm.writeFile("TOLVEK.CNF", config.text());
    tm.writeFile("BBS/DOOR.SYS", drop.text());
    tm.writeFile("NOTICE.TXT", "hello\r\n");
    TestLine& line = tm.attachLine(2);
    // Both times are filled in by the callbacks below, which have to be registered before
    // runMain() starts the program.
    double sentAt = -1, answeredAt = -1;
    tm.when(callerReceived(line, kPrompt), [&] {
        sentAt = tm.secondsSinceStart();
        line.send(burst());
    });
    tm.when(callerReceived(line, kWrong), [&] {
        answeredAt = tm.secondsSinceStart();
        // Carrier goes away once the answer is in, so the run ends there instead of waiting for
        // another password try.
        line.setDcd(false);
    });
    tm.runMain({});
    printf(
        "typed-ahead burst into a field, test machine: %.1f ms — virtual time from %zu bytes and "
        "Enter arriving at the password field to the wrong-password answer\n",
        (answeredAt - sentAt) * 1e3, kBurstBytes);
}

void pacedFile(int rate) {
    std::string line = "The quick brown fox jumps over the lazy dog, line after line of it.\r\n";
    std::string text;
    // At ten bits a byte this is 7680 bytes for 38400 bit/s and 480 for 2400. The text is built of
    // whole 69-byte lines, so it comes out a little longer: 7728 and 483 bytes.
    size_t bytes = size_t(rate) / 10 * 2;  // about two seconds on the wire
    while (text.size() < bytes) text += line;
    GateDirectory dir;
    ConfigFile config;
    config.mode(0);
    DropFile drop;
    drop.remote(2, 9600);
    drop.set(DropFile::PORT_RATE, std::to_string(rate));
    drop.set(DropFile::PAGE_LENGTH, "0");
    dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
    uint16_t port = freeLoopbackPort();
    // The ",paced" option holds the line to its bit rate; without it the loopback would carry the
    // file as fast as it could and the comparison with the limit would mean nothing.
    GateProcess gate(dir, {{"TOLVEK_COM2", "listen:127.0.0.1:" + std::to_string(port) + ",paced"}});
    Caller c(false);
    c.connectTo(port);
    if (!c.waitFor("\x1b[2J")) return;
    double t0 = seconds();
    // Bytes that came in together with the clear screen lie before this mark and are left out of
    // the rate.
    size_t mark = c.mark();
    long cpuBefore = cpuTicks(gate.pid());
    // The file needs about two seconds on the wire, so 30 s is only a bound. If it runs out, the
    // figures are still printed, with a note that the prompt was not reached.
    bool done = c.waitFor("Press [", 30, mark);
    double elapsed = seconds() - t0;
    double cpu = coreShare(cpuTicks(gate.pid()) - cpuBefore, elapsed);
    double rateBytes = (c.received().size() - mark) / elapsed;
    // A start bit, eight data bits and a stop bit make ten bits a byte: 3840 bytes/s at 38400
    // bit/s, 240 at 2400.
    double limit = rate / 10.0;
    c.dropLine();
    gate.waitExit();
    printf(
        "text file paced at %d bit/s: %.0f bytes/s — %zu-byte file to a raw loopback caller, first "
        "byte after the clear screen to the key prompt%s\n",
        rate, rateBytes, text.size(), done ? "" : " (prompt not reached within 30 s)");
    printf(
        "text file paced at %d bit/s against its limit: %.1f %% — %.0f bytes/s at 10 bits a byte\n",
        rate, 100 * rateBytes / limit, limit);
    printf("node CPU while paced at %d bit/s: %.1f %% — /proc utime+stime over the same stretch\n",
           rate, cpu * 100);
}

// A caller on a socket pair with small buffers who reads nothing: the node's output queue
// fills, CTS drops, and the program sits in its bounded CTS wait.
void callerReadingNothing() {
    std::string line = "The quick brown fox jumps over the lazy dog, line after line of it.\r\n";
    std::string text;
    while (text.size() < (1u << 20)) text += line;
    GateDirectory dir;
    ConfigFile config;
    config.mode(0);
    DropFile drop;
    drop.remote(2, 38400);
    drop.set(DropFile::PAGE_LENGTH, "0");
    dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
    int pair[2];
    // Close-on-exec keeps the caller's end from leaking into the gate process, where a stray copy
    // would hold the connection open after the caller dropped it.
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    int small = 4096;
    // Both buffers are shrunk before the gate starts, so the 1 MB text cannot fit in the sockets
    // and the node's output has to back up.
    setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    GateProcess gate(dir, {{"TOLVEK_COM2", "fd:3"}}, -1, pair[1]);
    // The gate has its own copy by now. Were this one left open, the caller's end would see no
    // hangup when the gate exits.
    close(pair[1]);
    Caller c(false);
    c.adopt(pair[0]);
    usleep(1000 * 1000);  // the sockets and the output queue fill
    long cpuBefore = cpuTicks(gate.pid());
    // The sample starts after the one-second fill, so the CPU spent filling the buffers stays out
    // of the 3 s measured.
    double from = seconds();
    usleep(3 * 1000 * 1000);
    double cpu = coreShare(cpuTicks(gate.pid()) - cpuBefore, seconds() - from);
    // Nothing was read, so the program is still in the middle of its text; losing the line is what
    // lets it finish and waitExit() return.
    c.dropLine();
    gate.waitExit();
    printf("node CPU in the CTS wait: %.2f %% — /proc utime+stime over 3 s while a caller on a "
           "socket pair with 4 KB buffers reads nothing of a 1 MB text file\n",
           cpu * 100);
}

}  // namespace

int main() {
    // Line buffering brings each figure out as soon as its run ends, even into a pipe, where
    // stdout would otherwise hold them back until exit.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    burstOnTheTestMachine();
    burstOnTheBinary();
    pacedFile(38400);
    pacedFile(2400);
    callerReadingNothing();
    return 0;
}
