// The Windows build has no libtelnet: its telnet lines speak through the built-in engine.
#include "platform/host/line/telnet_engine.h"

std::unique_ptr<TelnetEngine> makeHostTelnetEngine(const std::vector<TelnetOption>& options,
                                                   TelnetSink& sink) {
    return makeBuiltinTelnetEngine(options, sink);
}
