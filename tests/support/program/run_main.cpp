// TestMachine::runMain lives with the program's tests, since the test machine itself links
// no program code.
#include <string>
#include <vector>

#include "gate/gate_flow.h"
#include "platform/testing/test_machine.h"

int TestMachine::runMain(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    words.push_back("TOLVEK");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    return run([&]() { tolvekMain(argc, argv.data()); });
}
