// The tools for the modules on the connected logger's bus against the simulated logger on a
// pseudo-terminal: the precondition, the module list of a scan (a stopped one too), the address
// change, and the test window's single commands with their field checks. A module that
// answers 65535 is told apart from one that does not answer.
#include "app/publics.h"
#include "bus_fixture.h"
#include "remote/remote_bus.h"

namespace zelk::test {
namespace {

using Request = sim::SimLogger::RemoteRequest;

// Adds a short way to send the test window's commands to a simulated module. In the window,
// modules and channels count from 1; the requests the logger records count them from 0.
class RemoteBusTest : public BusTest {
  protected:
    // The values go in the window's order: address, channel, mode, new address. Function commands
    // reuse channel for the function number and mode for the data.
    RemoteBox send(TestCommand c, qint64 address, qint64 channel = 0, qint64 mode = 0,
                   qint64 next = 0) {
        return send_test_command(c, {address, channel, mode, next});
    }
};

TEST_F(RemoteBusTest, ThePreconditionWantsALiveLoggerWithABus) {
    EXPECT_TRUE(remote_modules_reachable());
    EXPECT_TRUE(display().boxes.empty());

    // The first value makes the logger live and the second gives it a bus. Here it is live without
    // a bus, and below it has a bus but is not live, which gives the other refusal.
    set_record(true, false);
    EXPECT_FALSE(remote_modules_reachable());
    EXPECT_EQ(last_box(), "This Logger does not support Remote Modules");
    EXPECT_EQ(display().boxes.back().title, "No Remote Modules");
    EXPECT_EQ(last_icon(), MessageIcon::Warning);

    set_record(false, true);
    EXPECT_FALSE(remote_modules_reachable());
    EXPECT_EQ(last_box(), "Remote Modules are only accessable throught a 'Connected Logger'");
}

TEST_F(RemoteBusTest, TheModuleListNamesVersionTypeAndChannels) {
    // The status byte holds both parts: 83 is 0x53, where the high digit 5 gives version 1.5 and
    // the low digit 3 the type.
    EXPECT_EQ(module_line(4, 83), "Module Address 4   Ver 1.5   Type Temperature Module   "
                                  "Available Channels  1-4 Temperature\r");
    // The high digit counts tenths above 1.0, so 15 gives 2.5 and does not run into 1.15.
    EXPECT_EQ(module_line(1, 0xF0 | 12), "Module Address 1   Ver 2.5 Type Unknown\r");
    EXPECT_EQ(module_version(0x0003), "1.0");

    // Bus addresses 0, 3 and 7 are listed as modules 1, 4 and 8.
    add_module(0, 83);
    add_module(3, 0x21);
    add_module(7, 12);
    ModuleScan scan;
    QByteArrayList shown;
    ASSERT_TRUE(scan.look_for_modules([&](const QByteArray& t) { shown << t; }));
    const QByteArray list = "Module Address 1   Ver 1.5   Type Temperature Module   "
                            "Available Channels  1-4 Temperature\r"
                            "Module Address 4   Ver 1.2   Type Dodez Ivuvuza   "
                            "Available Channels  1 Temperature, 2 Alarm\r"
                            "Module Address 8   Ver 1.0 Type Unknown\r";
    // Stops the test before the indexing below if too few texts came.
    ASSERT_GE(shown.size(), 5);
    EXPECT_EQ(shown[0], "Scanning for Remote Modules...");
    EXPECT_EQ(shown[1], ""); // emptied, then the list as it grows
    EXPECT_EQ(shown.last(), list);
    // The scanning line, the emptied text, and one longer list for each of the three modules
    // found.
    EXPECT_EQ(shown.size(), 5);
    EXPECT_EQ(messages().last(), "Remote Modules 1  4  8  Found");
    // Bus addresses 0-14 with "M" on the module's own channel.
    ASSERT_EQ(requests_seen(), 15);
    // A request reads as bus address, channel, mode, command letter and value. Channel 15 here is
    // 16 in the window.
    EXPECT_EQ(remote_requests()[14], (Request{14, 15, 0, 'M', 0}));

    // No connected logger: nothing is scanned.
    set_record(false, true);
    // The earlier scan has left its 15 requests, so only the difference counts.
    const qsizetype before = requests_seen();
    EXPECT_FALSE(scan.look_for_modules([](const QByteArray&) {}));
    EXPECT_EQ(requests_seen(), before);
}

TEST_F(RemoteBusTest, AStoppedScanListsOnlyTheModulesItReached) {
    // These are modules 2, 4 and 7. The last lies beyond the stop and must not be listed.
    for (int address : {1, 3, 6})
        add_module(address, 0x12);
    ModuleScan scan;
    QByteArray list;
    // "Stop Scan" pressed while the scan asks module 4.
    display().on_status = [&](const QByteArray& text) {
        if (text.endsWith("Scanning for Remote Module: 4   Found 2  ")) scan.stop_scan();
    };
    ASSERT_TRUE(scan.look_for_modules([&](const QByteArray& t) { list = t; }));
    // The handler refers to the local scan, so it is taken off before that goes out of scope.
    display().on_status = nullptr;
    EXPECT_EQ(list, "Module Address 2   Ver 1.1   Type Water Module   Available Channels  "
                    "1 Height, 2 Temperature\r"
                    "Module Address 4   Ver 1.1   Type Water Module   Available Channels  "
                    "1 Height, 2 Temperature\r");
    // Bus addresses 0 to 3: the question under way when the stop came is still finished, which is
    // why module 4 is in the list.
    EXPECT_EQ(requests_seen(), 4);
    EXPECT_EQ(messages().last(), "Remote Modules Scan Stopped");
    // The stop must not leave the flag set, or it could end the next long operation too.
    EXPECT_FALSE(publics().bailoutflag);
}

TEST_F(RemoteBusTest, TheAddressChangeMovesTheModule) {
    add_module(2);
    EXPECT_TRUE(change_remote_address(3, 10));
    EXPECT_EQ(last_box(), "Address Change Passed");
    EXPECT_EQ(last_icon(), MessageIcon::Information);
    EXPECT_EQ(display().boxes.back().title, "Remote Module");
    EXPECT_TRUE(logger.has_remote_module(9));
    EXPECT_FALSE(logger.has_remote_module(2));
    // Both numbers are lowered by one: module 3 is asked at bus address 2, and its new number 10
    // travels as 9.
    EXPECT_EQ(remote_requests().last(), (Request{2, 15, 0, 'E', 9}));

    // The same number again still goes out.
    EXPECT_TRUE(change_remote_address(10, 10));
    EXPECT_EQ(remote_requests().last(), (Request{9, 15, 0, 'E', 9}));

    EXPECT_FALSE(change_remote_address(3, 4)); // nobody at module 3 now
    EXPECT_EQ(last_box(), "Address Change Failed");
    EXPECT_EQ(last_icon(), MessageIcon::Warning);
}

TEST_F(RemoteBusTest, TheTestCommandsSendWhatTheirFieldsSay) {
    auto& m = add_module(4, 83);
    m.readings[2] = 777;
    m.registers[15] = 123;
    m.registers[14] = 250;
    // A function's value lies in two registers, low byte first, at twice its number: function 3
    // uses 6 and 7, and 0x12 and 0x34 make 0x1234, or 4660.
    m.registers[6] = 0x34;
    m.registers[7] = 0x12;
    update_module(4);

    // Each case ties the window's fields to the text shown and the exact requests. The mode is the
    // register times 16, so registers 6 and 7 give 96 and 112. Writing 1000 to function 2 sends
    // 232 with mode 64 and 3 with mode 80, as 3 * 256 + 232 = 1000.
    struct Case {
        TestCommand command;
        TestValues fields;
        QByteArray shown;
        MessageIcon icon;
        QList<Request> sent;
    } cases[] = {
        {TestCommand::ReadStatus,
         {5, 16, 0, 1},
         "83",
         MessageIcon::Information,
         {{4, 15, 0, 'M', 0}}},
        {TestCommand::ReadData, {5, 3, 0, 1}, "777", MessageIcon::Information, {{4, 2, 0, 'R', 0}}},
        {TestCommand::ReadFunction,
         {5, 3, 0, 1},
         "Good Read 4660",
         MessageIcon::Information,
         {{4, 15, 96, 'V', 0}, {4, 15, 112, 'V', 0}}},
        {TestCommand::WriteFunction,
         {5, 2, 1000, 1},
         "Pass  232   3",
         MessageIcon::Information,
         {{4, 15, 64, 'N', 232}, {4, 15, 80, 'N', 3}}},
        {TestCommand::ReadBattery,
         {5, 16, 0, 1},
         "Remote Battery:  12.3 Volts",
         MessageIcon::Information,
         {{4, 15, 240, 'V', 1}}},
        {TestCommand::ReadTemperature,
         {5, 16, 0, 1},
         "Remote Temperature:  -5.0 \xBA"
         "C",
         MessageIcon::Information,
         {{4, 15, 224, 'V', 1}}},
    };
    for (const Case& c : cases) {
        // Taken for each case, so that requests_since() returns only what this command sent.
        const qsizetype from = requests_seen();
        const RemoteBox box = send_test_command(c.command, c.fields);
        EXPECT_EQ(box.text, c.shown) << int(c.command);
        EXPECT_EQ(box.title, "Remote Module");
        EXPECT_EQ(box.icon, c.icon) << int(c.command);
        EXPECT_EQ(requests_since(from), c.sent) << int(c.command);
    }
    // The module itself is looked at, since "Pass" in the box only tells what the command
    // reported.
    EXPECT_EQ(logger.remote_module(4).registers[4], 232);
    EXPECT_EQ(logger.remote_module(4).registers[5], 3);

    // The temperature is the register in tenths less 30: 250 gave 25.0 - 30 = -5.0, and 0 gives
    // the lowest reading, -30.0.
    m.registers[14] = 0;
    update_module(4);
    // The text is split after the degree sign because C is a hex digit and would be read as part
    // of the escape.
    EXPECT_EQ(send(TestCommand::ReadTemperature, 5).text, "Remote Temperature:  -30.0 \xBA"
                                                          "C");
}

TEST_F(RemoteBusTest, FieldsThatGiveNoAddressOrByteSendNothing) {
    add_module(0);
    // Each case spoils one field. Numbers count from 1, so a 0 for an address, channel or new
    // address would become -1 on the bus, and function data must fit in two bytes.
    struct Case {
        TestCommand command;
        TestValues fields;
        QByteArray shown;
    } cases[] = {
        // The window opens with every field 0.
        {TestCommand::ReadStatus, {0, 16, 0, 1}, "Address Error"},
        {TestCommand::ReadData, {1, 0, 0, 1}, "Channel Error"},
        {TestCommand::ReadData, {1, 1, -1, 1}, "Mode Error"},
        {TestCommand::WriteAddress, {1, 16, 0, 0}, "New Address Error"},
        {TestCommand::ReadBattery, {0, 16, 0, 1}, "Address Error"},
        {TestCommand::ReadFunction, {1, -1, 0, 1}, "Function Number Error"},
        {TestCommand::WriteFunction, {1, -1, 5, 1}, "Function Number Error"},
        // Either half alone would leave half a setting written.
        {TestCommand::WriteFunction, {1, 2, 65536, 1}, "Function Data Error"},
        {TestCommand::WriteFunction, {1, 2, -1, 1}, "Function Data Error"},
    };
    for (const Case& c : cases) {
        const RemoteBox box = send_test_command(c.command, c.fields);
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.icon, MessageIcon::Warning);
    }
    // Counted once after the loop, so a single request from one of the cases would fail it.
    EXPECT_EQ(requests_seen(), 0);

    // Numbers beyond a byte are refused by the command itself.
    EXPECT_EQ(send(TestCommand::WriteFunction, 1, 8, 5).text, "Fail  65535   65535");
    EXPECT_EQ(requests_seen(), 0);
    // Two boxes were shown: the command's own error first, then the window's result, so the error
    // is the last but one.
    EXPECT_EQ(display().boxes[display().boxes.size() - 2].title, "Remote Error");
}

TEST_F(RemoteBusTest, AnAnswerOf65535IsAReadingAndNoAnswerIsAFailure) {
    // The status is made 65535, the same number that marks a failed half in a function write, so
    // the value alone cannot decide; the icon and text must differ.
    auto& m = add_module(1, 0xFFFF);
    m.readings[0] = 65535;
    update_module(1);
    EXPECT_EQ(send(TestCommand::ReadStatus, 2, 16, 0, 1).text, "65535");
    EXPECT_EQ(last_icon(), MessageIcon::Information);
    EXPECT_EQ(send(TestCommand::ReadData, 2, 1, 0, 1).text, "65535");

    // Nobody at module 6: a failure, not a value.
    EXPECT_EQ(send(TestCommand::ReadStatus, 6, 16, 0, 1).text, "Read Error");
    EXPECT_EQ(last_icon(), MessageIcon::Warning);
    EXPECT_EQ(send(TestCommand::WriteAddress, 6, 16, 0, 3).text, "Address Change Failed");
    EXPECT_EQ(last_icon(), MessageIcon::Warning);
    EXPECT_EQ(send(TestCommand::ReadBattery, 6).text, "Read Error");
    EXPECT_EQ(send(TestCommand::ReadFunction, 6, 1).text, "Read Error");

    // A write the module left undone.
    m.silent_registers = {3};
    update_module(1);
    EXPECT_EQ(send(TestCommand::WriteFunction, 2, 1, 300).text, "Fail  44   65535");
    EXPECT_EQ(last_icon(), MessageIcon::Warning);
    // The port must be released after failures as well, or later commands would be turned away.
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(RemoteBusTest, NoCommandStartsWhileAnExchangeWaits) {
    add_module(0);
    // A second send arrives while the first waits for the logger's answer.
    RemoteBox inner{"not run", {}, MessageIcon::None};
    bool asked = false;
    // Runs inside the outer command's wait, which is the moment a second click could arrive.
    while_waiting = [&] {
        asked = true;
        inner = send(TestCommand::ReadStatus, 1, 16, 0, 1);
    };
    // 18 is the status add_module() gives when none is passed; the outer command still gets its
    // answer despite the inner one.
    EXPECT_EQ(send(TestCommand::ReadStatus, 1, 16, 0, 1).text, "18");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(inner.text.isEmpty());
    // Only the outer request reached the logger.
    EXPECT_EQ(requests_seen(), 1);
    EXPECT_TRUE(messages().contains("Please wait: the port is in use"));
}

} // namespace
} // namespace zelk::test
