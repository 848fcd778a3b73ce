// The access-list check on any user name and any list (or none), against a model of the
// rule: the list is read in pieces of at most 98 characters up to a line feed, a piece that
// starts with a TAB ends it, each piece loses its line feed (and only that) and is compared
// whole with the name, the case of a to z aside; the exempt name passes without the list. Also: an
// existing list is never changed, and a missing one is created holding 9999 alone.
//
// Input: [list present?] user name bytes, 0, list bytes.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "fuzz/harness/fuzz_bytes.h"
#include "fuzz/harness/fresh_run.h"
#include "gate/access_list.h"
#include "gate/gate_config.h"
#include "platform/testing/test_machine.h"
#include "session/session_info.h"

namespace {

const size_t kPiece = 98;

std::string folded(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool modelAdmits(const std::string& name, const std::string& list) {
    if (folded(name) == "keepr") return true;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t lf = list.find('\n', pos);
        size_t end = lf == std::string::npos ? list.size() : lf + 1;
        if (end - pos > kPiece) end = pos + kPiece;
        std::string piece = list.substr(pos, end - pos);
        pos = end;
        if (piece[0] == '\t') return false;
        if (piece.back() == '\n') piece.pop_back();
        if (folded(piece) == folded(name)) return true;
    }
    return false;
}

// Text-mode bytes the model does not follow: CR, Ctrl-Z and NUL.
bool modelFollows(const std::string& list) {
    return list.find_first_of(std::string("\r\x1a\0", 3)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    bool present = in.byte() & 1;
    std::string name = in.upTo(0).substr(0, sizeof SessionInfo.userName - 1);
    std::string list = in.rest();
    runFresh([&]() {
        TestMachine machine;
        if (present) machine.writeFile("ACCESS.LST", list);
        strcpy(SessionInfo.userName, name.c_str());
        int admitted = -1;
        int code = machine.run([&]() { admitted = checkAccessList("ACCESS.LST"); });
        if (code != TestMachine::kReturned) fuzzFail("the check ended the program with %d", code);
        bool exempt = folded(name) == "keepr";
        if (present && machine.readFile("ACCESS.LST") != list) fuzzFail("the list was changed");
        if (!present && !exempt && machine.readFile("ACCESS.LST") != "9999\r\n")
            fuzzFail("a missing list was not created holding 9999");
        if (!present && exempt && machine.fileExists("ACCESS.LST"))
            fuzzFail("the exempt name created the list");
        if (!present && !exempt && admitted) fuzzFail("admitted by a list that was missing");
        if ((present ? modelFollows(list) : true) &&
            (admitted != 0) != modelAdmits(name, present ? list : std::string()))
            fuzzFail("admitted %d where the rule says otherwise", admitted);
    });
    return 0;
}
