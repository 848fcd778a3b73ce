// The consoles of a node nobody watches: `none` draws nothing and takes no keys; `dump:FILE`
// also writes the final screen to FILE when the program ends, however it ends.
#ifndef TOLVEK_HOST_HEADLESS_CONSOLE_H
#define TOLVEK_HOST_HEADLESS_CONSOLE_H

#include <string>

#include "platform/host/console/console_backend.h"

class NoConsole : public ConsoleBackend {
public:
    void present(const ScreenImage&) override {}
    bool takeKey(KeyStroke*) override { return false; }
    void tone(unsigned, bool) override {}
    void shutdown(const ScreenImage&) override {}
    void addWaits(WaitSet&) override {}
    void service(int64_t) override {}
    int64_t nextDeadline() override { return INT64_MAX; }
};

class DumpConsole : public NoConsole {
public:
    explicit DumpConsole(const std::string& path) : path_(path) {}
    // Writes the 25 rows to the file, once: the first shutdown wins.
    void shutdown(const ScreenImage& finalScreen) override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool written_ = false;
};

#endif
