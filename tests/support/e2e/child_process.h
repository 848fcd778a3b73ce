// Starting a program from a test. Everything the child gets (arguments, environment, its
// directory and descriptors) is made ready in the test's process and handed to posix_spawn,
// which does nothing between its fork and the exec but system calls. A fork whose child
// builds strings or calls setenv hangs now and then in a test with threads: a lock of the
// allocator that another thread held at the fork stays held in the child for ever (seen
// under AddressSanitizer, with a differential test's two builds started at once).
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

struct ChildOptions {
    enum : int { INHERIT = -1, DEV_NULL = -2 };

    std::string directory;                                    // "" stays in the test's
    std::map<std::string, std::string> environment;           // set over the test's own
    std::vector<std::string> unset;                           // taken out of the test's own
    int input = INHERIT, output = INHERIT, errors = INHERIT;  // a descriptor, or as above
    std::string outputFile;  // when given: output and errors go to it, from empty
    std::vector<std::pair<int, int>> descriptors;  // more to hand over: {the test's, the child's}
    int closeFrom = -1;            // every descriptor from this one up is closed in the child
    bool newSession = false;       // no controlling terminal
    bool ownProcessGroup = false;  // a group of its own, for killing all it starts
};

// The child's process id, or -1 when it could not be started (errno says why).
pid_t startChild(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options = ChildOptions());
