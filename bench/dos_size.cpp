// The size of TOLVEK.COM and what its one 64 KB segment has left: the file, the BSS, the
// heap between them and the stack, and the largest stack frame the compiler reports, read
// from the DOS build's link map and its -fstack-usage files.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const long SEGMENT_BYTES = 65536;
const long PROGRAM_HEAP_NEED = 1200 + 4096;  // the receive ring and the text file's buffer

std::map<std::string, long> mapSymbols(const std::string& path) {
    std::map<std::string, long> symbols;
    std::ifstream in(path);
    std::string line;
    std::regex assignment(R"(^\s+0x([0-9a-f]+)\s+(__\w+) = )");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, assignment))
            symbols[m[2]] = strtol(m[1].str().c_str(), nullptr, 16);
    return symbols;
}

// The deepest single frame: "file:line:column:function<TAB>bytes<TAB>static".
std::pair<std::string, long> largestFrame(const std::string& objects) {
    std::pair<std::string, long> largest{"", 0};
    for (const auto& entry : fs::recursive_directory_iterator(objects)) {
        if (entry.path().extension() != ".su") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string where, bytes;
            std::getline(fields, where, '\t');
            std::getline(fields, bytes, '\t');
            long n = atol(bytes.c_str());
            if (n > largest.second) largest = {where.substr(where.rfind(':') + 1), n};
        }
    }
    return largest;
}
}  // namespace

int main() {
    const std::string dir = TOLVEK_DOS_DIR;
    struct stat com;
    if (stat((dir + "/TOLVEK.COM").c_str(), &com) != 0) {
        printf("TOLVEK.COM size: not built — make dos\n");
        return 1;
    }
    std::map<std::string, long> s = mapSymbols(dir + "/TOLVEK.map");
    long bss = s["__bss_end"] - s["__bss_start"];
    long heap = s["__heap_end"] - s["__heap_start"];
    long stack = SEGMENT_BYTES - s["__heap_end"];
    auto frame = largestFrame(dir + "/obj");
    printf("TOLVEK.COM size: %ld bytes — file size of build/dos/TOLVEK.COM (loaded at 100h)\n",
           (long)com.st_size);
    printf("TOLVEK.COM BSS: %ld bytes — link map, with the 4 KB interrupt stack and the stream "
           "buffers\n",
           bss);
    printf("TOLVEK.COM heap: %ld bytes — link map, end of BSS to the stack; the program allocates "
           "%ld\n",
           heap, PROGRAM_HEAP_NEED);
    printf("TOLVEK.COM heap headroom: %ld bytes — heap less what the program allocates\n",
           heap - PROGRAM_HEAP_NEED);
    printf("TOLVEK.COM stack: %ld bytes — link map, top of the segment\n", stack);
    printf("TOLVEK.COM largest stack frame: %ld bytes — -fstack-usage, in %s\n", frame.second,
           frame.first.c_str());
    return 0;
}
