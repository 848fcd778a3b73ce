#include "platform/host/console/tty_console.h"

#include <curses.h>
#include <errno.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/console/bios_keys.h"
#include "platform/host/console/controlling_terminal.h"
#include "platform/host/console/cp437.h"
#include "platform/host/console/curses_keys.h"
#include "platform/host/console/screen_viewport.h"
#include "platform/host/console/terminal_type.h"

namespace {

// The CGA's colour numbers (bit 0 blue, bit 1 green, bit 2 red) as curses numbers them.
const short kCgaToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
enum : uint8_t { ATTR_FOREGROUND = 0x0F, ATTR_BRIGHT = 0x08, ATTR_BLINK = 0x80 };
enum { ATTR_BACKGROUND_SHIFT = 4, CGA_COLOURS = 8 };

// One curses pair for each foreground (0-15) on each background (0-7); pair 0 is the
// terminal's own.
short colourPair(int fg, int bg) { return short(1 + fg * CGA_COLOURS + bg); }

const int64_t kDrawIntervalMicros = 10000;  // at most one redraw each 10 ms while output flows
const int64_t kNoticeMicros = 5000000;      // how long the size notice stays on the top row
const int kEscapeDelayMs = 25;              // a lone Esc is not the start of a key sequence
const size_t kMaxWaitingKeys = 64;

// The one console on the terminal, and the terminal modes found at start, for an exit that
// never reaches shutdown().
int gTtyFd = -1;
struct termios gSavedModes;
std::string gRestoreText;  // normal cursor and attributes, from terminfo

volatile sig_atomic_t gResized = 0;

void noteResize(int) { gResized = 1; }

// Installed before ncurses starts, so that ncurses leaves SIGWINCH to the console. No
// SA_RESTART: an idle wait in poll() returns, and the new size is drawn at once.
void catchResize() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = noteResize;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

void writeToTty(const std::string& text) {
    if (gTtyFd >= 0 && write(gTtyFd, text.data(), text.size()) < 0) return;
}

std::string capability(const char* name) {
    const char* text = tigetstr(name);
    return text && text != (const char*)-1 ? text : "";
}

}  // namespace

std::unique_ptr<TtyConsole> TtyConsole::open(std::string* error) {
    TerminalDescriptors terminal;
    if (!openOperatorTerminal(&terminal, error)) return nullptr;
    FILE* in = fdopen(terminal.in, "r");
    FILE* out = fdopen(terminal.out, "w");
    if (!in || !out) {
        *error = "cannot open the terminal for the console";
        if (in) fclose(in);
        else close(terminal.in);
        if (out) fclose(out);
        else close(terminal.out);
        return nullptr;
    }
    std::unique_ptr<TtyConsole> console(new TtyConsole(terminal.in, terminal.out, in, out));
    if (!console->start(error)) return nullptr;
    return console;
}

TtyConsole::TtyConsole(int inFd, int outFd, FILE* in, FILE* out)
    : inFd_(inFd), outFd_(outFd), in_(in), out_(out), cells_(SCREEN_ROWS * SCREEN_COLUMNS * 2, 0) {
    for (size_t i = 0; i < cells_.size(); i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
}

TtyConsole::~TtyConsole() {
    if (!ended_ && screen_) {
        endwin();
        ended_ = true;
    }
    if (screen_) delscreen(screen_);
    if (gTtyFd == outFd_) gTtyFd = -1;
    fclose(in_);
    fclose(out_);
}

bool TtyConsole::start(std::string* error) {
    // Code page 437 goes out as UTF-8 whatever the locale; "C.UTF-8" keeps the C library's
    // character classes those of plain ASCII for the program.
    if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "");
    tcgetattr(outFd_, &gSavedModes);
    gTtyFd = outFd_;
    catchResize();
    std::string why = "ncurses cannot start on the terminal";
    if (terminalCanBeDrawnOn(outFd_, &why)) screen_ = newterm(nullptr, out_, in_);
    if (!screen_) {
        *error = why;
        gTtyFd = -1;
        return false;
    }
    set_term(screen_);
    gRestoreText = capability("cnorm") + capability("sgr0") + "\r\n";
    raw();  // Ctrl-C, Ctrl-S and Ctrl-Z are keys of the PC, not signals of the host
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    if (has_colors()) {
        start_color();
        // The terminal's own colours for what lies outside the 80x25 screen; this also keeps
        // ncurses from blanking the bottom row in them when it ends, which would take the
        // last status row off the final picture.
        use_default_colors();
        brightColours_ = COLORS >= 16 && COLOR_PAIRS > 2 * CGA_COLOURS * CGA_COLOURS;
        for (int fg = 0; fg < (brightColours_ ? 16 : 8); fg++)
            for (int bg = 0; bg < CGA_COLOURS; bg++)
                init_pair(colourPair(fg, bg), short(kCgaToCurses[fg & 7] + (fg & ATTR_BRIGHT)),
                          kCgaToCurses[bg]);
    }
    stayOnNormalScreen();
    notice_ = viewportNotice(LINES, COLS);
    dirty_ = true;
    draw();
    return true;
}

// ncurses switches to the alternate screen on its first update and back at the end. The
// switch back is made at once instead, and the end's is emptied, so that everything is
// drawn on the normal screen and the final picture stays there. Going back puts the cursor
// where the shell left it, while ncurses last sent it home, so it is sent home again.
void TtyConsole::stayOnNormalScreen() {
    char* enter = tigetstr("smcup");
    char* leave = tigetstr("rmcup");
    if (!enter || enter == (char*)-1 || !leave || leave == (char*)-1) return;
    std::string home = capability("home");
    std::string cup = capability("cup");
    if (home.empty() && !cup.empty()) home = tiparm(cup.c_str(), 0, 0);
    std::string back = leave + home;
    leave[0] = '\0';
    refresh();
    fflush(out_);
    if (write(outFd_, back.data(), back.size()) < 0) return;
    clearok(curscr, TRUE);
}

void TtyConsole::present(const ScreenImage& screen) {
    memcpy(cells_.data(), screen.cells, cells_.size());
    cursorRow_ = screen.cursorRow;
    cursorColumn_ = screen.cursorColumn;
    cursorVisible_ = screen.cursorVisible;
    dirty_ = true;
}

void TtyConsole::drawCell(int row, int column, uint8_t character, uint8_t attribute) {
    int fg = attribute & ATTR_FOREGROUND;
    int bg = (attribute >> ATTR_BACKGROUND_SHIFT) & 7;
    attr_t attrs = (attribute & ATTR_BLINK) ? A_BLINK : A_NORMAL;
    if (!brightColours_ && (fg & ATTR_BRIGHT)) {
        attrs |= A_BOLD;
        fg &= 7;
    }
    short pair = has_colors() ? colourPair(fg, bg) : 0;
    if (!has_colors() && (attribute & ATTR_BRIGHT)) attrs |= A_BOLD;
    wchar_t text[2] = {static_cast<wchar_t>(cp437::toUnicode(character)), 0};
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    mvadd_wch(row, column, &cell);
}

// On its own row, in reverse video, cut to the terminal's width.
void TtyConsole::drawNotice(int terminalRow) {
    attr_set(A_REVERSE, 0, nullptr);
    move(terminalRow, 0);
    clrtoeol();
    mvaddnstr(terminalRow, 0, notice_.c_str(), COLS);
    attr_set(A_NORMAL, 0, nullptr);
}

ScreenViewport TtyConsole::viewport() const {
    return viewportFor(LINES, COLS, cells_.data(), cursorRow_, !notice_.empty());
}

void TtyConsole::draw() {
    if (ended_ || !dirty_) return;
    if (wipe_) {
        erase();
        clearok(curscr, TRUE);
        wipe_ = false;
    }
    ScreenViewport view = viewport();
    for (int row = 0; row < static_cast<int>(view.rows.size()); row++) {
        if (view.rows[row] == NOTICE_ROW) {
            drawNotice(row);
            continue;
        }
        for (int column = 0; column < view.columns; column++) {
            const uint8_t* cell = &cells_[(view.rows[row] * SCREEN_COLUMNS + column) * 2];
            drawCell(row, column, cell[0], cell[1]);
        }
    }
    int cursorRow = view.terminalRowOf(cursorRow_);
    bool cursorShown = cursorVisible_ && cursorRow >= 0 && cursorColumn_ < view.columns;
    curs_set(cursorShown ? 1 : 0);
    if (cursorShown) move(cursorRow, cursorColumn_);
    refresh();
    dirty_ = false;
}

// The new size from the terminal itself: the console, not ncurses, takes SIGWINCH.
void TtyConsole::fitToTerminal() {
    gResized = 0;
    struct winsize size;
    if (ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (size.ws_row == LINES && size.ws_col == COLS) return;
    resizeterm(size.ws_row, size.ws_col);
    notice_ = viewportNotice(LINES, COLS);
    noticeUntil_ = 0;
    wipe_ = true;
    dirty_ = true;
}

// Asked before ncurses is: a hung-up terminal always reads as ready, and only poll()
// tells its hang-up apart from input.
bool TtyConsole::terminalHasInput() {
    pollfd terminal{inFd_, POLLIN, 0};
    if (poll(&terminal, 1, 0) <= 0) return false;
    if (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
    return true;
}

// Keys are read from the terminal only while there is room for them; the rest wait in the
// terminal's own input queue, so a pasted burst is held back, not lost.
void TtyConsole::readKeys() {
    if (!cursesHoldsKeys_ && !terminalHasInput()) return;
    wint_t typed;
    int kind;
    while (keys_.size() < kMaxWaitingKeys && (kind = wget_wch(stdscr, &typed)) != ERR) {
        KeyStroke key;
        bool known = false;
        if (kind == KEY_CODE_YES) {
            if (typed == KEY_RESIZE) continue;
            known = keyStrokeForCursesKey(int(typed), &key);
        } else {
            known = keyStrokeForTypedCharacter(uint32_t(typed), &key);
        }
        if (known) keys_.push_back(key);
    }
    cursesHoldsKeys_ = keys_.size() >= kMaxWaitingKeys;
}

bool TtyConsole::takeKey(KeyStroke* key) {
    if (keys_.empty()) return false;
    *key = keys_.front();
    keys_.pop_front();
    return true;
}

void TtyConsole::tone(unsigned, bool on) {
    if (on && !ended_ && !hungUp_) beep();
}

// With no room for keys the terminal is not waited on: its waiting input would wake every
// idle wait at once. Taking a key makes room, and service() reads on. A terminal that has
// hung up is not waited on either: it would wake every wait.
void TtyConsole::addWaits(WaitSet& waits) {
    if (!ended_ && !hungUp_ && keys_.size() < kMaxWaitingKeys) waits.addDescriptor(inFd_, POLLIN);
}

void TtyConsole::service(int64_t nowMicros) {
    if (ended_ || hungUp_) return;
    if (gResized) fitToTerminal();
    readKeys();
    if (!notice_.empty()) {
        if (noticeUntil_ == 0) noticeUntil_ = nowMicros + kNoticeMicros;
        if (nowMicros >= noticeUntil_) {
            notice_.clear();  // its row goes back to the screen
            wipe_ = true;
            dirty_ = true;
        }
    }
    if (dirty_ && nowMicros - lastDrawMicros_ >= kDrawIntervalMicros) {
        draw();
        lastDrawMicros_ = nowMicros;
    }
}

int64_t TtyConsole::nextDeadline() {
    if (ended_ || hungUp_) return INT64_MAX;
    int64_t deadline = dirty_ ? lastDrawMicros_ + kDrawIntervalMicros : INT64_MAX;
    if (!notice_.empty() && noticeUntil_ != 0 && noticeUntil_ < deadline) deadline = noticeUntil_;
    return deadline;
}

// The last picture stays, whole, without the size notice; the attributes are reset and the
// shell's prompt goes on the line below it, as after a PC program.
void TtyConsole::shutdown(const ScreenImage& finalScreen) {
    if (ended_) return;
    present(finalScreen);
    if (!notice_.empty()) wipe_ = true;
    notice_.clear();
    draw();
    endwin();
    ended_ = true;
    int shown = static_cast<int>(viewport().rows.size());
    int below = shown < LINES ? shown : LINES - 1;
    std::string cup = capability("cup");
    const char* place = cup.empty() ? nullptr : tiparm(cup.c_str(), below, 0);
    writeToTty(capability("sgr0"));
    if (place) writeToTty(place);
    if (below == LINES - 1) writeToTty("\r\n");
    gTtyFd = -1;
}

void TtyConsole::restoreTerminal() {
    if (gTtyFd < 0) return;
    tcsetattr(gTtyFd, TCSAFLUSH, &gSavedModes);
    writeToTty(gRestoreText);
    gTtyFd = -1;
}
