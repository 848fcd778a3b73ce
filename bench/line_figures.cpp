// Figures of the caller's line over loopback TCP: unpaced throughput from THR to the
// caller, key-to-echo round trip, the paced rate at 38400 bit/s, and the CPU an idle
// connected line costs. The UART is driven through its registers, the machine's idle wait
// is played by poll() on the line's descriptors up to its next deadline.
#include <stdio.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/line_port.h"

namespace {

using namespace linebench;

void throughput() {
    const size_t total = 4 << 20;
    printf("line unpaced throughput: %.1f MB/s — %zu MB written to THR after THRE each, "
           "read by a loopback TCP caller\n",
           unpacedBytesPerSecond(total) / 1e6, total >> 20);
}

void roundTrip() {
    const int samples = 2000;
    std::vector<int64_t> micros = keyEchoMicros(samples);
    printf("line key echo round trip p50: %lld us — caller key over loopback TCP, RBR read, "
           "THR echo, %d samples 2 ms apart, the program idling in poll between keys\n",
           (long long)micros[micros.size() / 2], samples);
    printf("line key echo round trip p99: %lld us — as above\n",
           (long long)micros[micros.size() * 99 / 100]);
}

void paced() {
    Port port(true, 3);  // 38400 bit/s, 8N1: 3840 bytes/s
    const size_t total = 7680;
    Reader reader(port.caller, total);
    for (size_t i = 0; i < total; i++) port.put('p');
    port.line->shutdown();
    reader.join();
    // The first byte is counted at its arrival, so the span covers total - 1 characters.
    double rate = (total - 1) / ((reader.last - reader.first) / 1e6);
    printf("line paced rate at 38400 bit/s: %.1f bytes/s (%+.2f%% of 3840) — %zu bytes "
           "through THRE waits, timed at a loopback TCP caller\n",
           rate, (rate / 3840 - 1) * 100, total);
}

double cpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void idleCpu() {
    Port port(false, 12);
    double cpu0 = cpuSeconds();
    int64_t start = nowMicros();
    while (nowMicros() - start < 3000000) port.idle();
    double share = (cpuSeconds() - cpu0) / ((nowMicros() - start) / 1e6) * 100;
    printf("line idle connected CPU: %.3f %% of a core — 3 s of a connected caller sending "
           "nothing, the machine waking at each BIOS tick\n",
           share);
}

}  // namespace

int main() {
    throughput();
    roundTrip();
    paced();
    idleCpu();
    return 0;
}
