#include "platform/host/console/headless_console.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/host/console/screen_text.h"

namespace {

// The dump is the screen's bytes as they are, and no child program inherits it.
#ifdef _WIN32
const int kDumpFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY | O_NOINHERIT;
#else
const int kDumpFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
#endif

void reportDumpFailure(const std::string& path, int error) {
    fprintf(stderr, "tolvek: cannot write the screen to %s: %s\n", path.c_str(), strerror(error));
}

// 0, or the errno that stopped the write. A write that takes nothing is a full disk.
int writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

// A dump that could not be written whole is reported, whatever stopped it (a full disk
// shows only at the write, or on some file systems only at the close).
void DumpConsole::shutdown(const ScreenImage& finalScreen) {
    if (written_) return;
    written_ = true;
    std::string text = screenUtf8(finalScreen);
    int fd = open(path_.c_str(), kDumpFlags, 0644);
    if (fd < 0) {
        reportDumpFailure(path_, errno);
        return;
    }
    int error = writeAll(fd, text);
    if (close(fd) != 0 && errno != EINTR && error == 0) error = errno;
    if (error != 0) reportDumpFailure(path_, error);
}
