/*
 * Makes a temporary directory with a BBS subdirectory, writes and reads files in it by relative
 * path, and removes the whole tree when the object goes.
 */
#include "tests/support/e2e/gate_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

GateDirectory::GateDirectory() {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/tolvek-e2e-XXXXXX";
    path_ = mkdtemp(tmpl);
    fs::create_directories(path_ + "/BBS");
}

GateDirectory::~GateDirectory() {
    // With an error code remove_all reports failures there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void GateDirectory::write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(path_ + "/" + relative, std::ios::binary) << bytes;
}

std::string GateDirectory::read(const std::string& relative) const {
    std::ifstream in(path_ + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void GateDirectory::writeGateFiles(const ConfigFile& config, const DropFile& dropFile,
                                   const std::string& textName, const std::string& textBody) const {
    write("TOLVEK.CNF", config.text());
    write("BBS/DOOR.SYS", dropFile.text());
    write(textName, textBody);
}
