// A directory of the test machine's disk turned read-only or full for one test: a read-only
// bind mount, or a tiny tmpfs filled up. The mounts live in a mount namespace of the test
// process's own, so they vanish with it whatever happens. Needs root (CAP_SYS_ADMIN); where
// that is missing, available() says why and the test skips.
#ifndef TOLVEK_TESTS_SCENARIO_FAULTS_MOUNTED_DIR_H
#define TOLVEK_TESTS_SCENARIO_FAULTS_MOUNTED_DIR_H

#include <string>

class MountedDir {
public:
    explicit MountedDir(const std::string& hostDir);
    ~MountedDir();

    bool available(std::string* why);
    // The directory as it is now (its files stay), read-only from here on.
    bool makeReadOnly();
    // A tmpfs with no room left for data: the one file given is written first, then a filler
    // takes every block that is left.
    bool makeFullOfData(const std::string& file = "", const std::string& bytes = "");
    // An empty tmpfs where no new file can be made (every inode in use).
    bool makeFullOfFiles();

private:
    std::string dir_;
    bool mounted_ = false;
    std::string why_;
};

#endif
