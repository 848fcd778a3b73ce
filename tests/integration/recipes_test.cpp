// Each recipe of doc/integration.md tried as a new sysop would: a stand-in BBS writes
// door.sys its way, runs doc/recipes/gate-door.sh with the caller wired the recipe's way,
// a scripted caller on a loopback socket answers the gate, and the script's handling of the
// exit status decides whether the door runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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

    ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();
    node.type("swordfish\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();

    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
    EXPECT_NE(node.seen().find("The gate of the Little BBS, in colour."), std::string::npos);
    EXPECT_NE(node.seen().find("Welcome! On to the game..."), std::string::npos);
    EXPECT_EQ(node.seen().find("Returning to"), std::string::npos);
    EXPECT_EQ(node.readFile("gate.log").find("start-up error"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryWiring, Recipe, ::testing::Values("stdio", "fd", "tcp", "tty"));

TEST(Recipes, FiveWrongPasswordsAndTheCallerIsBackAtTheBbsWithoutTheDoor) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    for (int tries = 0; tries < 5; tries++) {
        ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();
        node.type("fishsword\r");
        node.waitFor(tries < 4 ? "tries left." : "correct password.");
    }
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();

    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_FALSE(node.doorRan());
    EXPECT_NE(node.seen().find("Returning to My Little BBS."), std::string::npos);
    EXPECT_NE(node.readFile("gate.log").find("node 1: back to the BBS: refused"), std::string::npos)
        << node.readFile("gate.log");
}

// The walk-through's old fault: a text file that was never put in place sends every caller
// back before any prompt. The log says which file.
TEST(Recipes, AMissingTextFileIsNamedInTheLog) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    unlink(node.path("gate/GATE.TXT").c_str());
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_FALSE(node.doorRan());
    EXPECT_NE(node.readFile("gate.log")
                  .find("node 1: back to the BBS: the text file GATE.TXT named "
                        "on line 6 of node1.cnf is not in"),
              std::string::npos)
        << node.readFile("gate.log");
}

TEST(Recipes, ADoorThatIsNotThereIsLoggedAfterTheGate) {
    BbsNode node;
    node.configureGate(1, "");
    unlink(node.path("door.sh").c_str());
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("Do you wish to continue")) << node.seen();
    node.type("Y\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 1);
    EXPECT_NE(node.readFile("gate.log").find("passed the gate, but the door"), std::string::npos)
        << node.readFile("gate.log");
}

TEST(Recipes, ACallerWhoHangsUpAtOnceNeverReachesTheDoor) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    node.hangUp();

    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_FALSE(node.doorRan());
}

TEST(Recipes, AMissingConfigurationIsLoggedAsAStartUpErrorAndTheDoorNeverRuns) {
    BbsNode node;
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    node.readToEnd();

    EXPECT_EQ(node.bbsOutcome(), 1);
    EXPECT_FALSE(node.doorRan());
    EXPECT_NE(node.readFile("gate.log").find("node 1: tolvek start-up error, exit status 1"),
              std::string::npos)
        << node.readFile("gate.log");
}

TEST(Recipes, ANodeThatCannotHaveItsConsoleStillTakesItsCallHeadless) {
    BbsNode node;
    node.configureGate(2, "swordfish");
    node.setConsoleDirectory(node.path("door.sh/console"));  // beneath a file: never made
    node.startBbs("stdio");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();
    node.type("swordfish\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();

    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
    EXPECT_NE(node.readFile("gate.log").find("node 1: no console directory"), std::string::npos)
        << node.readFile("gate.log");
}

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
    ASSERT_TRUE(node.waitFor("Do you wish to continue")) << node.seen();
    node.type("Y\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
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
