// The whole program beside the caller's line alone, in one run so that the ratio reads
// directly: a text file sent unpaced to a raw loopback caller with the local echo on a dump
// console, against the same line driven through its registers with nothing else; and a
// key's echo at the password field against the line's own key-to-echo round trip.
#include <stdio.h>
#include <sys/socket.h>

#include <fstream>

#include <string>
#include <vector>

#include "bench/line_port.h"
#include "bench/process_clock.h"
#include "tests/support/e2e/remote_call.h"

namespace {

const size_t kFileBytes = 1 << 20;
// Each throughput is the best of this many runs: the host's other work only ever slows one.
const int kRuns = 3;
const char kKeyPrompt[] = "Press [";

struct RawCall {
    GateDirectory dir;
    Caller caller{false};
    std::unique_ptr<GateProcess> gate;

    RawCall(int mode, const std::string& text) {
        ConfigFile config;
        config.mode(mode);
        config.set(ConfigFile::PASSWORD, "ABCDEFGHIJKL");
        DropFile drop;
        drop.remote(2, 38400);
        drop.set(DropFile::PAGE_LENGTH, "0");
        dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
        uint16_t port = freeLoopbackPort();
        gate = std::make_unique<GateProcess>(
            dir, std::map<std::string, std::string>{
                     {"TOLVEK_COM2", "listen:127.0.0.1:" + std::to_string(port)}});
        caller.connectTo(port);
    }
    ~RawCall() {
        caller.dropLine();
        gate->waitExit();
    }
};

std::string textFile(size_t bytes) {
    std::string line = "The quick brown fox jumps over the lazy dog, line after line of it.\r\n";
    std::string text;
    while (text.size() < bytes) text += line;
    return text;
}

// Nanoseconds a process has run on a CPU so far (the scheduler's own count), or -1.
double cpuNanos(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double nanos = -1;
    in >> nanos;
    return nanos;
}

struct ProgramFigures {
    double bytesPerSecond = 0;  // 0: the prompt did not come
    double cpuNanosPerByte = 0;
};

// From the first byte after the clear screen to the key prompt.
ProgramFigures programThroughput() {
    ProgramFigures figures;
    RawCall call(0, textFile(kFileBytes));
    Caller& c = call.caller;
    if (!c.waitFor("\x1b[2J")) return figures;
    double t0 = seconds();
    double cpu0 = cpuNanos(call.gate->pid());
    size_t mark = c.mark();
    // The prompt is looked for in what arrived last only, so the search stays cheap.
    bool done = c.waitUntil(
        [&](const std::string& got) {
            size_t from = got.size() > mark + 256 ? got.size() - 256 : mark;
            return got.find(kKeyPrompt, from) != std::string::npos;
        },
        60);
    double elapsed = seconds() - t0;
    double bytes = double(c.received().size() - mark);
    if (!done) return figures;
    figures.bytesPerSecond = bytes / elapsed;
    figures.cpuNanosPerByte = (cpuNanos(call.gate->pid()) - cpu0) / bytes;
    return figures;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * v.size()))];
}

// Milliseconds from a key sent to its dot's arrival at the password field, raw caller: four
// wrong tries of twelve keys 60 ms apart (a fifth would end the call).
std::vector<double> programKeyEchoes() {
    std::vector<double> ms;
    RawCall call(2, "hello\r\n");
    Caller& c = call.caller;
    if (!c.waitFor("Please enter password: ")) return ms;
    usleep(200 * 1000);  // the node settles into its idle wait
    for (int attempt = 0; attempt < 4; attempt++) {
        for (int k = 0; k < 12; k++) {
            usleep(60 * 1000);  // spaced as typed: a burst would come in at the line's rate
            size_t mark = c.mark();
            double t0 = seconds();
            c.type("z");
            if (!c.waitFor(".", 5, mark)) return ms;
            ms.push_back((seconds() - t0) * 1e3);
        }
        size_t mark = c.mark();
        c.type("\r");
        if (!c.waitFor("Please enter password: ", 10, mark)) return ms;
    }
    return ms;
}

}  // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    double line = 0;
    ProgramFigures figures;
    for (int run = 0; run < kRuns; run++) {
        line = std::max(line, linebench::unpacedBytesPerSecond(4 << 20));
        ProgramFigures f = programThroughput();
        if (f.bytesPerSecond > figures.bytesPerSecond) figures = f;
    }
    double program = figures.bytesPerSecond;
    printf("line alone, unpaced: %.2f MB/s — 4 MB written to THR after THRE each, read by a "
           "loopback TCP caller, best of %d runs\n",
           line / 1e6, kRuns);
    printf("text file to a raw caller, unpaced, dump console: %.2f MB/s — real binary, 1 MB "
           "text file, pageLength 0, local echo to a dump console, first byte after the clear "
           "screen to the key prompt, best of %d runs taken in turn with the line's\n",
           program / 1e6, kRuns);
    printf("text file to a raw caller against the line alone: %.2f — the two figures above, "
           "same run\n",
           line > 0 ? program / line : 0);
    printf("node CPU a byte of that text file: %.0f ns — /proc schedstat run time of the node "
           "over the best run, per byte received\n",
           figures.cpuNanosPerByte);
    std::vector<double> lineEchoes;
    for (int64_t micros : linebench::keyEchoMicros(2000)) lineEchoes.push_back(micros / 1e3);
    std::vector<double> programEchoes = programKeyEchoes();
    if (lineEchoes.empty() || programEchoes.empty()) {
        printf("key echo: unmeasured — no echo came\n");
        return 1;
    }
    printf("line alone, key echo p99: %.3f ms — caller key over loopback TCP, RBR read, THR "
           "echo, %zu samples 2 ms apart\n",
           percentile(lineEchoes, 0.99), lineEchoes.size());
    printf("password key to dot, raw caller, p99: %.3f ms — real binary, %zu keys at the "
           "password prompt 60 ms apart, send to the dot's arrival\n",
           percentile(programEchoes, 0.99), programEchoes.size());
    printf("password key to dot, raw caller, p50: %.3f ms — same run\n",
           percentile(programEchoes, 0.5));
    return program > 0 ? 0 : 1;
}
