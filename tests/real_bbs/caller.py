"""A telnet caller for the real-BBS calls: a socket on loopback that answers the BBS's
negotiation as a plain ANSI terminal (80x25) would, and reads with deadlines."""

import re
import socket
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE, NAWS = 1, 3, 24, 31
TTYPE_IS, TTYPE_SEND = 0, 1
ANSI_ESCAPE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-Za-z]|\x1b[=>78]")


class CallFailed(AssertionError):
    pass


class Caller:
    """One call: connect(), expect() what the BBS shows, send() what the caller types."""

    def __init__(self, port, host="127.0.0.1", log=None):
        self.sock = socket.create_connection((host, port), timeout=10)
        self.sock.settimeout(0.2)
        self.raw = bytearray()  # what the BBS sent, telnet commands taken out
        self.seen = 0  # where the next expect() starts looking
        self.closed = False
        self.log = log
        self._pending = bytearray()
        self._us = {}  # the options this end does, as agreed
        self._him = {}  # the options the BBS does

    # -- telnet --------------------------------------------------------------------------
    def _answer(self, verb, option):
        # Answered only when the option's state changes, so that a BBS repeating itself
        # gets no reply loop.
        if verb in (DO, DONT):
            want = verb == DO and option in (TTYPE, NAWS)
            if self._us.get(option) == want:
                return
            self._us[option] = want
            self._send_raw(bytes([IAC, WILL if want else WONT, option]))
            if want and option == NAWS:
                self._send_raw(bytes([IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE]))
        else:
            want = verb == WILL and option in (ECHO, SGA)
            if self._him.get(option) == want:
                return
            self._him[option] = want
            self._send_raw(bytes([IAC, DO if want else DONT, option]))

    def _take(self, data):
        buf = self._pending + data
        self._pending = bytearray()
        i = 0
        while i < len(buf):
            b = buf[i]
            if b != IAC:
                self.raw.append(b)
                i += 1
                if self.raw.endswith(b"\x1b[6n"):  # where the cursor is: as a terminal does
                    self._send_raw(b"\x1b[25;80R")
                continue
            if i + 1 >= len(buf):
                self._pending = buf[i:]
                return
            verb = buf[i + 1]
            if verb == IAC:
                self.raw.append(IAC)
                i += 2
            elif verb in (DO, DONT, WILL, WONT):
                if i + 2 >= len(buf):
                    self._pending = buf[i:]
                    return
                self._answer(verb, buf[i + 2])
                i += 3
            elif verb == SB:
                end = buf.find(bytes([IAC, SE]), i)
                if end < 0:
                    self._pending = buf[i:]
                    return
                if buf[i + 2] == TTYPE and buf[i + 3] == TTYPE_SEND:
                    self._send_raw(bytes([IAC, SB, TTYPE, TTYPE_IS]) + b"ANSI" + bytes([IAC, SE]))
                i = end + 2
            else:
                i += 2

    def _send_raw(self, data):
        try:
            self.sock.sendall(data)
        except OSError:
            self.closed = True

    def pump(self, seconds):
        """Reads what comes within `seconds` (less if the BBS hangs up)."""
        deadline = time.monotonic() + seconds
        while not self.closed and time.monotonic() < deadline:
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            except OSError:
                data = b""
            if not data:
                self.closed = True
                break
            if self.log:
                self.log.write(data)
                self.log.flush()
            self._take(data)

    # -- what the tests use --------------------------------------------------------------
    def text(self):
        """What the BBS showed so far, escape sequences out, as text."""
        return ANSI_ESCAPE.sub(b"", bytes(self.raw)).decode("cp437")

    def expect(self, pattern, seconds=20):
        """Waits (at most `seconds`) for `pattern` (a regular expression) after the last
        match; returns the match."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + seconds
        while True:
            found = regex.search(self.text(), self.seen)
            if found:
                self.seen = found.end()
                return found
            if self.closed or time.monotonic() >= deadline:
                tail = self.text()[self.seen :][-600:]
                why = "the BBS hung up" if self.closed else f"{seconds} s passed"
                raise CallFailed(f"waited for {pattern!r}, {why}; the caller saw last:\n{tail}")
            self.pump(0.2)

    def send(self, text, pause=0.3):
        data = text.encode("cp437") if isinstance(text, str) else text
        self._send_raw(data.replace(bytes([IAC]), bytes([IAC, IAC])))
        self.pump(pause)

    def line(self, text, pause=0.3):
        self.send(text + "\r", pause)

    def hang_up(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()
        self.closed = True

    def wait_closed(self, seconds):
        """True when the BBS hung up within `seconds`."""
        self.pump(seconds)
        return self.closed
