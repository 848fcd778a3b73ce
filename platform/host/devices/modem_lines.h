// The modem's status lines, as a UART's inputs see them and as a caller's line reports them.
#ifndef TOLVEK_HOST_MODEM_LINES_H
#define TOLVEK_HOST_MODEM_LINES_H

struct ModemLines {
    bool cts = true, dsr = true, ri = false, dcd = true;
};

#endif
