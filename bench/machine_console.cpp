// Console throughput of the machine: characters per second from the standard output
// stream through the ANSI console driver and int 10h into the screen buffer, plain text,
// coloured text, and plain text with a hook on vector 10h that chains every call.
#include <stdio.h>
#include <time.h>

#include <string>

#include "platform/pc.h"
#include "platform/testing/test_machine.h"

namespace {
FarPtr savedVideo;
void passThroughHook(union REGS* r) { pcChain(savedVideo, r); }

double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Writes `line` until at least `total` characters have gone out; characters per CPU second.
double charactersPerSecond(const std::string& line, size_t visiblePerLine, size_t total,
                           bool hook) {
    TestMachine tm;
    if (hook) {
        savedVideo = pcGetVector(0x10);
        pcSetVector(0x10, pcMakeHandler(passThroughHook));
    }
    size_t lines = total / visiblePerLine + 1;
    double start = cpuSeconds();
    tm.run([&] {
        for (size_t i = 0; i < lines; i++) {
            if (i % 1024 == 0) tm.clearTraces();  // the trace would otherwise dominate memory
            dosPrintf("%s", line.c_str());
        }
    });
    double seconds = cpuSeconds() - start;
    return double(lines * visiblePerLine) / seconds;
}
}  // namespace

int main() {
    const size_t total = 4000000;
    std::string plain = std::string(78, 'x') + "\r\n";
    std::string coloured;
    for (int i = 0; i < 13; i++) coloured += "\x1b[0;1;3" + std::to_string(1 + i % 7) + "mword ";
    coloured += "\r\n";
    double p = charactersPerSecond(plain, plain.size(), total, false);
    double c = charactersPerSecond(coloured, 13 * 5 + 2, total, false);
    double h = charactersPerSecond(plain, plain.size(), total, true);
    printf("console plain text: %.2f M chars/s — 80-column lines with CR LF (scrolling), dosPrintf "
           "through the ANSI driver and int 10h, per CPU second\n",
           p / 1e6);
    printf("console coloured text: %.2f M chars/s — an SGR sequence every 5 visible characters, "
           "counted in visible characters per CPU second\n",
           c / 1e6);
    printf("console with hook on 10h: %.2f M chars/s — plain lines with a program routine on "
           "vector 10h chaining each call\n",
           h / 1e6);
    return 0;
}
