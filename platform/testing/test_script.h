// The test's script of a call: actions at virtual times and actions on conditions, run at
// the machine's safe points. As a host source it tells the machine when the next timed
// action is due, so an idle program's clock jumps exactly there.
#ifndef TOLVEK_TESTING_TEST_SCRIPT_H
#define TOLVEK_TESTING_TEST_SCRIPT_H

#include <functional>
#include <vector>

#include "platform/host/machine/host_source.h"

class TestScript : public HostSource {
public:
    void at(int64_t micros, std::function<void()> action);
    void when(std::function<bool()> condition, std::function<void()> action);

    void addWaits(WaitSet&) override {}
    void service(int64_t nowMicros) override;
    int64_t nextDeadline() override;

private:
    struct Timed {
        int64_t micros;
        std::function<void()> action;
        bool done;
    };
    struct Conditional {
        std::function<bool()> condition;
        std::function<void()> action;
        bool done;
    };
    void runDueTimed(int64_t nowMicros);
    void runMetConditions();

    std::vector<Timed> timed_;
    std::vector<Conditional> conditional_;
};

#endif
