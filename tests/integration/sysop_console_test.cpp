// The sysop of a headless node at a real terminal (a tmux pane running tolvek-console)
// during a live call through the recipe's script: watching, chatting, adding time,
// detaching and coming back, and sending the caller back to the BBS. A second client is
// turned away while the first is attached.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/integration/bbs_node.h"
#include "tests/support/e2e/tmux_pane.h"

namespace {

const std::string kClient = TOLVEK_CONSOLE_CLIENT;

class SysopAtTheConsole : public ::testing::Test {
protected:
    void SetUp() override {
        node.configureGate(2, "swordfish");
        node.startBbs("stdio");
        ASSERT_TRUE(node.callIn());
        ASSERT_TRUE(node.waitFor("Please enter password: ")) << node.seen();
    }
    void attach() {
        pane.typeLine("clear; " + kClient + " " + shellQuote(node.path("console/node1.sock")) +
                      "; echo client=$?");
        ASSERT_TRUE(pane.waitFor("[End]=Keys")) << pane.text();
    }
    BbsNode node;
    TmuxPane pane{80, 30};
};

TEST_F(SysopAtTheConsole, ChatsDetachesComesBackAddsTimeAndSendsTheCallerBack) {
    attach();
    EXPECT_NE(pane.text().find("Please enter password:"), std::string::npos) << pane.text();
    std::string second = kClient + " " + shellQuote(node.path("console/node1.sock")) + " 2>" +
                         shellQuote(node.path("second.err")) + " </dev/null";
    EXPECT_EQ(WEXITSTATUS(system(second.c_str())), 1);
    EXPECT_NE(node.readFile("second.err").find("refused: Another console is already attached"),
              std::string::npos)
        << node.readFile("second.err");

    pane.pressKeys({"F10"});
    ASSERT_TRUE(node.waitFor("Hi, This Is Joe")) << node.seen();
    pane.typeLine("Hello caller");
    ASSERT_TRUE(node.waitFor("Hello caller")) << node.seen();
    ASSERT_TRUE(pane.waitFor("Hello caller")) << pane.text();
    pane.pressKeys({"Escape"});
    ASSERT_TRUE(node.waitFor("tries left.")) << node.seen();  // the chat's end ends the field

    pane.pressKeys({"C-]"});
    ASSERT_TRUE(pane.waitFor("client=0")) << pane.text();
    EXPECT_NE(pane.text().find("detached; the session goes on."), std::string::npos) << pane.text();
    node.type("fishsword\r");
    ASSERT_TRUE(node.waitFor("Only 3 tries left.")) << node.seen();

    // The caller has 60 minutes: five more, then sixty fewer, leave five and a warning;
    // without the five more the call would have ended for want of time.
    attach();
    ASSERT_TRUE(pane.waitFor("Only 3 tries left.")) << pane.text();
    std::vector<std::string> keys{"Up"};
    keys.insert(keys.end(), 12, "Down");
    pane.pressKeys(keys);
    ASSERT_TRUE(node.waitFor("You Have Less Than 5 Minutes Left!")) << node.seen();

    pane.pressKeys({"F8"});
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    ASSERT_TRUE(pane.waitFor("client=0")) << pane.text();
    EXPECT_NE(pane.text().find("The session has ended."), std::string::npos) << pane.text();
    EXPECT_NE(pane.text().find("Returning to My Little BBS."), std::string::npos) << pane.text();
    EXPECT_NE(node.seen().find("Returning to My Little BBS."), std::string::npos);
    EXPECT_EQ(node.seen().find("Your Time Has Expired!"), std::string::npos);
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_FALSE(node.doorRan());
}

}  // namespace
