/*
 * Writes the files as the test has set them up, then runs the program or one routine, so changes
 * to config, dropFile or the names must come before the run.
 */
#include "tests/support/program/gate_fixture.h"

void GateFixture::writeFiles() {
    machine.writeFile(configPath, config.text());
    if (writeDropFile) machine.writeFile(dropFilePath, dropFile.text());
    if (!textName.empty()) machine.writeFile(textName, textBody);
}

int GateFixture::runGate(const std::vector<std::string>& args) {
    writeFiles();
    return machine.runMain(args);
}

int GateFixture::runWithFiles(std::function<void()> body) {
    writeFiles();
    return machine.run(std::move(body));
}

TestLine& GateFixture::caller(int com) { return machine.attachLine(com); }

std::string withoutEscapes(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            size_t j = i + 2;
            while (j < s.size() && !(s[j] >= '@' && s[j] <= '~')) j++;
            // j is on the final letter and the loop's i++ steps past it: ESC[1;31mHi gives Hi. An
            // unfinished sequence drops the rest.
            i = j;
            continue;
        }
        out += s[i];
    }
    return out;
}

int countOf(const std::string& haystack, const std::string& needle) {
    // An empty needle would match at the same place for ever.
    if (needle.empty()) return 0;
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        n++;
    return n;
}
