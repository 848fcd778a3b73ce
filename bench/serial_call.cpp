// Whole-call figures of the built binary with the caller on loopback telnet: keystroke-to-dot
// latency at the password prompt at the rates drop files name (57600 has no divisor in the
// driver, so the UART keeps the rate the port was found at), a paste at such a rate, a large
// text file to the caller unpaged
// and paced, and the CPU the node costs while the caller idles at a prompt.
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/process_clock.h"
#include "tests/support/e2e/remote_call.h"

namespace {

struct Call {
    GateDirectory dir;
    Caller caller{true};
    std::unique_ptr<GateProcess> gate;

    Call(int mode, const std::string& password, int connectRate, int rate, const std::string& text,
         const std::string& options) {
        ConfigFile config;
        config.mode(mode);
        config.set(ConfigFile::PASSWORD, password);
        DropFile drop;
        drop.remote(2, connectRate);
        drop.set(DropFile::PORT_RATE, std::to_string(rate));
        drop.set(DropFile::PAGE_LENGTH, "0");
        dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
        uint16_t port = freeLoopbackPort();
        gate = std::make_unique<GateProcess>(
            dir,
            std::map<std::string, std::string>{
                {"TOLVEK_COM2", "listen:127.0.0.1:" + std::to_string(port) + ",telnet" + options}});
        caller.connectTo(port);
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(p * v.size()))];
}

// Each key at the password prompt, timed from its send to its dot; a wrong password of
// twelve keys brings the prompt back. False when a dot or the prompt does not come. Keys
// come spacingMs apart, faster than anyone types; keys sent closer together than the line's
// rate would carry them come in at that rate, so at 300 bit/s they come 60 ms apart.
bool typePasswords(Caller& c, int rounds, int spacingMs, std::vector<double>* latencies) {
    for (int attempt = 0; attempt < rounds; attempt++) {
        for (int k = 0; k < 12; k++) {
            usleep(spacingMs * 1000);
            size_t mark = c.mark();
            double t0 = seconds();
            c.type("z");
            if (!c.waitFor(".", 5, mark)) {
                fprintf(stderr, "no dot after key %d: %s\n", k, c.received().substr(mark).c_str());
                return false;
            }
            latencies->push_back((seconds() - t0) * 1e3);
        }
        size_t mark = c.mark();
        c.type("\r");
        if (!c.waitFor("Please enter password: ", 10, mark)) return false;
    }
    return true;
}

// A locked port rate (38400) above the connect rate (9600), the caller silent for 3 s at
// the prompt before he types.
void keystrokeLatencyAndIdleCpu() {
    Call call(2, "ABCDEFGHIJKL", 9600, 38400, "hello\r\n", "");
    Caller& c = call.caller;
    if (!c.waitFor("Please enter password: ")) {
        fprintf(stderr, "no password prompt: %s\n", c.received().c_str());
        return;
    }
    usleep(300 * 1000);
    long before = cpuTicks(call.gate->pid());
    double idleFrom = seconds();
    usleep(3 * 1000 * 1000);
    double idleCpu = coreShare(cpuTicks(call.gate->pid()) - before, seconds() - idleFrom);
    std::vector<double> latencies;
    bool typed = typePasswords(c, 4, 60, &latencies);
    c.hangUp();
    call.gate->waitExit();
    if (!typed) return;
    printf("password keystroke to dot p50: %.2f ms — loopback telnet caller, %zu keys 60 ms apart, "
           "time from send to the dot's arrival\n",
           percentile(latencies, 0.5), latencies.size());
    printf("password keystroke to dot p99: %.2f ms — same run\n", percentile(latencies, 0.99));
    printf("node CPU idle at the password prompt: %.2f %% — /proc utime+stime over 3 s with the "
           "caller silent\n",
           idleCpu * 100);
}

// DOOR.SYS naming the same rate on lines 2 and 5, as BBSes write it: a few calls of four
// wrong passwords each (the gate allows five tries).
void keystrokeLatencyAt(int rate, int spacingMs) {
    const int calls = 3;
    std::vector<double> latencies;
    for (int i = 0; i < calls; i++) {
        Call call(2, "ABCDEFGHIJKL", rate, rate, "hello\r\n", "");
        Caller& c = call.caller;
        bool typed = c.waitFor("Please enter password: ") &&
                     typePasswords(c, 4, spacingMs, &latencies);
        c.hangUp();
        call.gate->waitExit();
        if (!typed) {
            printf("password keystroke to dot at %d bit/s: no dot within 5 s — unpaced loopback "
                   "telnet caller\n",
                   rate);
            return;
        }
    }
    printf("password keystroke to dot at %d bit/s p50: %.2f ms — unpaced loopback telnet caller, "
           "DOOR.SYS lines 2 and 5 both %d, %zu keys %d ms apart in %d calls\n",
           rate, percentile(latencies, 0.5), rate, latencies.size(), spacingMs, calls);
    printf("password keystroke to dot at %d bit/s p99: %.2f ms — same run\n", rate,
           percentile(latencies, 0.99));
}

// A paste at the password prompt, as a caller of a BBS that writes 57600 (a rate the driver
// has no divisor for) makes one: 1,000 bytes and Enter in one write, timed until the
// wrong-password answer, when the program has taken them all.
void pasteAt(int rate) {
    const size_t bytes = 1000;
    Call call(2, "ABCDEFGHIJKL", rate, rate, "hello\r\n", "");
    Caller& c = call.caller;
    if (!c.waitFor("Please enter password: ")) return;
    usleep(200 * 1000);
    size_t mark = c.mark();
    double t0 = seconds();
    c.type(std::string(bytes, 'z') + "\r");
    bool answered = c.waitFor("Wrong Password!", 30, mark);
    double elapsed = seconds() - t0;
    c.hangUp();
    call.gate->waitExit();
    if (!answered) {
        printf("paste at a %d bit/s drop file: > 30 s — %zu bytes and Enter not taken\n", rate,
               bytes);
        return;
    }
    printf("paste at a %d bit/s drop file: %.0f ms — %zu bytes and Enter in one write, loopback "
           "telnet caller, until the wrong-password answer\n",
           rate, elapsed * 1e3, bytes);
}

void fileThroughput(const char* name, int connectRate, int rate, const std::string& options,
                    size_t bytes, double limit) {
    std::string line = "The quick brown fox jumps over the lazy dog, line after line of it.\r\n";
    std::string text;
    while (text.size() < bytes) text += line;
    Call call(0, "X", connectRate, rate, text, options);
    Caller& c = call.caller;
    if (!c.waitFor("\x1b[2J")) return;
    double t0 = seconds();
    size_t mark = c.mark();
    if (!c.waitFor("Press [", 40, mark)) return;
    double elapsed = seconds() - t0;
    double rateBytes = (c.received().size() - mark) / elapsed;
    c.hangUp();
    call.gate->waitExit();
    printf("%s: %.0f bytes/s — %zu-byte text file, pageLength 0, first byte after the clear screen "
           "to the key prompt\n",
           name, rateBytes, text.size());
    if (limit > 0)
        printf("%s against its limit: %.1f %% — %.0f bytes/s is 38400 bit/s at 10 bits a byte\n",
               name, 100 * rateBytes / limit, limit);
}

}  // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    keystrokeLatencyAndIdleCpu();
    keystrokeLatencyAt(300, 60);
    for (int rate : {2400, 38400, 57600}) keystrokeLatencyAt(rate, 25);
    pasteAt(57600);
    fileThroughput("text file to the caller, unpaced", 9600, 38400, "", 1 << 20, 0);
    fileThroughput("text file to the caller, paced at 38400 bit/s", 9600, 38400, ",paced", 512,
                   3840);
    return 0;
}
