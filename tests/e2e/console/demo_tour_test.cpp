// `make demo` as a newcomer meets it: examples/demo.sh in a real terminal shows what the
// README promises — a MORE prompt, the status pages, the chat and its way out — and ends
// by the answer to the question with the errorlevel it names.
#include <gtest/gtest.h>

#include "tests/support/e2e/tmux_console.h"

namespace {

const char kMore[] = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay";

TEST(DemoTour, ShowsAMorePromptTheStatusPagesAndTheChatAndEndsByTheAnswer) {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    TmuxConsole console;
    console.run("sh " + shellQuote(std::string(TOLVEK_SOURCE_DIR) + "/examples/demo.sh") + " " +
                shellQuote(TOLVEK_BINARY));
    ASSERT_TRUE(console.waitFor(kMore)) << console.screen();
    EXPECT_NE(console.row(0).find("Welcome to the Tolvek demo."), std::string::npos)
        << "the first page fits the window\n"
        << console.screen();
    EXPECT_NE(console.screen().find("Esc ends it"), std::string::npos) << console.screen();

    console.keys({"End"});
    ASSERT_TRUE(console.waitFor("[F5] = Dos Shell")) << console.screen();
    console.keys({"PgDn"});
    ASSERT_TRUE(console.waitFor("Pwrd :")) << console.screen();
    console.keys({"Home"});
    ASSERT_TRUE(console.waitFor("[End]=Keys")) << console.screen();

    console.keys({"F10"});
    ASSERT_TRUE(console.waitFor("Hi, This Is SYSOP")) << console.screen();
    console.type("hello caller");
    ASSERT_TRUE(console.waitFor("hello caller")) << console.screen();
    // The chat's end answers the MORE prompt as Enter does: on to the last page.
    console.keys({"Escape"});
    ASSERT_TRUE(console.waitFor("Do you wish to continue (Y/n)")) << console.screen();
    EXPECT_NE(console.screen().find("F8                     the operator sends the caller back"),
              std::string::npos)
        << console.screen();

    console.type("n");
    console.keys({"Enter"});
    EXPECT_TRUE(console.waitFor("tolvek ended with errorlevel 0: back to the BBS"))
        << console.screen();
}

}  // namespace
