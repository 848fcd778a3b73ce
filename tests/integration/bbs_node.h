// One BBS node laid out as the recipes lay it out, in a temporary directory: the gate's
// directory with node1.cnf and the text file, the nodes' directory the BBS writes door.sys
// into, the console directory, and a stand-in door that notes that it ran. The stand-in BBS
// (standin_bbs.py) takes the caller on a loopback port and runs doc/recipes/gate-door.sh.
#ifndef TOLVEK_TESTS_BBS_NODE_H
#define TOLVEK_TESTS_BBS_NODE_H

#include <sys/types.h>

#include <string>
#include <vector>

class BbsNode {
public:
    BbsNode();
    ~BbsNode();

    std::string root;
    std::string path(const std::string& relative) const { return root + "/" + relative; }
    void writeFile(const std::string& relative, const std::string& bytes) const;
    std::string readFile(const std::string& relative) const;  // "" when missing

    // The gate's configuration for node 1: its ten lines, mode and password as given, the
    // drop file read from `dropDirectory` (drive D: is the nodes' directory).
    void configureGate(int mode, const std::string& password,
                       const std::string& dropDirectory = "D:\\NODE1/");

    // Starts the stand-in BBS for `recipe`; then the caller connects with callIn().
    void startBbs(const std::string& recipe);
    // Starts the stand-in BBS as `bbs` (a BBS by name, see standin_bbs.py), its door command
    // being the script with `arguments`, written in that BBS's own placeholders.
    void startBbs(const std::string& bbs, const std::vector<std::string>& arguments);
    // Runs the gate and the script from an installation under `prefix` rather than from
    // the build and the source tree.
    void useInstallation(const std::string& prefix);
    // Where the script is told to put the node's console socket (else console/).
    void setConsoleDirectory(const std::string& directory) { consoleDir_ = directory; }
    // The caller: connects to the BBS's port. False if the BBS never answered.
    bool callIn();
    void type(const std::string& bytes);
    // Reads what the caller is sent until `text` has arrived (true) or the line closes.
    // `text` is found with or without the colour sequences between its characters.
    bool waitFor(const std::string& text);
    void readToEnd();
    // The caller answers `prompt` with `answer`, then reads until the BBS has the caller back
    // at its main menu; false when either never came.
    bool answerAndReturn(const std::string& prompt, const std::string& answer);
    void hangUp();
    const std::string& seen() const { return seen_; }

    // Waits for the stand-in BBS to finish; the door script's exit status as it recorded it,
    // or -1.
    int bbsOutcome();
    bool doorRan() const {
        return readFile("door.log").find("door ran for node 1") != std::string::npos;
    }
    // What the door was given: its arguments, each open descriptor among them with what it is.
    std::string doorArguments() const;

private:
    void stopBbs();  // the BBS and everything it started
    std::string tolvek_ = TOLVEK_BINARY;
    std::string script_ = std::string(TOLVEK_SOURCE_DIR) + "/doc/recipes/gate-door.sh";
    std::string consoleDir_;
    pid_t bbs_ = -1;
    int caller_ = -1;
    std::string seen_;
};

#endif
