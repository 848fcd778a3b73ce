// The drop-file reader on any DOOR.SYS, with the PCBoard setting and the DUMMYLOK.DAT marker
// each on or off: the reader returns 0, and every field of SessionInfo ends within its
// capacity and keeps its shape.
//
// Input: [settings] DOOR.SYS bytes.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "fuzz/harness/fuzz_bytes.h"
#include "fuzz/harness/fresh_run.h"
#include "fuzz/harness/record_checks.h"
#include "gate/gate_config.h"
#include "platform/testing/test_machine.h"
#include "session/session_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    uint8_t settings = in.byte();
    std::string dropFile = in.rest();
    runFresh([&]() {
        TestMachine machine;
        machine.writeFile("BBS/DOOR.SYS", dropFile);
        if (settings & 2) machine.writeFile("BBS/DUMMYLOK.DAT", "");
        strcpy(GateConfig.dropFileDir, "C:\\BBS");
        GateConfig.pcboardBbs = settings & 1;
        int16_t result = -1;
        int code = machine.run([&]() { result = readDropFile(); });
        if (code != TestMachine::kReturned) fuzzFail("reading the drop file ended with %d", code);
        if (result != 0) fuzzFail("an existing drop file read as %d", result);
        checkSessionInfo();
    });
    return 0;
}
