/*
 * Checks with F_GETFD that the number names an open descriptor, then uses it for both directions
 * of one DescriptorLine.
 */
#include <fcntl.h>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"

std::unique_ptr<LineBackend> openInheritedLine(int fd, std::string* error) {
    if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
        *error = "descriptor " + std::to_string(fd) + " is not open";
        return nullptr;
    }
    return std::make_unique<DescriptorLine>(fd, fd, false);
}
