#include "tests/dos_diff/two_builds.h"

#include "tests/support/e2e/monotonic_seconds.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/host/console/bios_keys.h"
#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/node_console.h"

namespace fs = std::filesystem;

namespace {

// Guards against a run that never ends, not timing checks.
const double LINUX_BOUND_SECONDS = 60;
// How long the node may take to put up its console socket or its caller's port: under the
// sanitizers beside a dozen DOSBoxes a start-up has taken over 5 s.
const double NODE_START_SECONDS = 30;
const int DOSBOX_BOUND_SECONDS = 90;
const double CALLER_WAIT_SECONDS = 40;
const double TICK_SECONDS = 65536.0 / 1193182.0;

const char* DOSBOX = "/usr/bin/dosbox";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void sleepSeconds(double s) {
    timespec t{time_t(s), long((s - time_t(s)) * 1e9)};
    nanosleep(&t, nullptr);
}

// The batch file DOSBox runs: a clear screen as a BBS leaves it, the gate under the key
// player, then an IF ERRORLEVEL ladder that reads the screen and writes the errorlevel (the
// screen first: every program run sets the errorlevel anew).
// A remote call is answered first, as the BBS does before it runs the door.
std::string runBatch(const CallScript& script) {
    std::string bat = "@ECHO OFF\r\nCLS\r\n";
    if (script.remote) bat += "ANSWER.COM\r\nIF ERRORLEVEL 1 EXIT\r\n";
    bat += script.dosCommand.empty() ? "KEYS.COM KEYS.BIN C:\\TOLVEK.COM" : script.dosCommand;
    bat += "\r\n";
    for (int level = 255; level >= 1; level--)
        bat += "IF ERRORLEVEL " + std::to_string(level) + " GOTO E" + std::to_string(level) +
               "\r\n";
    bat += "GOTO E0\r\n";
    for (int level = 255; level >= 0; level--)
        bat += ":E" + std::to_string(level) + "\r\nSCREEN.COM SCREEN.TXT COLOURS.TXT\r\nECHO " +
               std::to_string(level) + ">EXIT.TXT\r\nEXIT\r\n";
    return bat;
}

// COM2 is DOSBox's soft modem, taking calls on a loopback port, when the call is remote.
std::string dosBoxConfig(const std::string& drive, uint16_t modemPort) {
    std::string com2 = modemPort ? "modem listenport:" + std::to_string(modemPort) : "disabled";
    return "[sdl]\noutput=surface\n"
           "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
           "[render]\nframeskip=0\n"
           "[cpu]\ncore=normal\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
           "[joystick]\njoysticktype=none\n"
           "[serial]\nserial1=disabled\nserial2=" +
           com2 +
           "\nserial3=disabled\nserial4=disabled\n"
           "[dos]\nxms=false\nems=false\numb=false\n"
           "[autoexec]\nmount c \"" +
           drive + "\"\nc:\nRUN.BAT\n";
}

std::string keyScript(const std::vector<ScriptKey>& keys) {
    std::string script;
    for (const ScriptKey& k : keys) {
        if (k.pauseTicks > 0) {
            script += char(k.pauseTicks > 255 ? 255 : k.pauseTicks);
            script += char(0xFF);
        } else if (!k.waitFor.empty()) {
            script += char(k.waitFor.size());
            script += char(0xFE);
            script += k.waitFor;
        } else {
            script += char(k.character);
            script += char(k.scan);
        }
    }
    return script;
}

void copyInto(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// DOSBox's modem takes a call only while DTR is on and drops one that comes too early: the
// caller tries again until the line stays up and the first bytes arrive.
std::unique_ptr<Caller> dialDosBoxModem(uint16_t port) {
    double until = monotonicSeconds() + CALLER_WAIT_SECONDS;
    while (monotonicSeconds() < until) {
        auto caller = std::make_unique<Caller>(false);
        if (caller->connectTo(port, 1) &&
            caller->waitUntil([](const std::string& got) { return !got.empty(); }, 15))
            return caller;
        sleepSeconds(0.2);
    }
    return nullptr;
}

// The node's console, tried until its socket is up (or the bound passes: then a console that
// is not attached, and every wait on it fails at once).
std::unique_ptr<NodeConsole> attachWhenUp(const std::string& socketPath) {
    double until = monotonicSeconds() + NODE_START_SECONDS;
    auto console = std::make_unique<NodeConsole>(socketPath);
    while (!console->attached() && monotonicSeconds() < until) {
        sleepSeconds(0.01);
        console = std::make_unique<NodeConsole>(socketPath);
    }
    return console;
}

// Keys between two waits are typed in one burst, as the key player on the DOS side hands
// them out: the chat shows a burst as one pass, so both builds draw it the same way.
void playOperator(NodeConsole& console, const std::vector<ScriptKey>& keys) {
    std::vector<KeyStroke> burst;
    auto typeBurst = [&] {
        if (!burst.empty()) console.pressAll(burst);
        burst.clear();
    };
    for (const ScriptKey& k : keys) {
        if (k.pauseTicks > 0) {
            typeBurst();
            sleepSeconds(k.pauseTicks * TICK_SECONDS);
        } else if (!k.waitFor.empty()) {
            typeBurst();
            console.waitForScreen(k.waitFor);
        } else {
            burst.push_back(KeyStroke{k.scan, k.character, false});
        }
    }
    typeBurst();
}

}  // namespace

CallScript remoteCall(std::vector<CallerStep> caller, std::vector<ScriptKey> keys) {
    CallScript script(std::move(keys));
    script.remote = true;
    script.caller = std::move(caller);
    return script;
}

std::vector<ScriptKey> typed(const std::string& text) {
    std::vector<ScriptKey> keys;
    for (unsigned char c : text) {
        KeyStroke k = keyStrokeForCharacter(c);
        keys.push_back({k.character, k.scan, 0, ""});
    }
    return keys;
}

ScriptKey functionKey(int n) {
    KeyStroke k = keyStrokeForFunctionKey(n, FunctionShift::None);
    return {k.character, k.scan, 0, ""};
}

ScriptKey scanKey(uint8_t scan) {
    KeyStroke k = keyStrokeForScan(scan);
    return {k.character, k.scan, 0, ""};
}

ScriptKey pause(int ticks) { return {0, 0, ticks, ""}; }

ScriptKey waitFor(const std::string& text) { return {0, 0, 0, text.substr(0, 255)}; }

std::vector<ScriptKey> answer(const std::string& prompt, const std::string& text) {
    return std::vector<ScriptKey>{waitFor(prompt)} + typed(text);
}

std::vector<ScriptKey> operator+(std::vector<ScriptKey> a, const std::vector<ScriptKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string dosBoxMissing() {
    if (access(DOSBOX, X_OK) != 0)
        return "dosbox is not installed (scripts/install-deps.sh installs it)";
    for (const char* f :
         {TOLVEK_DOS_DIR "/TOLVEK.COM", TOLVEK_DOS_DIR "/helpers/keys.com",
          TOLVEK_DOS_DIR "/helpers/screen.com", TOLVEK_DOS_DIR "/helpers/answer.com",
          TOLVEK_DOS_DIR "/helpers/files.com", TOLVEK_DOS_DIR "/helpers/preempt.com",
          TOLVEK_DOS_DIR "/helpers/take_window.txt"})
        if (access(f, R_OK) != 0) return std::string(f) + " is not built (make dos)";
    return "";
}

// The Linux build with its local console on a socket when there are keys to press (the
// keys go up it, the screen comes down), else dumped at the exit.
CallOutcome runOnLinux(const DriveSetup& setup, const CallScript& script) {
    CallOutcome outcome = preparedOutcome(setup);
    const std::string socketPath = outcome.drive + "/console.sock";
    std::map<std::string, std::string> env;
    if (!script.keys.empty()) env["TOLVEK_CONSOLE"] = "socket:" + socketPath;
    uint16_t port = freeLoopbackPort();
    if (script.remote) env["TOLVEK_COM2"] = "listen:127.0.0.1:" + std::to_string(port);
    GateProcess gate(*outcome.keep, env);
    Caller caller(false);
    std::thread callerThread;
    if (script.remote && waitForLoopbackListener(port, NODE_START_SECONDS) &&
        caller.connectTo(port))
        callerThread = std::thread([&] { playCaller(caller, script.caller); });
    if (!script.keys.empty()) {
        std::unique_ptr<NodeConsole> console = attachWhenUp(socketPath);
        playOperator(*console, script.keys);
        console->waitForEnd();
        outcome.screen = screenRows(console->screenText(), true);
        outcome.colours = console->attributeText();
    }
    outcome.exitCode = gate.waitExit(LINUX_BOUND_SECONDS);
    if (script.keys.empty()) outcome.screen = screenRows(gate.localScreen(), false);
    if (callerThread.joinable()) callerThread.join();
    outcome.received = caller.received();
    return outcome;
}

CallOutcome runProgramOnLinux(const DriveSetup& setup, const std::string& program,
                              const std::vector<std::string>& args) {
    CallOutcome outcome = preparedOutcome(setup);
    ChildOptions options;
    options.directory = outcome.drive;
    options.environment = {{"TOLVEK_DRIVE_C", outcome.drive}, {"TOLVEK_CONSOLE", "none"}};
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = startChild(program, argv, options);
    if (pid < 0) return outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

CallOutcome runInDosBox(const DriveSetup& setup, const CallScript& script) {
    CallOutcome outcome = preparedOutcome(setup);
    const std::string& drive = outcome.drive;
    copyInto(TOLVEK_DOS_DIR "/TOLVEK.COM", drive + "/TOLVEK.COM");
    copyInto(TOLVEK_DOS_DIR "/helpers/keys.com", drive + "/KEYS.COM");
    copyInto(TOLVEK_DOS_DIR "/helpers/screen.com", drive + "/SCREEN.COM");
    copyInto(TOLVEK_DOS_DIR "/helpers/answer.com", drive + "/ANSWER.COM");
    writeFile(drive + "/KEYS.BIN", keyScript(script.keys));
    copyInto(TOLVEK_DOS_DIR "/helpers/files.com", drive + "/FILES.COM");
    copyInto(TOLVEK_DOS_DIR "/helpers/preempt.com", drive + "/PREEMPT.COM");
    writeFile(drive + "/RUN.BAT", runBatch(script));
    uint16_t port = freeLoopbackPort();
    // DOSBox's own files (its configuration, its home) stay out of the drive.
    const std::string home = drive + ".dosbox";
    fs::create_directories(home);
    writeFile(home + "/dosbox.conf", dosBoxConfig(drive, script.remote ? port : 0));
    ChildOptions options;
    options.environment = {
        {"HOME", home}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    options.outputFile = home + "/dosbox.log";
    pid_t pid = startChild(
        DOSBOX, {"dosbox", "-conf", home + "/dosbox.conf", "-noconsole", "-exit"}, options);
    if (pid < 0) {
        fs::remove_all(home);
        return outcome;
    }
    std::unique_ptr<Caller> caller;
    std::thread callerThread;
    if (script.remote) {
        callerThread = std::thread([&] {
            caller = dialDosBoxModem(port);
            if (caller) playCaller(*caller, script.caller);
        });
    }
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited++) {
        if (waited > DOSBOX_BOUND_SECONDS * 100) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        sleepSeconds(0.01);
    }
    if (callerThread.joinable()) callerThread.join();
    if (caller) outcome.received = caller->received();
    std::string level = readFile(drive + "/EXIT.TXT");
    if (!level.empty()) outcome.exitCode = atoi(level.c_str());
    // A run that did not end leaves the screen as it was when the key script ran out.
    std::string screen = readFile(drive + "/SCREEN.TXT");
    outcome.colours = readFile(drive + "/COLOURS.TXT");
    if (screen.empty()) {
        screen = readFile(drive + "/WAITING.TXT");
        outcome.colours = readFile(drive + "/WAITCOLR.TXT");
    }
    outcome.colours.erase(std::remove(outcome.colours.begin(), outcome.colours.end(), '\r'),
                          outcome.colours.end());
    outcome.screen = screenRows(screen, true);
    for (const char* ours :
         {"TOLVEK.COM", "KEYS.COM", "SCREEN.COM", "KEYS.BIN", "RUN.BAT", "SCREEN.TXT", "EXIT.TXT",
          "WAITING.TXT", "COLOURS.TXT", "ANSWER.COM", "FILES.COM", "WAITCOLR.TXT", "PREEMPT.COM"})
        fs::remove(drive + "/" + ours);
    fs::remove_all(home);
    return outcome;
}
