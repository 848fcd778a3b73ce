// The built binary against a door written straight for Linux (door_reference.c), in the same
// run: start-up to the first byte, a node idle at a prompt (one, and 256 at once), a typed
// key's CPU and echo, a 1 MB text file to an unpaced raw caller (also against the line
// alone), and a 100 MB access list against grep. Every figure is printed with the reference's
// and their ratio. TOLVEK_BENCH_BINARY names another build of tolvek to measure (an older one,
// side by side with this one).
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/line_port.h"
#include "bench/process_clock.h"
#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/remote_call.h"

namespace {

// Runs each door as a child process with its own loopback caller and takes clock, CPU and
// context-switch readings around known points in the received text. These strings are those
// points: a measurement starts or stops when its marker shows up in the bytes a Door has gathered.
// Every figure is taken in the same way from tolvek and from a yardstick, so the two can be
// printed side by side with their ratio. A door that never shows its marker yields no sample, and
// most figures are then dropped rather than printed from partial data.
const char kPrompt[] = "Please enter password: ";
const char kClear[] = "\x1b[2J";
const char kKeyPrompt[] = "Press [";
const char kWelcome[] = "Welcome to the door.";

std::string tolvekBinary() {
    // An empty variable counts as unset, so the built-in path is used for it too.
    const char* other = getenv("TOLVEK_BENCH_BINARY");
    return other && *other ? other : TOLVEK_BINARY;
}

// CPU time of another process, to the nanosecond, from its CPU-time clock.
double cpuSecondsOf(pid_t pid) {
    clockid_t id;
    timespec ts;
    // The clock can be read only while the process exists, so callers read it before the door is
    // ended. A failed read gives 0.
    if (clock_getcpuclockid(pid, &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Times the process was woken: the context switches the kernel counted for it.
long wakeupsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    // The status file has two such lines, voluntary and nonvoluntary switches, and both are added.
    // For "voluntary_ctxt_switches:\t150" the part after the colon is "\t150", and atol skips the
    // tab.
    for (std::string line; std::getline(in, line);)
        if (line.find("ctxt_switches:") != std::string::npos)
            total += atol(line.substr(line.find(':') + 1).c_str());
    return total;
}

// Sorts its own copy, so the caller's samples keep their order. With an even count it takes the
// upper of the two middle values: of 20 samples, index 10, the eleventh smallest.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The rank is cut down to a whole index: 240 samples at 0.99 give 237.6, so index 237, the third
// largest. The min keeps p = 1 inside the vector.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * v.size()))];
}

std::string ratio(double ours, double theirs) {
    char text[32];
    // An idle reference can use no measurable CPU at all, so a zero divisor is an expected case
    // and gets words instead of a number.
    if (theirs <= 0) return "no ratio, the C door's is 0";
    snprintf(text, sizeof text, "%.3g×", ours / theirs);
    return text;
}

// One door on a loopback port and its caller, who connects as soon as the door listens.
struct Door {
    // -1 means there is no process to end; end() sets it back, so the destructor may run after an
    // explicit end().
    pid_t pid = -1;
    int fd = -1;
    // Everything received since the connection, never trimmed, so an offset noted earlier stays
    // valid as a mark for a later search.
    std::string got;
    int status = -1;

    // The caller connects; false when nothing listened within the bound.
    bool connectTo(uint16_t port) {
        double until = seconds() + 10;
        while (seconds() < until) {
            // Each try takes a new socket. Close-on-exec keeps it out of doors started later: a
            // copy held by another process would keep the connection open after end() closes this
            // one, and the door would not see the hang-up.
            int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                int one = 1;
                // Without this a single key could be held back waiting for the acknowledgement of
                // an earlier one, and the echo times would measure that delay.
                setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                fd = s;
                return true;
            }
            close(s);
            // The short pause is part of the start-up figure, so it bounds how late the caller can
            // notice that the door listens.
            usleep(200);
        }
        return false;
    }
    // Reads what has come within `ms`; false when the line closed or nothing came.
    bool readSome(int ms) {
        pollfd p{fd, POLLIN, 0};
        // Returns on the first data to arrive, not after a full buffer, which is what lets
        // startupToFirstByte time the first byte with it.
        if (poll(&p, 1, ms) <= 0) return false;
        char buffer[65536];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        got.append(buffer, size_t(n));
        return true;
    }
    // Reads until text has arrived after `from`, for at most `bound` seconds.
    bool waitFor(const std::string& text, size_t from = 0, double bound = 30) {
        double until = seconds() + bound;
        size_t searched = from;
        for (;;) {
            size_t at = got.find(text, searched);
            if (at != std::string::npos) return true;
            // Skips what has been searched but steps back by the text's length, so a marker split
            // over two reads is still found. With 1000 bytes received and the 7-byte "Press [",
            // the next search starts at 993. The max keeps bytes before `from` from ever matching.
            if (got.size() >= text.size()) searched = std::max(from, got.size() - text.size());
            int left = int((until - seconds()) * 1000);
            // readSome also fails when the door closes the line, so a door that dies ends the wait
            // at once instead of using up the whole bound.
            if (left <= 0 || !readSome(left)) return got.find(text, searched) != std::string::npos;
        }
    }
    void type(char c) { (void)!write(fd, &c, 1); }
    // The caller hangs up and the door ends (killed when it takes longer than the bound).
    void end(double bound = 20) {
        if (fd >= 0) close(fd);
        fd = -1;
        // This guard matters beyond tidiness: waitpid with -1 would reap any child, and kill with
        // -1 would signal every process it may reach.
        if (pid <= 0) return;
        double until = seconds() + bound;
        // The socket is closed before this loop because the hang-up is what tells the door to
        // finish. After a kill the loop goes on until waitpid has reaped the child, so no zombie
        // is left behind.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (seconds() > until) kill(pid, SIGKILL);
            usleep(1000);
        }
        pid = -1;
    }
    // Early returns in the measurements rely on this to hang up and reap their doors. It can block
    // for up to the bound of end().
    ~Door() { end(); }
};

// A gate directory with a remote call on COM2 at 38400, no paging.
struct GateFiles {
    GateDirectory dir;
    // The modes used here are 0 for the text file shown to the caller, 2 for the password prompt
    // and 3 for the access list. The object must outlive the doors started on it, since its
    // directory is their working directory and drive C.
    GateFiles(int mode, const std::string& text, const std::string& userName = "JOHN SMITH") {
        ConfigFile config;
        config.mode(mode);
        config.set(ConfigFile::PASSWORD, "ABCDEFGHIJKL");  // a field of twelve keys
        DropFile drop;
        drop.remote(2, 38400);
        drop.set(DropFile::PAGE_LENGTH, "0");
        drop.set(DropFile::USER_NAME, userName);
        dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
    }
};

// The port is picked first and handed to the child, which listens on it while connectTo keeps
// trying. Returns null when the child cannot be started or never listens; the half-made Door is
// then ended by its destructor.
std::unique_ptr<Door> startTolvek(const GateFiles& files) {
    auto door = std::make_unique<Door>();
    uint16_t port = freeLoopbackPort();
    ChildOptions options;
    options.directory = files.dir.path();
    options.input = options.output = options.errors = ChildOptions::DEV_NULL;
    options.closeFrom = 3;
    options.environment = {{"TOLVEK_COM2", "listen:127.0.0.1:" + std::to_string(port)},
                           {"TOLVEK_CONSOLE", "none"},
                           {"TOLVEK_DRIVE_C", files.dir.path()},
                           {"TZ", "UTC"}};
    door->pid = startChild(tolvekBinary(), {"tolvek"}, options);
    if (door->pid < 0 || !door->connectTo(port)) return nullptr;
    return door;
}

// The reference accepts one caller only. The retries in connectTo do not use that up, because a
// connection refused before it listens never reaches it.
std::unique_ptr<Door> startReference(const std::string& file) {
    auto door = std::make_unique<Door>();
    uint16_t port = freeLoopbackPort();
    ChildOptions options;
    options.input = options.output = options.errors = ChildOptions::DEV_NULL;
    options.closeFrom = 3;
    door->pid = startChild(DOOR_REFERENCE, {"door_reference", std::to_string(port), file}, options);
    if (door->pid < 0 || !door->connectTo(port)) return nullptr;
    return door;
}

std::string textOfSize(size_t bytes) {
    std::string line = "The quick brown fox jumps over the lazy dog, line after line of it.\r\n";
    std::string text;
    while (text.size() < bytes) text += line;
    // Cuts the text to the exact size, even in the middle of a line: 1 MiB is 15196 lines of 69
    // bytes and 52 bytes of another. megabyteFile counts on this to know when the reference has
    // sent everything.
    text.resize(bytes);
    return text;
}

void print(const char* figure, const std::string& value, const std::string& how) {
    printf("%s: %s — %s\n", figure, value.c_str(), how.c_str());
}

// Doubles a format that takes one double: "%.2f ms" with 2.5, 2.0 and "1.25×" becomes "2.50 ms vs
// 2.00 ms, 1.25×". ratioText becomes part of the format string, so it must hold no percent sign,
// and a literal one in `format` must be written as %%.
std::string against(const char* format, double ours, double theirs, const std::string& ratioText) {
    char text[160];
    std::string f = std::string(format) + " vs " + format + ", " + ratioText;
    snprintf(text, sizeof text, f.c_str(), ours, theirs);
    return text;
}

void startupToFirstByte(const GateFiles& files, const std::string& small) {
    const int runs = 20;
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; i++) {
        // The clock starts before the spawn, so process start, the connection retries and the
        // first read all count. The two doors take turns so that a change in the host's load falls
        // on both, and each is ended only after its time has been taken.
        double t0 = seconds();
        auto t = startTolvek(files);
        if (t && t->readSome(10000)) ours.push_back((seconds() - t0) * 1e3);
        t0 = seconds();
        auto c = startReference(small);
        if (c && c->readSome(10000)) theirs.push_back((seconds() - t0) * 1e3);
    }
    double o = median(ours), r = median(theirs);
    print("start-up to first byte (tolvek vs C)", against("%.2f ms", o, r, ratio(o, r)),
          "median of " + std::to_string(runs) + " starts each, fork to the first byte read by a " +
              "caller who connects as soon as the door listens");
}

struct IdleShare {
    double cpu = 0, wakeups = 0;  // share of one core, wake-ups a second (all nodes together)
};

// The CPU and wake-ups of every door over `span` seconds of a silent caller.
IdleShare idleOver(const std::vector<std::unique_ptr<Door>>& doors, double span) {
    double cpu0 = 0;
    long wake0 = 0;
    for (auto& d : doors) cpu0 += cpuSecondsOf(d->pid), wake0 += wakeupsOf(d->pid);
    double t0 = seconds();
    usleep(useconds_t(span * 1e6));
    double cpu1 = 0;
    long wake1 = 0;
    for (auto& d : doors) cpu1 += cpuSecondsOf(d->pid), wake1 += wakeupsOf(d->pid);
    // The real elapsed time is the divisor, not `span`: the sleep may run over, and reading the
    // counters of hundreds of processes takes time as well.
    double wall = seconds() - t0;
    return IdleShare{(cpu1 - cpu0) / wall, (wake1 - wake0) / wall};
}

void idleNodes(size_t count, const GateFiles& files, const std::string& small, double span) {
    std::vector<std::unique_ptr<Door>> ours, theirs;
    // All doors of both kinds stay alive until the function returns, so a count of 256 means 512
    // processes and as many caller sockets. Each must reach its idle point before the next starts.
    for (size_t i = 0; i < count; i++) {
        auto t = startTolvek(files);
        if (t && t->waitFor(kPrompt)) ours.push_back(std::move(t));
        auto c = startReference(small);
        // The reference sends its file before it blocks in read, so the text of SMALL.TXT arriving
        // shows it is about to wait for keys.
        if (c && c->waitFor("hello")) theirs.push_back(std::move(c));
    }
    // The totals are compared directly, and the wake-ups are divided by `count`, so a run with a
    // door short would give wrong figures and is reported instead.
    if (ours.size() != count || theirs.size() != count) {
        printf("idle at a prompt, %zu nodes: only %zu and %zu reached their prompt\n", count,
               ours.size(), theirs.size());
        return;
    }
    usleep(500 * 1000);  // the nodes settle into their idle waits
    IdleShare o = idleOver(ours, span), r = idleOver(theirs, span);
    char name[80], how[200];
    snprintf(name, sizeof name, "idle at a prompt, %zu node%s, %% of a core", count,
             count > 1 ? "s together" : "");
    snprintf(how, sizeof how,
             "CPU clock of each process over %.0f s, silent raw loopback caller at the password "
             "prompt (C: blocked in read)",
             span);
    print(name, against("%.4f %%", o.cpu * 100, r.cpu * 100, ratio(o.cpu, r.cpu)), how);
    snprintf(name, sizeof name, "idle at a prompt, %zu node%s, wake-ups a second a node", count,
             count > 1 ? "s" : "");
    print(name,
          against("%.2f", o.wakeups / double(count), r.wakeups / double(count),
                  ratio(o.wakeups, r.wakeups)),
          "context switches in /proc/PID/status over the same span");
}

// Keys 2 ms apart after each echo; the CPU counted from the first key of a round of twelve to
// its last echo.
void typing(const GateFiles& files, const std::string& small) {
    // Gives 5 × 4 × 12 = 240 keys. Each round ends with a return that must bring the prompt back,
    // so a call has to survive four wrong passwords; a new call starts the tries afresh.
    const int calls = 5, rounds = 4, keys = 12;
    std::vector<double> ourEcho, theirEcho;
    double ourCpu = 0, theirCpu = 0;
    for (int call = 0; call < calls; call++) {
        auto t = startTolvek(files);
        if (!t || !t->waitFor(kPrompt)) return;
        for (int round = 0; round < rounds; round++) {
            usleep(50 * 1000);  // the field is drawn and waits
            double cpu0 = cpuSecondsOf(t->pid);
            for (int k = 0; k < keys; k++) {
                usleep(2000);
                // The mark is taken before the key is sent, so only a dot that arrives afterwards
                // can end the wait. Dots already on the screen do not count.
                size_t mark = t->got.size();
                double t0 = seconds();
                t->type('z');
                if (!t->waitFor(".", mark, 5)) return;
                ourEcho.push_back((seconds() - t0) * 1e6);
            }
            // Added before the return is sent, so checking the password and drawing the prompt
            // again stay out of the cost per key. The pauses between keys add no CPU time of their
            // own.
            ourCpu += cpuSecondsOf(t->pid) - cpu0;
            size_t mark = t->got.size();
            t->type('\r');
            if (!t->waitFor(kPrompt, mark, 10)) return;
        }
    }
    auto c = startReference(small);
    if (!c || !c->waitFor("hello")) return;
    double cpu0 = cpuSecondsOf(c->pid);
    // Sends as many keys as tolvek got, so both totals can be divided by the same n. One call is
    // enough here, as the reference echoes for as long as the caller stays.
    for (size_t k = 0; k < ourEcho.size(); k++) {
        usleep(2000);
        size_t mark = c->got.size();
        double t0 = seconds();
        c->type('z');
        if (!c->waitFor("z", mark, 5)) return;
        theirEcho.push_back((seconds() - t0) * 1e6);
    }
    theirCpu = cpuSecondsOf(c->pid) - cpu0;
    double n = double(ourEcho.size());
    // Seconds to microseconds a key: 0.0048 s over 240 keys is 20 us.
    double o = ourCpu / n * 1e6, r = theirCpu / n * 1e6;
    print("CPU per typed key (tolvek vs C)", against("%.1f us", o, r, ratio(o, r)),
          std::to_string(ourEcho.size()) +
              " keys 2 ms apart at the password prompt (C: echoed), CPU clock of the process "
              "from a round's first key to its last echo");
    double op = percentile(ourEcho, 0.5), rp = percentile(theirEcho, 0.5);
    print("key to echo p50 (tolvek vs C)", against("%.0f us", op, rp, ratio(op, rp)),
          "the same keys, send to the dot's (C: the key's) arrival");
    op = percentile(ourEcho, 0.99), rp = percentile(theirEcho, 0.99);
    print("key to echo p99 (tolvek vs C)", against("%.0f us", op, rp, ratio(op, rp)), "as above");
}

void megabyteFile(const std::string& dirForReference) {
    const size_t size = 1 << 20;
    std::string text = textOfSize(size);
    GateFiles files(0, text);
    std::vector<double> ours, cpuPerByte, theirs;
    for (int run = 0; run < 3; run++) {
        auto t = startTolvek(files);
        if (!t || !t->waitFor(kClear)) return;
        // sizeof counts the closing NUL, hence the 1 taken off: the mark lies 4 bytes after the
        // start of the clear sequence. Text that came in the same read as the sequence lies past
        // the mark and is counted.
        size_t mark = t->got.find(kClear) + sizeof kClear - 1;
        double t0 = seconds(), cpu0 = cpuSecondsOf(t->pid);
        if (!t->waitFor(kKeyPrompt, mark, 120)) return;
        double wall = seconds() - t0, cpu = cpuSecondsOf(t->pid) - cpu0;
        size_t bytes = t->got.size() - mark;
        ours.push_back(bytes / wall);
        cpuPerByte.push_back(cpu / bytes * 1e9);
    }
    std::string path = dirForReference + "/BIG.TXT";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a reference opens it.
    std::ofstream(path, std::ios::binary) << text;
    for (int run = 0; run < 3; run++) {
        auto c = startReference(path);
        if (!c || !c->readSome(10000)) return;
        double t0 = seconds();
        // What came with the first read arrived before the clock started, so it is left out of the
        // bytes below.
        size_t first = c->got.size();
        // The end is found by count, because the reference does not close the line after the file
        // but goes on to wait for keys. Waiting for a close would add the whole 10-second timeout
        // to the time.
        while (c->got.size() < size && c->readSome(10000)) {
        }
        theirs.push_back((c->got.size() - first) / (seconds() - t0));
    }
    double line = linebench::unpacedBytesPerSecond(4 << 20);
    double o = median(ours) / 1e6, r = median(theirs) / 1e6;
    print("1 MB text file, unpaced raw caller (tolvek vs C)",
          against("%.2f MB/s", o, r, ratio(o, r)),
          "notice mode, pageLength 0, first byte after the clear screen to the key prompt "
          "(C: first to last byte), median of 3");
    char value[96];
    // `o` is already in MB/s while `line` is in bytes a second, so only `line` is scaled: 30
    // against 60 MB/s prints 0.50.
    snprintf(value, sizeof value, "%.2f MB/s vs %.2f MB/s, %.2f of it", o, line / 1e6,
             o / (line / 1e6));
    print("1 MB text file against the line alone", value,
          "the same runs against 4 MB through the UART's registers to a loopback caller");
    snprintf(value, sizeof value, "%.0f ns", median(cpuPerByte));
    print("1 MB text file, CPU a byte", value, "CPU clock of the node over the same stretch");
}

// The peak resident set of a running process (not wait4's, which counts the memory of the
// benchmark that spawned it).
long peakResidentKiB(pid_t pid) {
    // Must be read while the process runs, since the memory lines are gone from its status once it
    // has exited. The value follows the 6 characters of "VmHWM:", and atol skips the blanks and
    // stops at the unit.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "VmHWM:") == 0) return atol(line.c_str() + 6);
    return 0;
}

struct ListRun {
    // Stays negative when the caller never sees the welcome text, which is how accessList
    // recognises a failed call.
    double seconds = -1;
    long peakKiB = 0;
};

// The whole call until the proceed message, and the node's peak resident set.
ListRun accessListCall(const std::string& list) {
    // Declared before the door, so it is destroyed after it and the directory object lasts as long
    // as the node. The list is written before the clock starts, so writing 100 MB is not timed.
    GateFiles files(3, "hello\r\n", "CALLER NUMBER LAST");
    files.dir.write("ACCESS.LST", list);
    ListRun run;
    double t0 = seconds();
    auto t = startTolvek(files);
    if (!t || !t->waitFor(kWelcome, 0, 60)) return run;
    run.seconds = seconds() - t0;
    // Read after the time is taken and before the door is ended: the node must still be alive for
    // it.
    run.peakKiB = peakResidentKiB(t->pid);
    return run;
}

// The program of that name on PATH.
std::string onPath(const std::string& name) {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t from = 0; from <= dirs.size();) {
        // A missing colon is turned into the end of the string, so the last entry is tried too and
        // `from` then passes the size and ends the loop. For "/usr/bin:/bin" the colons are taken
        // at 8 and 13, and `from` ends at 14.
        size_t colon = std::min(dirs.find(':', from), dirs.size());
        std::string candidate = dirs.substr(from, colon - from) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        from = colon + 1;
    }
    return name;
}

double grepSeconds(const std::string& path) {
    ChildOptions options;
    options.input = options.output = options.errors = ChildOptions::DEV_NULL;
    options.environment = {{"LC_ALL", "C"}};  // the list's bytes, not a multibyte locale
    // Timed from before the spawn until the child is reaped, so grep's own start-up is included.
    double t0 = seconds();
    pid_t pid = startChild(onPath("grep"), {"grep", "-cFxi", "caller number last", path}, options);
    if (pid < 0) return -1;
    waitpid(pid, nullptr, 0);
    return seconds() - t0;
}

void accessList(const std::string& scratch) {
    const size_t size = 100 << 20;
    std::string list;
    // The last numbered line can pass `size` by up to 22 bytes and the closing line adds 20, so 64
    // spare bytes avoid a reallocation of the whole list.
    list.reserve(size + 64);
    // Every numbered line ends in digits, so none equals the caller's name and a search for it has
    // to go through to the last line.
    for (int i = 0; list.size() < size; i++) list += "CALLER NUMBER " + std::to_string(i) + "\r\n";
    list += "CALLER NUMBER LAST\r\n";
    std::string path = scratch + "/ACCESS.LST";
    std::ofstream(path, std::ios::binary) << list;
    std::vector<double> big, small, grep;
    long bigPeak = 0, smallPeak = 0;
    for (int run = 0; run < 3; run++) {
        // The one-line call does everything the big one does except work through a long list.
        // Subtracting it removes start-up, connection and screen output: 250 ms less 50 ms leaves
        // 200 ms for the list.
        ListRun b = accessListCall(list), s = accessListCall("CALLER NUMBER LAST\r\n");
        if (b.seconds < 0 || s.seconds < 0) {
            printf("100 MB access list: the caller was not let through\n");
            return;
        }
        big.push_back(b.seconds);
        small.push_back(s.seconds);
        // The peaks take the largest of the runs, unlike the times, which take the median.
        bigPeak = std::max(bigPeak, b.peakKiB);
        smallPeak = std::max(smallPeak, s.peakKiB);
        grep.push_back(grepSeconds(path));
    }
    double o = (median(big) - median(small)) * 1e3, r = median(grep) * 1e3;
    print("100 MB access list, name on the last line (tolvek vs grep -cFxi)",
          against("%.0f ms", o, r, ratio(o, r)),
          "the call to its proceed message less the same call with a one-line list, against "
          "grep's whole run, median of 3, the file in the page cache");
    char value[64];
    snprintf(value, sizeof value, "%ld KiB vs %ld KiB", bigPeak, smallPeak);
    print("peak memory with the 100 MB list vs a one-line list", value,
          "VmHWM of the node at its proceed message");
}

}  // namespace

// With arguments, only the figures named: startup, idle, typing, display, list.
int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // A key written to a door that has already gone then fails quietly in type(), and the waitFor
    // after it reports the loss, instead of the signal ending the whole benchmark.
    signal(SIGPIPE, SIG_IGN);
    // Several names may be given in any order, but the parts run in the fixed order below. A name
    // that matches none selects nothing.
    auto wanted = [&](const char* part) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; i++)
            if (strcmp(argv[i], part) == 0) return true;
        return false;
    };
    GateDirectory scratch;
    std::string small = scratch.path() + "/SMALL.TXT";
    std::ofstream(small, std::ios::binary) << "hello\r\n";
    // Shared by the start-up, idle and typing parts, which all wait at the password prompt. The
    // display and list parts build their own files because they need other modes and texts.
    GateFiles password(2, "hello\r\n");
    if (wanted("startup")) startupToFirstByte(password, small);
    if (wanted("idle")) {
        idleNodes(1, password, small, 5);
        idleNodes(256, password, small, 5);
    }
    if (wanted("typing")) typing(password, small);
    if (wanted("display")) megabyteFile(scratch.path());
    if (wanted("list")) accessList(scratch.path());
    return 0;
}
