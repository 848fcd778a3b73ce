// `cmake --install` into a fresh prefix, then a whole call through the recipe's script run
// from what it put there, as a sysop who installed Tolvek would run it.
#include <gtest/gtest.h>
#include <libgen.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tests/integration/bbs_node.h"

namespace {

std::string buildDirectory() {
    std::string binary = TOLVEK_BINARY;
    return dirname(binary.data());
}

TEST(Installation, ARecipeCallRunsFromWhatCmakeInstalled) {
    BbsNode node;
    std::string prefix = node.path("prefix");
    std::string install = std::string("'") + CMAKE_COMMAND_PATH + "' --install '" +
                          buildDirectory() + "' --prefix '" + prefix + "' >/dev/null";
    ASSERT_EQ(system(install.c_str()), 0);
    const char* const programs[] = {"bin/tolvek", "bin/tolvek-console",
                                    "share/doc/tolvek/recipes/gate-door.sh",
                                    "share/doc/tolvek/examples/make-node-configs.sh"};
    for (const char* program : programs) {
        EXPECT_EQ(access((prefix + "/" + program).c_str(), X_OK), 0) << program;
    }
    const char* const pages[] = {"share/man/man1/tolvek.1.gz",
                                 "share/man/man1/tolvek-console.1.gz",
                                 "share/doc/tolvek/integration.md", "share/doc/tolvek/copyright",
                                 "share/tolvek/dos/TOLVEK.COM"};
    for (const char* page : pages) EXPECT_EQ(access((prefix + "/" + page).c_str(), R_OK), 0) << page;
    for (const char* name : {"tolvek", "tolvek-console"}) {
        std::string unpacked = "gzip -dc '" + prefix + "/share/man/man1/" + name + ".1.gz' | cmp -s - '" +
                               TOLVEK_SOURCE_DIR + "/doc/" + name + ".1'";
        EXPECT_EQ(system(unpacked.c_str()), 0) << name << ".1.gz is not the page in doc/";
    }

    node.useInstallation(prefix);
    node.configureGate(1, "");
    node.startBbs("tcp");
    ASSERT_TRUE(node.callIn());
    ASSERT_TRUE(node.waitFor("Do you wish to continue")) << node.seen();
    node.type("Y\r");
    ASSERT_TRUE(node.waitFor("[BBS] Back at the main menu.")) << node.seen();
    EXPECT_EQ(node.bbsOutcome(), 0);
    EXPECT_TRUE(node.doorRan());
}

}  // namespace
