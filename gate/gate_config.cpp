#include "gate/gate_config.h"

#include "gate/exit_codes.h"
#include "util/text_reads.h"

GateConfigRecord GateConfig = {
    .dropFileDir = "",
    .bbsName = "",
    .pcboardBbs = 0,
    .comIrq = 0,
    .comBase = 0,
    .textFile = "",
    .proceedMessage = "",
    .gateMode = 0,
    .gatePassword = "",
    .accessListFile = "",
    .exemptName = "KEEPR",
};

enum {
    REST_LIMIT = 98,            // what is dropped behind most values
    TEXT_FILE_REST_LIMIT = 79,  // behind the text file's name
    MESSAGE_LIMIT = 79,
};

// Both stages read through one reader, kept between them with the open file.
static TextReader configReader;

// Anything behind a value on its line (a comment, say) is read and dropped.
// A line that holds no number leaves the field as it was.
static int16_t readDecimalLine(TextReader* r, int16_t current) {
    int32_t value = current;
    readDecimal(r, &value);
    skipLine(r, REST_LIMIT);
    return (int16_t)value;
}

// A whole line without its last character, normally the line feed, cut to the field.
static void readNameLine(TextReader* r, char* field, int capacity) {
    char line[LINE_READ_LIMIT + 1];
    readLine(r, line, LINE_READ_LIMIT);
    dropLastChar(line);
    copyCut(field, line, capacity);
}

DosFile* readConfigHead(const char* path) {
    DosFile* file = dosFopen(path, "r");
    if (file == NULL) {
        dosPrintf("\n\nCould Not Read %s\n", path);
        dosExit(EXIT_ERROR);
    }
    TextReader* r = &configReader;
    readerOpen(r, file);
    readWord(r, GateConfig.dropFileDir, sizeof GateConfig.dropFileDir - 1);
    skipLine(r, REST_LIMIT);
    readNameLine(r, GateConfig.bbsName, sizeof GateConfig.bbsName - 1);
    GateConfig.pcboardBbs = readDecimalLine(r, GateConfig.pcboardBbs) != 0;
    GateConfig.comIrq = readDecimalLine(r, GateConfig.comIrq);
    uint32_t base = GateConfig.comBase;
    readHex(r, &base);
    GateConfig.comBase = (uint16_t)base;
    skipLine(r, REST_LIMIT);
    return file;
}

void readConfigTail(DosFile* file) {
    TextReader* r = &configReader;
    if (r->file != file) readerOpen(r, file);
    readWord(r, GateConfig.textFile, sizeof GateConfig.textFile - 1);
    skipLine(r, TEXT_FILE_REST_LIMIT);
    readLine(r, GateConfig.proceedMessage, MESSAGE_LIMIT);
    GateConfig.gateMode = readDecimalLine(r, GateConfig.gateMode);
    readNameLine(r, GateConfig.gatePassword, sizeof GateConfig.gatePassword - 1);
    readWord(r, GateConfig.accessListFile, sizeof GateConfig.accessListFile - 1);
    dosFclose(file);
}
