// The simulated logger's Modbus link: each function's answer as the Modbus
// response after the slave address, writes that change the slave, and the
// error replies and silence of unknown slaves, registers and functions.

#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerModel.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <iterator>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes

class ModbusSlaves : public ::testing::Test {
protected:
    // Slave 1 has holding registers 0, 1 and 9, and the gap after 1 lets a range run off the end
    // of what exists. Indexing the map creates each slave.
    ModbusSlaves()
    {
        ModbusSlave& pump = model.modbus.slaves[1];
        pump.coils = {{0, true}, {1, false}, {2, true}};
        pump.discreteInputs = {{5, true}};
        pump.inputRegisters = {{0, 0x1234}};
        pump.holdingRegisters = {{0, 1}, {1, 2}, {9, 0xBEEF}};
        model.modbus.slaves[2].silent = true;
    }

    // A transaction with slave 1 in a big-endian link: address, option 0,
    // function, data.
    Reply Ask(std::uint8_t function, const Bytes& data, std::uint32_t slave = 1)
    {
        Bytes payload = WireWriter(true).U32(slave).U8(0).U8(function).Take();
        payload.insert(payload.end(), data.begin(), data.end());
        ReceivedRequest request;
        request.word = request.code = TSM_MBTRAN;
        // The handler works on the fixture's own model, so writes and recorded transactions last
        // from one call to the next within a test.
        request.payload = payload;
        ReplyContext context{model, true};
        return table.at(TSM_MBTRAN)(request, context);
    }

    const std::map<std::uint16_t, ReplyHandler> table = DefaultReplyTable();
    LoggerModel model;
};

TEST_F(ModbusSlaves, ReadsAnswerTheFunctionTheByteCountAndTheValues)
{
    struct Row {
        const char* label;
        std::uint8_t function;
        Bytes data;
        Bytes reply;
    };
    // A read's data is a start address and a count, two bytes each. Coils 0 to 2 are on, off, on,
    // which sets bits 0 and 2: 1 + 4 = 0x05 in one byte. Two registers take four bytes, hence the
    // byte count 4.
    const Row rows[] = {
        {"three coils, packed from bit 0", 1, {0, 0, 0, 3}, {1, 1, 0x05}},
        {"a discrete input", 2, {0, 5, 0, 1}, {2, 1, 0x01}},
        {"two holding registers", 3, {0, 0, 0, 2}, {3, 4, 0, 1, 0, 2}},
        {"an input register", 4, {0, 0, 0, 1}, {4, 2, 0x12, 0x34}},
    };
    for (const Row& row : rows) {
        const Reply reply = Ask(row.function, row.data);
        ASSERT_EQ(reply.kind, Reply::Kind::Data) << row.label;
        EXPECT_EQ(reply.payload, row.reply) << row.label;
    }
    ASSERT_EQ(model.modbus.transactions.size(), 4u);
    EXPECT_EQ(model.modbus.transactions[2].function, 3);
    // The transaction keeps the data without slave address, option and function, which are taken
    // off first.
    EXPECT_EQ(model.modbus.transactions[2].data, (Bytes{0, 0, 0, 2}));
}

TEST_F(ModbusSlaves, WritesChangeTheSlaveAndEchoTheRequest)
{
    // In Modbus 0xFF00 switches a coil on and 0x0000 switches it off. Coil 1 starts off, so the
    // check below sees a real change.
    Reply reply = Ask(5, {0, 1, 0xFF, 0x00});
    ASSERT_EQ(reply.kind, Reply::Kind::Data);
    EXPECT_EQ(reply.payload, (Bytes{5, 0, 1, 0xFF, 0x00}));
    EXPECT_TRUE(model.modbus.slaves[1].coils[1]);

    reply = Ask(6, {0, 9, 0x00, 0x2A});
    EXPECT_EQ(reply.payload, (Bytes{6, 0, 9, 0x00, 0x2A}));
    EXPECT_EQ(model.modbus.slaves[1].holdingRegisters[9], 42);

    // Two registers, byte count 4; the pad byte of the odd payload trails.
    reply = Ask(16, {0, 0, 0, 2, 4, 0xAA, 0xBB, 0xCC, 0xDD, 0});
    // A write of several registers is answered with the function, start and count alone, not with
    // the values.
    EXPECT_EQ(reply.payload, (Bytes{16, 0, 0, 0, 2}));
    EXPECT_EQ(model.modbus.slaves[1].holdingRegisters[0], 0xAABB);
    EXPECT_EQ(model.modbus.slaves[1].holdingRegisters[1], 0xCCDD);
}

TEST_F(ModbusSlaves, WhatTheSlaveCannotDoIsAnErrorReplyAndChangesNothing)
{
    struct Row {
        const char* label;
        std::uint32_t slave;
        std::uint8_t function;
        Bytes data;
        std::uint16_t code;
    };
    // Register 1 exists but 2 does not, so a range of two from 1 is refused as a whole. Two
    // registers need four bytes, so a byte count of 3 disagrees. The last row has an address but
    // no count.
    const Row rows[] = {
        {"no such slave", 7, 3, {0, 0, 0, 1}, kModbusNoSlave},
        {"a register past the last", 1, 3, {0, 1, 0, 2}, kModbusIllegalAddress},
        {"no such coil", 1, 1, {0, 40, 0, 1}, kModbusIllegalAddress},
        {"no such input register", 1, 4, {0, 1, 0, 1}, kModbusIllegalAddress},
        {"a coil value that is neither on nor off", 1, 5, {0, 1, 0x12, 0x34}, kModbusIllegalValue},
        {"a write of a register that is not there", 1, 16, {0, 1, 0, 2, 4, 0, 1, 0, 2}, kModbusIllegalAddress},
        {"a byte count that disagrees", 1, 16, {0, 0, 0, 2, 3, 0, 1, 0, 2}, kModbusIllegalValue},
        {"a count of nothing", 1, 3, {0, 0, 0, 0}, kModbusIllegalValue},
        {"an unknown function", 1, 43, {0, 0, 0, 0}, kModbusIllegalFunction},
        {"data cut short", 1, 3, {0, 0}, kModbusIllegalValue},
    };
    for (const Row& row : rows) {
        const Reply reply = Ask(row.function, row.data, row.slave);
        EXPECT_EQ(reply.kind, Reply::Kind::Error) << row.label;
        EXPECT_EQ(reply.errorCode, row.code) << row.label;
    }
    const ModbusSlave& pump = model.modbus.slaves[1];
    EXPECT_FALSE(pump.coils.at(1));
    EXPECT_EQ(pump.holdingRegisters.at(0), 1);
    // Still the three registers of the setup: a refused write or a lookup of a missing address
    // must not create an entry.
    EXPECT_EQ(pump.holdingRegisters.size(), 3u);

    EXPECT_EQ(Ask(3, {0, 0, 0, 1}, 2).kind, Reply::Kind::Silent) << "a silent slave";
    // The ten refused transactions and the one to the silent slave are all recorded, even the one
    // to a slave that does not exist.
    EXPECT_EQ(model.modbus.transactions.size(), std::size(rows) + 1);
}

}  // namespace
}  // namespace loggersim
