// Figures for the text display: local console throughput of showFile, and the CPU the real
// binary uses while it waits at a MORE prompt.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/testing/test_machine.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "term/text_display.h"
#include "tests/support/e2e/child_process.h"
#include "tests/support/program/gate_files.h"

namespace {

// Repeats a 77-character line (70 x's, " line", CR LF) past the wanted size, then cuts to it
// exactly, so the last line may be partial: 4000 bytes is 52 lines, 4004 characters, less the last
// four.
std::string textOfSize(size_t bytes) {
    std::string s;
    const std::string line = std::string(70, 'x') + " line\r\n";
    while (s.size() < bytes) s += line;
    s.resize(bytes);
    return s;
}

void showFileThroughput() {
    const size_t size = 1 << 20;
    TestMachine tm;
    tm.writeFile("BIG.TXT", textOfSize(size));
    auto start = std::chrono::steady_clock::now();
    // The session state is filled in by hand because no gate start-up runs here. The big file is
    // written before the clock starts, so making it is not timed.
    tm.run([] {
        localMode = 1;
        pageLength = 0;
        SessionInfo.minutesLeft = 60;
        sessionStart = lastActivity = dosTime();
        // Must come before the vector is replaced: read afterwards, it would hold videoHook itself
        // instead of the previous handler.
        savedVideoVector = pcGetVector(0x10);
        pcSetVector(0x10, pcMakeHandler(videoHook));
        drawStatus(STATUS_PAGE_MAIN);
        showFile("BIG.TXT");
    });
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("showFile local throughput: %.2f MB/s — 1 MB text file, pageLength 0, local session on "
           "the test machine, wall time of one showFile call\n",
           size / seconds / 1e6);
}

// 'S' while it sleeps in the machine's idle wait; 'Z' once it has ended.
char processState(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    std::ifstream in(path);
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name sits in parentheses and may itself hold spaces or a ')', so the search runs
    // from the end. In "42 (a b) S 1" the last ')' is at 7 and the state at 9.
    size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// User plus system CPU time since the process began, or -1 when its stat cannot be read. Only the
// difference between two calls gives the use over a stretch.
double processCpuSeconds(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    std::ifstream in(path);
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    unsigned long utime = 0, stime = 0;
    // after the command name: state, then fields 4..13, then utime (14) and stime (15)
    const char* p = stat.c_str() + close + 2;
    // p starts on field 3, the state, and each step passes one space, so eleven steps land on
    // field 14.
    for (int field = 3; field < 14 && *p; field++) p = strchr(p, ' ') + 1;
    sscanf(p, "%lu %lu", &utime, &stime);
    return (double)(utime + stime) / sysconf(_SC_CLK_TCK);
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void cpuAtMorePrompt() {
    char dir[] = "/tmp/tolvek-bench-XXXXXX";
    if (!mkdtemp(dir)) return;
    std::string d = dir;
    // A local caller with 10 lines a page: the program waits at the first MORE prompt.
    writeText(d + "/TOLVEK.CNF", ConfigFile().text());
    if (mkdir((d + "/BBS").c_str(), 0700) != 0) return;
    DropFile drop;
    // The notice of 4000 bytes runs to about 52 lines, far more than one page of 10.
    drop.local().set(DropFile::PAGE_LENGTH, "10");
    writeText(d + "/BBS/DOOR.SYS", drop.text());
    writeText(d + "/NOTICE.TXT", textOfSize(4000));
    ChildOptions options;
    options.directory = d;
    options.environment = {{"TOLVEK_DRIVE_C", d}, {"TOLVEK_CONSOLE", "none"}};
    pid_t pid = startChild(TOLVEK_BINARY, {TOLVEK_BINARY, "TOLVEK.CNF"}, options);
    if (pid < 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // start-up, first page
    // Read after the start-up pause, so the CPU spent on loading and the first page drops out of
    // the difference.
    double cpuBefore = processCpuSeconds(pid);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double cpuAfter = processCpuSeconds(pid);
    // Taken before the kill, which would itself end the process. An early exit shows as 'Z', since
    // the child is not reaped until waitpid.
    char state = processState(pid);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (cpuBefore < 0 || cpuAfter < 0 || state == 'Z' || state == '?') {
        printf("CPU at a MORE prompt: unmeasured — the binary had ended before the prompt\n");
    } else {
        // For example, 0.05 s of CPU over 5 s of waiting prints as 1.00 %.
        printf("CPU at a MORE prompt: %.2f %% of a core — the built binary, local session, "
               "headless console, /proc utime+stime over %.0f s of waiting\n",
               100.0 * (cpuAfter - cpuBefore) / wall, wall);
    }
    std::string cleanup = "rm -rf '" + d + "'";
    if (system(cleanup.c_str()) != 0) {
    }
}

}  // namespace

int main() {
    showFileThroughput();
    cpuAtMorePrompt();
    return 0;
}
