/*
 * Replaces the global operator new and delete with malloc and free, and tallies allocations while
 * at least one AllocationCount is alive. The tally is never reset: each object subtracts the value
 * it started from.
 */
#include "tests/unit/platform/host/machine/counting_allocator.h"

#include <stdlib.h>

#include <new>

namespace {
long allocations = 0;
int counting = 0;

void* allocate(size_t size) {
    if (counting) allocations++;
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* p = malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }

AllocationCount::AllocationCount() : start_(allocations) { counting++; }
AllocationCount::~AllocationCount() { counting--; }
long AllocationCount::count() const { return allocations - start_; }
