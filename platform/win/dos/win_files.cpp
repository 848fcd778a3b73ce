// The host file calls of host_files.h on Windows: CreateFileW and its kin on UTF-16 paths,
// FindFirstFileW for the spelling a name has on the disk, Win32 errors as the DOS codes.
#include <windows.h>

#include <string.h>

#include <algorithm>

#include "platform/host/dos/host_files.h"
#include "platform/pc.h"
#include "platform/win/dos/utf16.h"
#include "platform/win/dos/win_errors.h"
#include "platform/win/line/win_error_text.h"

const size_t HOST_PATH_MAX = MAX_PATH;

namespace {

// The largest transfer handed to one ReadFile or WriteFile.
const size_t kLargestTransfer = 1u << 30;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The path as the Win32 calls take it.
bool widePath(const std::string& path, std::wstring* wide) { return utf16FromDosText(path, wide); }

int failed(DWORD error, std::string* why) {
    if (why) *why = windowsErrorText(error);
    return dosErrorFromWin32(error);
}

std::string lastComponent(const std::string& path) {
    size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]) && path[start - 1] != ':') start--;
    return path.substr(start);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Windows opens a device for these names in every directory, with any extension ("NUL.TXT",
// "com1.log"): a serial port would be taken, the console read. They are no files to DOS.
bool namesDevice(const std::string& path) {
    std::string base = lastComponent(path);
    base = base.substr(0, base.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::transform(base.begin(), base.end(), base.begin(), upper);
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices)
        if (base == device) return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

// Wildcards (FindFirstFileW would match with them, '<', '>' and '"' among them), a stream
// name after a colon, control codes, and names of dots only: no Windows file is called so.
// 2 for a name no file can have, 3 for one that would name something other than a file.
int checkName(const std::string& name) {
    if (name.find(':') != std::string::npos) return DOS_ERR_PATH_NOT_FOUND;
    if (name.find_first_not_of(". ") == std::string::npos) return DOS_ERR_PATH_NOT_FOUND;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || strchr("*?<>|\"", c)) {
            return DOS_ERR_FILE_NOT_FOUND;
        }
    return DOS_OK;
}

void accessFor(DosOpenKind kind, DWORD* access, DWORD* disposition) {
    switch (kind) {
    case DOS_OPEN_READ: *access = GENERIC_READ, *disposition = OPEN_EXISTING; return;
    case DOS_OPEN_WRITE: *access = GENERIC_WRITE, *disposition = OPEN_EXISTING; return;
    case DOS_OPEN_READ_WRITE:
        *access = GENERIC_READ | GENERIC_WRITE, *disposition = OPEN_EXISTING;
        return;
    // Emptied after the open rather than by CREATE_ALWAYS, which refuses a hidden file.
    case DOS_OPEN_CREATE: *access = GENERIC_WRITE, *disposition = OPEN_ALWAYS; return;
    case DOS_OPEN_CREATE_NEW: *access = GENERIC_WRITE, *disposition = CREATE_NEW; return;
    }
}

bool isDirectory(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What a link points at: its target opened for no access at all, only to be looked at.
int statTarget(const std::wstring& path, HostEntry* entry, std::string* why) {
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileW(path.c_str(), 0, share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed(GetLastError(), why);
    BY_HANDLE_FILE_INFORMATION info;
    BOOL known = GetFileInformationByHandle(h, &info);
    DWORD error = GetLastError();
    CloseHandle(h);
    if (!known) return failed(error, why);
    bool directory = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    entry->kind = directory ? HOST_DIRECTORY : HOST_REGULAR_FILE;
    entry->size = directory ? -1 : (long long)info.nFileSizeHigh << 32 | info.nFileSizeLow;
    return DOS_OK;
}

}  // namespace

int hostOpenFile(const std::string& path, DosOpenKind kind, HostFile* file, std::string* why) {
    std::wstring wide;
    if (!widePath(path, &wide)) return failed(ERROR_INVALID_NAME, why);
    if (namesDevice(path)) {
        if (why) *why = "a device, which is no file to DOS";
        return kind == DOS_OPEN_CREATE_NEW ? DOS_ERR_FILE_EXISTS : DOS_ERR_ACCESS_DENIED;
    }
    DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
    accessFor(kind, &access, &disposition);
    // Others (the BBS, another node) may read, write, rename and delete the file while it is
    // open, as under DOS without SHARE and as on a POSIX host. Not inherited by a child.
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed(GetLastError(), why);
    // A name that reached a device some other way (a mapped drive's root) is refused here.
    if (GetFileType(h) == FILE_TYPE_CHAR) {
        CloseHandle(h);
        if (why) *why = "a device, which is no file to DOS";
        return DOS_ERR_ACCESS_DENIED;
    }
    if (kind == DOS_OPEN_CREATE && !SetEndOfFile(h)) {
        DWORD error = GetLastError();
        CloseHandle(h);
        return failed(error, why);
    }
    *file = reinterpret_cast<HostFile>(h);
    return DOS_OK;
}

void hostCloseFile(HostFile file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

ptrdiff_t hostReadFile(HostFile file, void* buffer, size_t size, int* error) {
    DWORD got = 0;
    DWORD wanted = DWORD(std::min(size, kLargestTransfer));
    if (ReadFile(reinterpret_cast<HANDLE>(file), buffer, wanted, &got, nullptr)) return got;
    DWORD failure = GetLastError();
    // A pipe whose writer has gone has ended, as a file has at its end.
    if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF) return 0;
    *error = dosErrorFromWin32(failure);
    return -1;
}

ptrdiff_t hostWriteFile(HostFile file, const void* buffer, size_t size, int* error) {
    const char* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        DWORD wrote = 0;
        DWORD chunk = DWORD(std::min(size - done, kLargestTransfer));
        if (!WriteFile(reinterpret_cast<HANDLE>(file), p + done, chunk, &wrote, nullptr)) {
            *error = dosErrorFromWin32(GetLastError());
            return -1;
        }
        if (wrote == 0) {
            *error = DOS_ERR_DISK_FULL;
            return -1;
        }
        done += wrote;
    }
    return ptrdiff_t(done);
}

int hostRewindFile(HostFile file) {
    LARGE_INTEGER start = {};
    if (SetFilePointerEx(reinterpret_cast<HANDLE>(file), start, nullptr, FILE_BEGIN)) return DOS_OK;
    return dosErrorFromWin32(GetLastError());
}

int hostStat(const std::string& path, HostEntry* entry, std::string* why) {
    std::wstring wide;
    if (!widePath(path, &wide)) return failed(ERROR_INVALID_NAME, why);
    if (namesDevice(path)) {
        entry->kind = HOST_DEVICE;
        entry->size = -1;
        return DOS_OK;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return failed(GetLastError(), why);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return statTarget(wide, entry, why);
    bool directory = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    entry->kind = directory ? HOST_DIRECTORY : HOST_REGULAR_FILE;
    entry->size = directory ? -1 : (long long)data.nFileSizeHigh << 32 | data.nFileSizeLow;
    return DOS_OK;
}

// Windows looks names up ignoring case already (and finds a short 8.3 name too): the entry
// found gives the name as the disk spells it.
int hostFindEntry(const std::string& dir, const std::string& name, std::string* found,
                  std::string* why) {
    int invalid = checkName(name);
    if (invalid != DOS_OK) {
        if (why) *why = "no Windows file can be called so";
        return invalid;
    }
    std::string path = hostJoinPath(dir, name);
    std::wstring wide;
    if (!widePath(path, &wide)) return failed(ERROR_INVALID_NAME, why);
    if (namesDevice(path)) {  // in every directory, which hostStat will call a device
        *found = name;
        return DOS_OK;
    }
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(wide.c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        *found = utf8FromUtf16(data.cFileName);
        return DOS_OK;
    }
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
        std::wstring wideDir;
        if (widePath(dir, &wideDir) && !isDirectory(wideDir)) error = ERROR_DIRECTORY;
        else error = ERROR_FILE_NOT_FOUND;
    }
    if (why) *why = windowsErrorText(error);
    if (error == ERROR_FILE_NOT_FOUND) return DOS_ERR_FILE_NOT_FOUND;
    if (error == ERROR_ACCESS_DENIED) return DOS_ERR_ACCESS_DENIED;
    return DOS_ERR_PATH_NOT_FOUND;
}

int hostRemoveFile(const std::string& path) {
    std::wstring wide;
    if (!widePath(path, &wide)) return DOS_ERR_FILE_NOT_FOUND;
    if (namesDevice(path)) return DOS_ERR_ACCESS_DENIED;
    return DeleteFileW(wide.c_str()) ? DOS_OK : dosErrorFromWin32(GetLastError());
}

// One move, which fails when the new name is taken: a file of that name is never replaced.
int hostRenameNoReplace(const std::string& from, const std::string& to) {
    std::wstring wideFrom, wideTo;
    if (!widePath(from, &wideFrom) || !widePath(to, &wideTo)) return DOS_ERR_FILE_NOT_FOUND;
    if (namesDevice(from) || namesDevice(to)) return DOS_ERR_ACCESS_DENIED;
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), 0)) return DOS_OK;
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return DOS_ERR_ACCESS_DENIED;
    return dosErrorFromWin32(error);
}

std::string hostDirectoryRoot(const std::string& dir) {
    std::string root = dir;
    // "C:\" and "\" are roots and keep their separator; "C:\BBS\" is "C:\BBS".
    auto isRoot = [&] { return root.size() == 1 || (root.size() == 3 && root[1] == ':'); };
    while (root.size() > 1 && isSeparator(root.back()) && !isRoot()) root.pop_back();
    return root;
}

std::string hostJoinPath(const std::string& dir, const std::string& name) {
    // "C:" alone is the current directory of drive C:, which a separator would change.
    bool drive = dir.size() == 2 && dir[1] == ':';
    if (dir.empty() || drive || isSeparator(dir.back())) return dir + name;
    return dir + "\\" + name;
}

bool hostPathIsAbsolute(const std::string& path) {
    bool drive = path.size() >= 3 && path[1] == ':' && isSeparator(path[2]);
    bool unc = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
    return drive || unc;
}

std::string hostCurrentDirectory() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return "";
    std::wstring dir(length, L'\0');
    length = GetCurrentDirectoryW(length, dir.data());
    if (length == 0 || length >= dir.size()) return "";
    dir.resize(length);
    return utf8FromUtf16(dir);
}

bool hostEnvironment(const char* name, std::string* value) {
    std::wstring wideName;
    if (!utf16FromUtf8(name, &wideName)) return false;
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (length == 0) return false;
    std::wstring text(length, L'\0');
    length = GetEnvironmentVariableW(wideName.c_str(), text.data(), length);
    if (length >= text.size()) return false;
    text.resize(length);
    *value = utf8FromUtf16(text);
    return true;
}
