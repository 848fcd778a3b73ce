// The command line's options, answered before the PC is built: --help (-h) and --version
// print on standard output and end with status 0, before the console takes a terminal or a
// port waits. Any other argument that begins with a dash is refused as an unknown option;
// a configuration file whose name begins with a dash is named as ./-NAME.
#ifndef TOLVEK_HOST_COMMAND_OPTIONS_H
#define TOLVEK_HOST_COMMAND_OPTIONS_H

// Returns only when the first argument is no option: the program then takes it (or none) as
// its configuration file.
void answerCommandOptions(int argc, char** argv);

#endif
