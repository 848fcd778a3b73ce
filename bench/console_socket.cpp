// Figures of the attachable console: what an attached client is sent for the screen and
// for the output of a call, and how long one screen update takes from the node's present()
// to the frame in the client's hands, over a real Unix socket.
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/host/console/console_socket_address.h"
#include "platform/host/console/socket_console.h"

using namespace consolewire;

namespace {

const int ROUNDS = 20000;
const int64_t FLUSH_GAP_MICROS = 1000000;  // past the flush interval each time

struct Screen {
    ScreenState state;
    Screen() { clearScreenState(&state); }
    void put(int row, int column, char c) {
        // Each screen position takes two bytes and the character is the first, so row 5, column 3
        // of 80 columns lands at index (5 * 80 + 3) * 2 = 806. The second byte keeps what
        // clearScreenState() put there.
        state.cells[(row * SCREEN_COLUMNS + column) * 2] = static_cast<uint8_t>(c);
        state.cursorRow = static_cast<uint8_t>(row);
        // The cursor follows the character but stops at the last column: after column 79 it stays
        // at 79, so it never leaves the row.
        state.cursorColumn = static_cast<uint8_t>(column + 1 < SCREEN_COLUMNS ? column + 1
                                                                              : column);
    }
};

int connectTo(const std::string& path) {
    std::string error;
    return connectConsoleSocket(path, &error);
}

// Reads whatever the node has sent by now; the byte count.
size_t drain(int fd) {
    size_t total = 0;
    uint8_t bytes[8192];
    pollfd readable{fd, POLLIN, 0};
    // Fifty milliseconds of silence count as the end of what was sent, so a drain on an open
    // connection costs at least that long and has no place in a timed loop.
    while (poll(&readable, 1, 50) > 0) {
        ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        // A closed peer leaves the descriptor readable with recv() returning 0; without this exit
        // the loop would spin forever.
        if (got <= 0) break;
        total += static_cast<size_t>(got);
    }
    return total;
}

// Plays the node's main loop on a made-up clock: now_ starts at 0 and moves only by
// FLUSH_GAP_MICROS, so no real waiting is needed between flushes. The console and the client
// descriptor are borrowed and must outlive it.
class Bench {
public:
    Bench(SocketConsole& console, int client) : console_(console), client_(client) {}
    // Presents `screen`, lets the node flush, and returns the bytes the client got.
    size_t update(const Screen& screen) {
        console_.present(viewOf(screen.state));
        now_ += FLUSH_GAP_MICROS;
        console_.service(now_);
        return drain(client_);
    }
    void attach() {
        now_ += FLUSH_GAP_MICROS;
        console_.service(now_);
    }
    double roundMicros(Screen& screen);

private:
    SocketConsole& console_;
    int client_;
    int64_t now_ = 0;
};

// Times present, service and a blocking recv() as one round, or returns -1 if the client's read
// fails. Each round must change the screen, or recv() could wait forever for a diff. Columns
// repeat after 80 rounds but letters after 26, so column 0 gets 'a' in round 0 and 'c' in round
// 80.
double Bench::roundMicros(Screen& screen) {
    uint8_t bytes[HEADER_BYTES + MAX_DOWN_PAYLOAD];
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ROUNDS; i++) {
        screen.put(5, i % SCREEN_COLUMNS, static_cast<char>('a' + i % 26));
        console_.present(viewOf(screen.state));
        now_ += FLUSH_GAP_MICROS;
        console_.service(now_);
        if (recv(client_, bytes, sizeof bytes, 0) <= 0) return -1;
    }
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / ROUNDS;
}

}  // namespace

int main() {
    char dir[] = "/tmp/tolvek-bench-console-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::string path = std::string(dir) + "/node.sock", error;
    std::unique_ptr<SocketConsole> console = SocketConsole::open(path, &error);
    if (!console) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Screen screen;
    const char* status =
        " 1 (38400) JOHN DOE                                                07:58  07:58";
    for (int c = 0; status[c]; c++) screen.put(23, c, status[c]);
    // Presented before the client connects, so the screen sent on attaching already holds the
    // status line.
    console->present(viewOf(screen.state));
    int client = connectTo(path);
    if (client < 0) return 1;
    Bench bench(*console, client);
    bench.attach();
    printf(
        "console attach: %zu bytes — hello and the whole screen, as a client attaching is sent\n",
        drain(client));

    // Only this cell and the cursor differ from the screen last presented, which keeps the next
    // count to a single dot's diff.
    screen.put(4, 23, '.');
    printf("console update, one character typed: %zu bytes — the diff for one password dot\n",
           bench.update(screen));
    for (int c = 0; c < SCREEN_COLUMNS; c++) screen.put(10, c, static_cast<char>('A' + c % 26));
    printf("console update, one 80-column line: %zu bytes — the diff for a line of text\n",
           bench.update(screen));
    printf("console update round: %.1f us — present, the node's service, the client's recv of "
           "the diff; mean of %d rounds over a Unix socket\n",
           bench.roundMicros(screen), ROUNDS);

    close(client);
    console.reset();
    rmdir(dir);
    return 0;
}
