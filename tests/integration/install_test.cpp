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
    const char* const programs[] = {"bin/tolvek", "bin/tolvek-console", "share/tolvek/gate-door.sh",
                                    "share/tolvek/sample-door.sh",
                                    "share/tolvek/make-node-configs.sh"};
    for (const char* program : programs) {
        EXPECT_EQ(access((prefix + "/" + program).c_str(), X_OK), 0) << program;
    }
    const char* const pages[] = {"share/man/man1/tolvek.1.gz",
                                 "share/man/man1/tolvek-console.1.gz",
                                 "share/doc/tolvek/integration.md",
                                 "share/doc/tolvek/copyright",
                                 "share/doc/tolvek/changelog.gz",
                                 "share/tolvek/GATE.TXT",
                                 "share/tolvek/GATE.TXTG",
                                 "share/tolvek/node-template.cnf",
                                 "share/doc/tolvek/examples/demo.sh",
                                 "lib/systemd/system/tolvek.socket",
                                 "lib/systemd/system/tolvek@.service"};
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
    ASSERT_TRUE(node.answerAndReturn("Do you wish to continue", "Y\r")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
}

// The steps of "Trying it by hand" as they stand, with the installation's prefix for
// /usr/share/doc/tolvek and /usr/share/tolvek, a scratch directory for /srv/bbs (in the
// commands and in the script's settings) and `port` for 2323; what the sysop installs and
// the caller (the test) left out, and the stand-in BBS too unless `withSocat`. The console
// directory is a scratch one, so that the test leaves nothing in /run.
class WalkThrough {
public:
    WalkThrough(BbsNode& node, const std::string& prefix) : node_(node), prefix_(prefix) {}

    std::string script(const std::string& port, bool withSocat) const {
        std::string steps = shellBlocksOf("Trying it by hand");
        std::istringstream lines(withPaths(steps, port));
        std::string script;
        bool continued = false;
        for (std::string line; std::getline(lines, line);) {
            bool skip = line.rfind("apt install", 0) == 0 || line.rfind("telnet ", 0) == 0 ||
                        (!withSocat && (continued || line.rfind("socat ", 0) == 0));
            continued = skip && !line.empty() && line.back() == '\\';
            if (!skip) script += line + "\n";
        }
        return script;
    }
    std::string withPaths(const std::string& text, const std::string& port) const {
        return replaceAll(replaceAll(replaceAll(replaceAll(text, "/usr/share/doc/tolvek",
                                                           prefix_ + "/share/doc/tolvek"),
                                                "/usr/share/tolvek", prefix_ + "/share/tolvek"),
                                     "/srv/bbs", node_.path("srv/bbs")),
                          "2323", port);
    }
    // The script's settings, which default to the same layout, and the installation first on
    // the PATH; each NAME='VALUE' prefixed by `each`.
    std::string environment(const std::string& each = "") const {
        std::string srv = node_.path("srv/bbs");
        return each + "PATH='" + prefix_ + "/bin':\"$PATH\" " + each + "GATE_DIR='" + srv +
               "/doors/gate' " + each + "NODES_DIR='" + srv + "/nodes' " + each + "DOOR='" + srv +
               "/doors/game/run' " + each + "CONSOLE_DIR='" + node_.path("run/tolvek") + "'";
    }
    bool run(const std::string& script) const {
        node_.writeFile("walk.sh", script);
        return system(("cd '" + node_.root + "' && " + environment() + " sh -e walk.sh").c_str()) ==
               0;
    }
    // The caller: the gate text, the password, the sample door.
    void callAndPass(const std::string& port) const {
        node_.writeFile("port", port);
        bool called = node_.callIn();
        bool prompted = called && node_.waitFor("Please enter password: ");
        if (prompted) node_.type(std::string("swordfish\r\0", 11));
        bool reachedDoor = prompted &&
                           node_.waitFor("[sample door] This is where the door would start");
        node_.readToEnd();
        EXPECT_TRUE(called);
        EXPECT_TRUE(prompted) << node_.seen();
        EXPECT_TRUE(reachedDoor) << node_.seen();
        EXPECT_NE(node_.seen().find("sample gate text"), std::string::npos) << node_.seen();
        std::string log = node_.readFile("srv/bbs/doors/gate/gate.log");
        EXPECT_NE(log.find("node 1: passed the gate; running"), std::string::npos) << log;
    }

private:
    BbsNode& node_;
    std::string prefix_;
};

TEST(Installation, TheWalkThroughFollowedLiterallyLetsTheCallerOnToTheSampleDoor) {
    BbsNode node;
    std::string prefix = node.path("prefix");
    ASSERT_TRUE(installInto(prefix));
    WalkThrough walk(node, prefix);
    std::string port = std::to_string(freeLoopbackPort());
    std::string script = walk.script(port, true);
    ASSERT_NE(script.find("socat TCP-LISTEN:" + port), std::string::npos) << script;
    script += "echo $! > '" + node.path("socat.pid") + "'\n";
    ASSERT_TRUE(walk.run(script)) << script;
    walk.callAndPass(port);
    int socat = atoi(node.readFile("socat.pid").c_str());
    if (socat > 0) kill(socat, SIGTERM);  // should the call never have come
}

// The value of `key` in a unit file: the first "key=value" line.
std::string unitValue(const std::string& unit, const std::string& key) {
    std::istringstream lines(unit);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// The installed socket unit pair, its lines run as systemd runs them, by
// systemd-socket-activate (which hands a program its socket as systemd does, with no
// systemd running): Accept=yes is one process per connection, StandardInput=socket the
// connection on standard input and output (--inetd). The layout is the walk-through's.
TEST(Installation, TheSocketUnitsServeATelnetCallerAsSystemdWould) {
    BbsNode node;
    std::string prefix = node.path("prefix");
    ASSERT_TRUE(installInto(prefix));
    std::string socketUnit = node.readFile("prefix/lib/systemd/system/tolvek.socket");
    std::string serviceUnit = node.readFile("prefix/lib/systemd/system/tolvek@.service");
    EXPECT_EQ(unitValue(socketUnit, "Accept"), "yes") << socketUnit;
    EXPECT_EQ(unitValue(serviceUnit, "StandardInput"), "socket") << serviceUnit;
    std::string listen = unitValue(socketUnit, "ListenStream");
    std::string exec = unitValue(serviceUnit, "ExecStart");
    ASSERT_EQ(listen, "2323") << socketUnit;
    ASSERT_EQ(exec.rfind(prefix + "/share/tolvek/gate-door.sh ", 0), 0) << serviceUnit;

    WalkThrough walk(node, prefix);
    std::string port = std::to_string(freeLoopbackPort());
    std::string script = walk.script(port, false);
    // As a service's, the program's environment is only what it is given (Environment=
    // lines in a unit, for another layout).
    script += "systemd-socket-activate --listen=127.0.0.1:" + walk.withPaths(listen, port) +
              " --accept --inetd " + walk.environment("-E ") + " " + exec + " 2>>'" +
              node.path("activate.log") + "' &\n";
    script += "echo $! > '" + node.path("activate.pid") + "'\n";
    ASSERT_TRUE(walk.run(script)) << script;
    walk.callAndPass(port);
    int activator = atoi(node.readFile("activate.pid").c_str());
    if (activator > 0) kill(activator, SIGTERM);
    EXPECT_EQ(node.readFile("activate.log").find("Failed"), std::string::npos)
        << node.readFile("activate.log");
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
