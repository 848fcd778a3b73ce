// The memory functions of platform/pc.h (int 21h functions 48h and 49h) on the current
// machine's DOS.
#include "platform/host/dos/dos_services_impl.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

void* dosAlloc(size_t bytes) {
    DosServices::Impl& dos = machine().dos().impl();
    void* block = dos.memory.allocate(bytes);
    if (!block) dos.lastError = DOS_ERR_NO_MEMORY;
    return block;
}

void dosFree(void* block) { machine().dos().impl().memory.release(block); }
