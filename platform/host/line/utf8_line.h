// A caller on a UTF-8 terminal, in front of any other line (telnet included). The program's
// bytes 80h-FFh go out as the UTF-8 of their code page 437 characters, through the table the
// console draws with; bytes below 80h, escape sequences among them, pass unchanged. What the
// caller types as UTF-8 arrives as the code page 437 byte for that character; a character
// the code page lacks, and any broken sequence, is dropped whole, never in part.
#ifndef TOLVEK_HOST_UTF8_LINE_H
#define TOLVEK_HOST_UTF8_LINE_H

#include <memory>

#include "platform/host/line/byte_queue.h"
#include "platform/host/line/line_backend.h"

class Utf8Line : public LineBackend {
public:
    explicit Utf8Line(std::unique_ptr<LineBackend> inner);

    void addWaits(WaitSet& waits) override;
    void readInput() override;
    void flushOutput() override { inner_->flushOutput(); }
    size_t inputWaiting() const override { return input_.size(); }
    size_t takeInput(uint8_t* out, size_t max) override;
    void dropInput() override;
    size_t sendRoom() const override;
    void send(const uint8_t* bytes, size_t count) override;
    size_t outputQueued() const override { return inner_->outputQueued(); }
    bool hasBitTime() const override { return inner_->hasBitTime(); }
    unsigned presetBitsPerSecond() const override { return inner_->presetBitsPerSecond(); }
    ModemLines modemLines() override { return inner_->modemLines(); }
    void setModemOutputs(bool dtr, bool rts) override { inner_->setModemOutputs(dtr, rts); }
    void setLineParameters(const LineParameters& p) override { inner_->setLineParameters(p); }
    void finish(int timeoutMillis) override { inner_->finish(timeoutMillis); }
    int64_t nextDeadline(int64_t now) override { return inner_->nextDeadline(now); }

    // The longest UTF-8 form of a code page 437 character.
    static const size_t kMaxEncoded = 3;

private:
    void decode();
    void decodeByte(uint8_t b);
    void finishCharacter();

    std::unique_ptr<LineBackend> inner_;
    ByteQueue input_;
    // The sequence being decoded: the code point so far and the continuation bytes to come.
    uint32_t code_ = 0;
    int pending_ = 0;
    int length_ = 0;
};

#endif
