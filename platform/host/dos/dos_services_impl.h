// What DosServices holds: the pieces of the DOS kernel's host side, and what the machine
// handed in. Only DosServices' own files see it.
#ifndef TOLVEK_HOST_DOS_SERVICES_IMPL_H
#define TOLVEK_HOST_DOS_SERVICES_IMPL_H

#include <memory>
#include <utility>
#include <vector>

#include "platform/host/dos/command_interpreter.h"
#include "platform/host/dos/dos_drives.h"
#include "platform/host/dos/dos_handles.h"
#include "platform/host/dos/dos_memory.h"
#include "platform/host/dos/dos_services.h"
#include "platform/host/dos/dos_stream.h"

struct DosServices::Impl {
    explicit Impl(ChildHost m) : machine(std::move(m)) {}

    ChildHost machine;  // what the command interpreter needs of the machine
    DosDrives drives;
    DosHandles handles;
    DosMemory memory;
    std::vector<std::unique_ptr<DosFile>> streams;  // every open stream
    int lastError = 0;
    DosServices::OpenNote failedStreamOpen, streamOpenedForReading;

    int fail(int code) {
        lastError = code;
        return code;
    }
};

#endif
