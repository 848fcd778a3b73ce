// Findings of the fuzz and fault runs, each kept as the smallest call that shows it.
#include <gtest/gtest.h>

#include "platform/testing/test_machine.h"
#include "util/file_test.h"

namespace {

// A configuration cut before line 6 names no text file; the gate must send the caller back
// rather than show nothing and go on to the check. The file test of an empty name is where
// that rests.
TEST(FileTestOfAnEmptyName, ReportsTheFileMissing) {
    TestMachine machine;
    int missing = -1;
    machine.run([&]() { missing = fileMissing(""); });
    EXPECT_EQ(missing, 1);
}

}  // namespace
