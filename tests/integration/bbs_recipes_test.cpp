// Each BBS's recipe of doc/integration.md, tried the way that BBS starts a native door: the
// stand-in BBS writes that BBS's own DOOR.SYS (its line ends, port name, rates, name and
// empty lines), fills in the door command line's placeholders as that BBS does, and hands
// the caller over its way (a socket, a connect-back port, standard input and output).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/integration/bbs_node.h"

namespace {

struct BbsRecipe {
    const char* name;
    const char* bbs;                     // as standin_bbs.py knows it
    std::vector<std::string> arguments;  // the door command line after the script
    const char* dropDirectory;           // configuration line 1
    bool telnet;                         // the line the gate is handed speaks telnet
    bool doorGetsSocket;                 // the socket's number reaches the door after the gate
};
void PrintTo(const BbsRecipe& r, std::ostream* os) { *os << r.name; }

const BbsRecipe kRecipes[] = {
    {"Synchronet", "synchronet", {"%#", "fd:%H", "%#", "%H"}, "D:\\NODE1", false, true},
    // WWIV and ENiGMA½ are tried on the real BBSes (tests/real_bbs).
    // A BBS that writes only DOOR32.SYS, with the caller's telnet socket on its line 2.
    {"Door32",
     "door32",
     {"-d", "{door32}", "{node}", "door32", "{node}"},
     "D:\\NODE1",
     true,
     false},
    {"Mystic", "mystic", {"%N", "stdio"}, "D:\\TEMP1", false, false},
    {"Magicka", "magicka", {}, "D:\\NODE1", true, true},
};

const std::string kTelnetWillEcho = "\xff\xfb\x01";

class BbsRecipeCall : public ::testing::TestWithParam<BbsRecipe> {};

TEST_P(BbsRecipeCall, ACallerWithTheRightPasswordGoesOnToTheDoor) {
    const BbsRecipe& recipe = GetParam();
    BbsNode node;
    node.configureGate(2, "swordfish", recipe.dropDirectory);
    node.startBbs(recipe.bbs, recipe.arguments);
    ASSERT_TRUE(node.callIn());

    ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();
    // Enter as a telnet client sends it on a telnet line, and as a raw client on a raw one.
    node.type(recipe.telnet ? std::string("swordfish\r\0", 11) : "swordfish\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();

    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan()) << node.readFile("gate.log");
    EXPECT_NE(node.seen().find("The gate of the Little BBS, in colour."), std::string::npos);
    EXPECT_NE(node.seen().find("Welcome! On to the game..."), std::string::npos);
    EXPECT_EQ(node.seen().find("swordfish"), std::string::npos);
    EXPECT_EQ(node.seen().find(kTelnetWillEcho) != std::string::npos, recipe.telnet);
    EXPECT_EQ(node.doorArguments().find("socket:[") != std::string::npos, recipe.doorGetsSocket)
        << node.doorArguments();
    EXPECT_EQ(node.doorArguments().rfind("1", 0), 0u) << node.doorArguments();
    EXPECT_NE(node.readFile("gate.log").find("node 1: passed the gate; running"), std::string::npos)
        << node.readFile("gate.log");
}

INSTANTIATE_TEST_SUITE_P(EveryBbs, BbsRecipeCall, ::testing::ValuesIn(kRecipes),
                         [](const auto& info) { return std::string(info.param.name); });

// A BBS that writes only DOOR32.SYS (comm type 2, the caller's telnet socket on line 2): the
// script builds the DOOR.SYS the gate reads, each field of DOOR32.SYS on its line and a word
// or number on every line a DOS door reads one from, so that no field moves up.
TEST(Door32Only, TheDoorSysBuiltFromItHasEveryFieldOnItsLine) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    node.startBbs("door32", {"-d", "{door32}", "{node}", "door32"});
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();
    node.type(std::string("swordfish\r\0", 11));
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_TRUE(node.doorRan()) << node.readFile("gate.log");

    std::string drop = node.readFile("nodes/node1/DOOR.SYS");
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = drop.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(drop.substr(at, end - at));
    ASSERT_EQ(lines.size(), 52u) << drop;
    const std::pair<int, const char*> fields[] = {
        {1, "COM1:"},   {2, "38400"}, {4, "1"},   {5, "38400"}, {10, "John Doe"},
        {15, "30"},     {18, "3600"}, {19, "60"}, {20, "GR"},   {26, "17"},
        {36, "Johnny"}, {40, "Y"},    {42, "0"}};
    for (const auto& [number, text] : fields)
        EXPECT_EQ(lines[number - 1], text) << "line " << number;
    // Lines a DOS door reads a word or number from are never empty.
    for (int number : {3,  6,  7,  8,  9,  15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26,
                       27, 28, 29, 30, 31, 33, 34, 35, 41, 42, 46, 47, 48, 49, 51, 52})
        EXPECT_FALSE(lines[number - 1].empty()) << "line " << number;
}

// The access list is looked up by drop-file line 10: Synchronet's alias, WWIV's real name.
struct NameOnLineTen {
    const char* bbs;
    std::vector<std::string> arguments;
    const char* listed;
};

class AccessListByBbs : public ::testing::TestWithParam<NameOnLineTen> {};

TEST_P(AccessListByBbs, TheNameTheBbsWritesIsTheNameTheListAdmits) {
    BbsNode node;
    node.configureGate(3, "");
    node.writeFile("gate/ACCESS.LST", std::string(GetParam().listed) + "\n");
    node.startBbs(GetParam().bbs, GetParam().arguments);
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan()) << node.seen();
}

INSTANTIATE_TEST_SUITE_P(
    AliasOrRealName, AccessListByBbs,
    ::testing::Values(NameOnLineTen{"synchronet", {"%#", "fd:%H"}, "DARK KNIGHT"},
                      NameOnLineTen{"wwiv", {"-d", "%R", "%N", "fd:%H,telnet"}, "JOHN DOE"}),
    [](const auto& info) { return std::string(info.param.bbs); });

// Synchronet (a door not marked binary) and WWIV (exec mode STDIO) run a stdio door on a
// pseudo-terminal left in its default modes: echo, canonical input, CR to LF. The caller's
// password must never come back in clear, and Enter must arrive as Enter.
class DefaultModesPty : public ::testing::TestWithParam<const char*> {};

TEST_P(DefaultModesPty, ThePasswordIsNeverEchoedAndEnterArrives) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    std::string bbs = GetParam();
    std::vector<std::string> arguments = {"%#", "stdio"};
    if (bbs == "wwiv") arguments = {"-d", "%R", "%N", "stdio"};
    node.startBbs(bbs + "-stdio", arguments);
    ASSERT_TRUE(node.callIn());

    ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();
    node.type("swordfish\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_EQ(node.seen().find("swordfish"), std::string::npos) << node.seen();
    EXPECT_NE(node.seen().find("Welcome! On to the game..."), std::string::npos) << node.seen();
    // The gate's own line ends, up to the door: the door that follows has the terminal back
    // in the modes the BBS left it in.
    std::string gate = node.seen().substr(0, node.seen().find("[DOOR]"));
    EXPECT_EQ(gate.find("\r\r\n"), std::string::npos) << gate;
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
}

INSTANTIATE_TEST_SUITE_P(StdioDoors, DefaultModesPty, ::testing::Values("synchronet", "wwiv"));

}  // namespace
