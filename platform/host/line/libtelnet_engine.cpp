// The telnet protocol engine of the Linux build: Debian's libtelnet. Negotiation events are
// answered by the library itself; commands, subnegotiations and its warnings mean nothing to
// a line that only carries the caller's keys.
#include <stddef.h>  // libtelnet.h uses size_t without including it

#include <libtelnet.h>

#include "platform/host/line/telnet_engine.h"

namespace {

class LibtelnetEngine : public TelnetEngine {
public:
    LibtelnetEngine(const std::vector<TelnetOption>& options, TelnetSink& sink) : sink_(sink) {
        for (const TelnetOption& o : options)
            table_.push_back({o.code,
                              static_cast<unsigned char>(o.weWill ? TELNET_WILL : TELNET_WONT),
                              static_cast<unsigned char>(o.heMay ? TELNET_DO : TELNET_DONT)});
        table_.push_back({-1, 0, 0});
        telnet_ = telnet_init(table_.data(), &LibtelnetEngine::onEvent, 0, this);
    }
    ~LibtelnetEngine() override { telnet_free(telnet_); }

    void negotiate(TelnetVerb verb, uint8_t option) override {
        telnet_negotiate(telnet_, static_cast<unsigned char>(verb), option);
    }
    void receive(const uint8_t* bytes, size_t count) override {
        telnet_recv(telnet_, reinterpret_cast<const char*>(bytes), count);
    }
    void send(const uint8_t* bytes, size_t count) override {
        telnet_send(telnet_, reinterpret_cast<const char*>(bytes), count);
    }

private:
    static void onEvent(telnet_t*, telnet_event_t* event, void* self) {
        TelnetSink& sink = static_cast<LibtelnetEngine*>(self)->sink_;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(event->data.buffer);
        if (event->type == TELNET_EV_DATA) sink.telnetData(bytes, event->data.size);
        else if (event->type == TELNET_EV_SEND) sink.telnetSend(bytes, event->data.size);
    }

    TelnetSink& sink_;
    std::vector<telnet_telopt_t> table_;  // the library keeps a pointer to it
    telnet_t* telnet_;
};

}  // namespace

std::unique_ptr<TelnetEngine> makeHostTelnetEngine(const std::vector<TelnetOption>& options,
                                                   TelnetSink& sink) {
    return std::make_unique<LibtelnetEngine>(options, sink);
}
