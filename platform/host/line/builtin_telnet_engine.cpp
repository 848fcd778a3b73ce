#include "platform/host/line/builtin_telnet_engine.h"

namespace {

const uint8_t kSe = 240, kSb = 250;

bool isVerb(uint8_t byte) { return byte >= uint8_t(TelnetVerb::Will); }  // WILL to DONT

}  // namespace

BuiltinTelnetEngine::BuiltinTelnetEngine(const std::vector<TelnetOption>& options, TelnetSink& sink)
    : sink_(sink) {
    for (const TelnetOption& o : options) {
        options_[o.code].weWill = o.weWill;
        options_[o.code].heMay = o.heMay;
    }
}

std::unique_ptr<TelnetEngine> makeBuiltinTelnetEngine(const std::vector<TelnetOption>& options,
                                                      TelnetSink& sink) {
    return std::make_unique<BuiltinTelnetEngine>(options, sink);
}

void BuiltinTelnetEngine::receive(const uint8_t* bytes, size_t count) {
    size_t i = 0;
    while (i < count) {
        if (parse_ == Parse::Data) {
            i += takeData(bytes + i, count - i);
            continue;
        }
        uint8_t b = bytes[i++];
        switch (parse_) {
        case Parse::Data: break;
        case Parse::Iac: takeCommand(b); break;
        case Parse::Option:
            parse_ = Parse::Data;
            received(TelnetVerb(verb_), b);
            break;
        case Parse::SubOption: parse_ = Parse::Sub; break;
        case Parse::Sub:
            if (b == kTelnetIac) parse_ = Parse::SubIac;
            break;
        case Parse::SubIac:
            // IAC IAC is a 0xFF of the subnegotiation; IAC and anything but SE ends it
            // unfinished, and the byte is the command that follows the IAC.
            if (b == kSe) parse_ = Parse::Data;
            else if (b == kTelnetIac) parse_ = Parse::Sub;
            else takeCommand(b);
            break;
        }
    }
}

// Plain bytes up to the next IAC go to the line in one piece.
size_t BuiltinTelnetEngine::takeData(const uint8_t* bytes, size_t count) {
    size_t n = 0;
    while (n < count && bytes[n] != kTelnetIac) n++;
    if (n) sink_.telnetData(bytes, n);
    if (n < count) {
        parse_ = Parse::Iac;
        n++;
    }
    return n;
}

// The byte after an IAC. Commands without an option (NOP, GA, AYT, ...) mean nothing to a
// line that only carries the caller's keys.
void BuiltinTelnetEngine::takeCommand(uint8_t byte) {
    parse_ = Parse::Data;
    if (byte == kTelnetIac) {
        sink_.telnetData(&byte, 1);
    } else if (isVerb(byte)) {
        verb_ = byte;
        parse_ = Parse::Option;
    } else if (byte == kSb) {
        parse_ = Parse::SubOption;
    }
}

void BuiltinTelnetEngine::received(TelnetVerb verb, uint8_t option) {
    OptionState& o = options_[option];
    const uint8_t kWill = uint8_t(TelnetVerb::Will), kWont = uint8_t(TelnetVerb::Wont);
    const uint8_t kDo = uint8_t(TelnetVerb::Do), kDont = uint8_t(TelnetVerb::Dont);
    switch (verb) {
    case TelnetVerb::Will: receivedEnable(o.him, o.heMay, kDo, kDont, option); break;
    case TelnetVerb::Wont: receivedDisable(o.him, kDont, kDo, option); break;
    case TelnetVerb::Do: receivedEnable(o.us, o.weWill, kWill, kWont, option); break;
    case TelnetVerb::Dont: receivedDisable(o.us, kWont, kWill, option); break;
    }
}

// The peer enables (WILL) or asks us to enable (DO). An answer that contradicts our own
// pending request to disable is the peer's fault; the option is left as he says, unless we
// queued a request to enable it again.
void BuiltinTelnetEngine::receivedEnable(Side& side, bool agree, uint8_t agreeVerb,
                                         uint8_t refuseVerb, uint8_t option) {
    switch (side.state) {
    case State::No:
        if (agree) side.state = State::Yes;
        sendCommand(agree ? agreeVerb : refuseVerb, option);
        break;
    case State::Yes: break;
    case State::WantNo:
        side.state = side.opposite ? State::Yes : State::No;
        side.opposite = false;
        break;
    case State::WantYes:
        if (side.opposite) {
            side.state = State::WantNo;
            side.opposite = false;
            sendCommand(refuseVerb, option);
        } else {
            side.state = State::Yes;
        }
        break;
    }
}

// The peer disables (WONT) or asks us to disable (DONT); that is always agreed to.
void BuiltinTelnetEngine::receivedDisable(Side& side, uint8_t disableVerb, uint8_t enableVerb,
                                          uint8_t option) {
    switch (side.state) {
    case State::No: break;
    case State::Yes:
        side.state = State::No;
        sendCommand(disableVerb, option);
        break;
    case State::WantNo:
        if (side.opposite) {
            side.state = State::WantYes;
            side.opposite = false;
            sendCommand(enableVerb, option);
        } else {
            side.state = State::No;
        }
        break;
    case State::WantYes:
        side.state = State::No;
        side.opposite = false;
        break;
    }
}

void BuiltinTelnetEngine::negotiate(TelnetVerb verb, uint8_t option) {
    OptionState& o = options_[option];
    switch (verb) {
    case TelnetVerb::Will: requestEnable(o.us, uint8_t(verb), option); break;
    case TelnetVerb::Wont: requestDisable(o.us, uint8_t(verb), option); break;
    case TelnetVerb::Do: requestEnable(o.him, uint8_t(verb), option); break;
    case TelnetVerb::Dont: requestDisable(o.him, uint8_t(verb), option); break;
    }
}

// A request while one is pending waits behind it (or takes back the one that waits).
void BuiltinTelnetEngine::requestEnable(Side& side, uint8_t verb, uint8_t option) {
    switch (side.state) {
    case State::No:
        side.state = State::WantYes;
        sendCommand(verb, option);
        break;
    case State::Yes: break;
    case State::WantNo: side.opposite = true; break;
    case State::WantYes: side.opposite = false; break;
    }
}

void BuiltinTelnetEngine::requestDisable(Side& side, uint8_t verb, uint8_t option) {
    switch (side.state) {
    case State::No: break;
    case State::Yes:
        side.state = State::WantNo;
        sendCommand(verb, option);
        break;
    case State::WantNo: side.opposite = false; break;
    case State::WantYes: side.opposite = true; break;
    }
}

void BuiltinTelnetEngine::sendCommand(uint8_t verb, uint8_t option) {
    const uint8_t command[3] = {kTelnetIac, verb, option};
    sink_.telnetSend(command, sizeof command);
}

// Runs without a 0xFF go out as they are; each 0xFF goes with its double.
void BuiltinTelnetEngine::send(const uint8_t* bytes, size_t count) {
    size_t start = 0;
    for (size_t i = 0; i < count; i++) {
        if (bytes[i] != kTelnetIac) continue;
        sink_.telnetSend(bytes + start, i + 1 - start);
        sink_.telnetSend(&kTelnetIac, 1);
        start = i + 1;
    }
    if (start < count) sink_.telnetSend(bytes + start, count - start);
}
