#include "serial/com_port.h"

ComPortRecord ComPort;
