// One attachment of a terminal to a node's socket console: the node's screen is drawn on
// the terminal, the terminal's keys go to the node, until the operator detaches, the
// session ends, or the node refuses the attachment.
#ifndef TOLVEK_CONSOLE_ATTACHMENT_H
#define TOLVEK_CONSOLE_ATTACHMENT_H

#include <string>

#include "platform/host/console/console_backend.h"
#include "platform/host/console/socket_console_protocol.h"

enum AttachmentEnd {
    ATTACHMENT_DETACHED,  // the operator pressed the detach key; the call goes on
    ATTACHMENT_ENDED,     // the program on the node has ended
    ATTACHMENT_REFUSED,   // the node sent a notice and closed
    ATTACHMENT_LOST,      // the node went away, or sent something that makes no sense
};

// Ctrl-], as in telnet: a key the program has no use for.
const uint8_t DETACH_CHARACTER = 0x1D;

struct AttachmentResult {
    AttachmentEnd end;
    std::string notice;               // the node's words, or what went wrong
    consolewire::ScreenState screen;  // the node's screen as last shown, to leave in place
};

// Runs until the attachment ends. `terminal` draws the screen and supplies the keys (the
// same backend the node itself uses for a tty console); it is not shut down here.
// `stop` is polled between waits so that a signal can end the attachment.
AttachmentResult runAttachment(int socketFd, ConsoleBackend& terminal, volatile bool* stop);

// Whether the node's first words on `socketFd` are a refusal (a console already attached,
// another user), with its notice. Nothing is taken from the socket, and the wait is
// bounded: the client asks before it takes the terminal over, so that a refused attachment
// leaves the terminal as it was.
bool refusedAtOnce(int socketFd, std::string* notice);

// A notice frame's text as the operator is shown it: printable ASCII only, bounded.
std::string printableText(const consolewire::Frame& frame);

#endif
