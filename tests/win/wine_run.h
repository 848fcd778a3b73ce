// The Windows programs of the tests, run under wine by wine.sh: the test run's prefix (made
// once in the build directory, its wineserver kept up so that a start takes a fraction of a
// second; no X, no dialogs, no debug chatter), the Windows names of host paths, and a run on
// a pseudo-terminal of its own, as a console program wants one.
#ifndef TOLVEK_TESTS_WIN_WINE_RUN_H
#define TOLVEK_TESTS_WIN_WINE_RUN_H

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Empty when wine is there and the prefix is up (it is brought up if need be), else why the
// Windows programs cannot run here.
std::string wineMissing();
// Empty when wine can run and every Windows program named is built, else why not.
std::string windowsProgramsMissing(const std::vector<std::string>& programs);

// A host path as the Windows programs see it: wine's drive Z: is the host's root.
std::string windowsPath(const std::string& hostPath);

// The shell command of tests/win/wine.sh for an action on the test run's prefix ("up",
// "down", or "run" followed by a program), for a command line run in a terminal (tmux).
std::string wineCommand(const std::string& action);
// wineCommand("run"): what a Windows program's command line in a terminal starts with.
inline std::string wineShellPrefix() { return wineCommand("run"); }

// A Windows program under wine on a pseudo-terminal of its own (its input and output, read
// and kept), in a session of its own: what it starts (the launcher's door) ends with it.
class WineProcess {
public:
    WineProcess(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& directory, const std::map<std::string, std::string>& env);
    ~WineProcess();  // ends what still runs
    // The exit code, or -1 when it did not end within the bound (it is killed).
    int waitExit(double boundSeconds);
    bool started() const { return pid_ > 0; }
    std::string terminalOutput();  // everything written to its terminal so far

private:
    void drain();
    pid_t pid_ = -1;
    int master_ = -1;
    int status_ = -1;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    std::mutex outputLock_;
    std::string output_;
};

#endif
