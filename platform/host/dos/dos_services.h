// The DOS kernel's host side: drives and directories mapped onto host directories, the
// file handle table with its streams, memory, and the command interpreter. The machine owns
// one; the DOS functions of platform/pc.h act on the current machine's.
//
// Drives: C: is the directory the process started in unless TOLVEK_DRIVE_C says otherwise;
// each of C: to Z: may be mapped to a host directory. The current drive starts as C: and
// its current directory as its root. Every drive keeps its own current directory, as DOS
// does.
#ifndef TOLVEK_HOST_DOS_SERVICES_H
#define TOLVEK_HOST_DOS_SERVICES_H

#include <stddef.h>

#include <memory>
#include <string>

class DosServices {
public:
    DosServices();
    ~DosServices();
    DosServices(const DosServices&) = delete;
    DosServices& operator=(const DosServices&) = delete;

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

    // ---- memory ----
    // The nth allocation from now fails (1 = the next); 0 turns injection off.
    void failAllocation(int nth);

    // ---- end of the program ----
    // Flushes and closes every open file, as DOS does when a program ends. Safe to call
    // more than once.
    void closeAll();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

#endif
