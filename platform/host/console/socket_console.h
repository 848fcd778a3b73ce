// TOLVEK_CONSOLE=socket:PATH: a headless node whose local screen and keyboard can be
// attached to, now and then, by `tolvek-console PATH`.
//
// The node listens on a Unix socket of mode 0600 and serves one client at a time: a second
// one is refused with a notice, and so is a peer of another user. An attached client gets
// the screen as a snapshot and then as diffs, and sends keystrokes; detaching leaves the
// session running. With nobody attached the console is exactly a headless one: no keys, and
// the screen only kept for whoever attaches next.
#ifndef TOLVEK_HOST_SOCKET_CONSOLE_H
#define TOLVEK_HOST_SOCKET_CONSOLE_H

#include <stdint.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/console/console_backend.h"
#include "platform/host/console/socket_console_protocol.h"

class SocketConsole : public ConsoleBackend {
public:
    // Binds and listens on `path`. A socket file left by a node that is gone is replaced;
    // a live one, or a file that is not a socket, is left alone and the open fails with a
    // one-line reason in *error.
    static std::unique_ptr<SocketConsole> open(const std::string& path, std::string* error);
    ~SocketConsole() override;

    void present(const ScreenImage& screen) override;
    bool takeKey(KeyStroke* key) override;
    void tone(unsigned hz, bool on) override;
    void shutdown(const ScreenImage& finalScreen) override;

    void addWaits(WaitSet& waits) override;
    void service(int64_t nowMicros) override;
    int64_t nextDeadline() override;

    bool attached() const { return clientFd_ >= 0; }

    static const char* const kBusyNotice;
    static const char* const kOtherUserNotice;
    static const char* const kEndedNotice;

private:
    SocketConsole(const std::string& path, int listenFd, dev_t device, ino_t inode);

    void acceptClients();
    void admit(int fd);
    void readKeys();
    void flush(int64_t nowMicros);
    void writePending();
    void dropClient();
    void dropClientIfGone();
    void closeAll();

    std::string path_;
    int listenFd_;
    dev_t device_;  // the socket file we bound, so that only it is ever unlinked
    ino_t inode_;
    int clientFd_ = -1;
    bool ended_ = false;

    consolewire::ScreenState current_;  // as the machine last presented it
    consolewire::ScreenState sent_;     // as the client has it
    bool dirty_ = false;
    int64_t lastFlushMicros_ = 0;

    std::vector<uint8_t> out_;  // frames not yet written to the client
    size_t outWritten_ = 0;
    consolewire::FrameReader in_;
    std::vector<KeyStroke> keys_;
};

#endif
