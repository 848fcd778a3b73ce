// stdio on Windows: the caller on the standard input and output handles the BBS gave, a
// pipe's two ends, a console or a file. Neither a pipe nor a console can be waited on for
// "readable" or written without the risk of blocking, so a reader thread and a writer thread
// move the bytes through bounded queues and signal an event when there is work for the
// line; the machine itself stays single-threaded. The carrier drops when the input ends
// (the pipe's writer closed it, or the file ends) or a write fails.
//
// A console is put in raw mode for the call as a terminal is on a POSIX host: no echo, no
// line editing, Ctrl-C a byte; ANSI sequences written to it are interpreted. Its modes are
// given back when the line goes.
#include <windows.h>

#include "platform/host/line/byte_queue.h"
#include "platform/host/line/queued_line.h"
#include "platform/win/line/win_lines.h"

namespace {

// The bounds of the other host lines: its queues are shared with its threads, so it keeps
// them itself.
const size_t kInputLimit = QueuedLine::kInputLimit;
const size_t kOutputLimit = QueuedLine::kOutputLimit;
const DWORD kBlock = 4096;

class Lock {
public:
    explicit Lock(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
    ~Lock() { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION& cs_;
};

struct ConsoleModes {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD saved = 0;
    bool changed = false;

    void set(HANDLE h, DWORD clear, DWORD add) {
        if (!GetConsoleMode(h, &saved)) return;  // no console
        handle = h;
        changed = SetConsoleMode(h, (saved & ~clear) | add) != 0;
    }
    void restore() const {
        if (changed) SetConsoleMode(handle, saved);
    }
};

class StdioLine : public LineBackend {
public:
    StdioLine(HANDLE in, HANDLE out) : in_(in), out_(out) {
        InitializeCriticalSection(&lock_);
        work_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        outputWaiting_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        inputRoom_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        inModes_.set(in, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT,
                     ENABLE_VIRTUAL_TERMINAL_INPUT);
        outModes_.set(out, 0,
                      ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                          DISABLE_NEWLINE_AUTO_RETURN);
        reader_ = CreateThread(nullptr, 0, &StdioLine::readerMain, this, 0, nullptr);
        writer_ = CreateThread(nullptr, 0, &StdioLine::writerMain, this, 0, nullptr);
    }
    // The threads may sit in a read that never returns (a console nobody types at); they
    // are left to the end of the process, and what they use is left with them.
    ~StdioLine() override {
        inModes_.restore();
        outModes_.restore();
        if (reader_) CancelSynchronousIo(reader_);
    }

    bool started() const { return work_ && outputWaiting_ && inputRoom_ && reader_ && writer_; }

    void addWaits(WaitSet& waits) override {
        if (connected()) waits.addObject(work_);
    }
    // The reader thread reads. What it has read so far is in the queue now, and the event
    // is set again by the next bytes (or the end) that either thread sees.
    void readInput() override { ResetEvent(work_); }
    void flushOutput() override { SetEvent(outputWaiting_); }
    size_t inputWaiting() const override {
        Lock hold(lock_);
        return input_.size();
    }
    size_t takeInput(uint8_t* out, size_t max) override {
        Lock hold(lock_);
        size_t n = input_.take(out, max);
        if (n) SetEvent(inputRoom_);
        return n;
    }
    void dropInput() override {
        Lock hold(lock_);
        input_.clear();
        SetEvent(inputRoom_);
    }
    // Once the caller is gone, bytes for him go nowhere, as into a modem without carrier.
    size_t sendRoom() const override {
        Lock hold(lock_);
        return hungUp_ ? kOutputLimit : output_.room();
    }
    void send(const uint8_t* bytes, size_t count) override {
        Lock hold(lock_);
        if (!hungUp_) output_.append(bytes, count);
    }
    size_t outputQueued() const override {
        Lock hold(lock_);
        return hungUp_ ? 0 : output_.size() + writing_;
    }
    ModemLines modemLines() override {
        ModemLines lines;
        lines.dcd = connected();
        return lines;
    }
    void finish(int timeoutMillis) override {
        SetEvent(outputWaiting_);
        DWORD start = GetTickCount();
        while (outputQueued() > 0 && int(GetTickCount() - start) < timeoutMillis) Sleep(10);
    }

private:
    bool connected() const {
        Lock hold(lock_);
        return !hungUp_;
    }
    void hangUp() {
        Lock hold(lock_);
        hungUp_ = true;
        input_.clear();
        output_.clear();
        SetEvent(work_);
        SetEvent(inputRoom_);  // either thread that waits sees the end
        SetEvent(outputWaiting_);
    }

    static DWORD WINAPI readerMain(void* self) {
        static_cast<StdioLine*>(self)->readLoop();
        return 0;
    }
    static DWORD WINAPI writerMain(void* self) {
        static_cast<StdioLine*>(self)->writeLoop();
        return 0;
    }

    // False once the caller is gone.
    bool waitForInputRoom() {
        for (;;) {
            {
                Lock hold(lock_);
                if (hungUp_) return false;
                if (input_.room() >= kBlock) return true;
            }
            WaitForSingleObject(inputRoom_, INFINITE);
        }
    }

    // Reads while the queue has room for a block; the end of the input or an error is the
    // caller's hang-up.
    void readLoop() {
        uint8_t buffer[kBlock];
        while (waitForInputRoom()) {
            DWORD n = 0;
            if (!ReadFile(in_, buffer, kBlock, &n, nullptr) || n == 0) {
                if (n == 0 && GetFileType(in_) == FILE_TYPE_CHAR) continue;  // a console's Ctrl-Z
                hangUp();
                return;
            }
            Lock hold(lock_);
            if (hungUp_) return;
            input_.append(buffer, n);
            SetEvent(work_);
        }
    }

    void writeLoop() {
        uint8_t buffer[kBlock];
        for (;;) {
            DWORD n;
            {
                Lock hold(lock_);
                if (hungUp_) return;
                n = DWORD(output_.take(buffer, kBlock));
                writing_ = n;
            }
            if (n == 0) {
                WaitForSingleObject(outputWaiting_, INFINITE);
                continue;
            }
            for (DWORD done = 0; done < n;) {
                DWORD wrote = 0;
                if (!WriteFile(out_, buffer + done, n - done, &wrote, nullptr) || wrote == 0) {
                    hangUp();
                    return;
                }
                done += wrote;
            }
            Lock hold(lock_);
            writing_ = 0;
            SetEvent(work_);  // room again for the program's bytes
        }
    }

    HANDLE in_, out_;
    mutable CRITICAL_SECTION lock_;
    HANDLE work_ = nullptr, outputWaiting_ = nullptr, inputRoom_ = nullptr;
    HANDLE reader_ = nullptr, writer_ = nullptr;
    ConsoleModes inModes_, outModes_;
    bool hungUp_ = false;
    size_t writing_ = 0;  // bytes taken from the queue that the writer is writing
    ByteQueue input_{kInputLimit};
    ByteQueue output_{kOutputLimit};
};

}  // namespace

std::unique_ptr<LineBackend> openWinStdioLine(std::string* error) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || !in || out == INVALID_HANDLE_VALUE || !out) {
        *error = "the process has no standard input or output";
        return nullptr;
    }
    auto line = std::make_unique<StdioLine>(in, out);
    if (!line->started()) {
        *error = "cannot start the threads of the standard streams";
        return nullptr;
    }
    return line;
}
