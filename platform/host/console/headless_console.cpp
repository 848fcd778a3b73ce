#include "platform/host/console/headless_console.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/host/console/screen_text.h"

void DumpConsole::shutdown(const ScreenImage& finalScreen) {
    if (written_) return;
    written_ = true;
    std::string text = screenUtf8(finalScreen);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fprintf(stderr, "tolvek: cannot write the screen to %s: %s\n", path_.c_str(), strerror(errno));
        return;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
}
