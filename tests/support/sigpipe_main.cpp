#include <gtest/gtest.h>
#include <signal.h>

// The main of test programs that write to sockets and pipes whose other end may go: a peer
// that hangs up mid-write must not end the test process. Weak, so that a main of the test
// program's own takes its place.
__attribute__((weak)) int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
