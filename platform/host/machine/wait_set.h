// What the machine's idle wait waits on: the host things that have work for their source
// when they become ready. Each host source adds its own before every idle wait; the clock
// blocks on the whole set until one is ready, a stop signal or the deadline. On a POSIX host
// they are descriptors with the events that matter; on Windows, kernel objects that are
// signalled while there is host work.
#ifndef TOLVEK_HOST_WAIT_SET_H
#define TOLVEK_HOST_WAIT_SET_H

#include <stddef.h>

#include <vector>

#ifdef _WIN32
// As <windows.h> declares it; this header stays free of that header's macros.
typedef void* HANDLE;
#else
#include <poll.h>
#endif

class WaitSet {
public:
    // Emptied before every wait; the room stays, so a wait allocates nothing.
    void clear() { entries_.clear(); }
    size_t count() const { return entries_.size(); }

#ifdef _WIN32
    // A kernel object that is signalled while there is host work for its source (a
    // socket's WSAEventSelect event, the console input handle, an overlapped operation's
    // event, a child process).
    void addObject(HANDLE object) { entries_.push_back(object); }
    const HANDLE* objects() const { return entries_.data(); }

private:
    std::vector<HANDLE> entries_;
#else
    // `events` as poll() takes them: POLLIN, POLLOUT, ...
    void addDescriptor(int fd, short events) { entries_.push_back(pollfd{fd, events, 0}); }
    pollfd* descriptors() { return entries_.data(); }

private:
    std::vector<pollfd> entries_;
#endif
};

#endif
