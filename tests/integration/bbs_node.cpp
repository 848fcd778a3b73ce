#include "tests/integration/bbs_node.h"

#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/monotonic_seconds.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

// A guard against a hung call, not a timing check: a whole call here takes a few seconds.
const int GIVE_UP_SECONDS = 45;

// Notes its arguments, and what each one that names an open descriptor past the standard
// three is, so that a test sees the socket a BBS handed over reach the door.
const char* const STANDIN_DOOR =
    "#!/bin/sh\n"
    "{\n"
    "    printf 'door ran for node %s with %s' \"$1\" \"$*\"\n"
    "    for argument; do\n"
    "        case $argument in\n"
    "        '' | *[!0-9]*) ;;\n"
    "        *) [ \"$argument\" -ge 3 ] && [ -e /proc/self/fd/$argument ] && printf ' (%s: %s)' "
    "\"$argument\" \\\n"
    "               \"$(readlink /proc/self/fd/$argument)\" ;;\n"
    "        esac\n"
    "    done\n"
    "    echo\n"
    "} >> \"$(dirname \"$0\")/door.log\"\n"
    "printf '[DOOR] The game begins.\\r\\n'\n";

// The caller's text with the colour and cursor sequences taken out: the chat, for one, may
// send a colour between any two characters.
std::string withoutEscapes(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            text += bytes[i];
            continue;
        }
        i += 2;
        while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) i++;
    }
    return text;
}

}  // namespace

BbsNode::BbsNode() {
    char pattern[] = "/tmp/tolvek-bbs-XXXXXX";
    root = mkdtemp(pattern);
    mkdir(path("gate").c_str(), 0755);
    mkdir(path("nodes").c_str(), 0755);
    mkdir(path("console").c_str(), 0700);
    writeFile("door.sh", STANDIN_DOOR);
    chmod(path("door.sh").c_str(), 0755);
    writeFile("gate/GATE.TXT", "The gate of the Little BBS.\r\n");
    writeFile("gate/GATE.TXTG", "\x1b[1;36mThe gate of the Little BBS, in colour.\r\n");
}

BbsNode::~BbsNode() {
    hangUp();
    if (bbs_ > 0) {
        stopBbs();
        waitpid(bbs_, nullptr, 0);
    }
    std::string command = "rm -rf '" + root + "'";
    if (system(command.c_str()) != 0) {
    }
}

void BbsNode::writeFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(path(relative), std::ios::binary) << bytes;
}

std::string BbsNode::readFile(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The node directory is written as the sysop would copy it from the BBS's setup screen:
// with a trailing slash.
void BbsNode::configureGate(int mode, const std::string& password,
                            const std::string& dropDirectory) {
    writeFile("gate/node1.cnf", dropDirectory +
                                    "\r\nMy Little BBS\r\n0\r\n0\r\n0\r\nGATE.TXT\r\n"
                                    "Welcome! On to the game...\r\n" +
                                    std::to_string(mode) + "\r\n" + password +
                                    "\r\nACCESS.LST\r\n");
}

void BbsNode::startBbs(const std::string& recipe) { startBbs(recipe, {"1", "{wiring}"}); }

void BbsNode::startBbs(const std::string& bbs, const std::vector<std::string>& arguments) {
    std::string standin = std::string(TOLVEK_SOURCE_DIR) + "/tests/integration/standin_bbs.py";
    // A process group of its own, so that the BBS, the script and the gate it runs all go
    // when the test ends, whatever state the call was left in.
    ChildOptions options;
    options.ownProcessGroup = true;
    options.environment = {{"GATE_DIR", path("gate")},
                           {"NODES_DIR", path("nodes")},
                           {"CONSOLE_DIR", consoleDir_.empty() ? path("console") : consoleDir_},
                           {"DOOR", path("door.sh")},
                           {"GATE_LOG", path("gate.log")},
                           {"TOLVEK", tolvek_}};
    options.unset = {"TOLVEK_CONSOLE"};
    std::vector<std::string> command = {
        "python3",    standin,         bbs,  "1",       path("nodes"),
        path("port"), path("outcome"), "--", "/bin/sh", script_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    bbs_ = startChild("/usr/bin/python3", command, options);
}

void BbsNode::useInstallation(const std::string& prefix) {
    tolvek_ = prefix + "/bin/tolvek";
    script_ = prefix + "/share/tolvek/gate-door.sh";
}

std::string BbsNode::doorArguments() const {
    std::string log = readFile("door.log");
    size_t with = log.find(" with ");
    if (with == std::string::npos) return "";
    size_t end = log.find('\n', with);
    return log.substr(with + 6, end == std::string::npos ? std::string::npos : end - with - 6);
}

bool BbsNode::callIn() {
    double giveUp = monotonicSeconds() + GIVE_UP_SECONDS;
    std::string port;
    while ((port = readFile("port")).empty() && monotonicSeconds() < giveUp) usleep(10000);
    if (port.empty()) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(atoi(port.c_str())));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A port named before its listener is up (a BBS started by hand) is tried again.
    while (monotonicSeconds() < giveUp) {
        caller_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(caller_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return true;
        close(caller_);
        caller_ = -1;
        if (errno != ECONNREFUSED) return false;
        usleep(20000);
    }
    return false;
}

void BbsNode::type(const std::string& bytes) {
    if (caller_ >= 0) send(caller_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

bool BbsNode::waitFor(const std::string& text) {
    double giveUp = monotonicSeconds() + GIVE_UP_SECONDS;
    while (caller_ >= 0 && seen_.find(text) == std::string::npos &&
           withoutEscapes(seen_).find(text) == std::string::npos) {
        if (monotonicSeconds() > giveUp) return false;
        pollfd readable{caller_, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) continue;
        char bytes[4096];
        ssize_t got = recv(caller_, bytes, sizeof bytes, 0);
        if (got <= 0) return false;
        seen_.append(bytes, static_cast<size_t>(got));
    }
    return caller_ >= 0;
}

void BbsNode::readToEnd() {
    while (waitFor(std::string("\0never\0", 7))) {
    }
}

bool BbsNode::answerAndReturn(const std::string& prompt, const std::string& answer) {
    if (!waitFor(prompt)) return false;
    type(answer);
    return waitFor("[BBS] Back at the main menu.");
}

void BbsNode::hangUp() {
    if (caller_ >= 0) close(caller_);
    caller_ = -1;
}

void BbsNode::stopBbs() { kill(-bbs_, SIGKILL); }

int BbsNode::bbsOutcome() {
    if (bbs_ <= 0) return -1;
    double giveUp = monotonicSeconds() + GIVE_UP_SECONDS;
    int status = 0;
    while (waitpid(bbs_, &status, WNOHANG) == 0) {
        if (monotonicSeconds() > giveUp) {
            stopBbs();
            waitpid(bbs_, &status, 0);
            break;
        }
        usleep(10000);
    }
    kill(-bbs_, SIGKILL);  // anything the BBS left behind when it gave up on a call
    bbs_ = -1;
    std::string outcome = readFile("outcome");
    return outcome.empty() ? -1 : atoi(outcome.c_str());
}
