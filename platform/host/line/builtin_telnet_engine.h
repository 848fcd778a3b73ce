// The project's own telnet protocol engine, for a build without libtelnet. Commands are taken
// apart as telnet defines them: IAC IAC is a data 0xFF, IAC WILL/WONT/DO/DONT and an option
// is a negotiation, IAC SB ... IAC SE a subnegotiation (skipped whatever its length), and
// IAC with any other byte a command of two bytes. Each option is negotiated by the Q method
// (states NO, YES, WANTNO and WANTYES each way, with a queued opposite request), so that two
// ends never loop on each other's answers.
#ifndef TOLVEK_HOST_BUILTIN_TELNET_ENGINE_H
#define TOLVEK_HOST_BUILTIN_TELNET_ENGINE_H

#include "platform/host/line/telnet_engine.h"

class BuiltinTelnetEngine : public TelnetEngine {
public:
    BuiltinTelnetEngine(const std::vector<TelnetOption>& options, TelnetSink& sink);

    void negotiate(TelnetVerb verb, uint8_t option) override;
    void receive(const uint8_t* bytes, size_t count) override;
    void send(const uint8_t* bytes, size_t count) override;

    // One side of an option: ours (us) or the peer's (him).
    enum class State : uint8_t { No, Yes, WantNo, WantYes };
    struct Side {
        State state = State::No;
        bool opposite = false;  // in a WANT state: the other request is queued behind it
    };
    Side us(uint8_t option) const { return options_[option].us; }
    Side him(uint8_t option) const { return options_[option].him; }

private:
    enum class Parse : uint8_t {
        Data,       // plain bytes
        Iac,        // IAC seen
        Option,     // IAC WILL/WONT/DO/DONT seen: the option byte comes
        SubOption,  // IAC SB seen: the option byte comes
        Sub,        // inside a subnegotiation
        SubIac,     // IAC seen inside a subnegotiation
    };
    struct OptionState {
        bool weWill = false, heMay = false;
        Side us, him;
    };

    size_t takeData(const uint8_t* bytes, size_t count);
    void takeCommand(uint8_t byte);
    void received(TelnetVerb verb, uint8_t option);
    void receivedEnable(Side& side, bool agree, uint8_t agreeVerb, uint8_t refuseVerb,
                        uint8_t option);
    void receivedDisable(Side& side, uint8_t disableVerb, uint8_t enableVerb, uint8_t option);
    void requestEnable(Side& side, uint8_t verb, uint8_t option);
    void requestDisable(Side& side, uint8_t verb, uint8_t option);
    void sendCommand(uint8_t verb, uint8_t option);

    TelnetSink& sink_;
    OptionState options_[256];
    Parse parse_ = Parse::Data;
    uint8_t verb_ = 0;  // the negotiation whose option byte comes
};

#endif
