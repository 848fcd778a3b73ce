/*
 * Builds the child's environment, argument pointers and descriptor actions before posix_spawn, so
 * that the child has only to carry them out. startChild owns the string copies, and the pointer
 * arrays and file actions are made from them and the options. The actions run in the order they
 * were added, so describeDescriptors fixes which descriptor each later step sees.
 */
#include "tests/support/e2e/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>

#include <algorithm>

extern char** environ;

namespace {

// The test's environment with the options' changes: a variable given or unset leaves out
// the test's own entry of that name.
std::vector<std::string> childEnvironment(const ChildOptions& options) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        // An entry without '=' counts as a name in full, since find gives npos.
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = options.environment.count(name) != 0 ||
                        std::find(options.unset.begin(), options.unset.end(), name) !=
                            options.unset.end();
        if (!replaced) entries.push_back(entry);
    }
    for (const auto& [name, value] : options.environment) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings themselves, so the vector must outlive the spawn and stay
// unchanged; the closing null ends the list for exec.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void standardDescriptor(posix_spawn_file_actions_t* actions, int given, int target) {
    if (given == ChildOptions::DEV_NULL)
        posix_spawn_file_actions_addopen(actions, target, "/dev/null", O_RDWR, 0);
    else if (given != ChildOptions::INHERIT)
        posix_spawn_file_actions_adddup2(actions, given, target);
}

void describeDescriptors(posix_spawn_file_actions_t* actions, const ChildOptions& options) {
    standardDescriptor(actions, options.input, 0);
    if (!options.outputFile.empty()) {
        posix_spawn_file_actions_addopen(actions, 1, options.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Sharing one open file, and so one offset, keeps output and errors from overwriting each
        // other.
        posix_spawn_file_actions_adddup2(actions, 1, 2);
    } else {
        standardDescriptor(actions, options.output, 1);
        standardDescriptor(actions, options.errors, 2);
    }
    // Each pair sees what the earlier ones did: {5,3} then {3,4} makes 4 a copy of 5 too.
    for (const auto& [from, to] : options.descriptors)
        posix_spawn_file_actions_adddup2(actions, from, to);
    // This comes after the copies, whose sources may lie in the range being closed.
    if (options.closeFrom >= 0)
        posix_spawn_file_actions_addclosefrom_np(actions, options.closeFrom);
    // The change of directory comes last, so a relative outputFile is still found from the test's
    // directory.
    if (!options.directory.empty())
        posix_spawn_file_actions_addchdir_np(actions, options.directory.c_str());
}

}  // namespace

pid_t startChild(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options) {
    std::vector<std::string> argumentCopy = arguments;
    std::vector<std::string> environment = childEnvironment(options);
    std::vector<char*> argv = pointersTo(argumentCopy), envp = pointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    describeDescriptors(&actions, options);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    short flags = 0;
    if (options.newSession) flags |= POSIX_SPAWN_SETSID;
    if (options.ownProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 makes the child's own process id its group id.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        // posix_spawn returns its error instead of setting errno.
        errno = error;
        return -1;
    }
    return pid;
}
