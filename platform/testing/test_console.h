// The test machine's operator console: keys the test types wait here until the BIOS buffer
// has room; the screen is read straight from the video BIOS.
#ifndef TOLVEK_TESTING_TEST_CONSOLE_H
#define TOLVEK_TESTING_TEST_CONSOLE_H

#include <stddef.h>

#include <deque>

#include "platform/host/console/console_backend.h"

class TestConsole : public ConsoleBackend {
public:
    void type(const KeyStroke& key) { keys_.push_back(key); }
    size_t waiting() const { return keys_.size(); }
    int presents() const { return presents_; }
    bool wasShutDown() const { return shutDown_; }
    bool suspended() const { return suspended_; }
    int resumes() const { return resumes_; }

    void present(const ScreenImage&) override { presents_++; }
    bool takeKey(KeyStroke* key) override;
    void tone(unsigned, bool) override {}
    void shutdown(const ScreenImage&) override { shutDown_ = true; }
    void suspend() override { suspended_ = true; }
    void resume() override {
        suspended_ = false;
        resumes_++;
    }
    void addWaits(WaitSet&) override {}
    void service(int64_t) override {}
    int64_t nextDeadline() override { return INT64_MAX; }

private:
    std::deque<KeyStroke> keys_;
    int presents_ = 0;
    bool shutDown_ = false;
    bool suspended_ = false;
    int resumes_ = 0;
};

#endif
