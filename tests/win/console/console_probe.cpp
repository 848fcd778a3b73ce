// The Windows console backend on its own, for the console's tests under wine: it draws a
// box in code page 437 and colours with two status rows, then shows every key it receives
// as its BIOS (scan, character) pair. "s" lends the console to a command interpreter that
// waits for a key, as F5 does; "i" puts into the console's input the events of keys that a
// terminal cannot type (Alt and a keypad number, AltGr, Ctrl-Break), with mouse and focus
// events among them; "q" ends the console and the program with errorlevel 7.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/win/console/win_console.h"

namespace {

enum { FIRST_KEY_ROW = 12, KEY_ROWS = 10, QUIT_CODE = 7, STARTUP_FAILED = 1 };
const int64_t kMicrosPerMilli = 1000;

class Probe {
public:
    explicit Probe(ConsoleBackend& console) : console_(console) {
        for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; i++) {
            cells_[2 * i] = ' ';
            cells_[2 * i + 1] = 0x07;
        }
    }
    void drawPicture();
    void run();
    void finish() { console_.shutdown(ScreenImage{cells_, cursorRow_, 0, true}); }

private:
    void put(int row, int column, const char* text, uint8_t attribute);
    void show(const KeyStroke& key);
    void lendToCommandInterpreter();
    void injectKeys();
    void present() { console_.present(ScreenImage{cells_, cursorRow_, 0, true}); }

    ConsoleBackend& console_;
    uint8_t cells_[SCREEN_ROWS * SCREEN_COLUMNS * 2];
    int keysShown_ = 0;
    int cursorRow_ = FIRST_KEY_ROW;
};

void Probe::put(int row, int column, const char* text, uint8_t attribute) {
    for (; *text && column < SCREEN_COLUMNS; text++, column++) {
        cells_[(row * SCREEN_COLUMNS + column) * 2] = uint8_t(*text);
        cells_[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
    }
}

// Double-line box, yellow on blue; shades and a full block in bright red; the status rows
// black on grey and bright white on blue.
void Probe::drawPicture() {
    put(2, 10, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 0x1E);
    put(3, 10, "\xBA CONSOLE DEMO \xBA", 0x1E);
    put(4, 10, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 0x1E);
    put(6, 10, "\xB0\xB1\xB2\xDB", 0x0C);
    put(6, 16, "\x18\x19", 0x0A);
    put(FIRST_KEY_ROW - 1, 0, "ready", 0x07);
    put(23, 0, " JOHN SMITH                                            Time Left: 60 ", 0x70);
    put(24, 0, " [End]=Keys                                                          ", 0x1F);
    present();
}

void Probe::show(const KeyStroke& key) {
    char line[SCREEN_COLUMNS];
    if (key.ctrlBreak) snprintf(line, sizeof line, "break          ");
    else snprintf(line, sizeof line, "key %02X %02X      ", key.scan, key.character);
    int row = FIRST_KEY_ROW + keysShown_++ % KEY_ROWS;
    put(row, 0, line, 0x07);
    cursorRow_ = row;
    present();
}

// As the command interpreter's run on Windows does it: the console lent for the child's
// run, which waits here.
void Probe::lendToCommandInterpreter() {
    console_.suspend();
    wchar_t command[] = L"cmd.exe /c echo in the shell& pause";
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    if (CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &child)) {
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    console_.resume();
    put(FIRST_KEY_ROW - 1, 0, "back ", 0x07);
    present();
}

INPUT_RECORD keyEvent(bool down, WORD virtualKey, wchar_t typed, DWORD state, WORD repeat = 1) {
    INPUT_RECORD record;
    memset(&record, 0, sizeof record);
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = typed;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

INPUT_RECORD otherEvent(WORD type) {
    INPUT_RECORD record;
    memset(&record, 0, sizeof record);
    record.EventType = type;
    return record;
}

// In the order the test expects them: Alt-130 on the keypad (e acute), AltGr-Q typing @ on
// a German layout, Alt-Up on the cursor pad, Ctrl-Break, "z" repeated three times, Ctrl-C;
// Alt with the keypad's 8 (Num Lock off), F11, a mouse and a focus event give nothing; "m"
// ends the lot.
void Probe::injectKeys() {
    const DWORD alt = LEFT_ALT_PRESSED, altGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
    const INPUT_RECORD records[] = {
        otherEvent(FOCUS_EVENT),
        keyEvent(true, VK_MENU, 0, alt),
        keyEvent(true, VK_NUMPAD1, 0, alt | NUMLOCK_ON),
        keyEvent(false, VK_NUMPAD1, 0, alt | NUMLOCK_ON),
        keyEvent(true, VK_NUMPAD3, 0, alt | NUMLOCK_ON),
        keyEvent(true, VK_NUMPAD0, 0, alt | NUMLOCK_ON),
        keyEvent(false, VK_MENU, 0x00E9, 0),
        keyEvent(true, 'Q', L'@', altGr),
        otherEvent(MOUSE_EVENT),
        keyEvent(true, VK_UP, 0, alt | ENHANCED_KEY),
        keyEvent(true, VK_UP, 0, alt),  // the keypad's 8
        keyEvent(true, VK_CANCEL, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY),
        keyEvent(true, 'Z', L'z', 0, 3),
        keyEvent(true, VK_F11, 0, 0),
        keyEvent(true, 'C', 0x03, LEFT_CTRL_PRESSED),
        keyEvent(false, 'C', 0x03, LEFT_CTRL_PRESSED),
        keyEvent(true, 'M', L'm', 0),
    };
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    DWORD written;
    WriteConsoleInputW(input, records, DWORD(sizeof records / sizeof records[0]), &written);
    CloseHandle(input);
}

void Probe::run() {
    WaitSet waits;
    for (;;) {
        waits.clear();
        console_.addWaits(waits);
        int64_t now = int64_t(GetTickCount64()) * kMicrosPerMilli;
        int64_t deadline = console_.nextDeadline();
        DWORD timeout = deadline == INT64_MAX ? INFINITE
                        : deadline <= now     ? 0
                                              : DWORD((deadline - now) / kMicrosPerMilli + 1);
        if (waits.count() > 0)
            WaitForMultipleObjects(DWORD(waits.count()), waits.objects(), FALSE, timeout);
        else Sleep(timeout == INFINITE ? 10 : timeout);
        console_.service(int64_t(GetTickCount64()) * kMicrosPerMilli);
        KeyStroke key;
        while (console_.takeKey(&key)) {
            if (key.character == 'q') return;
            if (key.character == 's') lendToCommandInterpreter();
            else if (key.character == 'i') injectKeys();
            else show(key);
        }
        if (console_.hungUp()) return;
    }
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<ConsoleBackend> console = openWindowsConsole(&error);
    if (!console) {
        fprintf(stderr, "console_probe: %s\n", error.c_str());
        return STARTUP_FAILED;
    }
    Probe probe(*console);
    probe.drawPicture();
    probe.run();
    probe.finish();
    printf("ended\n");  // below the last picture, on the operator's own buffer
    return QUIT_CODE;
}
