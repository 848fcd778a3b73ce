// A fresh directory on the host disk that stands for drive C: of the finished binary, with
// the gate's files in it.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_GATE_DIRECTORY_H
#define TOLVEK_TESTS_SUPPORT_E2E_GATE_DIRECTORY_H

#include <string>

#include "tests/support/program/gate_files.h"

// A fresh directory that stands for drive C: with TOLVEK.CNF, BBS/DOOR.SYS and the text file.
class GateDirectory {
public:
    GateDirectory();
    ~GateDirectory();
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    void writeGateFiles(const ConfigFile& config, const DropFile& dropFile,
                        const std::string& textName, const std::string& textBody) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

#endif
