#include "fuzz/harness/fresh_run.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

// Laid out by the linker around the sections that program_state.h names; absent in a build
// without them (then each process may run the program once only).
extern "C" uint8_t __start_tolvek_state_bss[] __attribute__((weak));
extern "C" uint8_t __stop_tolvek_state_bss[] __attribute__((weak));
extern "C" uint8_t __start_tolvek_state_data[] __attribute__((weak));
extern "C" uint8_t __stop_tolvek_state_data[] __attribute__((weak));

namespace {

struct StateSection {
    uint8_t* start;
    uint8_t* stop;
    uint8_t* saved = nullptr;

    size_t size() const { return start && stop ? static_cast<size_t>(stop - start) : 0; }
};

StateSection sections[] = {
    {__start_tolvek_state_bss, __stop_tolvek_state_bss},
    {__start_tolvek_state_data, __stop_tolvek_state_data},
};

// The sections hold the sanitizer's poisoned red zones between the variables, so the copy
// goes byte by byte past the checks (volatile: not turned into a checked memcpy call).
__attribute__((no_sanitize("address"))) void copyBytes(uint8_t* to, const uint8_t* from, size_t n) {
    volatile uint8_t* t = to;
    const volatile uint8_t* f = from;
    for (size_t i = 0; i < n; i++) t[i] = f[i];
}

bool haveSections() {
    for (const StateSection& s : sections)
        if (s.size()) return true;
    return false;
}

void saveOrRestore() {
    static bool saved = false;
    static int runs = 0;
    if (!haveSections()) {
        // A build without the state sections: the state is fresh for the first run only.
        if (runs++ > 0) {
            fprintf(stderr,
                    "this build cannot put the program's state back: one input a process\n");
            abort();
        }
        return;
    }
    for (StateSection& s : sections) {
        if (!s.size()) continue;
        if (!saved) {
            s.saved = static_cast<uint8_t*>(malloc(s.size()));
            if (!s.saved) abort();
            copyBytes(s.saved, s.start, s.size());
        } else {
            copyBytes(s.start, s.saved, s.size());
        }
    }
    saved = true;
}

}  // namespace

void fuzzFail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "invariant broken: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    abort();
}

void runFresh(const std::function<void()>& body) {
    saveOrRestore();
    body();
}
