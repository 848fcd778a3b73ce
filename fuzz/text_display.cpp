// The text display with a random text file (and a random ANSI companion) shown to a caller
// who types random bytes at its page prompts, in the notice mode, so the call goes on to
// the verdict: the invariants of harness/scripted_call.h hold.
//
// Input: [setup] text bytes, 0, companion bytes, 0, events.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/harness/fuzz_bytes.h"
#include "fuzz/harness/fresh_run.h"
#include "fuzz/harness/scripted_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runFresh([&]() {
        FuzzBytes in(data, size);
        CallSetup setup = takeSetup(in);
        setup.mode = 0;
        setup.textGiven = true;
        setup.text = in.upTo(0);
        setup.textG = in.upTo(0);
        runScriptedCall(setup, in);
    });
    return 0;
}
