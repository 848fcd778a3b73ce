// The sysop's side of a live node's console socket, without a terminal: attaches, keeps a
// mirror of the node's local screen from its snapshot and diffs, sends keystrokes. Every
// wait is bounded.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_NODE_CONSOLE_H
#define TOLVEK_TESTS_SUPPORT_E2E_NODE_CONSOLE_H

#include <string>
#include <vector>

#include "platform/host/console/socket_console_protocol.h"
#include "tests/support/console/frame_stream.h"

class NodeConsole {
public:
    explicit NodeConsole(const std::string& socketPath);
    ~NodeConsole();
    bool attached() const { return stream_.connected(); }

    // Reads the node's frames until its screen shows `text` (true), or the node closes or
    // a generous bound passes (false). The first snapshot may predate the latest output by
    // a moment; the diffs that follow bring it up to date.
    bool waitForScreen(const std::string& text);
    // Reads until the node says the session has ended; false if it closes without that.
    bool waitForEnd();
    std::string screenText() const;  // the 25 rows, each ended by a line feed
    // The attributes: 25 rows of 160 hex digits, each ended by a line feed.
    std::string attributeText() const;

    void press(const KeyStroke& key);
    // Keys typed in one burst: their frames go out in one write, so the node finds them
    // waiting together, as keys typed ahead into the BIOS buffer are.
    void pressAll(const std::vector<KeyStroke>& keys);
    void detach();

private:
    bool readFrame();  // false when nothing more will come
    FrameStream stream_;
    bool ended_ = false;
};

#endif
