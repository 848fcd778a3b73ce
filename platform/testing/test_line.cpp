#include "platform/testing/test_machine.h"

#include <string>

std::function<bool()> callerReceived(TestLine& line, const std::string& text) {
    return [&line, text]() { return line.received().find(text) != std::string::npos; };
}
