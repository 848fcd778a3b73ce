// What the program may call: the PC it runs on.
//
// Everything the gate does to the machine goes through this header: registers and INT n
// through the vector table, interrupt vectors, I/O ports, the BIOS data area, and the DOS
// services (console, standard output, files, drive and directory, the command interpreter,
// memory, clock, exit). Names follow the DOS C compilers of the era where one existed.
#ifndef TOLVEK_PLATFORM_PC_H
#define TOLVEK_PLATFORM_PC_H

#include <stddef.h>
#include <stdint.h>

// ---- Registers -----------------------------------------------------------------------------

struct WordRegs {
    uint16_t ax, bx, cx, dx, si, di;
    uint16_t cflag;  // carry flag after the call: 1 set, 0 clear
    uint16_t flags;  // FLAGS image: bit 0 carry, bit 6 zero
};
struct ByteRegs {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
// The 8- and 16-bit halves overlay each other as on the 8086 (little-endian): h.al is the
// low byte of x.ax, h.ah its high byte.
union REGS {
    WordRegs x;
    ByteRegs h;
};

enum : uint16_t {
    FLAG_CARRY = 0x0001,
    FLAG_ZERO = 0x0040,
};

// ---- Interrupts ----------------------------------------------------------------------------

// A real-mode far address. Vectors hold far addresses; the machine maps the addresses it
// hands out to the routines behind them.
struct FarPtr {
    uint16_t segment;
    uint16_t offset;
};
inline bool operator==(FarPtr a, FarPtr b) {
    return a.segment == b.segment && a.offset == b.offset;
}
inline bool operator!=(FarPtr a, FarPtr b) { return !(a == b); }

// A program routine that serves an interrupt. It receives the caller's registers and may
// change them; whatever it leaves there is what the caller gets back. A hardware interrupt
// handler receives registers too and simply leaves them alone.
typedef void (*InterruptRoutine)(union REGS* r);

// Gives the routine a far address that can be stored in a vector (the same routine always
// gets the same address).
FarPtr pcMakeHandler(InterruptRoutine routine);

// int 21h functions 35h and 25h.
FarPtr pcGetVector(uint8_t vector);
void pcSetVector(uint8_t vector, FarPtr handler);

// INT n: enters whatever vector n holds, with these registers (int86 in the DOS compilers).
void pcInt(uint8_t vector, union REGS* r);
// Passes a call on to a saved vector's handler with the registers as they stand (as they
// came, or as rewritten); the handler's results are left in *r for the original caller.
void pcChain(FarPtr handler, union REGS* r);

// ---- Ports, interrupt flag, BIOS data area ------------------------------------------------

uint8_t pcIn(uint16_t port);
void pcOut(uint16_t port, uint8_t value);
void pcDisable(void);  // CLI
void pcEnable(void);   // STI

// Bytes of the BIOS data area at segment 0040h: offset 6Ch is the tick count (4 bytes),
// 70h the midnight flag.
uint8_t pcPeekBda(uint16_t offset);
void pcPokeBda(uint16_t offset, uint8_t value);

// ---- DOS console and standard output -------------------------------------------------------

// int 21h function 06h with DL = c: direct console output, no Ctrl-C check.
void dosDirectOut(char c);
void dosDirectOutString(const char* s);

// The standard output stream (DOS handle 1). It reaches the DOS console, never the host's
// standard output. It is a text-mode stream: a line feed is written as CR LF. Each write
// checks for a waiting Ctrl-C first, as DOS does.
int dosPutchar(int c);
int dosPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- DOS files -----------------------------------------------------------------------------

struct DosFile;  // an open stream; opaque

// Modes as in the C library of the era: "r" / "rt" text read, "rb" byte read, "w" / "wt"
// text write (created or emptied), "wb" byte write. An "x" added to a write mode creates the
// file only when no file of that name exists (DOS function 5Bh, create new file); if one
// does, the open fails with DOS error 80 (file exists) and the file is not touched.
// Returns null on failure; dosLastError() then tells the DOS error code.
DosFile* dosFopen(const char* path, const char* mode);
int dosFclose(DosFile* f);
int dosFgetc(DosFile* f);          // next byte 0-255, or -1 at the end (text: Ctrl-Z ends)
int dosUngetc(int c, DosFile* f);  // one byte of push-back
char* dosFgets(char* buf, int size, DosFile* f);  // as fgets: at most size - 1 bytes, keeps LF
// As fread: up to count items of size bytes, read as dosFgetc would read them one by one
// (text mode: CR LF as LF, a Ctrl-Z ends); returns the whole items read, 0 at the end. It
// gives fewer when the file has no more ready (a pipe), rather than wait for them.
size_t dosFread(void* buf, size_t size, size_t count, DosFile* f);
int dosFeof(DosFile* f);
void dosRewind(DosFile* f);  // seek to the first byte, clears end-of-file
int dosFputc(int c, DosFile* f);
int dosFputs(const char* s, DosFile* f);
int dosFprintf(DosFile* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The size of the stream's read buffer (setvbuf); 0 on success. A buffer the caller owns.
int dosSetBuffer(DosFile* f, char* buffer, size_t size);

// DOS error codes.
enum : int {
    DOS_OK = 0,
    DOS_ERR_FUNCTION = 1,
    DOS_ERR_FILE_NOT_FOUND = 2,
    DOS_ERR_PATH_NOT_FOUND = 3,
    DOS_ERR_TOO_MANY_OPEN = 4,
    DOS_ERR_ACCESS_DENIED = 5,
    DOS_ERR_INVALID_HANDLE = 6,
    DOS_ERR_NO_MEMORY = 8,
    DOS_ERR_INVALID_ACCESS = 12,
    DOS_ERR_SHARING = 32,
    DOS_ERR_DISK_FULL = 39,
    DOS_ERR_FILE_EXISTS = 80,
};
int dosLastError(void);

// int 21h function 41h: deletes a file. Returns 0, or the DOS error code (2 when there is
// no such file, 5 for a directory).
int dosRemove(const char* path);
// int 21h function 56h: gives the file `from` the name `to`, which must not exist (then it
// fails with error 5 and both files stay as they were). Returns 0, or the DOS error code.
int dosRename(const char* from, const char* to);

// int 21h function 3Dh: open a handle with an access code (40h: read-only, deny none).
// Returns 0 and the handle, or the DOS error code.
int dosOpenHandle(const char* path, uint8_t access, int* handle);
void dosCloseHandle(int handle);  // int 21h function 3Eh

// ---- Drive, directory, command interpreter -------------------------------------------------

int dosGetDrive(void);  // 0 = A:, 2 = C:, ...
void dosSetDrive(int drive);
// The current directory as a full path with its drive ("C:\DOORS\GATE"); 0 on success,
// -1 when it does not fit in size bytes.
int dosGetCwd(char* buf, int size);
int dosChdir(const char* path);  // 0 on success, else a DOS error code

// Runs a command line through the command interpreter (COMSPEC /c line). The line
// "COMMAND" alone starts the interpreter interactively on the local screen. Returns the
// command's exit code, or -1 when no interpreter could be run.
int dosSystem(const char* commandLine);

// ---- Memory --------------------------------------------------------------------------------

void* dosAlloc(size_t bytes);  // null when memory is short
void dosFree(void* block);

// ---- Clock ---------------------------------------------------------------------------------

int32_t dosTime(void);  // calendar time in seconds (time())

struct DosDateTime {
    int16_t year;     // 1980...
    uint8_t month;    // 1-12
    uint8_t day;      // 1-31
    uint8_t weekday;  // 0 = Sunday
    uint8_t hour, minute, second;
    uint8_t hundredths;
};
void dosLocalTime(struct DosDateTime* out);  // the same moment as dosTime(), local time
void dosTimeOfDay(char out[9]);              // "hh:mm:ss" (_strtime)
void dosDateText(char out[9]);               // "mm/dd/yy" (_strdate)
// int 21h function 2Ch: get time. Reading the clock makes DOS notice the BIOS midnight flag.
void dosGetTime(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths);

// ---- Exit ----------------------------------------------------------------------------------

// int 21h function 4Ch: ends the program; the low 8 bits of code are the errorlevel.
[[noreturn]] void dosExit(int code);

#endif
