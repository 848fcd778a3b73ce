// platform/pc.h: function 4Ch. DOS keeps the low 8 bits of the code as the errorlevel.
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

void dosExit(int code) {
    REGS r = {};
    r.h.ah = DOS_FN_EXIT;
    r.h.al = uint8_t(code);
    pcInt(DOS_INT_VECTOR, &r);
    machine().exitProgram(code);  // a hook on 21h that swallowed the call does not keep us
}
