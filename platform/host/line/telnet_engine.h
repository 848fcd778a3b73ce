// What a caller's telnet line asks of a telnet protocol engine: the options it keeps to,
// the negotiations it starts, the peer's bytes taken apart into data and replies, and the
// program's bytes escaped. An engine never touches a socket; what it has for the line goes
// to the line's TelnetSink as it comes.
#ifndef TOLVEK_HOST_TELNET_ENGINE_H
#define TOLVEK_HOST_TELNET_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <vector>

const uint8_t kTelnetIac = 255;
enum class TelnetVerb : uint8_t { Will = 251, Wont = 252, Do = 253, Dont = 254 };

// One option this end agrees to: whether we enable it when the peer asks us to (DO), and
// whether we let the peer enable it on his side (WILL). Any option not in the table is
// refused both ways.
struct TelnetOption {
    uint8_t code;
    bool weWill;
    bool heMay;
};

class TelnetSink {
public:
    // The peer's data, protocol bytes taken out (an IAC IAC pair is one 0xFF).
    virtual void telnetData(const uint8_t* bytes, size_t count) = 0;
    // Bytes for the peer: replies to his negotiations, our own, and escaped program bytes.
    virtual void telnetSend(const uint8_t* bytes, size_t count) = 0;

protected:
    ~TelnetSink() = default;
};

class TelnetEngine {
public:
    virtual ~TelnetEngine() = default;
    // Asks for an option (WILL, DO) or against one (WONT, DONT), as the option's state allows.
    virtual void negotiate(TelnetVerb verb, uint8_t option) = 0;
    // Takes the peer's bytes in; a command cut between two calls is finished by the next.
    virtual void receive(const uint8_t* bytes, size_t count) = 0;
    // The program's bytes for the peer, each 0xFF doubled.
    virtual void send(const uint8_t* bytes, size_t count) = 0;
};

using TelnetEngineMaker = std::unique_ptr<TelnetEngine> (*)(const std::vector<TelnetOption>&,
                                                            TelnetSink&);

// The engine of this host's build: libtelnet where the build has it, else the built-in one.
std::unique_ptr<TelnetEngine> makeHostTelnetEngine(const std::vector<TelnetOption>& options,
                                                   TelnetSink& sink);
// The project's own engine (builtin_telnet_engine.h), on every host.
std::unique_ptr<TelnetEngine> makeBuiltinTelnetEngine(const std::vector<TelnetOption>& options,
                                                      TelnetSink& sink);

#endif
