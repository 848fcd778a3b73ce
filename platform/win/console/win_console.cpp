#include "platform/win/console/win_console.h"

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <deque>

#include "platform/win/console/console_keys.h"
#include "platform/win/console/console_screen.h"
#include "platform/win/console/console_tone.h"
#include "platform/win/console/operator_console.h"

namespace {

const char kRunHeadless[] = " (TOLVEK_CONSOLE=none runs without a console)";
const int64_t kDrawIntervalMicros = 10000;  // at most one redraw each 10 ms while output flows
const size_t kMaxWaitingKeys = 64;
const DWORD kRecordsPerRead = 32;
// Keys and a size change, nothing else: no line editing or echo, Ctrl-C a key, and no quick
// edit (a selection made with the mouse would hold up every write to the console, and the
// program with it).
const DWORD kInputMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;
const uint8_t kBlankAttribute = 0x07;  // light grey on black, as DOS clears a screen

void blankCells(uint8_t (&cells)[SCREEN_ROWS * SCREEN_COLUMNS * 2]) {
    for (size_t i = 0; i < sizeof cells; i += 2) {
        cells[i] = ' ';
        cells[i + 1] = kBlankAttribute;
    }
}

class WinConsole : public ConsoleBackend {
public:
    explicit WinConsole(const OperatorConsole& found);
    ~WinConsole() override;
    bool start(std::string* error);

    void present(const ScreenImage& screen) override;
    bool takeKey(KeyStroke* key) override;
    void tone(unsigned hz, bool on) override;
    void shutdown(const ScreenImage& finalScreen) override;
    bool hungUp() const override { return hungUp_; }
    void suspend() override;
    void resume() override;

    void addWaits(WaitSet& waits) override;
    void service(int64_t nowMicros) override;
    int64_t nextDeadline() override;

private:
    void readInput();
    void take(const INPUT_RECORD& record);
    void draw();
    void handStandardHandles(bool toChild);

    OperatorConsole operator_;
    ConsoleScreen screen_;
    ConsoleTone tone_;
    uint8_t cells_[SCREEN_ROWS * SCREEN_COLUMNS * 2];
    ScreenImage image_;
    bool dirty_ = true;
    int64_t lastDrawMicros_ = 0;
    bool ended_ = false;
    bool suspended_ = false;
    bool hungUp_ = false;
    HANDLE savedStandard_[3] = {nullptr, nullptr, nullptr};
    std::deque<KeyStroke> keys_;
};

const DWORD kStandardHandles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

WinConsole::WinConsole(const OperatorConsole& found) : operator_(found) {
    blankCells(cells_);
    image_ = ScreenImage{cells_, 0, 0, true};
}

WinConsole::~WinConsole() {
    if (!ended_) {
        tone_.end();
        giveBackOperatorConsole(operator_);
        rememberForExit(nullptr);
    }
    CloseHandle(operator_.input);
    CloseHandle(operator_.output);
}

bool WinConsole::start(std::string* error) {
    if (!screen_.open(error)) {
        giveBackOperatorConsole(operator_);
        return false;
    }
    SetConsoleMode(operator_.input, kInputMode);
    rememberForExit(&operator_);
    static bool registered = false;
    if (!registered) atexit(giveBackAtExit);
    registered = true;
    draw();
    return true;
}

void WinConsole::present(const ScreenImage& screen) {
    memcpy(cells_, screen.cells, sizeof cells_);
    image_ = screen;
    image_.cells = cells_;
    dirty_ = true;
}

void WinConsole::draw() {
    if (ended_ || suspended_ || !dirty_) return;
    screen_.draw(image_);
    dirty_ = false;
}

void WinConsole::take(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        // The operator resized the window, and the console may have resized the buffer
        // with it: back to 80x25, redrawn whole.
        if (screen_.refit()) dirty_ = true;
        return;
    }
    if (record.EventType != KEY_EVENT) return;  // mouse, focus and menu events
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    KeyStroke key;
    if (!keyStrokeForKeyEvent(event, &key)) return;
    for (WORD i = 0; i < (event.wRepeatCount ? event.wRepeatCount : 1); i++) keys_.push_back(key);
}

// Records are read only while there is room for keys; the rest wait in the console's own
// input buffer, so a pasted burst is held back, not lost.
void WinConsole::readInput() {
    INPUT_RECORD records[kRecordsPerRead];
    while (keys_.size() < kMaxWaitingKeys) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(operator_.input, &waiting)) {
            hungUp_ = true;
            return;
        }
        if (waiting == 0) return;
        DWORD room = DWORD(kMaxWaitingKeys - keys_.size());
        DWORD read = 0;
        if (!ReadConsoleInputW(operator_.input, records,
                               room < kRecordsPerRead ? room : kRecordsPerRead, &read)) {
            hungUp_ = true;
            return;
        }
        for (DWORD i = 0; i < read; i++) take(records[i]);
    }
}

bool WinConsole::takeKey(KeyStroke* key) {
    if (keys_.empty()) return false;
    *key = keys_.front();
    keys_.pop_front();
    return true;
}

void WinConsole::tone(unsigned hz, bool on) {
    if (!ended_ && !suspended_) tone_.set(hz, on);
}

// The console's input is signalled while records wait in it, keys or not: it is waited on
// only while there is room to read them, and never while a child program reads it.
void WinConsole::addWaits(WaitSet& waits) {
    if (!ended_ && !suspended_ && !hungUp_ && keys_.size() < kMaxWaitingKeys)
        waits.addObject(operator_.input);
}

void WinConsole::service(int64_t nowMicros) {
    if (ended_ || suspended_ || hungUp_) return;
    readInput();
    if (dirty_ && nowMicros - lastDrawMicros_ >= kDrawIntervalMicros) {
        draw();
        lastDrawMicros_ = nowMicros;
    }
}

int64_t WinConsole::nextDeadline() {
    if (ended_ || suspended_ || hungUp_ || !dirty_) return INT64_MAX;
    return lastDrawMicros_ + kDrawIntervalMicros;
}

// A child started with the program's standard handles gets the console's: its input, and
// the program's screen buffer to write on.
void WinConsole::handStandardHandles(bool toChild) {
    for (int i = 0; i < 3; i++) {
        if (toChild) {
            savedStandard_[i] = GetStdHandle(kStandardHandles[i]);
            SetStdHandle(kStandardHandles[i], i == 0 ? operator_.input : screen_.handle());
        } else {
            SetStdHandle(kStandardHandles[i], savedStandard_[i]);
        }
    }
}

// The child gets a blank screen with the cursor at its top, and the console's input as
// the operator had it (line editing, echo, Ctrl-C).
void WinConsole::suspend() {
    if (ended_ || suspended_) return;
    tone_.set(0, false);
    uint8_t blank[SCREEN_ROWS * SCREEN_COLUMNS * 2];
    blankCells(blank);
    screen_.draw(ScreenImage{blank, 0, 0, true});
    SetConsoleMode(operator_.input, operator_.inputMode);
    handStandardHandles(true);
    suspended_ = true;
}

void WinConsole::resume() {
    if (ended_ || !suspended_) return;
    suspended_ = false;
    handStandardHandles(false);
    SetConsoleMode(operator_.input, kInputMode);
    screen_.show();
    dirty_ = true;
    draw();
}

// The operator's buffer is shown again, and the last picture stays on it.
void WinConsole::shutdown(const ScreenImage& finalScreen) {
    if (ended_) return;
    if (suspended_) handStandardHandles(false);
    present(finalScreen);
    ended_ = true;
    tone_.end();
    giveBackOperatorConsole(operator_);
    rememberForExit(nullptr);
    leaveFinalPicture(operator_.output, cells_);
}

}  // namespace

bool standardHandlesAreConsole() {
    return isConsoleHandle(GetStdHandle(STD_INPUT_HANDLE)) &&
           isConsoleHandle(GetStdHandle(STD_OUTPUT_HANDLE));
}

std::unique_ptr<ConsoleBackend> openWindowsConsole(std::string* error) {
    OperatorConsole found;
    if (!findOperatorConsole(&found, error)) {
        if (found.input != INVALID_HANDLE_VALUE) CloseHandle(found.input);
        if (found.output != INVALID_HANDLE_VALUE) CloseHandle(found.output);
        *error = "TOLVEK_CONSOLE=tty: " + *error + kRunHeadless;
        return nullptr;
    }
    std::unique_ptr<WinConsole> console(new WinConsole(found));
    if (!console->start(error)) {
        *error = "TOLVEK_CONSOLE=tty: " + *error + kRunHeadless;
        return nullptr;
    }
    return console;
}
