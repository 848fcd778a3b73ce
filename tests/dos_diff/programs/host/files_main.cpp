// tolvek-file-contract TRANSCRIPT: the file contract of files.cpp on the emulated PC.
#include "platform/dos/program_main.h"
#include "platform/host/startup/host_startup.h"

int main(int argc, char** argv) { runOnHostMachine(argc, argv, dosProgramMain); }
