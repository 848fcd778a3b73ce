// The configuration reader on any file: the head and the tail read as the gate flow reads
// them, then every field checked for its terminator and its shape. A missing file (an empty
// input) must end the run with exit code 1 and nothing else.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz/harness/fresh_run.h"
#include "fuzz/harness/record_checks.h"
#include "gate/gate_config.h"
#include "platform/testing/test_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    runFresh([&]() {
        TestMachine machine;
        bool present = !file.empty();
        if (present) machine.writeFile("TOLVEK.CNF", file);
        int code = machine.run([]() { readConfigTail(readConfigHead("TOLVEK.CNF")); });
        if (!present) {
            if (code != 1) fuzzFail("a missing configuration ended with %d", code);
            return;
        }
        if (code != TestMachine::kReturned)
            fuzzFail("reading the configuration ended with %d", code);
        checkGateConfig();
    });
    return 0;
}
