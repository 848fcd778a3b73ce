// Each recipe of doc/integration.md tried as a new sysop would: a stand-in BBS writes
// door.sys its way, runs doc/recipes/gate-door.sh with the caller wired the recipe's way,
// a scripted caller on a loopback socket answers the gate, and the script's handling of the
// exit status decides whether the door runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/integration/bbs_node.h"
#include "tests/support/e2e/node_console.h"

namespace {

class Recipe : public ::testing::TestWithParam<const char*> {};

TEST_P(Recipe, ACallerWithTheRightPasswordGoesOnToTheDoor) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    node.startBbs(GetParam());
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.answerAndReturn("Please enter password: ", "swordfish\r")) << node.seen();

    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
    EXPECT_NE(node.seen().find("The gate of the Little BBS, in colour."), std::string::npos);
    EXPECT_NE(node.seen().find("Welcome! On to the game..."), std::string::npos);
    EXPECT_EQ(node.seen().find("Returning to"), std::string::npos);
    EXPECT_EQ(node.readFile("gate.log").find("start-up error"), std::string::npos);
}

// The stdio and fd wirings are the Mystic and Synchronet recipes' (bbs_recipes_test); the
// tcp connect-back and the null-modem tty are tried here alone.
INSTANTIATE_TEST_SUITE_P(EveryWiring, Recipe, ::testing::Values("tcp", "tty"),
                         [](const auto& info) { return std::string(info.param); });

// How a call on the stdio recipe ends, the script's exit status, whether the door ran and
// what gate.log says of it.
struct EndCase {
    const char* name;
    std::function<void(BbsNode&)> setUp;
    std::function<bool(BbsNode&)> call;  // false: the call did not go as the case says
    int outcome;
    bool doorRan;
    const char* logged;  // "" for nothing in particular
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

bool fiveWrongPasswords(BbsNode& node) {
    for (int tries = 0; tries < 5; tries++) {
        if (!node.waitFor("Please enter password: ")) return false;
        node.type("fishsword\r");
        node.waitFor(tries < 4 ? "tries left." : "correct password.");
    }
    return node.waitFor("[BBS] Back at the main menu.") &&
           node.seen().find("Returning to My Little BBS.") != std::string::npos;
}

const EndCase kEndings[] = {
    {"FiveWrongPasswordsAndTheCallerIsBackAtTheBbsWithoutTheDoor",
     [](BbsNode& node) { node.configureGate(2, "swordfish"); }, fiveWrongPasswords, 0, false,
     "node 1: back to the BBS: refused"},
    // The walk-through's old fault: a text file that was never put in place sends every
    // caller back before any prompt. The log says which file.
    {"AMissingTextFileIsNamedInTheLog",
     [](BbsNode& node) {
         node.configureGate(2, "swordfish");
         unlink(node.path("gate/GATE.TXT").c_str());
     },
     [](BbsNode& node) { return node.waitFor("[BBS] Back at the main menu."); }, 0, false,
     "node 1: back to the BBS: the text file GATE.TXT named on line 6 of node1.cnf is not in"},
    {"ADoorThatIsNotThereIsLoggedAfterTheGate",
     [](BbsNode& node) {
         node.configureGate(1, "");
         unlink(node.path("door.sh").c_str());
     },
     [](BbsNode& node) { return node.answerAndReturn("Do you wish to continue", "Y\r"); }, 1, false,
     "passed the gate, but the door"},
    {"ACallerWhoHangsUpAtOnceNeverReachesTheDoor",
     [](BbsNode& node) { node.configureGate(2, "swordfish"); },
     [](BbsNode& node) {
         node.hangUp();
         return true;
     },
     0, false, ""},
    {"AMissingConfigurationIsLoggedAsAStartUpErrorAndTheDoorNeverRuns", [](BbsNode&) {},
     [](BbsNode& node) {
         node.readToEnd();
         return true;
     },
     1, false, "node 1: tolvek start-up error, exit status 1"},
    {"ANodeThatCannotHaveItsConsoleStillTakesItsCallHeadless",
     [](BbsNode& node) {
         node.configureGate(2, "swordfish");
         node.setConsoleDirectory(node.path("door.sh/console"));  // beneath a file: never made
     },
     [](BbsNode& node) { return node.answerAndReturn("Please enter password: ", "swordfish\r"); },
     0, true, "node 1: no console directory"},
};

class RecipeEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RecipeEnd, TheScriptsStatusTheDoorAndTheLogAgree) {
    const EndCase& c = GetParam();
    BbsNode node;
    c.setUp(node);
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(c.call(node)) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), c.outcome);
    EXPECT_EQ(node.doorRan(), c.doorRan);
    if (*c.logged) {
        EXPECT_NE(node.readFile("gate.log").find(c.logged), std::string::npos)
            << node.readFile("gate.log");
    }
}

INSTANTIATE_TEST_SUITE_P(Recipes, RecipeEnd, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// The helper's template names the node directory with a closing backslash, as a sysop may.
TEST(Recipes, TheNodeHelpersConfigurationIsOneTheGateReads) {
    BbsNode node;
    node.writeFile(
        "template.cnf",
        "D:\\NODE{node}\\\nMy Little BBS\n0\n0\n0\nGATE.TXT\nOn you go.\n1\n\nACCESS.LST\n");
    std::string helper = std::string(TOLVEK_SOURCE_DIR) + "/tools/make-node-configs.sh";
    std::string command = "sh '" + helper + "' -o '" + node.path("gate") + "' '" +
                          node.path("template.cnf") + "' 2 >/dev/null";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_NE(node.readFile("gate/node2.cnf").find("D:\\NODE2\\\n"), std::string::npos);

    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.answerAndReturn("Do you wish to continue", "Y\r")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
}

// The sysop attaches to node 1's console during the call, sees the caller's prompt on the
// local screen, and detaches; the call goes on to its end undisturbed. The console
// directory is gone, as /run is after a reboot: the script makes it again.
TEST(Recipes, TheSysopConsoleAttachesToALiveCallAndDetachingLeavesItRunning) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    node.setConsoleDirectory(node.path("run/tolvek"));
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();

    NodeConsole console(node.path("run/tolvek/node1.sock"));
    ASSERT_TRUE(console.attached());
    EXPECT_TRUE(console.waitForScreen("Please enter password:")) << console.screenText();
    console.detach();

    node.type("swordfish\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
}

}  // namespace
