/*
 * Finds the sockets in a directory and describes each node from the first screen it sends to a new
 * connection. A glance connects, reads frames until a snapshot, a refusal or the time limit, and
 * closes without sending anything. From a snapshot, node, caller and login time are parsed out of
 * the status row, and the activity is the text on the cursor's row. The table is then printed from
 * the collected glances, with a dash for what a node's page did not show.
 */
#include "tools/tolvek-console/node_list.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host/console/console_socket_address.h"
#include "platform/host/console/screen_text.h"
#include "platform/host/console/socket_console_protocol.h"
#include "tools/tolvek-console/attachment.h"

using namespace consolewire;

namespace {

const int GLANCE_WAIT_MILLIS = 2000;
const int POLL_STEP_MILLIS = 50;
const int STATUS_ROW = 23;  // the first status row: node, rate, caller, login time, clock
const int WINDOW_ROWS = 23;

// Monotonic, so that setting the wall clock neither cuts a glance short nor prolongs it.
int64_t nowMillis() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The length test comes first and keeps every index below inside the text. Only the shape is
// checked, so 99:99 passes too.
bool isClock(const std::string& text, size_t at) {
    return at + 5 <= text.size() && isdigit((unsigned char)text[at]) &&
           isdigit((unsigned char)text[at + 1]) && text[at + 2] == ':' &&
           isdigit((unsigned char)text[at + 3]) && isdigit((unsigned char)text[at + 4]);
}

// The main status page's first row: "%2d (%5s) %-35s ... HH:MM  HH:MM", the node, the
// rate or "Local", the caller's name, the login time and the clock. The operator may have
// another page up; then only what that page shows is taken.
void readStatusRow(const std::string& row, NodeGlance* glance) {
    size_t open = row.find(" (");
    // For " 1 (Local) NAME", open is 2 and close is 9, so the node is "1" and the name starts at
    // 11.
    size_t close = row.find(") ");
    if (open == std::string::npos || close == std::string::npos || close < open) return;
    std::string node = trimmed(row.substr(0, open));
    // Another page may have parentheses in this row as well; unless digits or a minus sign stand
    // before them, the glance is left untouched.
    if (node.empty() || node.find_first_not_of("-0123456789") != std::string::npos) return;
    glance->node = node;
    size_t nameStart = close + 2;
    // The two clocks with two spaces between them take the last 12 bytes: in a row of 80 the login
    // time starts at 68. Counting from the end keeps this right when the caller's name has
    // multi-byte characters.
    size_t clocks = row.size() >= 12 ? row.size() - 12 : 0;
    if (clocks > nameStart && isClock(row, clocks)) {
        glance->since = row.substr(clocks, 5);
        glance->caller = trimmed(row.substr(nameStart, clocks - nameStart));
    } else {
        glance->caller = trimmed(row.substr(nameStart, std::min<size_t>(35, row.size())));
    }
}

void readScreen(const ScreenState& screen, NodeGlance* glance) {
    ScreenImage image = viewOf(screen);
    readStatusRow(screenRowUtf8(image, STATUS_ROW), glance);
    // A cursor in the status rows says nothing about the activity, so doing stays empty then.
    if (screen.cursorRow < WINDOW_ROWS)
        glance->doing = trimmed(screenRowUtf8(image, screen.cursorRow));
}

// Reads the node's first frames: its greeting, then its screen or its refusal.
void readGreeting(int fd, NodeGlance* glance) {
    FrameReader reader(MAX_DOWN_PAYLOAD);
    ScreenState screen;
    clearScreenState(&screen);
    int64_t giveUp = nowMillis() + GLANCE_WAIT_MILLIS;
    // Set before the loop, so that running out of time needs no handling of its own.
    glance->state = NODE_SILENT;
    glance->notice = "the node said nothing in time";
    while (nowMillis() < giveUp) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, POLL_STEP_MILLIS) <= 0) continue;
        uint8_t bytes[HEADER_BYTES + MAX_DOWN_PAYLOAD];
        // Asking for no more than room() keeps a read within what the reader can take; a frame may
        // need several rounds.
        ssize_t got = recv(fd, bytes, reader.room(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) {
            glance->notice = "the node closed the connection";
            return;
        }
        reader.feed(bytes, static_cast<size_t>(got));
        if (reader.broken()) return;
        if (!reader.frameReady()) continue;
        Frame frame = reader.frame();
        if (frame.type == FRAME_SNAPSHOT && applyScreenFrame(frame, &screen)) {
            glance->state = NODE_LIVE;
            glance->notice = "";
            readScreen(screen, glance);
            return;
        }
        if (frame.type == FRAME_REFUSED) {
            glance->notice = printableText(frame);
            bool busy = glance->notice.find("already attached") != std::string::npos;
            glance->state = busy ? NODE_BUSY : NODE_REFUSED;
            return;
        }
        // Only the greeting is skipped; next() then makes way for the frame behind it.
        if (frame.type != FRAME_HELLO) return;
        reader.next();
    }
}

bool isSocket(const std::string& path) {
    // lstat does not follow links, so a symbolic link to a socket is not listed.
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::string stateText(const NodeGlance& n) {
    switch (n.state) {
    case NODE_LIVE: return n.doing.empty() ? "(nothing on the cursor's row)" : n.doing;
    case NODE_BUSY: return "(another console is attached)";
    case NODE_REFUSED: return "(refused: " + n.notice + ")";
    case NODE_STALE: return "stale: " + n.notice;
    case NODE_SILENT: return "(no answer: " + n.notice + ")";
    }
    return "";
}

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace

bool listNodeSockets(const std::string& dir, std::vector<std::string>* sockets,
                     std::string* error) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
        *error = dir + ": " + strerror(errno);
        return false;
    }
    // The entries "." and ".." need no test of their own, being directories. On a failed opendir
    // the list is left as it was.
    while (dirent* entry = readdir(d)) {
        std::string path = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + entry->d_name;
        if (isSocket(path)) sockets->push_back(path);
    }
    closedir(d);
    // Directory order is arbitrary. The sort is by characters, so node10.sock comes before
    // node2.sock.
    std::sort(sockets->begin(), sockets->end());
    return true;
}

NodeGlance glanceAtNode(const std::string& socketPath) {
    NodeGlance glance;
    glance.socket = socketPath;
    std::string error;
    int fd = connectConsoleSocket(socketPath, &error);
    if (fd < 0) {
        glance.state = NODE_STALE;
        // Refused: the file is there and nobody listens on it. Anything else is told as is.
        bool refused = error.find(strerror(ECONNREFUSED)) != std::string::npos;
        // The reason is recognised by its strerror text within the message, so this depends on
        // connectConsoleSocket putting that text there.
        glance.notice = refused ? "no node answers" : error;
        return glance;
    }
    readGreeting(fd, &glance);
    close(fd);  // a glance is a detach: the node goes on
    return glance;
}

void printNodeTable(FILE* to, const std::vector<NodeGlance>& nodes) {
    fprintf(to, "%-5s %-24s %-5s  %-40s %s\n", "NODE", "CALLER", "SINCE", "GATE", "SOCKET");
    for (const NodeGlance& n : nodes)
        fprintf(to, "%-5s %-24s %-5s  %-40s %s\n", orDash(n.node).c_str(), orDash(n.caller).c_str(),
                orDash(n.since).c_str(), stateText(n).c_str(), n.socket.c_str());
}

// "/run/tolvek" and "3" give "/run/tolvek/node3.sock"; an empty dir gives a relative path, not one
// at the root.
std::string nodeSocketPath(const std::string& dir, const std::string& node) {
    return dir + (dir.empty() || dir.back() == '/' ? "" : "/") + "node" + node + ".sock";
}
