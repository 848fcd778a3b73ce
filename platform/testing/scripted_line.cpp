/*
 * Carries bytes and modem outputs between the UART and the test's script, which holds all the
 * state.
 */
#include "platform/testing/scripted_line.h"

#include <algorithm>

size_t ScriptedLine::takeInput(uint8_t* out, size_t max) {
    size_t n = std::min(max, script_.input.size());
    std::copy_n(script_.input.begin(), n, out);
    script_.input.erase(script_.input.begin(), script_.input.begin() + long(n));
    return n;
}

size_t ScriptedLine::sendRoom() const {
    return script_.room == LineScript::kUnlimited ? kQueueRoom : script_.room;
}

void ScriptedLine::send(const uint8_t* bytes, size_t count) {
    script_.sent.append(reinterpret_cast<const char*>(bytes), count);
    // The unlimited marker must stay intact; a finite room stops at zero: with 3 left, sending 5
    // leaves 0.
    if (script_.room != LineScript::kUnlimited) script_.room -= std::min(count, script_.room);
}

void ScriptedLine::setModemOutputs(bool dtr, bool rts) {
    script_.dtr = dtr;
    script_.rts = rts;
}
