// The console wire on its own: updates rebuild the screen exactly, a stream cut anywhere
// still gives whole frames, and a malformed screen frame changes nothing.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "platform/host/console/socket_console_protocol.h"

using namespace consolewire;

namespace {

ScreenState blankScreen() {
    ScreenState screen;
    clearScreenState(&screen);
    return screen;
}

void put(ScreenState& screen, int row, int column, const char* text) {
    // Just the character bytes change; attributes stay as they were. Nothing checks the length, so
    // the text must fit in the cells that are left.
    for (int i = 0; text[i]; i++) screen.cells[(row * SCREEN_COLUMNS + column + i) * 2] = text[i];
}

// Feeds `stream` to a reader `chunk` bytes at a time and applies every screen frame.
int replay(const std::vector<uint8_t>& stream, size_t chunk, ScreenState* screen) {
    FrameReader reader(MAX_DOWN_PAYLOAD);
    int frames = 0;
    size_t at = 0;
    while (at < stream.size()) {
        size_t part = std::min(chunk, stream.size() - at);
        // The reader may take less than it is offered, so the position moves on by what feed
        // returns and the rest is offered again. A finished frame has to be released with next
        // before the reader goes on to the following one.
        at += reader.feed(stream.data() + at, part);
        if (!reader.frameReady()) continue;
        // The greeting is no screen frame and is refused by the apply step, so it is let through
        // by its type.
        EXPECT_TRUE(applyScreenFrame(reader.frame(), screen) || reader.frame().type == FRAME_HELLO);
        reader.next();
        frames++;
    }
    return frames;
}

TEST(ConsoleWire, SnapshotThenUpdatesRebuildTheScreenWhereverTheStreamIsCut) {
    ScreenState first = blankScreen(), second = blankScreen(), third = blankScreen();
    put(first, 0, 0, "Tolvek");
    second = first;
    put(second, 0, 78, "ab");  // a run touching the row's end
    put(second, 24, 0, "Time Left: 42");
    second.cursorRow = 24;
    second.cursorColumn = 13;
    third = second;
    third.cursorVisible = false;  // only the cursor changes

    std::vector<uint8_t> stream;
    appendHello(stream);
    appendSnapshot(stream, first);
    appendUpdate(stream, first, second);
    appendUpdate(stream, second, third);
    appendUpdate(stream, third, third);  // nothing

    // Single bytes cut through each header and cell pair, while the full length puts several
    // frames into one feed.
    for (size_t chunk : {size_t(1), size_t(2), size_t(7), stream.size()}) {
        ScreenState mirror = blankScreen();
        // Greeting, snapshot and two updates make four frames; the update between equal screens
        // must add none.
        EXPECT_EQ(replay(stream, chunk, &mirror), 4) << chunk;
        EXPECT_EQ(memcmp(mirror.cells, third.cells, SCREEN_CELL_BYTES), 0) << chunk;
        EXPECT_EQ(mirror.cursorRow, 24);
        EXPECT_FALSE(mirror.cursorVisible);
    }
}

TEST(ConsoleWire, AWholeScreenChangeGoesOutAsASnapshotNoLargerThanTheBound) {
    ScreenState before = blankScreen(), after = blankScreen();
    // With the character of each cell changed, a list of runs would carry all the cells plus run
    // headers, so the snapshot is the smaller form.
    for (size_t i = 0; i < SCREEN_CELL_BYTES; i += 2) after.cells[i] = 0xB0;  // shade everywhere
    std::vector<uint8_t> out;
    appendUpdate(out, before, after);
    ASSERT_EQ(out[0], FRAME_SNAPSHOT);
    EXPECT_EQ(out.size(), HEADER_BYTES + MAX_DOWN_PAYLOAD);
}

TEST(ConsoleWire, MalformedScreenFramesAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        uint8_t type;
        std::vector<uint8_t> payload;
    };
    // A diff payload is cursor row, column and visibility, then runs of row, column, count and
    // that many character and attribute pairs. The first case starts in column 79 with a count of
    // 2, so its second cell would be column 80, one past the end.
    const Case cases[] = {
        {"run past the row's end", FRAME_DIFF, {0, 0, 1, 0, 79, 2, 'x', 7, 'y', 7}},
        {"row below the screen", FRAME_DIFF, {0, 0, 1, 25, 0, 1, 'x', 7}},
        {"empty run", FRAME_DIFF, {0, 0, 1, 3, 0, 0}},
        {"run cut short", FRAME_DIFF, {0, 0, 1, 3, 0, 2, 'x', 7, 'y'}},
        {"run header cut short", FRAME_DIFF, {0, 0, 1, 3, 0}},
        {"cursor off the screen", FRAME_DIFF, {25, 0, 1}},
        {"no cursor", FRAME_DIFF, {0, 0}},
        {"snapshot one byte short", FRAME_SNAPSHOT, std::vector<uint8_t>(MAX_DOWN_PAYLOAD - 1)},
        {"a key is no screen frame", FRAME_KEY, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ScreenState screen = blankScreen();
        // Known text makes a partly applied frame show up. The comparison below covers the cursor
        // as well as the cells.
        put(screen, 3, 0, "keep");
        ScreenState before = screen;
        Frame frame{c.type, c.payload.data(), c.payload.size()};
        EXPECT_FALSE(applyScreenFrame(frame, &screen)) << c.what;
        EXPECT_EQ(memcmp(&screen, &before, sizeof screen), 0) << c.what;
    }
}

TEST(ConsoleWire, AReaderRefusesAFrameLongerThanItsBound) {
    FrameReader reader(MAX_UP_PAYLOAD);
    // The length field says 4, and four bytes follow it, so the frame is complete and is refused
    // for its size alone.
    const uint8_t header[] = {FRAME_KEY, 4, 0, 1, 2, 3, 4};
    reader.feed(header, sizeof header);
    EXPECT_TRUE(reader.broken());
    EXPECT_FALSE(reader.frameReady());
    // No room is left once the reader is broken, so it asks for no more bytes.
    EXPECT_EQ(reader.room(), 0u);
}

TEST(ConsoleWire, ACursorTheBiosParkedOffScreenIsSentAsHidden) {
    ScreenState blank = blankScreen();
    ScreenImage image = viewOf(blank);
    // Rows run from 0 to 24, so 25 is just below the screen. The captured row must still be a
    // valid one, because a frame with its cursor off the screen is refused on arrival; visibility
    // alone carries the hiding.
    image.cursorRow = 25;
    image.cursorColumn = 0;
    ScreenState captured;
    captureScreen(image, &captured);
    EXPECT_FALSE(captured.cursorVisible);
    EXPECT_LT(captured.cursorRow, SCREEN_ROWS);
}

}  // namespace
