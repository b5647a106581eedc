#pragma once
// The peer's answer to the Modbus transaction (ModbusSlaves.cpp), registered
// in the default table.

#include "loggersim/Reply.h"

namespace loggersim {

// TSM_MBTRAN: the slave address (u32 in the link's order), an option byte,
// the Modbus function code and its request data. Functions 1, 2, 3, 4, 5, 6
// and 16 are served from LoggerModel::modbus; the reply is the Modbus
// response after the slave address: the function code, then for reads the
// byte count and the values, for writes the echo of address and value or
// count. An unknown slave, function or register, or a value a coil cannot
// take, is an error reply with the code; a silent slave gets no answer.
Reply MbTran(const ReceivedRequest& request, ReplyContext& c);

}  // namespace loggersim
