// DOS memory allocation, with failure injection for tests of the program's "not enough
// memory" paths.
#ifndef TOLVEK_HOST_DOS_MEMORY_H
#define TOLVEK_HOST_DOS_MEMORY_H

#include <stddef.h>

#include <unordered_set>

// The program's memory blocks. Those it still holds when the machine goes away are freed
// then, as DOS frees a program's memory when it ends: an exit in the middle of a routine
// leaves no block behind.
class DosMemory {
public:
    DosMemory() = default;
    DosMemory(const DosMemory&) = delete;
    DosMemory& operator=(const DosMemory&) = delete;
    ~DosMemory();
    void failAllocation(int nth) { failIn_ = nth > 0 ? nth : 0; }
    void* allocate(size_t bytes);
    void release(void* block);

private:
    int failIn_ = 0;  // allocations until the one that fails; 0: none fails
    std::unordered_set<void*> held_;
};

#endif
