// DOS memory allocation, with failure injection for tests of the program's "not enough
// memory" paths.
#ifndef TOLVEK_HOST_DOS_MEMORY_H
#define TOLVEK_HOST_DOS_MEMORY_H

#include <stddef.h>

class DosMemory {
public:
    void failAllocation(int nth) { failIn_ = nth > 0 ? nth : 0; }
    void* allocate(size_t bytes);
    void release(void* block);

private:
    int failIn_ = 0;  // allocations until the one that fails; 0: none fails
};

#endif
