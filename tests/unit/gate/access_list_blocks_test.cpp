// A long access list is read in blocks: the name, its line end and the pieces of a long line
// stand across the blocks' borders at every offset around them, and are found as they are
// when the list is read a piece at a time.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "gate/access_list.h"
#include "platform/testing/test_machine.h"
#include "session/session_info.h"
#include "session/shared_state.h"

namespace {

const char LIST[] = "ACCESS.LST";
const size_t kFirstFiller = 4080, kLastFiller = 4120;  // around the first block's end

struct Listed {
    std::string list;
    bool admitted;
};

// The name on a line after a filler line, with or without its line end, and at the end of
// a long line, where it is a piece of its own only when the line's length puts a piece's
// start (every 98 characters) there.
std::vector<Listed> listsWithFiller(size_t filler) {
    return {
        {std::string(filler, 'x') + "\r\nJOHN DOE\r\n", true},
        {std::string(filler, 'x') + "\r\nJOHN DOE", true},  // a last line keeps its E
        {std::string(filler, 'x') + "\r\nJOHN DOE\r\n\tend\r\n", true},
        {std::string(filler, 'x') + "\r\n\tend\r\nJOHN DOE\r\n", false},
        {std::string(filler, 'y') + "JOHN DOE\r\n", filler % 98 == 0},
        // A TAB ends the list only at a piece's start; cutting a piece after it makes the
        // name a piece of its own.
        {std::string(filler, 'y') + "\tJOHN DOE\r\n", (filler + 1) % 98 == 0},
    };
}

TEST(AccessListBlocks, TheNameIsFoundAcrossEveryBlockBorder) {
    TestMachine m;
    int code = m.run([&] {
        localMode = 1;
        strcpy(SessionInfo.userName, "john doe");
        for (size_t filler = kFirstFiller; filler <= kLastFiller; filler++) {
            std::vector<Listed> lists = listsWithFiller(filler);
            for (size_t i = 0; i < lists.size(); i++) {
                m.writeFile(LIST, lists[i].list);
                EXPECT_EQ(checkAccessList(LIST) != 0, lists[i].admitted)
                    << "filler " << filler << ", list " << i;
            }
        }
    });
    EXPECT_EQ(code, TestMachine::kReturned);
}

}  // namespace
