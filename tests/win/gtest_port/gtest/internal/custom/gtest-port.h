// GoogleTest's hook for a port of its own, taken by the cross-built unit tests: Debian's
// mingw-w64 (the win32 thread model) has no std::mutex, which GoogleTest's Notification is
// built on elsewhere. GoogleTest uses it only to start threads of its own tests, so a flag
// waited on is all it needs; its locks on Windows are its own and stay.
#ifndef TOLVEK_TESTS_WIN_GTEST_PORT_CUSTOM_H
#define TOLVEK_TESTS_WIN_GTEST_PORT_CUSTOM_H

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing

#endif
