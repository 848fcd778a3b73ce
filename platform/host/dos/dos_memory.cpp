#include "platform/host/dos/dos_memory.h"

#include <stdlib.h>

#include "platform/host/dos/dos_services_impl.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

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

void* dosAlloc(size_t bytes) {
    DosServices::Impl& dos = machine().dos().impl();
    void* block = dos.memory.allocate(bytes);
    if (!block) dos.lastError = DOS_ERR_NO_MEMORY;
    return block;
}

void dosFree(void* block) { machine().dos().impl().memory.release(block); }
