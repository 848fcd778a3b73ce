#include "serial/rx_ring.h"

RxRing rxRing;
