#include <gtest/gtest.h>
#include <signal.h>

int main(int argc, char** argv) {
    // A client that hangs up mid-write must not end the test process.
    signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
