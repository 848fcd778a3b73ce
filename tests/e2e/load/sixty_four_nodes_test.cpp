// 64 nodes at once, each the real binary in a process of its own with its own directory and
// configuration, each called over loopback telnet by a scripted caller through a whole call:
// password nodes (mode 2) and access-list nodes (mode 3, half the callers exempt, half not
// listed) sharing one access list that no node has yet. Every caller first sits at a MORE
// prompt while the CPU of all the nodes together is measured (printed, not asserted).
// Checked: every exit code; each caller sees only its own node's text; the shared list is
// created once (one file, never replaced) and never shrinks or empties.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/load/node_process.h"
#include "tests/support/e2e/remote_call.h"
#include "tests/support/program/gate_files.h"

namespace {

const int kNodes = 64;
const double kIdleWindowSeconds = 2.0;
const int PROCEED = 157, DENIED = 0;

struct Plan {
    int mode;
    std::string user, password, tag;
    int exitCode;
};

std::string tagOf(int i) {
    char tag[24];  // room for any int, which the sanitizer build's format check asks for
    snprintf(tag, sizeof tag, "[node %02d]", i);
    return tag;
}

// Even nodes ask for their own password; of the odd ones half have the exempt name and half
// a name the list will never hold.
Plan planFor(int i) {
    Plan p;
    p.tag = tagOf(i);
    p.password = "PASS" + std::to_string(i * 7919 % 10007);
    if (i % 2 == 0) {
        p.mode = 2;
        p.user = "CALLER " + std::to_string(i);
        p.exitCode = PROCEED;
    } else {
        p.mode = 3;
        p.user = i % 4 == 1 ? "KEEPR" : "CALLER " + std::to_string(i);
        p.exitCode = i % 4 == 1 ? PROCEED : DENIED;
    }
    return p;
}

void writeNodeFiles(const NodeProcess& node, const Plan& p) {
    ConfigFile config;
    config.mode(p.mode);
    config.set(ConfigFile::PASSWORD, p.password);
    config.set(ConfigFile::ACCESS_LIST, "S:\\ACCESS.LST");
    config.set(ConfigFile::PROCEED_MESSAGE, "Welcome through " + p.tag + ".");
    DropFile dropFile;
    dropFile.remote(1);
    dropFile.set(DropFile::USER_NAME, p.user);
    dropFile.set(DropFile::PAGE_LENGTH, "2");
    std::string text;
    for (int line = 1; line <= 6; line++)
        text += "This is " + p.tag + ", line " + std::to_string(line) + ".\r\n";
    node.writeFile("TOLVEK.CNF", config.text());
    node.writeFile("BBS/DOOR.SYS", dropFile.text());
    node.writeFile("NOTICE.TXT", text);
}

// Watches the shared list while the nodes run.
struct ListWatch {
    std::string path;
    std::atomic<bool> stop{false};
    ino_t inode = 0;
    off_t largest = 0;
    bool replaced = false, shrank = false;

    void run() {
        while (!stop) {
            struct stat st;
            if (stat(path.c_str(), &st) == 0) {
                if (inode == 0) inode = st.st_ino;
                if (st.st_ino != inode) replaced = true;
                if (st.st_size < largest) shrank = true;
                if (st.st_size > largest) largest = st.st_size;
            }
            usleep(500);
        }
    }
};

// All callers wait at their first prompt until the idle CPU has been measured.
struct PromptGate {
    std::mutex m;
    std::condition_variable cv;
    int waiting = 0;
    bool released = false;

    void arrive() {
        std::unique_lock<std::mutex> lock(m);
        waiting++;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
    }
    bool allArrived(int n, double seconds) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return waiting >= n; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(m);
        released = true;
        cv.notify_all();
    }
};

struct CallerResult {
    bool connected = false, sawPrompt = false;
    std::string seen;
};

void callNode(int port, const Plan& p, PromptGate& gate, CallerResult& result) {
    Caller caller(/*telnet=*/true);
    result.connected = caller.connectTo(static_cast<uint16_t>(port), 15);
    result.sawPrompt = result.connected && caller.waitFor("MORE", 30);
    gate.arrive();
    caller.type("C");
    if (p.mode == 2 && caller.waitFor("Please enter password: ", 30))
        caller.type(p.password + "\r");
    caller.readToEnd(40);
    result.seen = caller.received();
}

// Every "[node " the caller saw is the caller's own node's.
bool onlyOwnNode(const std::string& seen, const std::string& tag) {
    for (size_t at = seen.find("[node "); at != std::string::npos; at = seen.find("[node ", at + 1))
        if (seen.compare(at, tag.size(), tag) != 0) return false;
    return seen.find(tag) != std::string::npos;
}

double totalCpu(const std::vector<std::unique_ptr<NodeProcess>>& nodes) {
    double sum = 0;
    for (auto& n : nodes) sum += n->cpuSeconds();
    return sum;
}

TEST(SixtyFourNodes, WholeCallsOverLoopbackTelnetStayApart) {
    char rootTemplate[] = "/tmp/tolvek-load.XXXXXX";
    ASSERT_NE(mkdtemp(rootTemplate), nullptr);
    std::string root = rootTemplate, shared = root + "/shared";
    mkdir(shared.c_str(), 0755);

    std::vector<Plan> plans;
    std::vector<std::unique_ptr<NodeProcess>> nodes;
    for (int i = 0; i < kNodes; i++) {
        plans.push_back(planFor(i));
        nodes.push_back(std::make_unique<NodeProcess>(root + "/node" + std::to_string(i), shared));
        writeNodeFiles(*nodes.back(), plans.back());
        ASSERT_TRUE(nodes.back()->start(TOLVEK_BINARY));
    }

    ListWatch watch;
    watch.path = shared + "/ACCESS.LST";
    std::thread watcher([&watch] { watch.run(); });
    PromptGate gate;
    std::vector<CallerResult> results(kNodes);
    std::vector<std::thread> callers;
    for (int i = 0; i < kNodes; i++)
        callers.emplace_back(callNode, nodes[i]->port(), std::cref(plans[i]), std::ref(gate),
                             std::ref(results[i]));

    bool allIdle = gate.allArrived(kNodes, 60);
    double before = totalCpu(nodes);
    usleep(static_cast<useconds_t>(kIdleWindowSeconds * 1e6));
    double idleCpu = totalCpu(nodes) - before;
    gate.release();
    for (auto& t : callers) t.join();
    std::vector<int> codes;
    for (auto& n : nodes) codes.push_back(n->waitExit(30));
    watch.stop = true;
    watcher.join();

    EXPECT_TRUE(allIdle) << "not every caller reached the MORE prompt";
    printf("idle CPU of %d nodes at a MORE prompt together: %.3f%% of one core over %.1f s\n",
           kNodes, 100.0 * idleCpu / kIdleWindowSeconds, kIdleWindowSeconds);
    ::testing::Test::RecordProperty("idle_cpu_percent_of_a_core",
                                    std::to_string(100.0 * idleCpu / kIdleWindowSeconds));
    for (int i = 0; i < kNodes; i++) {
        SCOPED_TRACE(plans[i].tag + " mode " + std::to_string(plans[i].mode) + " " + plans[i].user);
        EXPECT_TRUE(results[i].connected && results[i].sawPrompt);
        EXPECT_EQ(codes[i], plans[i].exitCode);
        EXPECT_TRUE(onlyOwnNode(results[i].seen, plans[i].tag)) << results[i].seen;
        bool welcomed = results[i].seen.find("Welcome through " + plans[i].tag) !=
                        std::string::npos;
        EXPECT_EQ(welcomed, plans[i].exitCode == PROCEED);
    }
    EXPECT_FALSE(watch.replaced) << "the shared list was made again";
    EXPECT_FALSE(watch.shrank) << "the shared list lost bytes";
    std::ifstream list(watch.path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "9999\r\n");
    std::filesystem::remove_all(root);
}

}  // namespace
