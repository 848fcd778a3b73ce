// `cmake --install` into a fresh prefix, then what a sysop who installed Tolvek runs from
// what it put there: a call through the recipe's script, the walk-through of
// doc/integration.md as it is written, and the demo.
#include <gtest/gtest.h>
#include <libgen.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/tmux_pane.h"
#include "tests/integration/bbs_node.h"

namespace {

std::string buildDirectory() {
    std::string binary = TOLVEK_BINARY;
    return dirname(binary.data());
}

// Installs the build under `prefix`; true when cmake says it did.
bool installInto(const std::string& prefix) {
    std::string install = std::string("'") + CMAKE_COMMAND_PATH + "' --install '" +
                          buildDirectory() + "' --prefix '" + prefix + "' >/dev/null";
    return system(install.c_str()) == 0;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The shell blocks of one section of doc/integration.md, in order.
std::string shellBlocksOf(const std::string& heading) {
    std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/doc/integration.md");
    std::string line, blocks;
    bool inSection = false, inBlock = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## " + heading;
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock && line == "```sh";
            continue;
        }
        if (inBlock) blocks += line + "\n";
    }
    return blocks;
}

TEST(Installation, ARecipeCallRunsFromWhatCmakeInstalled) {
    BbsNode node;
    std::string prefix = node.path("prefix");
    ASSERT_TRUE(installInto(prefix));
    const char* const programs[] = {"bin/tolvek", "bin/tolvek-console",
                                    "share/doc/tolvek/recipes/gate-door.sh",
                                    "share/doc/tolvek/recipes/sample-door.sh",
                                    "share/doc/tolvek/examples/make-node-configs.sh"};
    for (const char* program : programs) {
        EXPECT_EQ(access((prefix + "/" + program).c_str(), X_OK), 0) << program;
    }
    const char* const pages[] = {"share/man/man1/tolvek.1.gz",
                                 "share/man/man1/tolvek-console.1.gz",
                                 "share/doc/tolvek/integration.md",
                                 "share/doc/tolvek/copyright",
                                 "share/doc/tolvek/recipes/GATE.TXT",
                                 "share/doc/tolvek/recipes/GATE.TXTG",
                                 "share/doc/tolvek/recipes/node-template.cnf",
                                 "share/doc/tolvek/examples/demo.sh"};
    for (const char* page : pages)
        EXPECT_EQ(access((prefix + "/" + page).c_str(), R_OK), 0) << page;
#ifdef TOLVEK_INSTALLS_DOS_BUILD
    EXPECT_EQ(access((prefix + "/share/tolvek/dos/TOLVEK.COM").c_str(), R_OK), 0);
#endif
    for (const char* name : {"tolvek", "tolvek-console"}) {
        std::string unpacked = "gzip -dc '" + prefix + "/share/man/man1/" + name +
                               ".1.gz' | cmp -s - '" + TOLVEK_SOURCE_DIR + "/doc/" + name + ".1'";
        EXPECT_EQ(system(unpacked.c_str()), 0) << name << ".1.gz is not the page in doc/";
    }

    node.useInstallation(prefix);
    node.configureGate(1, "");
    node.startBbs("tcp");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("Do you wish to continue")) << node.seen();
    node.type("Y\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
}

// "Trying it by hand", its commands run as they stand, with the installation's prefix for
// /usr/share/doc/tolvek, a scratch directory for /srv/bbs (in the commands and in the
// script's settings) and a free port for 2323; the test is the telnet caller. The console
// directory is a scratch one too, so that the test leaves nothing in /run.
TEST(Installation, TheWalkThroughFollowedLiterallyLetsTheCallerOnToTheSampleDoor) {
    BbsNode node;
    std::string prefix = node.path("prefix");
    ASSERT_TRUE(installInto(prefix));
    std::string steps = shellBlocksOf("Trying it by hand");
    ASSERT_NE(steps.find("socat TCP-LISTEN:2323"), std::string::npos) << steps;
    std::string port = std::to_string(freeLoopbackPort());
    std::string script;
    std::istringstream lines(replaceAll(
        replaceAll(replaceAll(steps, "/usr/share/doc/tolvek", prefix + "/share/doc/tolvek"),
                   "/srv/bbs", node.path("srv/bbs")),
        "2323", port));
    for (std::string line; std::getline(lines, line);) {
        // What the sysop installs, and the caller, who is this test.
        if (line.rfind("apt install", 0) == 0 || line.rfind("telnet ", 0) == 0) continue;
        script += line + "\n";
    }
    script += "echo $! > '" + node.path("socat.pid") + "'\n";
    node.writeFile("walk.sh", script);
    // The script's settings, which default to the same layout.
    std::string srv = node.path("srv/bbs");
    std::string run = "cd '" + node.root + "' && PATH='" + prefix + "/bin':\"$PATH\" GATE_DIR='" +
                      srv + "/doors/gate' NODES_DIR='" + srv + "/nodes' DOOR='" + srv +
                      "/doors/game/run' CONSOLE_DIR='" + node.path("run/tolvek") +
                      "' sh -e walk.sh";
    ASSERT_EQ(system(run.c_str()), 0) << script;

    node.writeFile("port", port);
    bool called = node.callIn();
    bool prompted = called && node.waitFor("Please enter password: ");
    if (prompted) node.type(std::string("swordfish\r\0", 11));
    bool reachedDoor = prompted && node.waitFor("[sample door] This is where the door would start");
    node.readToEnd();
    int socat = atoi(node.readFile("socat.pid").c_str());
    if (socat > 0) kill(socat, SIGTERM);  // should the call never have come

    ASSERT_TRUE(called);
    EXPECT_TRUE(prompted) << node.seen();
    EXPECT_TRUE(reachedDoor) << node.seen();
    EXPECT_NE(node.seen().find("sample gate text"), std::string::npos) << node.seen();
    std::string log = node.readFile("srv/bbs/doors/gate/gate.log");
    EXPECT_NE(log.find("node 1: passed the gate; running"), std::string::npos) << log;
}

// The installed demo, run from a directory with no build in it, finds the installed tolvek:
// its first screen comes up, and F8 ends the session with errorlevel 0.
TEST(Installation, TheInstalledDemoRunsTheInstalledTolvek) {
    BbsNode node;
    std::string prefix = node.path("prefix");
    ASSERT_TRUE(installInto(prefix));
    TmuxPane pane(80, 30);
    pane.typeLine("cd " + shellQuote(node.path("gate")) + " && PATH=/usr/bin:/bin sh " +
                  shellQuote(prefix + "/share/doc/tolvek/examples/demo.sh") + "; echo demo=$?");
    ASSERT_TRUE(pane.waitFor("[End]=Keys")) << pane.text();
    pane.pressKeys({"F8"});
    EXPECT_TRUE(pane.waitFor("demo=0")) << pane.text();
    EXPECT_NE(pane.text().find("errorlevel 0"), std::string::npos) << pane.text();
}

}  // namespace
