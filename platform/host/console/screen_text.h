// The local screen as UTF-8 text: one line per row, trailing blanks cut.
#ifndef TOLVEK_HOST_SCREEN_TEXT_H
#define TOLVEK_HOST_SCREEN_TEXT_H

#include <string>

#include "platform/host/console/console_backend.h"

std::string screenRowUtf8(const ScreenImage& screen, int row);
// All 25 rows, each ended by a line feed.
std::string screenUtf8(const ScreenImage& screen);

#endif
