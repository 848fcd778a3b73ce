#include "platform/host/dos/command_interpreter.h"

bool isInteractiveCommand(const char* line) {
    if (!line) return true;
    while (*line == ' ') line++;
    const char* word = "COMMAND";
    for (; *word; word++, line++)
        if ((*line & ~0x20) != *word) return false;
    while (*line == ' ') line++;
    return *line == '\0';
}
