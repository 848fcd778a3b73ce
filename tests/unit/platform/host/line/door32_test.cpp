// DOOR32.SYS as a COM port's wiring: the DOOR.SYS made from it, field by field the one
// doc/recipes/gate-door.sh makes from the same file (its awk function is run here on it),
// the refusals that name the line at fault, and the setting it resolves to with the DOOR.SYS
// written beside the file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/line/com_setting.h"
#include "platform/host/line/door32_file.h"
#include "platform/host/line/door32_setting.h"

namespace {

// Follows a DOOR32.SYS text through its two stages: parsing it into a call, from which the 52
// lines of a DOOR.SYS are made, and resolving a door32 setting, which reads the file, fills in the
// wiring and writes the DOOR.SYS. The first stage is compared with the shell recipe's output for
// the same input, so both sides get this fixed date and time; the real clock could differ between
// the two runs. The second stage works on real files in a scratch directory that each test makes
// for itself.
const char kToday[] = "01/02/27", kNow[] = "06:30";

// Owns a new directory under /tmp and deletes it with everything inside when it goes out of scope.
// Hand it on by reference: a copy's destructor would remove the directory while the first object
// still uses it.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/tolvek-door32-XXXXXX";
        path = mkdtemp(name);
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before sh or the resolver opens it. An existing file is replaced.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, which the callers notice by the
    // missing lines.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool has(const std::string& name) const {
        struct stat st;
        return stat(file(name).c_str(), &st) == 0;
    }
};

// The recipe script's door32_to_door_sys, cut out of the script, run by sh on `door32`
// with the script's date and time pinned.
std::string scriptDoorSys(const ScratchDir& dir, const std::string& door32, bool wired) {
    std::ifstream script(std::string(TOLVEK_SOURCE_DIR) + "/doc/recipes/gate-door.sh");
    std::string line, function;
    bool inside = false;
    while (std::getline(script, line)) {
        // The function is found by its exact first line and ends at the first line that is a lone
        // "}". An indented closing brace does not end it, so the script has to keep this layout.
        if (line == "door32_to_door_sys() {") inside = true;
        if (inside) function += line + "\n";
        if (inside && line == "}") break;
    }
    EXPECT_FALSE(function.empty()) << "door32_to_door_sys is gone from gate-door.sh";
    // The shell looks up date when the function runs, so defining a function of that name after it
    // still takes the place of the real command. The outer $1 is the input file's path, while
    // inside the function $1 is the wired flag, 1 or 0.
    dir.write("script.sh", function + "date() { case \"$1\" in +%m/%d/%y) echo " + kToday +
                               " ;; *) echo " + kNow + " ;; esac; }\nnode=1\n" +
                               "door32_to_door_sys " + (wired ? "1" : "0") + " <\"$1\"\n");
    dir.write("in.sys", door32);
    std::string command = "sh '" + dir.file("script.sh") + "' '" + dir.file("in.sys") + "'";
    FILE* out = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    size_t n;
    while (out && (n = fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    // The exit status counts too: a script that fails after printing some lines is reported. If
    // popen itself fails, the text stays empty and the caller's line count does not match.
    if (out) {
        EXPECT_EQ(0, pclose(out));
    }
    return text;
}

// Splits at CR LF and leaves the line ends out. After the loop start is just past the last CR LF,
// so "a\r\nb" stops with start 3 and size 4: the check fails and "b" is not returned.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "a line without CR LF at the end";
    return lines;
}

const std::string kFull = "2\r\n7\r\n115200\r\nMystic BBS 1.12\r\n12\r\nJane Caller\r\nJC\r\n"
                          "110\r\n45\r\n1\r\n3\r\n";

TEST(Door32File, DoorSysIsTheRecipeScriptsFieldForField) {
    struct Case {
        const char* what;
        std::string door32;
    };
    std::string lf = kFull;
    // Each round turns the first remaining CR LF into LF, so the loop ends once none is left.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    // The short files show that both sides fill in the same values for absent lines, and the odd
    // numbers that both read blanks, trailing words, signs and non-numbers alike.
    const Case cases[] = {
        {"CR LF", kFull},
        {"LF", lf},
        {"short: the socket and the rate only", "2\r\n12\r\n19200\r\n"},
        {"short, without a line end", "2\n9"},
        {"local (comm type 0), no ANSI", "0\r\n0\r\n0\r\nBBS\r\n1\r\nSysop Name\r\nSysop\r\n255\r\n"
                                         "60\r\n0\r\n0\r\n"},
        {"numbers with blanks and words", "2\r\n 5 \r\n 38400 baud\r\nX\r\n-4\r\nA\r\nB\r\n"
                                          "x\r\n-10\r\n2\r\nnode\r\n"},
        {"more than eleven lines", kFull + "extra\r\nlines\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        Door32Call call;
        std::string error;
        ASSERT_TRUE(parseDoor32(c.door32, &call, &error)) << error;
        // The script is told whether a line is wired, while doorSysForDoor32 works it out from the
        // call, so the flag has to come from the same parsed call.
        bool wired = call.commType != Door32CommType::Local;
        std::vector<std::string> ours = crlfLines(doorSysForDoor32(call, 1, kToday, kNow));
        std::vector<std::string> script = crlfLines(scriptDoorSys(dir, c.door32, wired));
        // The fixed count keeps two equally short outputs from passing, and equal sizes have to be
        // certain before the loop indexes both.
        ASSERT_EQ(52u, ours.size());
        ASSERT_EQ(script.size(), ours.size());
        for (size_t i = 0; i < ours.size(); i++)
            EXPECT_EQ(script[i], ours[i]) << "DOOR.SYS line " << i + 1;
    }
}

TEST(Door32File, LineOneNamesThePortTheSettingWires) {
    Door32Call call;
    std::string error;
    ASSERT_TRUE(parseDoor32(kFull, &call, &error));
    EXPECT_EQ(Door32CommType::Socket, call.commType);
    EXPECT_EQ(7, call.handle);
    EXPECT_EQ("COM3:", crlfLines(doorSysForDoor32(call, 3, kToday, kNow))[0]);
    // A local call needs no handle, so one line is enough here, while "2\r\n" alone is refused
    // below. It also gives COM0: although the port asked for is 3.
    ASSERT_TRUE(parseDoor32("0\r\n", &call, &error));
    EXPECT_EQ("COM0:", crlfLines(doorSysForDoor32(call, 3, kToday, kNow))[0]);
}

TEST(Door32File, FilesThatNameNoLineAreRefusedNamingTheLine) {
    struct Case {
        std::string door32;
        const char* says;
    };
    const Case cases[] = {
        {"", "line 1: the file is empty"},
        {"3\r\n7\r\n", "line 1: the comm type \"3\""},
        {"telnet\r\n7\r\n", "line 1: the comm type \"telnet\""},
        {"2\r\n", "line 2: \"\" is no socket handle"},
        {"2\r\nabc\r\n", "line 2: \"abc\" is no socket handle"},
        {"2\r\n-5\r\n", "line 2: \"-5\" is no socket handle"},
        {"2\r\n0x1F\r\n", "line 2: \"0x1F\" is no socket handle"},
        {"2\r\n99999999999\r\n", "line 2: \"99999999999\" is no socket handle"},
        {"1\r\n0\r\n", "line 2: \"0\" is no COM port number"},
        {"1\r\n300\r\n", "line 2: \"300\" is no COM port number"},
    };
    for (const Case& c : cases) {
        Door32Call call;
        std::string error;
        EXPECT_FALSE(parseDoor32(c.door32, &call, &error)) << c.door32;
        EXPECT_NE(std::string::npos, error.find(c.says)) << error;
    }
}

TEST(Door32Setting, IsReadWithItsOptions) {
    ComSetting s;
    std::string error;
    // Parsing only records the path, so the file need not exist yet; resolveDoor32Setting reads it
    // later.
    ASSERT_TRUE(parseComSetting(2, "door32:/srv/bbs/temp1/DOOR32.SYS,telnet", &s, &error)) << error;
    EXPECT_EQ("/srv/bbs/temp1/DOOR32.SYS", s.door32Path);
    EXPECT_TRUE(s.telnet);
    EXPECT_EQ(ComWiring::None, s.wiring);  // until the file is read
    EXPECT_FALSE(parseComSetting(2, "door32:", &s, &error));
    EXPECT_NE(std::string::npos, error.find("unknown wiring")) << error;
}

TEST(Door32Setting, SocketOfLineTwoAndDoorSysBesideIt) {
    ScratchDir dir;
    dir.write("DOOR32.SYS", kFull);
    // An older file under a lower-case name has to be found and overwritten. A second one in
    // capitals would leave two that differ only in letter case.
    dir.write("door.sys", "an old DOOR.SYS of the BBS's own\r\n");
    ComSetting s;
    std::string error;
    ASSERT_TRUE(parseComSetting(2, "door32:" + dir.file("DOOR32.SYS") + ",telnet", &s, &error));
    ASSERT_TRUE(resolveDoor32Setting(2, &s, &error)) << error;
    EXPECT_EQ(ComWiring::Fd, s.wiring);
    EXPECT_EQ(7, s.fd);
    EXPECT_TRUE(s.telnet);
    EXPECT_FALSE(dir.has("DOOR.SYS"));  // the one there, under its own letter case
    std::vector<std::string> lines = crlfLines(dir.read("door.sys"));
    ASSERT_EQ(52u, lines.size());
    EXPECT_EQ("COM2:", lines[0]);
    EXPECT_EQ("115200", lines[1]);
    EXPECT_EQ("Jane Caller", lines[9]);
    EXPECT_EQ("GR", lines[19]);
    EXPECT_EQ("JC", lines[35]);
}

// The setting asks for telnet, but a local call has no line to speak it on, so resolving clears
// the option. The DOOR.SYS is still written, in capitals as no older one exists.
TEST(Door32Setting, LocalCallWiresNothing) {
    ScratchDir dir;
    dir.write("DOOR32.SYS", "0\r\n0\r\n38400\r\n");
    ComSetting s;
    std::string error;
    ASSERT_TRUE(parseComSetting(1, "door32:" + dir.file("DOOR32.SYS") + ",telnet", &s, &error));
    ASSERT_TRUE(resolveDoor32Setting(1, &s, &error)) << error;
    EXPECT_EQ(ComWiring::None, s.wiring);
    EXPECT_FALSE(s.telnet);
    EXPECT_EQ("COM0:", crlfLines(dir.read("DOOR.SYS"))[0]);
}

// Nothing is written for a file that cannot be used, and the message names the setting,
// the file and the line.
TEST(Door32Setting, BadFilesAreStartUpErrorsThatNameTheLine) {
    struct Case {
        const char* what;
        std::string door32;  // empty: no file at all
        const char* says;
    };
    // The 20000 bytes are over the 16384 limit, so the size is reported and not the senseless
    // first line.
    const Case cases[] = {
        {"bad handle", "2\r\nsocket\r\n", "line 2: \"socket\" is no socket handle"},
        {"serial by number, not on this host", "1\r\n1\r\n", "line 1: comm type 1"},
        {"bad comm type", "9\r\n1\r\n", "line 1: the comm type \"9\""},
        {"no file", "", "cannot read it"},
        {"too long", std::string(20000, 'x'), "longer than 16384 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        if (!c.door32.empty()) dir.write("DOOR32.SYS", c.door32);
        ComSetting s;
        std::string error;
        // The setting itself is well formed in each case, so parsing succeeds and the refusal has
        // to come from resolving.
        ASSERT_TRUE(parseComSetting(3, "door32:" + dir.file("DOOR32.SYS"), &s, &error));
        EXPECT_FALSE(resolveDoor32Setting(3, &s, &error));
        EXPECT_NE(std::string::npos,
                  error.find("TOLVEK_COM3: DOOR32.SYS " + dir.file("DOOR32.SYS")))
            << error;
        EXPECT_NE(std::string::npos, error.find(c.says)) << error;
        EXPECT_FALSE(dir.has("DOOR.SYS"));
    }
}

}  // namespace
