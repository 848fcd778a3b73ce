// The whole gate driven by random caller bytes, local keys, pauses and a dropped carrier, in
// every mode, local and remote; the invariants are those of harness/scripted_call.h.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/harness/fuzz_bytes.h"
#include "fuzz/harness/fresh_run.h"
#include "fuzz/harness/scripted_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFresh([&]() {
        FuzzBytes in(data, size);
        CallSetup setup = takeSetup(in);
        runScriptedCall(setup, in);
    });
    return 0;
}
