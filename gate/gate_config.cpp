#include "gate/gate_config.h"

GateConfigRecord GateConfig = {
    .dropFileDir = "",
    .bbsName = "",
    .pcboardBbs = 0,
    .comIrq = 0,
    .comBase = 0,
    .textFile = "",
    .proceedMessage = "",
    .gateMode = 0,
    .gatePassword = "",
    .accessListFile = "",
    .exemptName = "KEEPR",
};
