// Development scaffold: weak stand-ins for routines not yet written, so that each
// subsystem links while the others are built. Removed before release.
#include <stdio.h>
#include <stdlib.h>
#include "gate/access_list.h"
#include "gate/exit_codes.h"
#include "gate/gate_config.h"
#include "gate/gate_flow.h"
#include "gate/password_check.h"
#include "serial/com_port.h"
#include "serial/rx_ring.h"
#include "serial/transmit.h"
#include "session/input_dispatch.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "session/time_limits.h"
#include "term/chat.h"
#include "term/delays.h"
#include "term/field_input.h"
#include "term/output.h"
#include "term/text_display.h"
#include "util/date_check.h"
#include "util/file_test.h"
#include "util/random.h"
#define UNBUILT(name) do { fprintf(stderr, "unbuilt: %s\n", name); abort(); } while (0)
// Weak means that an ordinary definition of the same symbol wins at link time without a
// duplicate-symbol error. Parameter types must agree with the real routine's, because C++ makes
// them part of the symbol unless the header declares C linkage. A weak definition already
// satisfies references, so the linker does not fetch a static library's member just to replace it;
// link the real object directly.
__attribute__((weak)) int checkAccessList(const char* path) { UNBUILT("checkAccessList"); }
__attribute__((weak)) DosFile* readConfigHead(const char* path) { UNBUILT("readConfigHead"); }
__attribute__((weak)) void readConfigTail(DosFile* file) { UNBUILT("readConfigTail"); }
// abort also keeps the noreturn promise; coming back from such a function would be undefined
// behaviour. It is not an exception, so TestMachine::run cannot catch it and the whole test
// process ends.
[[noreturn]] __attribute__((weak)) void tolvekMain(int argc, char** argv) { UNBUILT("tolvekMain"); }
[[noreturn]] __attribute__((weak)) void showBanner(int code) { UNBUILT("showBanner"); }
__attribute__((weak)) int checkPassword(void) { UNBUILT("checkPassword"); }
__attribute__((weak)) int16_t comOpen(int16_t ringSize, int16_t irq, int16_t base) { UNBUILT("comOpen"); }
__attribute__((weak)) int16_t comSetLine(int16_t evenParity, int16_t dataBits) { UNBUILT("comSetLine"); }
// The real comClose returns quietly when no port is open; this one aborts even then.
__attribute__((weak)) void comClose(void) { UNBUILT("comClose"); }
__attribute__((weak)) int16_t comAbsent(void) { UNBUILT("comAbsent"); }
__attribute__((weak)) void comReceiveIsr(union REGS* r) { UNBUILT("comReceiveIsr"); }
__attribute__((weak)) int16_t comGetByte(void) { UNBUILT("comGetByte"); }
__attribute__((weak)) int16_t comEmpty(void) { UNBUILT("comEmpty"); }
__attribute__((weak)) void comFlush(void) { UNBUILT("comFlush"); }
__attribute__((weak)) int16_t comWaitByte(int16_t seconds) { UNBUILT("comWaitByte"); }
__attribute__((weak)) void comPutByte(uint8_t c) { UNBUILT("comPutByte"); }
__attribute__((weak)) void comPutString(const char* s) { UNBUILT("comPutString"); }
__attribute__((weak)) void comPutBlock(const uint8_t* buffer, uint16_t count) { UNBUILT("comPutBlock"); }
__attribute__((weak)) void comCheckCarrier(void) { UNBUILT("comCheckCarrier"); }
__attribute__((weak)) int16_t comCarrier(void) { UNBUILT("comCarrier"); }
__attribute__((weak)) int16_t comRinging(void) { UNBUILT("comRinging"); }
__attribute__((weak)) void comSetDtr(int16_t on) { UNBUILT("comSetDtr"); }
__attribute__((weak)) void comSetRts(int16_t on) { UNBUILT("comSetRts"); }
__attribute__((weak)) void comSendCancel(void) { UNBUILT("comSendCancel"); }
__attribute__((weak)) int16_t readKey(void) { UNBUILT("readKey"); }
__attribute__((weak)) int16_t readLocalKey(void) { UNBUILT("readLocalKey"); }
__attribute__((weak)) int16_t keyPending(void) { UNBUILT("keyPending"); }
__attribute__((weak)) int16_t readDropFile(void) { UNBUILT("readDropFile"); }
__attribute__((weak)) int startSession(void) { UNBUILT("startSession"); }
// Callers may be compiled with no code after the call, so this too must never return.
[[noreturn]] __attribute__((weak)) void endSession(int code) { UNBUILT("endSession"); }
[[noreturn]] __attribute__((weak)) void lostCarrier(void) { UNBUILT("lostCarrier"); }
__attribute__((weak)) void clearWindow(void) { UNBUILT("clearWindow"); }
__attribute__((weak)) void openCallerPort(void) { UNBUILT("openCallerPort"); }
__attribute__((weak)) void ignoreBreak(union REGS* r) { UNBUILT("ignoreBreak"); }
__attribute__((weak)) void drawStatus(int16_t page) { UNBUILT("drawStatus"); }
__attribute__((weak)) void updateStatusClock(void) { UNBUILT("updateStatusClock"); }
__attribute__((weak)) int showCursor(uint8_t on) { UNBUILT("showCursor"); }
__attribute__((weak)) void videoHook(union REGS* r) { UNBUILT("videoHook"); }
__attribute__((weak)) void scrollWindow(void) { UNBUILT("scrollWindow"); }
__attribute__((weak)) void checkTimeLeft(void) { UNBUILT("checkTimeLeft"); }
__attribute__((weak)) void checkIdle(void) { UNBUILT("checkIdle"); }
__attribute__((weak)) void operatorChat(void) { UNBUILT("operatorChat"); }
__attribute__((weak)) void chatChar(int c) { UNBUILT("chatChar"); }
__attribute__((weak)) void chatWrapWord(void) { UNBUILT("chatWrapWord"); }
__attribute__((weak)) void chatClock(int16_t start) { UNBUILT("chatClock"); }
__attribute__((weak)) int delayTicks(uint16_t n) { UNBUILT("delayTicks"); }
__attribute__((weak)) void setToneFrequency(uint16_t hz) { UNBUILT("setToneFrequency"); }
// Only the name is reported: playTone(440, 2) prints "unbuilt: playTone" and nothing of its
// arguments.
__attribute__((weak)) void playTone(uint16_t hz, uint16_t ticks) { UNBUILT("playTone"); }
__attribute__((weak)) void alertTone(void) { UNBUILT("alertTone"); }
__attribute__((weak)) void badInputAlert(void) { UNBUILT("badInputAlert"); }
__attribute__((weak)) void fillField(char* buf, int16_t size) { UNBUILT("fillField"); }
__attribute__((weak)) char* trimTrailing(char* s) { UNBUILT("trimTrailing"); }
__attribute__((weak)) int isMaskChar(int c) { UNBUILT("isMaskChar"); }
__attribute__((weak)) int maskAccepts(int16_t key, int m) { UNBUILT("maskAccepts"); }
__attribute__((weak)) int16_t editField(char* buf, const char* templ, int16_t compact, FieldValidator validate,
                  int16_t lettersOnly) { UNBUILT("editField"); }
__attribute__((weak)) void lineInput(char* buf) { UNBUILT("lineInput"); }
__attribute__((weak)) void sendText(const char* s) { UNBUILT("sendText"); }
__attribute__((weak)) void sendChar(int c) { UNBUILT("sendChar"); }
__attribute__((weak)) void sendFileChar(int c) { UNBUILT("sendFileChar"); }
__attribute__((weak)) void sendColour(const char* seq) { UNBUILT("sendColour"); }
__attribute__((weak)) void sendLine(const char* s, uint8_t bell, uint8_t newline) { UNBUILT("sendLine"); }
__attribute__((weak)) void newLines(uint8_t n) { UNBUILT("newLines"); }
__attribute__((weak)) void eraseChars(int16_t n) { UNBUILT("eraseChars"); }
__attribute__((weak)) void cursorLeft(uint8_t move, int16_t n) { UNBUILT("cursorLeft"); }
__attribute__((weak)) void localText(const char* s) { UNBUILT("localText"); }
__attribute__((weak)) void showFile(const char* name) { UNBUILT("showFile"); }
__attribute__((weak)) void moreCheck(void) { UNBUILT("moreCheck"); }
__attribute__((weak)) void pressAnyKey(void) { UNBUILT("pressAnyKey"); }
__attribute__((weak)) int16_t validDate(char* s) { UNBUILT("validDate"); }
__attribute__((weak)) int16_t isLeapYear(const char* s) { UNBUILT("isLeapYear"); }
// Returning a fixed 0 or 1 here would pass for an answer about the path and let the caller carry
// on; aborting gives none.
__attribute__((weak)) int fileMissing(const char* path) { UNBUILT("fileMissing"); }
__attribute__((weak)) void randomSeed(void) { UNBUILT("randomSeed"); }
__attribute__((weak)) int32_t randomNext(void) { UNBUILT("randomNext"); }
__attribute__((weak)) int16_t randomRange(int16_t lo, int16_t hi) { UNBUILT("randomRange"); }
