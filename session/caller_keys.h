// One key from the caller's line: what a terminal sends for one key press, taken whole.
#ifndef TOLVEK_SESSION_CALLER_KEYS_H
#define TOLVEK_SESSION_CALLER_KEYS_H

#include <stdint.h>

// Takes one key from the receive ring, which must not be empty. The byte as received, with
// two exceptions: a cursor or function key (Esc "[" or Esc "O", then its parameters and a
// final byte, sent together) is KEY_CALLER_SEQUENCE, taken whole; a line feed alone is
// Enter (13), and the line feed of a CR LF pair is nothing (0). -1 when no byte came.
int16_t callerKey(void);

// A client that sends a line at a time sends a one-key answer with its line end, in one
// write: takes a CR or LF that follows the caller's last key at once, so that it does not
// answer the next prompt too. Waits for it no longer than a key's sequence takes.
void takeLineEndSentWithKey(void);

// Forgets the byte before, as at the start of a session.
void resetCallerKeys(void);

#endif
