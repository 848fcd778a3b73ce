#include <gtest/gtest.h>
#include <signal.h>

// Weak, so that a shared test main, should one come, takes its place.
__attribute__((weak)) int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
