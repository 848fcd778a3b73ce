#include "platform/host/dos/dos_memory.h"

#include <stdlib.h>

void* DosMemory::allocate(size_t bytes) {
    if (failIn_ > 0 && --failIn_ == 0) return nullptr;
    // A request of nothing still gets a block of its own, so that it can be freed.
    void* block = malloc(bytes ? bytes : 1);
    if (block) held_.insert(block);
    return block;
}

void DosMemory::release(void* block) {
    held_.erase(block);
    free(block);
}

DosMemory::~DosMemory() {
    for (void* block : held_) free(block);
}
