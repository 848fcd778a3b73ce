// The DOS kernel's host side: drives and directories mapped onto host directories, the
// file handle table with its streams, memory, and the command interpreter. The machine owns
// one and hands it, when it builds it, what the command interpreter needs of the machine;
// the DOS functions of platform/pc.h act on the current machine's through this interface.
// Every call that fails records its DOS error code as the last error (function 59h).
//
// Drives: C: is the directory the process started in unless TOLVEK_DRIVE_C says otherwise;
// each of C: to Z: may be mapped to a host directory. The current drive starts as C: and
// its current directory as its root. Every drive keeps its own current directory, as DOS
// does.
#ifndef TOLVEK_HOST_DOS_SERVICES_H
#define TOLVEK_HOST_DOS_SERVICES_H

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "platform/host/dos/command_interpreter.h"

struct DosFile;

class DosServices {
public:
    explicit DosServices(ChildHost machine);
    ~DosServices();
    DosServices(const DosServices&) = delete;
    DosServices& operator=(const DosServices&) = delete;

    // ---- errors ----
    int lastError() const;
    // Records a DOS error code (a stream's failed write) as the last error; returns it.
    int fail(int code);

    // ---- drives and directories ----
    // Maps a drive letter (C to Z, either case) to a host directory; an empty hostDir
    // unmaps it. Its current directory becomes its root.
    void mapDrive(char letter, const std::string& hostDir);
    // Reads TOLVEK_DRIVE_C ... TOLVEK_DRIVE_Z from the environment.
    void mapDrivesFromEnvironment();
    // Makes a DOS path ("C:\", "D:\DOORS\GATE", or one without a drive) the current drive
    // and directory. False, and nothing changed, when it names no directory.
    bool setCurrentDirectory(const char* dosPath);
    // The host path a DOS path stands for, with each component found case-insensitively
    // when the exact name does not exist (the last one may be missing: it is then kept as
    // given). Returns 0 or a DOS error code (2, 3, ...).
    int hostPathFor(const char* dosPath, std::string* hostPath) const;
    int currentDrive() const;              // 0 = A:
    void selectDrive(int drive);           // an unmapped drive leaves the current one
    std::string currentDirectory() const;  // "C:\DOORS\GATE": the current drive's
    // Makes the path its drive's current directory, as function 3Bh does (the current
    // drive stays); 0 or the DOS error code.
    int changeDirectory(const char* dosPath);

    // ---- handles ----
    // Bits 0-2 of `access` choose read, write or both. With `handle` null the file is
    // only tried and closed again. 0 or the DOS error code.
    int openHandle(const char* dosPath, uint8_t access, int* handle);
    int removeFile(const char* dosPath);  // 0 or the DOS error code
    // The new name is linked to the file before the old one goes, so a file of that name
    // is never replaced and is never there half-made. 0 or the DOS error code.
    int renameFile(const char* fromDosPath, const char* toDosPath);
    // A stream's handle closes with the stream only; one not open records error 6.
    void closeHandle(int handle);

    // ---- streams ----
    // Opens a DOS path with a C library mode ("r", "wt", "wbx", ...); null on failure.
    DosFile* openStream(const char* dosPath, const char* mode);
    // Flushes and closes an open stream: 0, or -1 (also for one that is not open).
    int closeStream(DosFile* f);
    // Whether f is a stream that is open now (a program may hand over any pointer).
    bool isOpenStream(const DosFile* f) const;

    // ---- memory ----
    void* allocate(size_t bytes);  // null and error 8 when there is no room
    void release(void* block);
    // The nth allocation from now fails (1 = the next); 0 turns injection off.
    void failAllocation(int nth);

    // ---- the command interpreter ----
    // Runs it beside the machine (see command_interpreter.h) and returns its exit status.
    int runCommandInterpreter(const char* commandLine);

    // ---- what start-up tells the sysop when the program ends with a start-up error ----
    struct OpenNote {
        bool valid = false;
        std::string dosPath, hostPath;
        std::string reason;   // a failed open's reason (DosDrives::explainFailedOpen)
        long long size = -1;  // an opened regular file's size at the open
    };
    const OpenNote& lastFailedStreamOpen() const;
    const OpenNote& lastStreamOpenedForReading() const;

    // ---- end of the program ----
    // Flushes and closes every open file, as DOS does when a program ends. Safe to call
    // more than once.
    void closeAll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

#endif
