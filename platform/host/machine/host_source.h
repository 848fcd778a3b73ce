// Something on the host side of the machine (a console backend, a caller's line, a child
// program's pseudo-terminal) that has descriptors to wait on and work to do at safe points.
#ifndef TOLVEK_HOST_SOURCE_H
#define TOLVEK_HOST_SOURCE_H

#include <poll.h>
#include <stdint.h>
#include <vector>

class HostSource {
public:
    virtual ~HostSource() {}
    // Adds the descriptors to wait on while the machine idles (none is fine).
    virtual void addPollFds(std::vector<pollfd>& fds) = 0;
    // Called at every safe point and after every idle wait: move bytes, update lines.
    // Must be cheap when there is nothing to do.
    virtual void service(int64_t nowMicros) = 0;
    // The earliest time at which service() has timed work (pacing, a flush, a character
    // time-out), or INT64_MAX.
    virtual int64_t nextDeadline() = 0;
    // The program ends: send what is still queued and close. Called once, before exit.
    virtual void shutdown() {}
};

#endif
