// TOLVEK.COM's program: the gate.
#include "gate/gate_flow.h"
#include "platform/dos/program_main.h"

void dosProgramMain(int argc, char** argv) { tolvekMain(argc, argv); }
