/*
 * Joins standard input and output into one line and leaves both descriptors open.
 */
#include <unistd.h>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"

std::unique_ptr<LineBackend> openStdioLine(std::string*) {
    return std::make_unique<DescriptorLine>(STDIN_FILENO, STDOUT_FILENO, false);
}
