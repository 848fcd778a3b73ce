// TOLVEK.EXE [CONFIG]: the gate on the emulated PC of the Windows build.
#include "gate/gate_flow.h"
#include "platform/host/startup/host_startup.h"

int main(int argc, char** argv) { runOnHostMachine(argc, argv, tolvekMain); }
