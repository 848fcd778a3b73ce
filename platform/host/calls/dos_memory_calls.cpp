// The memory functions of platform/pc.h (int 21h functions 48h and 49h) on the current
// machine's DOS.
#include "platform/host/dos/dos_services.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

void* dosAlloc(size_t bytes) { return machine().dos().allocate(bytes); }

void dosFree(void* block) { machine().dos().release(block); }
